# Shared set-up of the end-to-end scripts that drive the real box: sourced, with the build folder as
# its argument. Each script gets its own of everything, so any number of them run side by side:
# a private X display (Xvfb picks a free number itself), a companion server on a free port, and a
# private copy of the program folder ($WORK/box) whose settings and catalog point at that server.
# It leaves BUILD, SERVER, ART, SOURCE_DIR, WORK, PORT, BASE, SERVER_PID, DISPLAY and the pids array
# that the EXIT trap stops.
#
# The box runs with TEMBRISK_READINESS=1 and says "tembrisk: ready: <moment>" in $WORK/box.log when
# it reaches a moment a script waits for (src/platform/Readiness.h lists them). Scripts wait for
# those lines with wait_log, never for a fixed time where such a line exists; every wait has the
# one bound WAIT_BOUND (seconds, TEMBRISK_E2E_WAIT).
set -eEuo pipefail
# A command that ends the script under `set -e` says which, instead of ending it without a word.
trap 'echo "FAILED: line $LINENO of ${BASH_SOURCE[0]##*/}: $BASH_COMMAND (status $?)" >&2' ERR
source "$(dirname "${BASH_SOURCE[0]}")/windows.sh"
BUILD=$(cd "${1:-build}" && pwd)
SOURCE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
SERVER="$BUILD/bin/tembrisk-server"
CATALOG_TOOL="$BUILD/bin/tembrisk-catalog"
ART="$BUILD/artifacts"
WAIT_BOUND=${TEMBRISK_E2E_WAIT:-90}
mkdir -p "$ART"
if [[ ! -x $SERVER || ! -x $CATALOG_TOOL || ! -x $BUILD/box/tembrisk ]]; then
  echo "skipped: $SERVER, $CATALOG_TOOL or $BUILD/box/tembrisk is not built"
  exit 77
fi

export QTWEBENGINE_DISABLE_SANDBOX=1
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu}"
export TEMBRISK_READINESS=1
unset QT_QPA_PLATFORM

WORK=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
: >"$WORK/box.log"
: >"$WORK/server.log"

fail() {
  echo "FAILED: $*" >&2
  tail -30 "$WORK/box.log" >&2
  exit 1
}

# Runs a check (a command and its arguments) until it succeeds, for up to WAIT_BOUND seconds; fails
# the script with `what` otherwise. For what the box cannot announce (a page's own drawing).
wait_until() { # what command [arguments]
  local what=$1 deadline=$((SECONDS + WAIT_BOUND))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || fail "$what (after ${WAIT_BOUND} s)"
    sleep 0.1
  done
}

# ---- The box's readiness lines ---------------------------------------------------------------------
# wait_log reads $WORK/box.log from the line after the last one it matched (or after log_mark), so
# a line written before the action it waits on never counts.
LOG_LINE=0
log_mark() {
  LOG_LINE=$(wc -l <"$WORK/box.log")
}
wait_log() { # pattern [what it means when it never comes]
  local n deadline=$((SECONDS + WAIT_BOUND))
  while :; do
    n=$(tail -n +$((LOG_LINE + 1)) "$WORK/box.log" | grep -n -m1 -- "$1" | cut -d: -f1 || true)
    if [[ -n $n ]]; then
      LOG_LINE=$((LOG_LINE + n))
      return 0
    fi
    ((SECONDS < deadline)) || fail "${2:-the box never said: $1} (waited ${WAIT_BOUND} s)"
    sleep 0.1
  done
}

# ---- A display of our own ----------------------------------------------------------------------
source "$(dirname "${BASH_SOURCE[0]}")/display.sh"

# A window manager (openbox, when installed), for what only one does: fullscreen, minimise,
# maximise, focus. Returns once it manages the screen.
start_window_manager() {
  command -v openbox >/dev/null || return 0
  openbox >"$WORK/openbox.log" 2>&1 &
  pids+=($!)
  wait_until "openbox did not take the screen" eval \
    'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'
}

# ---- A companion server of our own ---------------------------------------------------------------
# Started on a free port the first time (it says which on its first line), on the same port when it
# starts again; extra arguments go to the server. Leaves PORT, BASE and SERVER_PID.
PORT=0
start_server() { # [server options]
  local before port=""
  before=$(wc -l <"$WORK/server.log" 2>/dev/null || echo 0)
  "$SERVER" --port "$PORT" --data "$WORK/server-data" "$@" >>"$WORK/server.log" 2>&1 &
  SERVER_PID=$!
  pids+=($SERVER_PID)
  for _ in $(seq 1 $((WAIT_BOUND * 10))); do
    port=$(tail -n +$((before + 1)) "$WORK/server.log" |
      sed -n 's|.*listening on http://127.0.0.1:\([0-9]*\).*|\1|p' | head -1)
    [[ -n $port ]] && break
    kill -0 "$SERVER_PID" 2>/dev/null || fail "the server did not start: $(tail -5 "$WORK/server.log")"
    sleep 0.1
  done
  [[ -n $port ]] || fail "the server did not say its port"
  PORT=$port
  BASE="http://127.0.0.1:$PORT"
}
stop_server() {
  kill "$SERVER_PID" 2>/dev/null || true
  wait "$SERVER_PID" 2>/dev/null || true
}
start_server

# A private copy of the program folder whose settings and catalog point at this server.
cp -a "$BUILD/box" "$WORK/box"
{
  printf '\r\n[Network]\r\n'
  printf 'DiscoveryUrl=%s/\r\n' "$BASE"
  printf 'DefaultServerUrl=%s/web/\r\n' "$BASE"
  printf 'SwfHostUrl=%s/swf\r\n' "$BASE"
  printf 'CardSiteUrl=%s/cards/\r\n' "$BASE"
} >>"$WORK/box/Config.Dat"
# The demo catalog names its pictures and games on the demo server's port: built again for ours.
"$CATALOG_TOOL" build "$SOURCE_DIR/content/catalog/catalog.json" "$WORK/box/Resources/Vellorin.ocx" \
  --revision 1 --base-url "$BASE/" >/dev/null

# ---- Helpers of the scripts ------------------------------------------------------------------------
# Window-relative pointer actions (each marks the log first, so wait_log sees only what follows),
# screenshots of the main window, and the places of the list views' tiles (content area at (1, 96),
# slot s at column s%8, row s/8).
shot() {
  WID=$(box_window)
  eval "$(xdotool getwindowgeometry --shell "$WID")"
  import -window root -crop "770x570+${X}+${Y}" +repage "$ART/$1.png"
  echo "saved $ART/$1.png"
}
click() { # window-relative x y
  WID=$(box_window)
  log_mark
  xdotool mousemove --window "$WID" "$1" "$2" sleep 0.2 mousedown 1 sleep 0.1 mouseup 1
}
double_click() {
  WID=$(box_window)
  log_mark
  xdotool mousemove --window "$WID" "$1" "$2" sleep 0.3 click --repeat 2 --delay 80 1
}
right_click() {
  WID=$(box_window)
  log_mark
  xdotool mousemove --window "$WID" "$1" "$2" sleep 0.2 mousedown 3 sleep 0.1 mouseup 3
}
# The pointer off the tiles, so no detail panel or hover covers what a screenshot shows (a tile
# notices the pointer gone within a poll of 10 ms and its panel goes at once).
away() {
  xdotool mousemove --window "$(box_window)" 700 540 sleep 0.3
}
tile_x() { echo $((1 + 15 + ($1 % 8) * 93 + 46)); }
tile_y() { echo $((96 + 40 + ($1 / 8) * 102 + 40)); }
# Home view tiles: content area at (1, 96), columns 130 272 414 556, rows 110 242.
home_x() { local xs=(130 272 414 556); echo $((1 + ${xs[$(($1 % 4))]} + 46)); }
home_y() { local ys=(110 242); echo $((96 + ${ys[$(($1 / 4))]} + 46)); }

# The box's visible main window (it keeps one native window for the whole run).
box_window() {
  window_of Tembrisk
}

# Starts the box from $WORK/box (or the program folder given) and waits until it has started (its
# first frame is on screen, the catalog is open and the server known); leaves BOX_PID and WID.
start_box() {
  log_mark
  "${1:-$WORK/box}/tembrisk" >>"$WORK/box.log" 2>&1 &
  BOX_PID=$!
  pids+=($BOX_PID)
  wait_log "ready: started" "the box did not start"
  WID=$(wait_for box_window)
  [[ -n $WID ]] || fail "the box did not open its window"
}
# Ends the box as a player's close would (SIGTERM) and waits until it is gone.
stop_box() {
  kill -TERM "$BOX_PID" 2>/dev/null || true
  wait "$BOX_PID" 2>/dev/null || true
}
