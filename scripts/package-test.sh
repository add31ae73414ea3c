#!/usr/bin/env bash
# A real install of the two Debian packages on a fresh Debian 12, in a chroot under build/:
#   1. builds and packages (cpack) and runs lintian on the packages;
#   2. copies a cached minimal Debian 12 (debootstrap, made once) and installs both .deb files with
#      `apt-get install ./x.deb`, so apt pulls every dependency;
#   3. in a network namespace of its own (loopback only), starts the installed server the way its
#      systemd unit does, then the installed box as a normal user on a virtual display, with the
#      program folder read-only to it; saves a screenshot of the home view to
#      build/artifacts/package-test.png, plays the first featured game (a double-click) and checks
#      that a picture arrived in the user's cache, the game's SWF in the user's data, nothing was
#      written into the program folder, and a second start hands over to the running box;
#   4. removes the packages and checks that the user's data and the server's data stay.
# Needs root (debootstrap, chroot, mounts) and the network for Debian packages. Slow the first time
# (a few minutes); later runs reuse the base system and the downloaded packages.
#   TEMBRISK_BUILD_DIR   build folder (default build)
#   TEMBRISK_MIRROR      Debian mirror (default http://deb.debian.org/debian)
#   TEMBRISK_WAIT        seconds the box runs before the checks (default 25)
set -euo pipefail
cd "$(dirname "$0")/.."
SRC=$PWD
BUILD_DIR=$(realpath -m "${TEMBRISK_BUILD_DIR:-build}")
MIRROR=${TEMBRISK_MIRROR:-http://deb.debian.org/debian}
WAIT=${TEMBRISK_WAIT:-25}
WORK=$BUILD_DIR/package-test
BASE=$WORK/bookworm-base
ROOT=$WORK/root
ARCHIVES=$WORK/apt-archives
ART=$BUILD_DIR/artifacts
PLAYER=player
PLAYER_HOME=/home/$PLAYER
CACHE=$PLAYER_HOME/.cache
# Left unset for the box, so its default is what is checked.
DATA=$PLAYER_HOME/.local/share

if [[ $(id -u) -ne 0 ]]; then
  exec sudo --preserve-env=TEMBRISK_BUILD_DIR,TEMBRISK_MIRROR,TEMBRISK_WAIT "$0" "$@"
fi
for tool in debootstrap cpack unshare ip curl Xvfb xwd convert xdotool; do
  command -v "$tool" >/dev/null || { echo "package-test: $tool is missing (bash scripts/setup.sh)" >&2; exit 1; }
done

step() { printf '\n=== %s\n' "$*"; }
failures=()
fail() { echo "FAIL: $*"; failures+=("$*"); }
pass() { echo "PASS: $*"; }

mounts=()
xvfb_pid=
cleanup() {
  set +e
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  # Whatever still runs inside the chroot was started by this script: stop it by its id.
  for proc in /proc/[0-9]*; do
    if [[ $(readlink "$proc/root" 2>/dev/null) == "$ROOT" ]]; then
      kill -9 "${proc#/proc/}" 2>/dev/null
    fi
  done
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}"
  done
  mounts=()
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mount_in() { # mount_in TARGET MOUNT-ARGUMENTS...
  local target=$1
  shift
  mkdir -p "$target"
  mount "$@" "$target"
  mounts+=("$target")
}
in_root() { chroot "$ROOT" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }

step "Building and packaging"
cmake --build "$BUILD_DIR" -j2
rm -f "$BUILD_DIR"/packages/*.deb
(cd "$BUILD_DIR" && cpack -G DEB >/dev/null)
BOX_DEB=$(ls "$BUILD_DIR"/packages/tembrisk_*.deb)
SERVER_DEB=$(ls "$BUILD_DIR"/packages/tembrisk-server_*.deb)
ls -l "$BOX_DEB" "$SERVER_DEB"
for deb in "$BOX_DEB" "$SERVER_DEB"; do
  echo "$(dpkg-deb -f "$deb" Package): Depends: $(dpkg-deb -f "$deb" Depends)"
done

step "Lintian"
if command -v lintian >/dev/null; then
  lintian_out=$(lintian --info "$BOX_DEB" "$SERVER_DEB" 2>&1 | grep -v "root privileges is not recommended" || true)
  echo "${lintian_out:-(no tags)}"
  if grep -q '^E:' <<<"$lintian_out"; then fail "lintian reports errors"; else pass "lintian: no errors"; fi
else
  echo "lintian is not installed; skipped"
fi

step "Fresh Debian 12 in $ROOT"
if [[ ! -x $BASE/usr/bin/apt-get ]]; then
  rm -rf "$BASE.tmp"
  debootstrap --variant=minbase bookworm "$BASE.tmp" "$MIRROR"
  mv "$BASE.tmp" "$BASE"
fi
rm -rf "$ROOT"
cp -a "$BASE" "$ROOT"
cp /etc/resolv.conf "$ROOT/etc/resolv.conf"
echo "deb $MIRROR bookworm main" >"$ROOT/etc/apt/sources.list"
mkdir -p "$ARCHIVES/partial"
mount_in "$ROOT/proc" -t proc proc
mount_in "$ROOT/sys" -t sysfs -o ro sysfs
mount_in "$ROOT/dev/pts" -t devpts -o newinstance,ptmxmode=0666 devpts
mount_in "$ROOT/dev/shm" -t tmpfs -o mode=1777 shm
mount_in "$ROOT/var/cache/apt/archives" --bind "$ARCHIVES"
# The display runs outside; its socket folder is shared read-only.
[[ -d /tmp/.X11-unix ]] || mkdir -m 1777 /tmp/.X11-unix
mount_in "$ROOT/tmp/.X11-unix" --bind /tmp/.X11-unix
mount -o remount,bind,ro "$ROOT/tmp/.X11-unix"

step "apt-get install ./tembrisk_*.deb ./tembrisk-server_*.deb"
mkdir -p "$ROOT/tmp/debs"
cp "$BOX_DEB" "$SERVER_DEB" "$ROOT/tmp/debs/"
in_root apt-get update -q
# Without recommended packages: what the box needs must be in Depends.
if in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
  "/tmp/debs/$(basename "$BOX_DEB")" "/tmp/debs/$(basename "$SERVER_DEB")"; then
  pass "both packages installed with their dependencies"
else
  fail "apt-get install"
  exit 1
fi
in_root tembrisk --version && pass "tembrisk --version" || fail "tembrisk --version"
in_root tembrisk --help >/dev/null && pass "tembrisk --help" || fail "tembrisk --help"
in_root getent passwd tembrisk-server >/dev/null && pass "server account exists" || fail "no server account"
[[ $(in_root stat -c %U /var/lib/tembrisk-server) == tembrisk-server ]] &&
  pass "/var/lib/tembrisk-server belongs to the server" || fail "/var/lib/tembrisk-server owner"

in_root useradd --create-home --shell /bin/bash "$PLAYER"
# Numeric ids: names are looked up in the chroot's own files, not the host's.
PLAYER_IDS=$(in_root id -u "$PLAYER"):$(in_root id -g "$PLAYER")
SERVER_IDS=$(in_root id -u tembrisk-server):$(in_root id -g tembrisk-server)
if chroot --userspec="$PLAYER_IDS" "$ROOT" test -w /usr/lib/tembrisk; then
  fail "the program folder is writable by a normal user"
else
  pass "the program folder is read-only to $PLAYER"
fi

step "A virtual display"
display=
for n in $(seq 150 199); do
  [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 50); do [[ -e /tmp/.X11-unix/X$n ]] && break; sleep 0.1; done
  if kill -0 "$xvfb_pid" 2>/dev/null && [[ -e /tmp/.X11-unix/X$n ]]; then display=:$n; break; fi
  xvfb_pid=
done
[[ -n $display ]] || { fail "no free display for Xvfb"; exit 1; }
echo "display $display"

step "The installed server and box, on loopback only"
server_cmd=$(sed -n 's/^ExecStart=//p' "$ROOT/usr/lib/systemd/system/tembrisk-server.service" \
  "$ROOT/lib/systemd/system/tembrisk-server.service" 2>/dev/null | head -1)
echo "server: $server_cmd"
# Runs inside a network namespace of its own: the box and the server see only each other, and no
# port of the host is taken.
export ROOT PLAYER PLAYER_IDS SERVER_IDS PLAYER_HOME CACHE DATA WAIT display server_cmd WORK
export SHOT=$ART/package-test.png
mkdir -p "$ART"
unshare --net bash -s <<'INNER' && pass "the box ran against the installed server" || fail "running the installed programs"
set -uo pipefail
ip link set lo up
pids=()
stop() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done; wait 2>/dev/null; }
trap stop EXIT
# The unit's own command line, as the unit's user.
# shellcheck disable=SC2086
chroot --userspec="$SERVER_IDS" "$ROOT" $server_cmd >"$WORK/server.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 50); do curl -sf http://127.0.0.1:18090/Sever.html >/dev/null && break; sleep 0.1; done
echo "discovery: $(curl -sf http://127.0.0.1:18090/Sever.html)"
echo "version:   $(curl -sf http://127.0.0.1:18090/web/update.xml)"
mkdir -p "$ROOT/tmp/runtime-$PLAYER"
chown "$PLAYER_IDS" "$ROOT/tmp/runtime-$PLAYER"
chmod 700 "$ROOT/tmp/runtime-$PLAYER"
# The web engine's sandbox needs user namespaces, which a chrooted process may not create.
run_box() { # run_box LOG: the installed box as the player, in the background
  chroot --userspec="$PLAYER_IDS" "$ROOT" /usr/bin/env -i HOME="$PLAYER_HOME" USER="$PLAYER" \
    PATH=/usr/bin:/bin LANG=C.UTF-8 DISPLAY="$display" XDG_RUNTIME_DIR="/tmp/runtime-$PLAYER" \
    XDG_CACHE_HOME="$CACHE" QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu \
    tembrisk >"$1" 2>&1 &
}
run_box "$WORK/box.log"
box=$!
pids+=($box)
sleep "$WAIT"
if ! kill -0 "$box" 2>/dev/null; then
  echo "the box exited early:"; tail -20 "$WORK/box.log"; exit 1
fi
DISPLAY=$display xwd -root -silent | convert xwd:- "$SHOT"
echo "screenshot: $SHOT"
status=0

# A second start hands over to the running box and ends; the first one goes on.
run_box "$WORK/box-second.log"
second=$!
for _ in $(seq 1 100); do kill -0 "$second" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$second" 2>/dev/null; then
  kill "$second"; echo "FAIL: a second start still runs after 10 s"; status=1
elif wait "$second" && kill -0 "$box" 2>/dev/null; then
  echo "PASS: a second start handed over and ended ($(tr '\n' ' ' <"$WORK/box-second.log"))"
else
  echo "FAIL: a second start failed or ended the first box"; status=1
fi

# The list of all games fetches its tile pictures into the player's cache; back on the home view, a
# double-click on the first featured game downloads its SWF into the player's data and plays it.
# Places are window coordinates of the default skin's layout.
export DISPLAY=$display
win=$(xdotool search --onlyvisible --name '^Tembrisk$' 2>/dev/null | head -1)
if [[ -n $win ]]; then
  xdotool mousemove --window "$win" 513 49 sleep 0.5 click 1
  for _ in $(seq 1 30); do
    [[ -n $(find "$ROOT$CACHE/tembrisk/Resources/img" -type f -size +0 2>/dev/null) ]] && break
    sleep 1
  done
  sleep 3
  xwd -root -silent | convert xwd:- "${SHOT%.png}-list.png"
  xdotool mousemove --window "$win" 293 49 sleep 0.5 click 1 sleep 2
  xdotool mousemove --window "$win" 177 241 sleep 1 click 1 sleep 0.15 click 1
  for _ in $(seq 1 30); do
    [[ -n $(find "$ROOT$DATA/tembrisk/game" -name '*.swf' -type f -size +0 2>/dev/null) ]] && break
    sleep 1
  done
  sleep 5
  xwd -root -silent | convert xwd:- "${SHOT%.png}-game.png"
  echo "game screenshot: ${SHOT%.png}-game.png"
else
  echo "FAIL: no visible window named Tembrisk"; status=1
fi
exit "$status"
INNER
echo "--- server log (last lines)"; tail -5 "$WORK/server.log" || true
echo "--- box log (last lines)"; tail -10 "$WORK/box.log" || true

step "What the box wrote for $PLAYER"
pictures=$(find "$ROOT$CACHE/tembrisk/Resources/img" -type f -size +0 2>/dev/null | head -5 || true)
if [[ -n $pictures ]]; then
  pass "pictures arrived in the user's cache: ${pictures//$ROOT/}"
else
  fail "no picture arrived in $CACHE/tembrisk/Resources/img"
fi
games=$(find "$ROOT$DATA/tembrisk/game" -name '*.swf' -type f -size +0 2>/dev/null | head -3 || true)
if [[ -n $games ]]; then
  pass "a game's SWF arrived in the user's data: ${games//$ROOT/}"
else
  fail "no game's SWF in $DATA/tembrisk/game"
fi
for written in "$DATA/tembrisk/fontcache.dat" "$DATA/tembrisk/webdata/player"; do
  [[ -e $ROOT$written ]] && pass "$written exists" || fail "$written is missing"
done
# dpkg knows every file it installed: anything else in the program folder was written later.
strays=$(comm -23 <(cd "$ROOT" && find usr/lib/tembrisk | sed 's|^|/|' | sort) <(in_root dpkg -L tembrisk | sort) |
  head -5)
[[ -z $strays ]] && pass "nothing written into the program folder" || fail "written into the program folder: $strays"
statistics=$(in_root tembrisk-server stats 2>&1 || true)
echo "server statistics: $(tr '\n' ' ' <<<"$statistics")"

step "apt-get remove"
touch "$ROOT$PLAYER_HOME/.cache/tembrisk-package-test-marker" 2>/dev/null || true
[[ -n $(cd "$ROOT$PLAYER_HOME" && find .cache/tembrisk .local/share/tembrisk -type f 2>/dev/null) ]] ||
  fail "$PLAYER has no files of the box to keep"
before=$(cd "$ROOT$PLAYER_HOME" && find . -type f | sort)
in_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q tembrisk tembrisk-server >/dev/null &&
  pass "apt-get remove" || fail "apt-get remove"
[[ ! -e $ROOT/usr/lib/tembrisk ]] && pass "the program folder is gone" || fail "/usr/lib/tembrisk remains"
after=$(cd "$ROOT$PLAYER_HOME" && find . -type f | sort)
if [[ $before == "$after" && -n $after ]]; then
  pass "$PLAYER's files stay ($(wc -l <<<"$after") files)"
else
  fail "$PLAYER's files changed on remove"
fi
[[ -d $ROOT/var/lib/tembrisk-server ]] && pass "the server's data stays" || fail "/var/lib/tembrisk-server is gone"

step "Result"
if ((${#failures[@]})); then
  printf 'FAILED: %s\n' "${failures[@]}"
  exit 1
fi
echo "package test passed"
