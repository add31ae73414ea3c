#!/usr/bin/env bash
# A game of three files published through the catalog tool and the companion server: played online
# from all games, then again with the server gone. Screenshots build/artifacts/two-files-*.png.
source "$(dirname "$0")/../support/box-session.sh" "${1:-build}"
SRC=$(cd "$(dirname "$0")/../.." && pwd)
TWO="$BUILD/tests/player/two-files"
[[ -f $TWO/two.swf ]] || { echo "skipped: $TWO/two.swf is not built"; exit 77; }

# The server's folder with the game beside the demo content, and a catalog whose first game is it;
# the session's server starts again on the same port with that folder.
stop_server
cp -a "$BUILD/site" "$WORK/site"
mkdir -p "$WORK/site/swf/two"
cp -a "$TWO/." "$WORK/site/swf/two/"
"$BUILD/bin/tembrisk-catalog" dump "$BUILD/box/Resources/Vellorin.ocx" >"$WORK/catalog.json"
python3 - "$WORK/catalog.json" "$WORK/site/swf/two" <<'PY'
import hashlib, json, os, sys
path, folder = sys.argv[1], sys.argv[2]
def record(name):
    data = open(os.path.join(folder, name), "rb").read()
    return {"path": name, "bytes": len(data), "sha256": hashlib.sha256(data).hexdigest()}
c = json.load(open(path, encoding="utf-8"))
g = c["games"][0]
movie = record("two.swf")
g.update({"name": "两个文件", "address": "/two/two.swf", "bytes": movie["bytes"], "sha256": movie["sha256"],
          "files": [record("levels/one.txt"), record("parts/second.swf")]})
json.dump(c, open(path, "w", encoding="utf-8"), ensure_ascii=False, indent=2)
PY
# The demo catalog names retired files the folder no longer holds, so the records are written in
# the source here rather than read with --files.
"$BUILD/bin/tembrisk-catalog" build "$WORK/catalog.json" "$WORK/box/Resources/Vellorin.ocx" \
  --base-url "$BASE/" --no-search-table
start_server --content "$WORK/site"

play_two() { # screenshot name
  click 515 50
  wait_log "ready: page all games"
  double_click "$(tile_x 0)" "$(tile_y 0)"
  wait_log "ready: movie started 两个文件"
  PID_WIN=$(wait_for window_of 两个文件)
  [[ -n $PID_WIN ]] || fail "no player window for 两个文件"
  # The movie's bands: green (its text file read) left, blue (its second movie) right.
  local left right r g b ok=""
  for _ in $(seq 1 80); do
    sleep 0.5
    PID_WIN=$(window_of 两个文件)
    [[ -n $PID_WIN ]] || continue
    eval "$(xdotool getwindowgeometry --shell "$PID_WIN")"
    import -window root -crop "800x600+${X}+${Y}" +repage "$ART/$1.png"
    left=$(convert "$ART/$1.png" -format '%[pixel:p{200,100}]' info:)
    right=$(convert "$ART/$1.png" -format '%[pixel:p{560,100}]' info:)
    IFS=, read -r r g b <<<"$(tr -dc '0-9,' <<<"$left")"
    ((g > 140 && r < 90 && b < 110)) || continue
    IFS=, read -r r g b <<<"$(tr -dc '0-9,' <<<"$right")"
    ((b > 180 && r < 80 && g < 110)) || continue
    ok=1
    break
  done
  echo "saved $ART/$1.png; bands: ${left:-none} ${right:-none}"
  [[ -n $ok ]] || fail "$1: the movie did not show its text file (left) and second movie (right)"
  log_mark
  xdotool key --window "$PID_WIN" ctrl+w
  wait_log "ready: player closed 两个文件"
}

start_box
play_two two-files-online
for f in 两个文件.swf levels/one.txt parts/second.swf; do
  [[ -f $WORK/box/game/1/$f ]] || fail "game/1/$f was not kept"
done
for f in two.swf levels/one.txt parts/second.swf; do
  grep -q "GET /swf/two/$f 200" "$WORK/server.log" || fail "the server was not asked for $f"
done

# The server goes away; the box starts again and plays the kept game from its folder.
stop_box
stop_server
start_box
play_two two-files-offline
