#!/usr/bin/env bash
# Drives the real box under X with the companion server and saves what a player sees:
# home view, all games, the categories, one category's games, an open detail panel and the hot page.
# Usage: screens.sh <build dir>. Exits 77 (skipped) when the server or the box is not built.
source "$(dirname "$0")/../support/box-session.sh" "${1:-build}"
start_box

rest() { # move onto x y and stay
  xdotool mousemove --window "$WID" "$1" "$2" sleep 0.1 mousemove --window "$WID" "$(($1 + 2))" "$(($2 + 1))"
}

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
click "$(tile_x 3)" "$(tile_y 3)" # the first category, after the player's three lists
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
