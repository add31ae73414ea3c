#!/usr/bin/env bash
# The settings window and the player window on a scaled screen: at 1x, 1.5x and 2x (which the box
# lowers to the largest scale that fits the 1280 x 1024 screen) each opens wholly on the screen,
# is the 1x window drawn larger (its picture shrunk back to 1x matches the 1x one), is sharper than
# the 1x picture blown up, and a click where the 1x window has a tab or button, times the scale,
# lands on it. Screenshots: build/artifacts/scale-<scale>-settings*.png, scale-<scale>-player*.png.
# Usage: scaled-windows.sh <build dir>. Exits 77 (skipped) when the server or the box is not built.
source "$(dirname "$0")/../support/box-session.sh" "${1:-build}"
CATALOG_JSON="$(dirname "$0")/../../content/catalog/catalog.json"
first=$(python3 - "$CATALOG_JSON" <<'PY'
import json, sys
games = json.load(open(sys.argv[1], encoding="utf-8"))["games"]
print(min((g for g in games if "二十一点" in g["name"]), key=lambda g: g["id"])["name"])
PY
)
SETTINGS='设置 - Tembrisk'

window_shot() { # title file
  eval "$(xdotool getwindowgeometry --shell "$(window_of "$1")")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$ART/$2.png"
}
inside_screen() { # title
  eval "$(xdotool getwindowgeometry --shell "$(window_of "$1")")"
  ((X >= 0 && Y >= 0 && X + WIDTH <= 1280 && Y + HEIGHT <= 1024)) ||
    fail "$1 at ${WIDTH}x${HEIGHT}+$X+$Y is not wholly on the 1280x1024 screen at ${scale}x"
}
at() { python3 -c "print(round($1 * $factor))"; } # a 1x window coordinate on the scaled window
click_at() { # title x y (1x window coordinates)
  xdotool mousemove --window "$(window_of "$1")" "$(at "$2")" "$(at "$3")" sleep 0.3 click 1
  sleep 0.8
}
is_true() { python3 -c "import sys; sys.exit(0 if $1 else 1)"; }
# An edge measure: the spread of the Laplacian of the grey picture; blur lowers it.
edges() { # file crop
  convert "$1" -crop "$2" +repage -colorspace Gray -define convolve:scale='!' \
    -morphology Convolve Laplacian:0 -format '%[fx:standard_deviation]' info:
}
# How far the scaled shot, shrunk to the 1x size, is from the 1x shot (0 same .. 1), over `crop`
# of the 1x window (all of it when empty).
off_1x() { # name crop
  local w h
  read -r w h < <(identify -format '%w %h\n' "$ART/scale-1-$1.png")
  convert "$ART/scale-$scale-$1.png" -resize "${w}x${h}!" ${2:+-crop "$2" +repage} "$WORK/small.png"
  convert "$ART/scale-1-$1.png" ${2:+-crop "$2" +repage} "$WORK/one.png"
  compare -metric RMSE "$WORK/small.png" "$WORK/one.png" /dev/null 2>&1 | sed 's/.*(\(.*\)).*/\1/' || true
}
# The scaled shot matches the 1x one shrunk, and is sharper than the 1x one blown up over `crop`
# (1x window pixels).
like_1x_but_sharp() { # name crop what
  [[ $scale == 1 ]] && return 0
  local off ours blurred w h c
  off=$(off_1x "$1" "$2")
  read -r w h < <(identify -format '%w %h\n' "$ART/scale-$scale-$1.png")
  convert "$ART/scale-1-$1.png" -filter Triangle -resize "${w}x${h}!" "$WORK/big.png"
  c=$(python3 -c "
w, h, x, y = [int(v) for v in '$2'.replace('x', ' ').replace('+', ' ').split()]
f = $factor
print(f'{round(w * f)}x{round(h * f)}+{round(x * f)}+{round(y * f)}')")
  ours=$(edges "$ART/scale-$scale-$1.png" "$c")
  blurred=$(edges "$WORK/big.png" "$c")
  echo "$3 at ${scale}x: off the 1x picture by $off; edges $ours drawn, $blurred 1x blown up"
  is_true "$off < 0.15" || fail "$3 at ${scale}x is not the 1x window drawn larger (off by $off)"
  is_true "$ours > $blurred" || fail "$3 at ${scale}x is no sharper than the 1x one blown up"
}

tab_x=(45 111 177 243 309) # the settings window's tabs, left to right, at y 50
tabs=(appearance games privacy data about)
for scale in 1 1.5 2; do
  export QT_SCALE_FACTOR=$scale
  start_box
  eval "$(xdotool getwindowgeometry --shell "$WID")"
  factor=$(python3 -c "print($WIDTH / 770)") # what the box drew at, after fitting the screen
  echo "asked ${scale}x, drawn at ${factor}x"
  timeout 5 xdotool windowfocus --sync "$WID" 2>/dev/null || xdotool windowfocus "$WID"

  # The settings window from the caption menu: each tab clicked where the 1x window draws it.
  xdotool mousemove --window "$WID" "$(at 232)" "$(at 6)" sleep 0.3 mousedown 3 sleep 0.1 mouseup 3
  sleep 0.8
  log_mark
  xdotool key Down Return
  wait_log "ready: settings shown"
  wait_window "$SETTINGS"
  inside_screen "$SETTINGS"
  window_shot "$SETTINGS" "scale-$scale-settings"
  # The caption, the tabs and the skin preview.
  like_1x_but_sharp settings 640x340+0+0 "the settings window"
  for i in 1 2 3 4 0; do
    click_at "$SETTINGS" "${tab_x[$i]}" 50
    window_shot "$SETTINGS" "scale-$scale-settings-${tabs[$i]}"
    # The data tab shows the temp folder's paths: its caption and tabs only.
    crop=640x440+0+0
    [[ ${tabs[$i]} == data ]] && crop=640x64+0+0
    like_1x_but_sharp "settings-${tabs[$i]}" "$crop" "the ${tabs[$i]} tab"
  done
  click_at "$SETTINGS" 615 16 # the close button
  [[ -z $(window_of "$SETTINGS") ]] || fail "a click on the settings window's close button at ${scale}x left it open"

  # The player, opened by keys; its caption compared, and its menu button clicked.
  timeout 5 xdotool windowfocus --sync "$WID" 2>/dev/null || xdotool windowfocus "$WID"
  log_mark
  xdotool key --delay 150 alt+3
  wait_log "ready: page all games"
  xdotool key ctrl+f
  xdotool type --delay 120 esyd
  wait_log "ready: page list esyd"
  xdotool key --delay 300 Return Return
  wait_window "$first"
  wait_log "ready: movie started $first"
  # The game draws a moment after its movie started; the caption and the menu are what is compared.
  sleep 0.5
  inside_screen "$first"
  window_shot "$first" "scale-$scale-player"
  like_1x_but_sharp player 800x30+0+0 "the player's caption"
  click_at "$first" 629 15 # 菜单
  eval "$(xdotool getwindowgeometry --shell "$(window_of "$first")")"
  # The menu opens below the button, over the play area.
  import -window root -crop "$(at 300)x$(at 260)+$((X + $(at 500)))+$((Y))" +repage "$ART/scale-$scale-player-menu.png"
  like_1x_but_sharp player-menu 165x185+120+22 "the player's menu"
  xdotool key Escape
  sleep 0.5
  log_mark
  xdotool key ctrl+w
  wait_log "ready: player closed $first"
  stop_box
done
echo "passed"
