#!/usr/bin/env bash
# What a game asks of the player, on the real box under X with a window manager and the companion
# server, with the test movie in place of the 猜大小 game: its own fullscreen request (a click on
# FULL) fills the screen and Esc puts the window back; its "_self" and "_blank" links on a click
# reach the desktop's browser (an xdg-open stand-in), others do not, and after its links the game
# stays and runs. Screenshots go to build/artifacts/player-game-*.png.
# Usage: requests-e2e.sh <build dir>. Exits 77 (skipped) when the server, the box or the movie is not built.
source "$(dirname "$0")/../support/box-session.sh" "${1:-build}"
source "$(dirname "$0")/probe-box.sh"
read -r SW SH < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
start_box
launch_probe
wait_band red player-game-start
before=$(player_geometry)
echo "player at: $before"

at_geometry() { # want (a glob)
  [[ $(player_geometry) == $1 ]]
}
# The movie fills the screen's width (its aspect kept, top left): its band's right end is red. The
# page draws the larger picture a moment after the window has grown.
scale=$((SW * 1000 / 640))
drawn_across() {
  probe_shot player-game-fullscreen >/dev/null
  pixel=$(convert "$ART/player-game-fullscreen.png" -format "%[fx:int(255*p{$((630 * scale / 1000)),$((72 * scale / 1000))}.r)]" info:)
  ((pixel > 150))
}

click_movie 240 420 # FULL
wait_until "the game's request did not fill the ${SW}x$SH screen" at_geometry "*X=0 Y=0 WIDTH=$SW HEIGHT=$SH*"
wait_until "the movie is not drawn across the fullscreen window" drawn_across
echo "saved $ART/player-game-fullscreen.png"

xdotool key --window "$PID_WIN" Escape
wait_until "Esc did not restore $before" at_geometry "$before"
# A window manager may still move it once more: it must stay put.
sleep 0.5
after=$(player_geometry)
[[ $after == "$before" ]] || fail "Esc restored $after, not $before"
probe_shot player-game-restored

# The moving square is elsewhere a moment later.
running() { # name
  probe_shot "$1-a" >/dev/null
  sleep 0.5
  probe_shot "$1-b" >/dev/null
  local ae
  ae=$(compare -metric AE -crop 758x40+1+145 "$ART/$1-a.png" "$ART/$1-b.png" /dev/null 2>&1 || true)
  rm -f "$ART/$1-a.png" "$ART/$1-b.png"
  [[ ${ae%% *} != 0 ]] || fail "$1: the game stands still"
}
# "_self" and "_blank" links on a click reach the desktop's browser. A link the game follows 2.5 s
# after the click ("late") and one that would send its window to the player page ("page") open
# nothing: the box says it refused them. After each the game stays and runs.
: >"$WORK/opened.txt"
for button in _self _blank late page; do
  log_mark
  case $button in
    _self) click_movie 400 420 ;;
    _blank) click_movie 560 420 ;;
    page) click_movie 400 320 ;;
    late) click_movie 560 320 ;;
  esac
  if [[ $button == _* ]]; then
    for _ in $(seq 1 25); do
      grep -qxF "http://127.0.0.1:9/x?target=$button" "$WORK/opened.txt" && break
      sleep 0.2
    done
    grep -qxF "http://127.0.0.1:9/x?target=$button" "$WORK/opened.txt" ||
      fail "the $button link did not reach the desktop's browser: $(cat "$WORK/opened.txt")"
  elif [[ $button == late ]]; then
    wait_log "request to open http://127.0.0.1:9/x?target=late was refused"
  else
    wait_log "request to open .*player.html.* was refused"
  fi
  probe_window
  wait_band red "player-game$button"
  running "player-game$button-running"
done
[[ $(cat "$WORK/opened.txt") == $'http://127.0.0.1:9/x?target=_self\nhttp://127.0.0.1:9/x?target=_blank' ]] ||
  fail "the desktop's browser was asked for more: $(cat "$WORK/opened.txt")"
echo "opened: $(tr '\n' ' ' <"$WORK/opened.txt")"
echo "game request checks passed"
