#!/usr/bin/env bash
# Drives the real box under X with the companion server and saves what a player sees:
# home view, all games, the categories, one category's games, an open detail panel and the hot page.
# Usage: screens.sh <build dir>. Exits 77 (skipped) when the server or the box is not built.
set -euo pipefail
BUILD=$(cd "${1:-build}" && pwd)
SERVER="$BUILD/bin/tembrisk-server"
ART="$BUILD/artifacts"
mkdir -p "$ART"
if [[ ! -x $SERVER || ! -x $BUILD/box/tembrisk ]]; then
  echo "skipped: $SERVER or $BUILD/box/tembrisk is not built"
  exit 77
fi

export QTWEBENGINE_DISABLE_SANDBOX=1
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu}"
unset QT_QPA_PLATFORM

WORK=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# The demo catalog names its pictures on the default port: take it when it is free, so the
# pictures arrive; any free port otherwise.
PORT=$(python3 -c '
import socket
s = socket.socket()
try:
    s.bind(("127.0.0.1", 18090))
except OSError:
    s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])')
BASE="http://127.0.0.1:$PORT"

# A private copy of the program folder whose settings point at this server.
cp -a "$BUILD/box" "$WORK/box"
{
  printf '\r\n[Network]\r\n'
  printf 'DiscoveryUrl=%s/\r\n' "$BASE"
  printf 'DefaultServerUrl=%s/web/\r\n' "$BASE"
  printf 'SwfHostUrl=%s/swf\r\n' "$BASE"
  printf 'CardSiteUrl=%s/cards/\r\n' "$BASE"
} >>"$WORK/box/Config.Dat"

"$SERVER" --port "$PORT" --data "$WORK/server-data" >"$WORK/server.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do
  curl -sf "$BASE/Sever.html" >/dev/null 2>&1 && break
  sleep 0.1
done

# The test runs alone (RUN_SERIAL), so the display the test command provides is ours; without one,
# start a virtual display on the first free number.
if [[ -z ${DISPLAY:-} ]]; then
  n=90
  while [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  export DISPLAY=":$n"
fi
for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

"$WORK/box/tembrisk" >"$WORK/box.log" 2>&1 &
pids+=($!)
WID=""
for _ in $(seq 1 150); do
  WID=$(xdotool search --onlyvisible --name '^Tembrisk$' 2>/dev/null | head -1 || true)
  [[ -n $WID ]] && break
  sleep 0.1
done
if [[ -z $WID ]]; then
  echo "the box did not open its window" >&2
  cat "$WORK/box.log" >&2
  exit 1
fi
# The window is centred once it has loaded its first view: wait until its place stops changing.
last=""
for _ in $(seq 1 100); do
  now=$(xdotool getwindowgeometry --shell "$WID" 2>/dev/null | tr '\n' ' ')
  [[ -n $now && $now == "$last" && $now != *"X=0 Y=0"* ]] && break
  last=$now
  sleep 0.3
done
sleep 3

shot() {
  eval "$(xdotool getwindowgeometry --shell "$WID")"
  import -window root -crop "770x570+${X}+${Y}" +repage "$ART/$1.png"
  echo "saved $ART/$1.png"
}
click() { # window-relative x y
  xdotool mousemove --window "$WID" "$1" "$2" sleep 0.2 mousedown 1 sleep 0.1 mouseup 1
}
rest() { # move onto x y and stay
  xdotool mousemove --window "$WID" "$1" "$2" sleep 0.1 mousemove --window "$WID" "$(($1 + 2))" "$(($2 + 1))"
}

# The content area starts at (1, 96); tile slot s sits at column s%8, row s/8.
tile_x() { echo $((1 + 15 + ($1 % 8) * 93 + 46)); }
tile_y() { echo $((96 + 40 + ($1 / 8) * 102 + 40)); }

xdotool mousemove --window "$WID" 700 540
sleep 1
shot screen-home
click 515 50 # all games
sleep 8 # the missing pictures arrive one by one
shot screen-all-games
rest "$(tile_x 10)" "$(tile_y 10)"
sleep 2
shot screen-detail-panel
xdotool mousemove --window "$WID" 700 540
sleep 0.5
click 625 50 # categories
sleep 3
shot screen-categories
click "$(tile_x 0)" "$(tile_y 0)" # the first category
sleep 3
xdotool mousemove --window "$WID" 700 540
sleep 1
shot screen-category-games
click 405 50 # the hot page
sleep 4
shot screen-hot
if ! kill -0 "${pids[-1]}" 2>/dev/null; then
  echo "the box ended early" >&2
  cat "$WORK/box.log" >&2
  exit 1
fi
