#!/usr/bin/env bash
# The real box on a scaled screen, driven by keys alone (xdotool key and type, never the pointer): at
# 1x, 1.5x and 2x it opens wholly on the 1280 x 1024 screen, shows the home view and all games with
# the detail panel of the focused game, finds "esyd" (the 二十一点 games), plays the first result and
# closes the player with Ctrl+W. Screenshots: build/artifacts/keys-<scale>-*.png; the scaled ones
# must be sharper than the 1x ones scaled up (an edge measure of the same area).
# Usage: keyboard-play.sh <build dir>. Exits 77 (skipped) when the server or the box is not built.
source "$(dirname "$0")/../support/box-session.sh" "${1:-build}"
CATALOG_JSON="$(dirname "$0")/../../content/catalog/catalog.json"
first=$(python3 - "$CATALOG_JSON" <<'PY'
import json, sys
games = json.load(open(sys.argv[1], encoding="utf-8"))["games"]
print(min((g for g in games if "二十一点" in g["name"]), key=lambda g: g["id"])["name"])
PY
)

# The whole window as the screen shows it.
window_shot() { # window file
  eval "$(xdotool getwindowgeometry --shell "$1")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$ART/$2.png"
  echo "saved $ART/$2.png (${WIDTH}x${HEIGHT} at $X,$Y)"
}
inside_screen() { # window what
  eval "$(xdotool getwindowgeometry --shell "$1")"
  ((X >= 0 && Y >= 0 && X + WIDTH <= 1280 && Y + HEIGHT <= 1024)) ||
    fail "$2 at ${WIDTH}x${HEIGHT}+$X+$Y is not wholly on the 1280x1024 screen"
}
keys() { log_mark; xdotool key --delay 150 "$@"; sleep 0.6; }
# An edge measure: the spread of the Laplacian of the grey picture; blur lowers it.
edges() { # file crop
  convert "$1" -crop "$2" +repage -colorspace Gray -define convolve:scale='!' \
    -morphology Convolve Laplacian:0 -format '%[fx:standard_deviation]' info:
}

for scale in 1 1.5 2; do
  export QT_SCALE_FACTOR=$scale
  start_box
  inside_screen "$WID" "the main window at ${scale}x"
  timeout 5 xdotool windowfocus --sync "$WID" 2>/dev/null || xdotool windowfocus "$WID"
  sleep 0.5
  window_shot "$WID" "keys-$scale-home"

  keys alt+3 # all games; the first tile has the focus
  wait_log "ready: page all games"
  wait_log "ready: pictures idle" "the missing pictures did not arrive"
  keys Right Right
  wait_log "ready: detail panel" "no detail panel for the focused game"
  window_shot "$WID" "keys-$scale-all-games-detail"

  keys ctrl+f
  xdotool type --delay 120 esyd
  wait_log "ready: page list esyd"
  keys Return # the first result
  window_shot "$WID" "keys-$scale-found"
  keys Return # plays it
  PLAYER=$(wait_for window_of "$first")
  [[ -n $PLAYER ]] || fail "Enter on the first result opened no player named $first at ${scale}x"
  wait_log "ready: movie started $first"
  # The game's picture is on screen once the play area's middle is not one flat colour; the page
  # draws a moment after the movie started.
  game_picture() {
    PLAYER=$(window_of "$first")
    window_shot "$PLAYER" "keys-$scale-player" >/dev/null
    sd=$(convert "$ART/keys-$scale-player.png" -gravity center -crop 60%x60%+0+0 +repage -colorspace Gray \
      -format '%[fx:standard_deviation]' info:)
    python3 -c "import sys; sys.exit(0 if float('$sd') > 0.05 else 1)"
  }
  wait_until "no game picture at ${scale}x" game_picture
  inside_screen "$PLAYER" "the player at ${scale}x"
  echo "saved $ART/keys-$scale-player.png"

  xdotool windowfocus "$PLAYER" 2>/dev/null || true
  keys Escape # the game's key: the window stays
  window_shown "$first" || fail "Esc closed the player"
  keys ctrl+w
  wait_log "ready: player closed $first" "Ctrl+W left the player open"
  player_gone() { ! window_shown "$first"; }
  wait_until "Ctrl+W left the player open" player_gone
  wait_until "the main window did not come back" window_shown Tembrisk

  stop_box
done

# Sharp, not a 1x picture scaled: the home view's caption and navigation bar (top 96 window pixels)
# at each scale against the 1x shot scaled by the same factor.
for scale in 1.5 2; do
  shot="$ART/keys-$scale-home.png"
  read -r w h < <(identify -format '%w %h\n' "$shot")
  convert "$ART/keys-1-home.png" -filter Triangle -resize "${w}x${h}!" "$WORK/scaled-1x.png"
  area="${w}x$((h * 96 / 570))+0+0"
  ours=$(edges "$shot" "$area")
  blurred=$(edges "$WORK/scaled-1x.png" "$area")
  echo "edge measure at ${scale}x: drawn $ours, 1x scaled $blurred"
  python3 -c "import sys; sys.exit(0 if float('$ours') > float('$blurred') else 1)" ||
    fail "the ${scale}x home view is no sharper than the 1x one scaled ($ours <= $blurred)"
done
