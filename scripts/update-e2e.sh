#!/bin/bash
# A real self-update on this machine. A copy of the built box (1.0.0) asks the companion server, which
# announces 1.0.1 and offers the signed demo installer; the box downloads and verifies it, shows its
# message (answered here with Return), ends, and the installer brings up the new box, which must report
# 1.0.1, keep the player's data and not update again. With --tampered one byte of the installer is
# changed first: the box must delete it, stay at 1.0.0 and keep running.
#
# usage: scripts/update-e2e.sh [--tampered] [BUILD_DIR]
# Needs Xvfb and xdotool: it starts a display of its own. Everything runs on 127.0.0.1 and is stopped
# at the end. The box says when it reaches a moment this waits for (TEMBRISK_READINESS=1, see
# src/platform/Readiness.h); every wait is bounded by WAIT_BOUND seconds.
set -euo pipefail
source "$(dirname "$0")/../tests/support/windows.sh"
WAIT_BOUND=${TEMBRISK_E2E_WAIT:-90}
export TEMBRISK_READINESS=1

tampered=0
if [ "${1:-}" = "--tampered" ]; then tampered=1; shift; fi
build=$(readlink -f "${1:-build}")
work=$(mktemp -d)
box="$work/box"
server_pid=
pids=()

say() { echo "update-e2e: $*"; }
# Boxes running from this test's folder only (other people's boxes share the name).
boxes_here() {
    local pid
    for pid in $(pgrep -x tembrisk || true); do
        [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$box/tembrisk" ] && echo "$pid"
    done
    return 0
}
fail() {
    say "FAILED: $*"
    [ -f "$work/box.log" ] && tail -n 20 "$work/box.log" | sed "s/^/  box: /"
    [ -f "$work/server.log" ] && tail -n 20 "$work/server.log" | sed "s/^/  server: /"
    exit 1
}
cleanup() {
    for pid in $(boxes_here); do kill "$pid" 2>/dev/null || true; done
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

command -v xdotool >/dev/null || fail "xdotool is missing"
WORK=$work
source "$(dirname "$0")/../tests/support/display.sh"
# Waits until the box's log has a line matching `pattern`; fails with `what` after WAIT_BOUND.
wait_log() { # pattern what
    local deadline=$((SECONDS + WAIT_BOUND))
    until grep -q -- "$1" "$work/box.log" 2>/dev/null; do
        [ "$SECONDS" -lt "$deadline" ] || fail "$2"
        sleep 0.1
    done
}
installer_name=tembrisk-setup-1.0.1.bin
for published in "$installer_name.sig" "$installer_name.release"; do
    [ -f "$build/site/web/$published" ] || fail "$build/site/web/$published missing: build first"
done

# The desktop's opener is a stand-in that records what the box hands to it.
mkdir -p "$work/bin"
printf '#!/bin/sh\necho "$@" >> "%s"\n' "$work/opened.txt" > "$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"
artifacts="$build/artifacts"
mkdir -p "$artifacts"

cp -a "$build/box" "$box"
cp -a "$build/site" "$work/site"
# The player's data, which the update must leave alone.
mkdir -p "$box/game/9001" "$box/Resources/img"
echo "saved game" > "$box/game/9001/save.sol"
echo "cached picture" > "$box/Resources/img/player-marker.png"
cp "$box/Config.Dat" "$work/Config.Dat.before"


if [ "$tampered" = 1 ]; then
    printf 'X' | dd of="$work/site/web/$installer_name" bs=1 seek=200 conv=notrunc status=none
fi

"$build/bin/tembrisk-server" --port 0 --content "$work/site" --data "$work/data" \
    --revision 1.0.1 --installer "$installer_name" > "$work/server.log" 2>&1 &
server_pid=$!
port=
for _ in $(seq 100); do
    port=$(sed -n 's|.*listening on http://127.0.0.1:\([0-9]*\).*|\1|p' "$work/server.log" | head -n1)
    [ -n "$port" ] && break
    sleep 0.1
done
[ -n "$port" ] || fail "the server did not start"
printf '\r\n[Network]\r\nDiscoveryUrl=http://127.0.0.1:%s/\r\n' "$port" >> "$box/Config.Dat"
# The demo catalog names its pictures on the demo server's port: built again for this one.
"$build/bin/tembrisk-catalog" build "$(dirname "$0")/../content/catalog/catalog.json" "$box/Resources/Vellorin.ocx" \
    --revision 1 --base-url "http://127.0.0.1:$port/" >/dev/null || fail "the catalog was not built"
cp "$box/Config.Dat" "$work/Config.Dat.configured"

[ "$("$box/tembrisk" --version)" = "tembrisk 1.0.0" ] || fail "the copied box is not 1.0.0"
(cd "$box" && exec ./tembrisk) > "$work/box.log" 2>&1 &
old_pid=$!
say "box 1.0.0 started (pid $old_pid), server announces 1.0.1 on port $port"

# Answer the update message: the smallest window of the box is the message box.
answered=0
for _ in $(seq 300); do
    if ! kill -0 "$old_pid" 2>/dev/null; then break; fi
    if [ "$tampered" = 0 ]; then
        for w in $(visible_windows --pid "$old_pid"); do
            WIDTH=0 HEIGHT=0
            eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=[0-9]+$')"
            if [ "$WIDTH" -lt 700 ] && [ "$HEIGHT" -gt 50 ]; then
                timeout 3 xdotool windowfocus --sync "$w" key Return 2>/dev/null && answered=1
            fi
        done
    elif grep -q "GET /web/$installer_name " "$work/server.log"; then
        wait_log "ready: update refused" "the box did not give up the tampered installer"
        break
    fi
    sleep 0.1
done

if [ "$tampered" = 1 ]; then
    kill -0 "$old_pid" 2>/dev/null || fail "the box ended although the installer was tampered with"
    [ -z "$(ls -A "$box/update" 2>/dev/null)" ] || fail "the tampered installer was left on disk: $(ls "$box/update")"
    [ "$("$box/tembrisk" --version)" = "tembrisk 1.0.0" ] || fail "the box changed"
    # The notice says why, and the hot view sends a followed link to the desktop and keeps its page.
    wid=$(visible_windows --pid "$old_pid" | head -n1)
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    import -window root -crop "770x570+${X}+${Y}" +repage "$artifacts/update-e2e-unverified.png" || true
    xdotool mousemove --window "$wid" 405 50 sleep 0.2 mousedown 1 sleep 0.1 mouseup 1
    wait_log "ready: page hot" "the hot page did not load"
    # The page draws a moment after it loaded.
    sleep 0.5
    # Making the hot view's web view may have replaced the box's native window.
    wid=$(visible_windows --pid "$old_pid" | head -n1)
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    import -window root -crop "770x570+${X}+${Y}" +repage "$artifacts/update-e2e-hot.png" || true
    xdotool mousemove --window "$wid" "${LINK_X:-200}" "${LINK_Y:-250}" sleep 0.2 mousedown 1 sleep 0.1 mouseup 1
    for _ in $(seq $((WAIT_BOUND * 10))); do [ -s "$work/opened.txt" ] && break; sleep 0.1; done
    sleep 0.5
    import -window root -crop "770x570+${X}+${Y}" +repage "$artifacts/update-e2e-hot-after-link.png" || true
    [ -s "$work/opened.txt" ] || fail "a link in the hot view did not reach the desktop's opener"
    grep -q "^http://127.0.0.1:$port/" "$work/opened.txt" || fail "the opener got $(cat "$work/opened.txt")"
    say "link opened outside: $(cat "$work/opened.txt")"
    kill -0 "$old_pid" 2>/dev/null || fail "the box ended"
    say "PASSED: tampered installer deleted, box still 1.0.0 and running"
    exit 0
fi

[ "$answered" = 1 ] || fail "no update message appeared"
for _ in $(seq 100); do kill -0 "$old_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$old_pid" 2>/dev/null && fail "the box did not end after the update message"
say "box 1.0.0 ended"

new_pid=
for _ in $(seq 300); do
    new_pid=$(boxes_here | head -n1)
    [ -n "$new_pid" ] && [ "$new_pid" != "$old_pid" ] && break
    new_pid=
    sleep 0.1
done
[ -n "$new_pid" ] || fail "the new box did not come up"
version=$("$box/tembrisk" --version)
[ "$version" = "tembrisk 1.0.1" ] || fail "the new box reports '$version'"
say "new box up (pid $new_pid): $version"

# The new box asks again, finds itself current and stays. A box that took the same version for a
# new one would ask for the installer right after the answer: a second covers that.
checks=0
for _ in $(seq $((WAIT_BOUND * 10))); do
    checks=$(grep -c "GET /web/update.xml" "$work/server.log" || true)
    [ "$checks" -ge 2 ] && break
    sleep 0.1
done
sleep 1
kill -0 "$new_pid" 2>/dev/null || fail "the new box did not stay up"
checks=$(grep -c "GET /web/update.xml" "$work/server.log" || true)
downloads=$(grep -c "GET /web/$installer_name " "$work/server.log" || true)
[ "$checks" -ge 2 ] || fail "the new box did not check for an update ($checks checks)"
[ "$downloads" = 1 ] || fail "the installer was downloaded $downloads times"
cmp -s "$box/Config.Dat" "$work/Config.Dat.configured" || fail "Config.Dat changed"
[ "$(cat "$box/game/9001/save.sol")" = "saved game" ] || fail "the saved game changed"
[ "$(cat "$box/Resources/img/player-marker.png")" = "cached picture" ] || fail "the picture cache changed"
[ -z "$(ls -A "$box/update" 2>/dev/null)" ] || fail "the installer was left behind: $(ls "$box/update")"
say "PASSED: updated to 1.0.1, player data kept, no second update"
