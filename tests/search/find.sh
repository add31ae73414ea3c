#!/usr/bin/env bash
# Finding a game on the real box under X: type "esyd" in all games and get exactly the 二十一点
# games, launch one and see it first under "最近玩过", mark favourites and find them under "我的收藏"
# after a restart. Screenshots go to build/artifacts/search-*.png.
# Usage: find.sh <build dir>. Exits 77 (skipped) when the server or the box is not built.
source "$(dirname "$0")/../support/box-session.sh" "${1:-build}"
CATALOG_JSON="$(dirname "$0")/../../content/catalog/catalog.json"
start_box

# The search field: 220 x 28 at (340, 11) of the content area.
FIELD_X=$((1 + 340 + 110))
FIELD_Y=$((96 + 11 + 14))

# What the player's lists hold, read from the box's own file.
my_games() { # table
  python3 - "$WORK/box/MyGames.db" "$1" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
print(" ".join(str(r[0]) for r in db.execute(f"select ID from {sys.argv[2]} order by seq desc")))
PY
}
expected=$(python3 - "$CATALOG_JSON" <<'PY'
import json, sys
games = json.load(open(sys.argv[1], encoding="utf-8"))["games"]
print(" ".join(str(g["id"]) for g in sorted(games, key=lambda g: g["id"]) if "二十一点" in g["name"]))
PY
)
[[ -n $expected ]] || fail "the demo catalog has no 二十一点 game"
echo "games named 二十一点: $expected"

click 515 50 # all games
wait_log "ready: page all games"
wait_log "ready: pictures idle"
shot search-all-games
click "$FIELD_X" "$FIELD_Y"
xdotool type --delay 120 esyd
# The typing pause, the first search reads the catalog, the pictures arrive.
wait_log "ready: page list esyd"
away
wait_log "ready: pictures idle"
shot search-esyd

# Exactly those games: every tile of the first two rows that has a game is marked through its menu;
# the slots without one have no menu and mark nothing.
right_click "$(tile_x 0)" "$(tile_y 0)"
sleep 0.5
shot search-menu
xdotool mousemove_relative 30 16 sleep 0.2 click 1
for s in $(seq 1 15); do
  right_click "$(tile_x "$s")" "$(tile_y "$s")"
  sleep 0.4
  xdotool mousemove_relative 30 16 sleep 0.2 click 1
  sleep 0.3
done
marked=$(my_games favourites | tr ' ' '\n' | sort -n | tr '\n' ' ' | sed 's/ $//')
[[ $marked == "$expected" ]] || fail "esyd showed games [$marked], expected [$expected]"

# No match: an empty grid with its notice.
click "$FIELD_X" "$FIELD_Y"
xdotool key ctrl+a
xdotool type --delay 120 zzzq
wait_log "ready: page list zzzq"
shot search-no-match
log_mark
xdotool key Escape
wait_log "ready: page all games"
wait_log "ready: pictures idle"
shot search-escape

# Launch the first result; it leads the recently played.
click "$FIELD_X" "$FIELD_Y"
xdotool type --delay 120 esyd
wait_log "ready: page list esyd"
first=${expected%% *}
double_click "$(tile_x 0)" "$(tile_y 0)"
wait_log "ready: player shown"
PID_WIN=$(wait_for game_window)
[[ -n $PID_WIN ]] || fail "no player window after a double click on the first result"
log_mark
xdotool mousemove --window "$PID_WIN" 782 12 sleep 0.2 mousedown 1 sleep 0.1 mouseup 1
wait_log "ready: player closed"
wait_until "the main window did not come back" window_shown Tembrisk
recent=$(my_games recent)
[[ ${recent%% *} == "$first" ]] || fail "recently played is [$recent], expected $first first"
click 625 50 # categories
wait_log "ready: page categories"
away
wait_log "ready: pictures idle"
shot search-categories
click "$(tile_x 0)" "$(tile_y 0)" # 最近玩过
wait_log "ready: page list"
away
wait_log "ready: pictures idle"
shot search-recent

# The favourites outlive the box.
stop_box
start_box
click 625 50
wait_log "ready: page categories"
click "$(tile_x 1)" "$(tile_y 1)" # 我的收藏
wait_log "ready: page list"
away
wait_log "ready: pictures idle"
shot search-favourites-after-restart
after=$(my_games favourites | tr ' ' '\n' | sort -n | tr '\n' ' ' | sed 's/ $//')
[[ $after == "$expected" ]] || fail "favourites after the restart are [$after], expected [$expected]"
if ! kill -0 "$BOX_PID" 2>/dev/null; then
  fail "the box ended early"
fi
echo "search: esyd found [$expected]; $first leads the recently played; favourites kept across a restart"
