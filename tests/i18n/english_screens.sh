#!/usr/bin/env bash
# The real box under X with an English locale (LANG=en_US.UTF-8, no Language setting): the settings
# window must come up titled in English, and every view is saved for a person to look at whether
# the longer English words fit: build/artifacts/en-*.png (home, all games, detail panel, search,
# tile menu, categories, caption menu, every settings tab, the player window and its menu).
# Usage: english_screens.sh <build dir>. Exits 77 (skipped) when the server or the box is not built.
source "$(dirname "$0")/../support/box-session.sh" "${1:-build}"
unset LC_ALL LC_MESSAGES LANGUAGE
export LANG=en_US.UTF-8
start_box

window_shot() { # window-id file
  eval "$(xdotool getwindowgeometry --shell "$1")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$ART/$2.png"
  echo "saved $ART/$2.png"
}

away
shot en-home
xdotool mousemove --window "$WID" 622 48 sleep 0.1 mousemove --window "$WID" 625 50 # a navigation button's hint
sleep 0.5
shot en-hint
click 515 50 # all games
wait_log "ready: page all games"
wait_log "ready: pictures idle"
shot en-all-games
log_mark
xdotool mousemove --window "$WID" "$(tile_x 10)" "$(tile_y 10)" sleep 0.1 \
  mousemove --window "$WID" "$(($(tile_x 10) + 2))" "$(($(tile_y 10) + 1))"
wait_log "ready: detail panel"
shot en-detail-panel
right_click "$(tile_x 2)" "$(tile_y 2)"
sleep 0.7
shot en-tile-menu
xdotool key Escape
away
log_mark
xdotool key --window "$(box_window)" slash
sleep 0.3
xdotool type --delay 60 qqqqzz
wait_log "ready: page list qqqqzz"
shot en-search-nothing-found
log_mark
xdotool key Escape
wait_log "ready: page all games"
click 625 50 # categories: the player's three lists first
wait_log "ready: page categories"
away
wait_log "ready: pictures idle"
shot en-categories

right_click 232 6 # the caption menu
sleep 0.7
shot en-caption-menu
xdotool key Down Return
wait_log "ready: settings shown"
SW=$(wait_for window_of 'Settings - Tembrisk')
[[ -n $SW ]] || fail "no window titled 'Settings - Tembrisk': the box did not start in English"
tabs=(appearance games privacy data about)
window_shot "$SW" en-settings-appearance
for i in 1 2 3 4; do
  xdotool key --window "$SW" ctrl+Tab
  sleep 0.6
  window_shot "$SW" "en-settings-${tabs[$i]}"
done
# Out of the way of the main window's tiles.
xdotool windowmove "$SW" 0 560
sleep 0.5

# A game from the all-games view, its window and its menu.
click 515 50
wait_log "ready: page all games"
double_click "$(tile_x 0)" "$(tile_y 0)"
wait_log "ready: movie started"
player=$(wait_for game_window)
[[ -n $player ]] || fail "no player window"
window_shot "$player" en-player
eval "$(xdotool getwindowgeometry --shell "$player")"
# The menu button sits on the caption left of the help button (see the first screenshot).
xdotool mousemove --window "$player" "$((WIDTH - 158))" 15 sleep 0.2 click 1
sleep 0.8
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$ART/en-player-menu.png"
echo "saved $ART/en-player-menu.png"
xdotool key Escape
if ! kill -0 "$BOX_PID" 2>/dev/null; then
  fail "the box ended early"
fi
echo "English: the settings window's title and every screenshot taken"
