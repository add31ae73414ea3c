#!/usr/bin/env bash
# Plays games on the real box under X with the companion server, the way a person would: the four
# featured Flash games, a catalog game from the all-games view, a web card game; a right click over a
# game; a best score that survives a restart of the box; the main window back after every close.
# Screenshots go to build/artifacts/play-*.png.
# Usage: play.sh <build dir>. Exits 77 (skipped) when the server or the box is not built.
source "$(dirname "$0")/../support/box-session.sh" "${1:-build}"
start_box

# The player window is the visible window named after the game.
wait_player() { # name
  PLAYER_NAME=$1
  PID_WIN=$(wait_for window_of "$1")
  [[ -n $PID_WIN ]] || fail "no player window named $1"
}
player_shot() { # file
  # The window may have been re-created since it was first seen: look it up again.
  if [[ -n ${PLAYER_NAME:-} ]]; then
    PID_WIN=$(window_of "$PLAYER_NAME")
  fi
  eval "$(xdotool getwindowgeometry --shell "$PID_WIN")"
  import -window root -crop "800x600+${X}+${Y}" +repage "$ART/$1.png"
  echo "saved $ART/$1.png"
}
# The game's picture is on screen: the play area's middle is not one flat colour. A started movie
# or a loaded page draws a moment later, so the picture is taken again until it shows.
game_picture() { # file
  player_shot "$1" >/dev/null
  local sd
  sd=$(convert "$ART/$1.png" -crop 700x400+50+120 +repage -colorspace Gray -format '%[fx:standard_deviation]' info:)
  python3 -c "import sys; sys.exit(0 if float('$sd') > 0.05 else 1)"
}
game_drawn() { # file
  wait_until "$1: no game picture" game_picture "$1"
  echo "saved $ART/$1.png"
}
main_visible() {
  window_shown Tembrisk
}
close_player() {
  # The frame's close button sits in the top-right corner of the caption.
  log_mark
  xdotool mousemove --window "$PID_WIN" "$CLOSE_X" "$CLOSE_Y" sleep 0.2 mousedown 1 sleep 0.1 mouseup 1
  wait_log "ready: player closed $1"
  wait_until "the main window did not come back after closing $1" main_visible
}
CLOSE_X=${CLOSE_X:-782}
CLOSE_Y=${CLOSE_Y:-12}

# The four featured Flash games.
names=(二十一点 二十四点 翻牌配对 猜大小)
for s in 0 1 2 3; do
  double_click "$(home_x $s)" "$(home_y $s)"
  wait_log "ready: movie started ${names[$s]}"
  wait_player "${names[$s]}"
  game_drawn "play-featured-$s"
  if [[ $s == 3 ]]; then
    # The panel's close picture (panel at (145, 159), picture at its top-right) hides it.
    xdotool mousemove --window "$PID_WIN" 637 168 sleep 0.2 click 1 sleep 0.5
    xdotool mousemove --window "$PID_WIN" 60 560 sleep 0.5
    player_shot play-featured-3
    # No menu of any kind on a right click over the game: nothing to wait for, so a second for one
    # to show.
    xdotool mousemove --window "$PID_WIN" 400 300 sleep 0.2 click 3 sleep 1 mousemove --window "$PID_WIN" 60 560 sleep 0.5
    player_shot play-right-click
    compare -metric AE "$ART/play-featured-3.png" "$ART/play-right-click.png" /dev/null 2>"$WORK/ae" || true
    [[ $(cut -d' ' -f1 "$WORK/ae") -lt 2000 ]] || fail "a right click changed the picture: $(cat "$WORK/ae") pixels"
    # Win a streak so the game keeps a record: the movie (640 x 480) is scaled by 569/480 into the
    # 798 x 569 play area at (1, 30), centred; its "大" button's middle is at (385, 417).
    for _ in $(seq 1 12); do
      xdotool mousemove --window "$PID_WIN" 477 524 sleep 0.1 click 1 sleep 0.4
    done
    sleep 0.5
    player_shot play-record-before-restart
  fi
  close_player "${names[$s]}"
done
ls "$WORK/box/game/" >"$WORK/game-list"
for n in "${names[@]}"; do grep -qx "$n.swf" "$WORK/game-list" || fail "game/$n.swf was not saved"; done

# A web card game: opens in the web view and takes clicks.
double_click "$(home_x 4)" "$(home_y 4)"
wait_log "ready: movie started 接龙"
wait_player 接龙
game_drawn play-web-game
xdotool mousemove --window "$PID_WIN" 120 160 sleep 0.2 click 1 sleep 0.5
player_shot play-web-game-clicked
close_player 接龙

# A catalog game from the all-games view lands under game/<ID>/.
click 515 50
wait_log "ready: page all games"
double_click "$(tile_x 0)" "$(tile_y 0)"
wait_log "ready: movie started"
found=$(find "$WORK/box/game" -mindepth 2 -name '*.swf' | head -1)
[[ -n $found ]] || fail "no SWF under game/<ID>/ after a catalog launch"
echo "catalog game saved as ${found#$WORK/box/}"
PID_WIN=$(wait_for game_window)
[[ -n $PID_WIN ]] || fail "no player window for the catalog game"
PLAYER_NAME=$(xdotool getwindowname "$PID_WIN")
game_drawn play-catalog-game
close_player "$(xdotool getwindowname "$PID_WIN")"

# The record survives a restart of the box.
stop_box
start_box
click 405 50
# The hot view's web view is made now; its page loads before the box goes home again.
wait_log "ready: page hot"
click 295 50
wait_log "ready: page home"
double_click "$(home_x 3)" "$(home_y 3)"
wait_log "ready: movie started 猜大小"
wait_player 猜大小
game_drawn play-record-after-restart
close_player 猜大小
kill -0 "$BOX_PID" 2>/dev/null || fail "the box ended early"
echo "all played"
