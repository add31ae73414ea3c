#!/usr/bin/env bash
# The player window on the real box under X with a window manager (openbox, when installed) and the
# companion server: F11 fills the screen and Esc puts the window back; Ctrl+M silences the page
# (the page reports it in the box's log) and stays so after a restart; minimising pauses and
# restoring resumes; the caption's double click maximises to the available area exactly.
# Screenshots go to build/artifacts/player-*.png.
# Usage: player-e2e.sh <build dir>. Exits 77 (skipped) when the server or the box is not built.
source "$(dirname "$0")/../support/box-session.sh" "${1:-build}"
start_window_manager
start_box

player_window() {
  PID_WIN=$(wait_for window_of 猜大小)
  [[ -n $PID_WIN ]] || fail "no player window"
}
geometry() { xdotool getwindowgeometry --shell "$PID_WIN" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' '; }
shot() { import -window root "$ART/$1.png"; echo "saved $ART/$1.png"; }
# The window manager has put the player where `want` (a glob) says.
at_geometry() { # want
  [[ $(geometry) == $1 ]]
}
read -r SW SH < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')

double_click "$(home_x 3)" "$(home_y 3)"
player_window
first_win=$PID_WIN
wait_log "ready: movie started 猜大小"
# The web view is made once the window shows; the window keeps its one native window through it.
player_window
[[ $PID_WIN == "$first_win" ]] || fail "the player window was replaced when its web view was made ($first_win, now $PID_WIN)"
xdotool windowactivate --sync "$PID_WIN" 2>/dev/null || true
before=$(geometry)
echo "player at: $before"

xdotool key --window "$PID_WIN" F11
wait_until "F11 did not fill the ${SW}x$SH screen" at_geometry "*X=0 Y=0 WIDTH=$SW HEIGHT=$SH*"
# The page draws the larger picture a moment after the window has grown (the screenshot is for a
# person to look at).
sleep 1
shot player-fullscreen
xdotool key --window "$PID_WIN" Escape
wait_until "Esc did not restore $before" at_geometry "$before"
# A window manager may still move it once more: it must stay put.
sleep 0.5
after=$(geometry)
[[ $after == "$before" ]] || fail "Esc restored $after, not $before"
shot player-restored

# Win a streak so the game saves its record (the "大" button of the 640 x 480 movie, scaled into
# the play area).
xdotool mousemove --window "$PID_WIN" 637 168 sleep 0.2 click 1 sleep 0.5
for _ in $(seq 1 12); do
  xdotool mousemove --window "$PID_WIN" 477 524 sleep 0.1 click 1 sleep 0.4
done

log_mark
xdotool key --window "$PID_WIN" ctrl+m
wait_log "the page reports sound muted"
grep -q "^Muted=1" <(tr -d '\r' <"$WORK/box/Config.Dat") || fail "the mute was not written to Config.Dat"

xdotool windowminimize --sync "$PID_WIN" 2>/dev/null || xdotool windowminimize "$PID_WIN"
wait_log "sound muted volume=1.00 paused"
log_mark
xdotool windowactivate --sync "$PID_WIN" 2>/dev/null || xdotool windowmap "$PID_WIN"
wait_log "the page reports sound .*running" "restoring did not resume the game"
grep "the page reports" "$WORK/box.log" | tail -1 | grep -q running || fail "restoring did not resume the game"

# Maximised: exactly the available area (the whole screen without panels).
xdotool mousemove --window "$PID_WIN" 300 12 sleep 0.2 click --repeat 2 --delay 80 1
wait_until "the double click did not maximise to ${SW}x$SH" at_geometry "*WIDTH=$SW HEIGHT=$SH*"
echo "maximised: $(geometry)"
shot player-maximised

# The mute survives a restart of the box.
stop_box
# The game's save is filed under its file name, not under the box folder's path, so a moved box
# folder finds it.
storage="$WORK/box/webdata/player/Local Storage"
if grep -rqa "tembrisk-save/猜大小.swf/hilo" "$storage" 2>/dev/null; then
  echo "the record is saved under tembrisk-save/猜大小.swf/hilo"
  ! grep -rqa "$WORK/box/game" "$storage" || fail "a save is still keyed by the box folder's path"
else
  echo "no record was won in 12 guesses: the save key was not checked"
fi
: >"$WORK/box.log"
start_box
double_click "$(home_x 3)" "$(home_y 3)"
player_window
wait_log "the page reports sound muted"
shot player-after-restart
echo "player checks passed"
