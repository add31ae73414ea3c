#!/usr/bin/env bash
# The main window keeps its one native window from start to end: opening the hot page (the first
# web view of the run) and going home again leave the same X window, never unmapped, with the page
# drawn inside it.
# Screenshots go to build/artifacts/native-window-*.png.
# Usage: native-window.sh <build dir>. Exits 77 (skipped) when the server or the box is not built.
source "$(dirname "$0")/../support/box-session.sh" "${1:-build}"
start_window_manager
start_box
first=$WID
echo "main window: $first"
# Every unmap of the main window from here on, as the X server reports it (xev says nothing when it
# starts listening: half a second covers its start).
xev -id "$first" -event structure >"$WORK/events.log" 2>&1 &
pids+=($!)
sleep 0.5

same_window() { # what
  local now
  now=$(box_window)
  [[ $now == "$first" ]] || fail "$1: the main window is now $now, not $first"
  xwininfo -id "$first" >/dev/null 2>&1 || fail "$1: the window $first is gone"
  ! grep -q "UnmapNotify" "$WORK/events.log" || fail "$1: the main window was unmapped"
}
# The page is drawn inside the window (not a flat area where the view should be).
hot_drawn() {
  shot native-window-hot >/dev/null
  local colours
  colours=$(convert "$ART/native-window-hot.png" -crop 700x400+30+120 +repage -colors 16 -format %k info:)
  ((colours > 2))
}

click 405 50 # the hot page: the engine starts and its view joins the window
wait_log "ready: page hot"
wait_until "the hot page shows nothing drawn" hot_drawn
shot native-window-hot
same_window "opening the hot page"

click 295 50 # home
wait_log "ready: page home"
same_window "going home"
shot native-window-home
