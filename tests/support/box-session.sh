# Shared set-up of the end-to-end scripts that drive the real box: sourced, with the build folder as
# its argument. It leaves BUILD, SERVER, ART, WORK (a private copy of the program folder in
# $WORK/box whose settings point at a companion server on $BASE), the pids array that the EXIT trap
# stops, and a display in DISPLAY.
set -eEuo pipefail
# A command that ends the script under `set -e` says which, instead of ending it without a word.
trap 'echo "FAILED: line $LINENO of ${BASH_SOURCE[0]##*/}: $BASH_COMMAND (status $?)" >&2' ERR
source "$(dirname "${BASH_SOURCE[0]}")/windows.sh"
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

# The demo catalog names its pictures and some games on the default port: take it when it is free,
# so they arrive; any free port otherwise. The probe binds the way the server does (SO_REUSEADDR):
# the previous test's connections linger in TIME_WAIT for a minute, and a plain bind would call the
# port taken and send this test's downloads to a port nobody serves.
PORT=$(python3 -c '
import socket
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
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
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  pids+=($!)
  export DISPLAY=":$n"
fi
for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
# An X server started without -noreset restarts when its last client leaves, and a box started in
# that moment finds no display: one quiet client stays connected while the script runs.
xprop -root -spy >/dev/null 2>&1 &
pids+=($!)

# Helpers of the scripts: window-relative pointer actions, screenshots of the main window, and the
# places of the list views' tiles (content area at (1, 96), slot s at column s%8, row s/8).
fail() {
  echo "FAILED: $*" >&2
  tail -30 "$WORK/box.log" >&2
  exit 1
}
shot() {
  WID=$(box_window)
  eval "$(xdotool getwindowgeometry --shell "$WID")"
  import -window root -crop "770x570+${X}+${Y}" +repage "$ART/$1.png"
  echo "saved $ART/$1.png"
}
click() { # window-relative x y
  WID=$(box_window)
  xdotool mousemove --window "$WID" "$1" "$2" sleep 0.2 mousedown 1 sleep 0.1 mouseup 1
}
double_click() {
  WID=$(box_window)
  xdotool mousemove --window "$WID" "$1" "$2" sleep 0.3 click --repeat 2 --delay 80 1
}
right_click() {
  WID=$(box_window)
  xdotool mousemove --window "$WID" "$1" "$2" sleep 0.2 mousedown 3 sleep 0.1 mouseup 3
}
tile_x() { echo $((1 + 15 + ($1 % 8) * 93 + 46)); }
tile_y() { echo $((96 + 40 + ($1 / 8) * 102 + 40)); }

# The box's visible main window (it keeps one native window for the whole run).
box_window() {
  window_of Tembrisk
}

# Starts the box from $WORK/box (or the program folder given) and waits until its window stands
# still; leaves BOX_PID and WID.
start_box() {
  "${1:-$WORK/box}/tembrisk" >>"$WORK/box.log" 2>&1 &
  BOX_PID=$!
  pids+=($BOX_PID)
  WID=""
  for _ in $(seq 1 150); do
    WID=$(box_window)
    [[ -n $WID ]] && break
    sleep 0.1
  done
  if [[ -z $WID ]]; then
    echo "the box did not open its window" >&2
    cat "$WORK/box.log" >&2
    exit 1
  fi
  # The window is centred once it has loaded its first view: wait until its place stops changing.
  local last="" now
  for _ in $(seq 1 100); do
    WID=$(box_window)
    now=$( (xdotool getwindowgeometry --shell "$WID" 2>/dev/null || true) | tr '\n' ' ')
    [[ -n $now && $now == "$last" && $now != *"X=0 Y=0"* ]] && break
    last=$now
    sleep 0.3
  done
  sleep 3
  WID=$(box_window)
  [[ -n $WID ]] || WID=$(xdotool search --name '^Tembrisk$' 2>/dev/null | tail -1 || true)
}
