#!/usr/bin/env bash
# Builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR=${TEMBRISK_BUILD_DIR:-build}
RESOURCES="$PWD/tests/resources.json"
export QTWEBENGINE_DISABLE_SANDBOX=1
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu}"
cd "$BUILD_DIR"
# More jobs than cores: the end-to-end scripts spend most of their time waiting for windows, pages
# and downloads. What really loads the machine (a web engine or a whole box) holds one of the
# "engine" slots of tests/resources.json, which bounds how many run at once.
JOBS=${TEMBRISK_TEST_JOBS:-4}
# The end-to-end scripts start displays of their own; this one is for the few GoogleTest windows
# that ask for X (QT_QPA_PLATFORM=xcb). -noreset: it must not restart between tests when its last
# window closes, or a test started in that moment finds no display.
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" \
  ctest --output-on-failure -j"$JOBS" --resource-spec-file "$RESOURCES" "$@"
