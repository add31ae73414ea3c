#!/usr/bin/env bash
# The box without its server, on the real box under X: two catalog games are played (and so
# downloaded) while the server runs; then the server stops and the box starts again. It must paint its
# home view as fast as online, say 离线模式, list exactly the two games under 已下载 (newest first),
# play one of them and the card games shipped in its folder, and say that a game never downloaded
# needs the network. Screenshots go to build/artifacts/offline-*.png.
# Usage: offline.sh <build dir>. Exits 77 (skipped) when the server or the box is not built.
source "$(dirname "$0")/../support/box-session.sh" "${1:-build}"

wait_player() { # name
  PLAYER_NAME=$1
  PID_WIN=$(wait_for window_of "$1")
  [[ -n $PID_WIN ]] || fail "no player window named $1"
}
player_shot() { # file
  PID_WIN=$(window_of "$PLAYER_NAME")
  eval "$(xdotool getwindowgeometry --shell "$PID_WIN")"
  import -window root -crop "800x600+${X}+${Y}" +repage "$ART/$1.png"
  echo "saved $ART/$1.png"
}
deviation() { # file geometry
  convert "$1" -crop "$2" +repage -colorspace Gray -format '%[fx:standard_deviation]' info:
}
# The game's picture is on screen: the play area's middle is not one flat colour. A started movie
# or a loaded page draws a moment later, so the picture is taken again until it shows.
game_picture() { # file
  player_shot "$1" >/dev/null
  python3 -c "import sys; sys.exit(0 if float('$(deviation "$ART/$1.png" 700x400+50+120)') > 0.05 else 1)"
}
game_drawn() { # file
  wait_until "$1: no game picture" game_picture "$1"
  echo "saved $ART/$1.png"
}
close_player() { # name
  log_mark
  xdotool mousemove --window "$PID_WIN" 782 12 sleep 0.2 mousedown 1 sleep 0.1 mouseup 1
  wait_log "ready: player closed $1"
}
# Starts the box; START_MS is how many milliseconds its window took to appear.
timed_start() {
  local t0 t1
  log_mark
  t0=$(date +%s%N)
  "$WORK/box/tembrisk" >>"$WORK/box.log" 2>&1 &
  BOX_PID=$!
  pids+=($BOX_PID)
  for _ in $(seq 1 $((WAIT_BOUND * 50))); do
    [[ -n $(box_window) ]] && break
    sleep 0.02
  done
  t1=$(date +%s%N)
  [[ -n $(box_window) ]] || fail "the box did not open its window"
  START_MS=$(((t1 - t0) / 1000000))
  wait_log "ready: started"
  WID=$(box_window)
}

# ---- Online: play two catalog games, which downloads them ----------------------------------------
timed_start
online_ms=$START_MS
shot offline-0-online-home
click 515 50 # all games
wait_log "ready: page all games"
played=()
for slot in 0 5; do
  double_click "$(tile_x $slot)" "$(tile_y $slot)"
  for _ in $(seq 1 100); do
    found=$(find "$WORK/box/game/$((slot + 1))" -maxdepth 1 -name "*.swf" 2>/dev/null | head -1 || true)
    [[ -n $found ]] && break
    sleep 0.1
  done
  [[ -n $found ]] || fail "game $((slot + 1)) was not downloaded"
  name=$(basename "$found" .swf)
  played+=("$name")
  wait_log "ready: movie started $name"
  wait_player "$name"
  # The second file is the newer one: its download follows this start and this close.
  close_player "$name"
done
stop_box

# ---- Offline: the server is gone ---------------------------------------------------------------
stop_server
! curl -sf "$BASE/Sever.html" >/dev/null 2>&1 || fail "the server still answers"
# A start that waits for the missing server is slow every time; one slowed by the other tests on the
# machine is not: up to three starts, judged by the fastest.
timed_start
offline_ms=$START_MS
for _ in 1 2; do
  (( offline_ms <= online_ms + 1000 )) && break
  echo "offline start took ${offline_ms} ms against ${online_ms} ms online: once more"
  stop_box
  timed_start
  offline_ms=$((START_MS < offline_ms ? START_MS : offline_ms))
done
echo "window up: online start ${online_ms} ms, offline start ${offline_ms} ms"
(( offline_ms <= online_ms + 1000 )) || fail "the offline start waited: ${offline_ms} ms against ${online_ms} ms online"
shot offline-1-home
# "离线模式" in the breadcrumb row: the row of the home view is empty online.
convert "$ART/offline-0-online-home.png" -crop 300x40+1+101 +repage "$WORK/row-online.png"
convert "$ART/offline-1-home.png" -crop 300x40+1+101 +repage "$WORK/row-offline.png"
rowdiff=$(compare -metric AE "$WORK/row-online.png" "$WORK/row-offline.png" null: 2>&1 || true)
echo "breadcrumb row: ${rowdiff} pixels differ from the online home view"
[[ ${rowdiff%% *} =~ ^[0-9]+$ && ${rowdiff%% *} -gt 50 ]] || fail "the breadcrumb row shows nothing offline (${rowdiff} pixels differ)"

click 625 50 # categories
wait_log "ready: page categories"
wait_log "ready: pictures idle"
shot offline-2-categories
click "$(tile_x 2)" "$(tile_y 2)" # 已下载, after 最近玩过 and 我的收藏
wait_log "ready: page list"
away
wait_log "ready: pictures idle"
shot offline-3-downloaded
# Exactly two tiles: the third slot shows the bare grid, as in an emptied view.
sd2=$(deviation "$ART/offline-3-downloaded.png" "80x80+$(($(tile_x 2) - 40))+$(($(tile_y 2) - 40))")
sd1=$(deviation "$ART/offline-3-downloaded.png" "80x80+$(($(tile_x 1) - 40))+$(($(tile_y 1) - 40))")
echo "tile 2 deviation $sd2, tile 1 deviation $sd1"
python3 -c "import sys; sys.exit(0 if float('$sd1') > float('$sd2') + 0.02 else 1)" || fail "the downloaded list does not hold exactly two games"

# The newest download comes first and plays.
double_click "$(tile_x 0)" "$(tile_y 0)"
wait_log "ready: movie started ${played[1]}"
wait_player "${played[1]}"
game_drawn offline-4-downloaded-game
close_player "${played[1]}"

# The card games from the program folder: a Flash one and a web page one.
click 295 50 # home
wait_log "ready: page home"
double_click "$(home_x 0)" "$(home_y 0)"
wait_log "ready: movie started 二十一点"
wait_player 二十一点
game_drawn offline-5-card-game
close_player 二十一点
double_click "$(home_x 4)" "$(home_y 4)"
wait_log "ready: movie started 接龙"
wait_player 接龙
game_drawn offline-6-web-card-game
close_player 接龙

# A game never downloaded: its tile is faded and its player says it needs the network.
click 515 50 # all games
wait_log "ready: page all games"
away
wait_log "ready: pictures idle"
shot offline-7-all-games
double_click "$(tile_x 2)" "$(tile_y 2)"
wait_log "ready: player shown"
w=$(wait_for game_window)
[[ -n $w ]] || fail "no player window for the game never downloaded"
name=$(xdotool getwindowname "$w")
wait_player "$name"
player_shot offline-8-needs-network
[[ -z $(find "$WORK/box/game/3" -name "*.swf" 2>/dev/null || true) ]] || fail "a file appeared for the game never downloaded"
close_player "$name"
kill -0 "$BOX_PID" 2>/dev/null || fail "the box ended early"
echo "offline mode checked"
