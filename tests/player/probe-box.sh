# Shared set-up of the end-to-end scripts that play the test movie (probe.swf) on the real box:
# sourced after tests/support/box-session.sh. It adds a window manager (openbox, when installed),
# a second companion server on a free port whose cards/hilo.swf is the test movie, so the home
# view's 猜大小 tile downloads and plays it, and an xdg-open stand-in first on PATH that writes every
# address it is given to $WORK/opened.txt.
PROBE="$BUILD/tests/player/probe.swf"
if [[ ! -f $PROBE ]]; then
  echo "skipped: $PROBE is not built"
  exit 77
fi
start_window_manager

mkdir -p "$WORK/cards-site/cards" "$WORK/bin"
cp "$PROBE" "$WORK/cards-site/cards/hilo.swf"
"$SERVER" --port 0 --content "$WORK/cards-site" --data "$WORK/cards-data" >"$WORK/cards.log" 2>&1 &
pids+=($!)
CARDS_PORT=""
wait_until "the cards server did not say its port" eval \
  'CARDS_PORT=$(sed -n "s|.*listening on http://127.0.0.1:\([0-9]*\).*|\1|p" "$WORK/cards.log" | head -1); [[ -n $CARDS_PORT ]]'

LC_ALL=C sed -i "s#^CardSiteUrl=.*#CardSiteUrl=http://127.0.0.1:$CARDS_PORT/cards/\r#" "$WORK/box/Config.Dat"

cat >"$WORK/bin/xdg-open" <<STANDIN
#!/bin/sh
printf '%s\n' "\$1" >>"$WORK/opened.txt"
STANDIN
chmod +x "$WORK/bin/xdg-open"
export PATH="$WORK/bin:$PATH"
# File dialogs open in the home folder, and screenshots go to its Pictures: a private one.
export HOME="$WORK/home"
mkdir -p "$HOME"

# The 猜大小 tile of the home view (slot 3).
PROBE_TILE_X=$((1 + 556 + 46))
PROBE_TILE_Y=$((96 + 110 + 46))
# The movie (640 x 480) is scaled by 569/480 into the 798 x 569 play area at (1, 30), top left
# (Haxe's start-up code aligns the stage so).
movie_x() { echo $((1 + $1 * 1185 / 1000)); }
movie_y() { echo $((30 + $1 * 1185 / 1000)); }

probe_window() {
  PID_WIN=$(wait_for window_of 猜大小)
  [[ -n $PID_WIN ]] || fail "no player window"
}
# Opens the test movie from the home view and waits until it plays, its panel closed.
launch_probe() {
  double_click "$PROBE_TILE_X" "$PROBE_TILE_Y"
  wait_log "ready: movie started 猜大小"
  probe_window
  xdotool windowactivate --sync "$PID_WIN" 2>/dev/null || true
  # The instructions panel's close picture (panel at (145, 159)); over the movie's blue when the
  # panel is already gone.
  xdotool mousemove --window "$PID_WIN" 637 168 sleep 0.2 click 1 sleep 0.5
  xdotool mousemove --window "$PID_WIN" 400 70 sleep 0.3
}
player_geometry() { xdotool getwindowgeometry --shell "$PID_WIN" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' '; }
# A picture of the player window (the whole screen when it is fullscreen).
probe_shot() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$PID_WIN")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$ART/$1.png"
  echo "saved $ART/$1.png"
}
# The colour of the movie's top band in a picture of the window: none, red, green, purple, orange
# (no save, a count of 1, 2, more), or other.
band() { # picture
  convert "$ART/$1.png" -format '%[fx:int(255*p{747,115}.r)] %[fx:int(255*p{747,115}.g)] %[fx:int(255*p{747,115}.b)]' info: |
    python3 -c '
import sys
r, g, b = map(int, sys.stdin.read().split())
names = {"red": (208, 48, 48), "green": (48, 176, 64), "purple": (128, 64, 192), "orange": (224, 128, 32)}
best = min(names, key=lambda n: sum(abs(a - c) for a, c in zip((r, g, b), names[n])))
print(best if sum(abs(a - c) for a, c in zip((r, g, b), names[best])) < 60 else "other")'
}
# Waits until the band shows `colour`; the last picture is $ART/<name>.png.
wait_band() { # colour name
  for _ in $(seq 1 30); do
    probe_shot "$2" >/dev/null
    [[ $(band "$2") == "$1" ]] && { echo "$2: band $1"; return 0; }
    sleep 0.5
  done
  fail "$2: the band is $(band "$2"), not $1"
}
click_movie() { # movie x y
  xdotool mousemove --window "$PID_WIN" "$(movie_x "$1")" "$(movie_y "$2")" sleep 0.2 click 1 sleep 0.3
  xdotool mousemove --window "$PID_WIN" 400 70
}
# Opens the player's menu (the caption's 菜单 button) and picks its n-th entry (1: 全屏 ... 5: 导出存档…,
# 6: 导入存档…).
menu_entry() { # n
  xdotool mousemove --window "$PID_WIN" 636 15 sleep 0.2 click 1 sleep 0.8
  for _ in $(seq 1 "$1"); do
    xdotool key Down
    sleep 0.1
  done
  xdotool key Return
}
# Answers the file dialog titled `title` with `path`.
answer_dialog() { # title path
  local dialog
  dialog=$(wait_for window_of "$1")
  [[ -n $dialog ]] || fail "no dialog $1"
  xdotool windowactivate --sync "$dialog" 2>/dev/null || true
  sleep 0.5
  xdotool key ctrl+a
  xdotool type --delay 20 "$2"
  xdotool key Return
}
