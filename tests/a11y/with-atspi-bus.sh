#!/usr/bin/env bash
# Runs a command on a private session bus with the accessibility bus up, as under a desktop with a
# screen reader on, and stops both afterwards. TEMBRISK_ATSPI_BUS=1 tells the command the bus is
# there (so a check that needs it fails rather than skips); without the parts the command runs as is.
# Usage: with-atspi-bus.sh <command> [args...]
set -euo pipefail
WORK=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
# A display of its own: focus moves on a display shared with other tests would reach the bus too.
source "$(dirname "$0")/../support/display.sh"
source "$(dirname "$0")/../support/atspi-bus.sh"
if [[ $ATSPI_BUS == 1 ]]; then
  export TEMBRISK_ATSPI_BUS=1
else
  echo "no accessibility bus: $ATSPI_MISSING" >&2
fi
status=0
"$@" || status=$?
exit $status
