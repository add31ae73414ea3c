#!/usr/bin/env bash
# The real box read by a screen reader's client over AT-SPI: a private session bus with the
# accessibility bus (tests/support/atspi-bus.sh), the box under X against the demo server, and
# screen_reader_client.py, which reads the window's controls and hears the focus move with the keys.
# Usage: screen-reader.sh <build dir>. Exits 77 (skipped) when the box, the server or a part of the
# accessibility bus is missing (scripts/setup.sh installs them).
source "$(dirname "$0")/../support/box-session.sh" "${1:-build}"
source "$(dirname "$0")/../support/atspi-bus.sh"
if [[ $ATSPI_BUS != 1 ]]; then
  echo "skipped: $ATSPI_MISSING"
  exit 77
fi
start_box
timeout 5 xdotool windowfocus --sync "$WID" 2>/dev/null || xdotool windowfocus "$WID"
sleep 0.5
"$AT_SPI_PYTHON" "$(dirname "$0")/screen_reader_client.py" "$(dirname "$0")/../../content/catalog/catalog.json" ||
  fail "the screen reader's client found a fault (above)"
