#!/usr/bin/env bash
# Drives the real box under X with the companion server and saves what a player sees:
# home view, all games, the categories, one category's games, an open detail panel and the hot page.
# Usage: screens.sh <build dir>. Exits 77 (skipped) when the server or the box is not built.
source "$(dirname "$0")/../support/box-session.sh" "${1:-build}"
start_box

rest() { # move onto x y and stay
  log_mark
  xdotool mousemove --window "$WID" "$1" "$2" sleep 0.1 mousemove --window "$WID" "$(($1 + 2))" "$(($2 + 1))"
}
# The hot page is drawn inside the window: more than a flat area where the view should be.
hot_drawn() {
  shot screen-hot >/dev/null
  local colours
  colours=$(convert "$ART/screen-hot.png" -crop 700x400+30+120 +repage -colors 16 -format %k info:)
  ((colours > 2))
}

away
shot screen-home
click 515 50 # all games
wait_log "ready: page all games"
wait_log "ready: pictures idle" "the missing pictures did not arrive"
shot screen-all-games
rest "$(tile_x 10)" "$(tile_y 10)"
wait_log "ready: detail panel" "no detail panel for the tile under the pointer"
shot screen-detail-panel
away
click 625 50 # categories
wait_log "ready: page categories"
wait_log "ready: pictures idle"
shot screen-categories
click "$(tile_x 3)" "$(tile_y 3)" # the first category, after the player's three lists
wait_log "ready: page games"
away
wait_log "ready: pictures idle"
shot screen-category-games
click 405 50 # the hot page
wait_log "ready: page hot"
wait_until "the hot page was not drawn" hot_drawn
shot screen-hot
if ! kill -0 "$BOX_PID" 2>/dev/null; then
  echo "the box ended early" >&2
  cat "$WORK/box.log" >&2
  exit 1
fi
