#!/usr/bin/env bash
# The settings window on the real box under X with the companion server:
#  - statistics preset off by the operator (Config.Dat [Privacy] Statistics=0): the server counts
#    nothing through a start, every navigation button and two launches, while the games download;
#  - the caption menu opens the settings window; a screenshot of every tab;
#  - a skin picked there repaints the main window and the open player window at once, and is still
#    the skin after a restart.
# Screenshots go to build/artifacts/settings-*.png.
# Usage: settings_e2e.sh <build dir>. Exits 77 (skipped) when the server or the box is not built.
source "$(dirname "$0")/../support/box-session.sh" "${1:-build}"

printf '\r\n[Privacy]\r\nStatistics=0\r\n' >>"$WORK/box/Config.Dat"
rm -rf "$WORK/box/game"
start_box

statistics_counted() { # prints what the server counted; empty when nothing
  "$SERVER" stats --data "$WORK/server-data" 2>/dev/null || true
}
window_shot() { # title file
  local w
  w=$(window_of "$1")
  eval "$(xdotool getwindowgeometry --shell "$w")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$ART/$2.png"
  echo "saved $ART/$2.png"
}
differs() { # a b crop min-pixels: how many pixels of the crop changed
  convert "$ART/$1.png" -crop "$3" +repage "$WORK/a.png"
  convert "$ART/$2.png" -crop "$3" +repage "$WORK/b.png"
  local ae
  ae=$(compare -metric AE "$WORK/a.png" "$WORK/b.png" /dev/null 2>&1 | cut -d' ' -f1 || true)
  echo "$1 -> $2: ${ae:-0} pixels of $3 changed"
  python3 -c "import sys; sys.exit(0 if float('${ae:-0}') >= $4 else 1)"
}
game_files() {
  find "$WORK/box/game" -name '*.swf' 2>/dev/null | wc -l
}

# Every navigation button, then two catalog games from the all-games view: the first closed again,
# the second launched after the settings window is open, and left playing.
views=([405]=hot [515]="all games" [625]=categories [295]=home)
for x in 405 515 625 295 515; do
  click "$x" 50
  wait_log "ready: page ${views[$x]}"
done
wait_log "ready: pictures idle"
names=()
launch() { # slot
  double_click "$(tile_x $1)" "$(tile_y $1)"
  wait_log "ready: player shown"
  local player
  player=$(wait_for game_window)
  [[ -n $player ]] || fail "no player window after launching slot $1"
  names+=("$(xdotool getwindowname "$player")")
  wait_log "ready: movie started ${names[-1]}"
  [[ $(game_files) -gt $1 ]] || fail "the game of slot $1 did not download"
}
close_game() { # name
  log_mark
  xdotool mousemove --window "$(window_of "$1")" 782 12 sleep 0.2 mousedown 1 sleep 0.1 mouseup 1
  wait_log "ready: player closed $1"
  wait_until "the main window did not come back" window_shown Tembrisk
}
launch 0
close_game "${names[0]}"

# The settings window from the main window's caption menu (a right click on the caption, between
# the logo and the navigation bar), and a screenshot of every tab.
right_click 232 6
sleep 0.7
xdotool key Down Return
wait_log "ready: settings shown"
wait_window '设置 - Tembrisk'
SW=$(window_of '设置 - Tembrisk')
window_shot '设置 - Tembrisk' settings-tab-appearance
tab_x=(45 111 177 243 309) # the tabs at the top of the window's body, left to right
tabs=(appearance games privacy data about)
for i in 1 2 3 4; do
  xdotool mousemove --window "$SW" "${tab_x[$i]}" 50 sleep 0.2 click 1 sleep 0.6
  window_shot '设置 - Tembrisk' "settings-tab-${tabs[$i]}"
done
xdotool mousemove --window "$SW" "${tab_x[0]}" 50 sleep 0.2 click 1 sleep 0.5
# Out of the way of the tiles and of the windows' upper parts, which are compared below.
xdotool windowmove "$SW" 0 544
sleep 0.5
window_shot Tembrisk settings-main-before

launch 1
counted=$(statistics_counted)
[[ -z $counted ]] || fail "statistics off, yet the server counted: $counted"
echo "statistics off: the server counted nothing through the start, navigation and two launches (${names[*]})"

# A skin picked in the list (the shipped one is 牌桌绿) repaints the open player at once, and the
# main window when it comes back.
window_shot "${names[1]}" settings-player-before
SW=$(window_of '设置 - Tembrisk')
log_mark
xdotool mousemove --window "$SW" 60 99 sleep 0.2 click 1 # the second row: 星夜蓝
wait_log "ready: skin applied"
skin_written() {
  skin=$(iconv -f GBK -t UTF-8 "$WORK/box/Config.Dat" | sed -n 's/^SkinName=//p' | tr -d '\r' | tail -1)
  [[ -n $skin && $skin != 牌桌绿 ]]
}
wait_until "no other skin was written to Config.Dat" skin_written
echo "picked skin: $skin"
window_shot "${names[1]}" settings-player-after
differs settings-player-before settings-player-after 800x200+0+0 10000 || fail "the open player window did not take the new skin"
close_game "${names[1]}"
window_shot Tembrisk settings-main-after
xdotool windowraise "$(window_of '设置 - Tembrisk')"
sleep 0.5
window_shot '设置 - Tembrisk' settings-skin-picked
differs settings-main-before settings-main-after 770x300+0+0 10000 || fail "the main window did not take the new skin"

# A restart keeps the skin: the frame's top rows look as they did after the switch.
stop_box
start_box
window_shot Tembrisk settings-main-restarted
differs settings-main-after settings-main-restarted 770x6+0+0 200 && fail "after a restart the frame looks otherwise"
counted=$(statistics_counted)
[[ -z $counted ]] || fail "statistics off, yet the server counted after the restart: $counted"
echo "the skin survived a restart; the server still counted nothing"
