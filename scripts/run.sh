#!/usr/bin/env bash
# Builds what the box needs (not the tests), starts the companion server on loopback and runs the box
# from build/box.
# Without a display it runs under Xvfb, saves build/artifacts/run.png after a few seconds and exits.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh run
BUILD_DIR=${TEMBRISK_BUILD_DIR:-build}
ROOT=$PWD
mkdir -p "$BUILD_DIR/artifacts"

if [[ $(id -u) -eq 0 ]]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
  export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu}"
fi

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

SERVER="$BUILD_DIR/bin/tembrisk-server"
# The box's settings and the demo catalog both name this port, so it is not a knob: a server on any
# other port would leave the box offline.
PORT=18090
if [[ -x $SERVER ]]; then
  if curl -sf "http://127.0.0.1:$PORT/Sever.html" >/dev/null 2>&1; then
    echo "note: a server already answers on 127.0.0.1:$PORT; the box uses that one"
  else
    "$SERVER" --port "$PORT" &
    pids+=($!)
    for _ in $(seq 1 50); do
      curl -sf "http://127.0.0.1:$PORT/Sever.html" >/dev/null 2>&1 && break
      sleep 0.1
    done
    kill -0 "${pids[-1]}" 2>/dev/null ||
      echo "note: the server could not start on 127.0.0.1:$PORT (is the port taken?); the box starts offline"
  fi
else
  echo "note: $SERVER is not built yet; the box starts without its server"
fi

if [[ -n ${DISPLAY:-} ]]; then
  "$BUILD_DIR/box/tembrisk"
  exit $?
fi

# No display: a virtual one, a screenshot, then stop.
DISPLAY_NUM=${TEMBRISK_XVFB_DISPLAY:-:97}
Xvfb "$DISPLAY_NUM" -screen 0 1024x768x24 -nolisten tcp &
pids+=($!)
export DISPLAY=$DISPLAY_NUM
for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
"$BUILD_DIR/box/tembrisk" &
BOX=$!
pids+=($BOX)
sleep "${TEMBRISK_RUN_SECONDS:-8}"
if kill -0 "$BOX" 2>/dev/null; then
  import -window root "$ROOT/$BUILD_DIR/artifacts/run.png"
  echo "Screenshot: $BUILD_DIR/artifacts/run.png"
else
  echo "the box exited early" >&2
  exit 1
fi
