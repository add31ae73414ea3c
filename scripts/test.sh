#!/usr/bin/env bash
# Builds everything and runs every test. End-to-end tests get a virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR=${TEMBRISK_BUILD_DIR:-build}
export QTWEBENGINE_DISABLE_SANDBOX=1
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu}"
cd "$BUILD_DIR"
# -noreset: the display must not restart between tests when its last window closes, or a box
# started in that moment finds no display.
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" ctest --output-on-failure -j2 "$@"
