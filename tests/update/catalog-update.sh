#!/usr/bin/env bash
# Catalog updates on the real box under X with the companion server. The server announces catalog
# revision 2, built from the demo catalog with one more game and signed with the demo update key:
#   1. a tampered revision 2 is refused, said on stderr, and the box's store stays empty;
#   2. the signed revision 2 is fetched and stored; after a restart the box opens it and the new game
#      is found in all games (marked as a favourite through its tile menu, read back from MyGames.db);
#   3. a box whose program folder is read-only (a read-only bind mount, as an installed copy) stores
#      it in its data folder and opens it after a restart, its program folder unchanged.
# Screenshots go to build/artifacts/catalog-update-*.png. Usage: catalog-update.sh <build dir>.
source "$(dirname "$0")/../support/box-session.sh" "${1:-build}"
SIGN_TOOL="$BUILD/bin/tembrisk-sign"
NEW_ID=81
NEW_NAME="Zephyr 飞鸟"

# The published revision 2: the demo source with one more game, built, signed; and a tampered copy
# that keeps the good signature.
SITE="$WORK/site"
cp -a "$BUILD/site" "$SITE"
mkdir -p "$SITE/web/catalog"
python3 - "$SOURCE_DIR/content/catalog/catalog.json" "$WORK/catalog-r2.json" "$NEW_ID" "$NEW_NAME" <<'PY'
import json, sys
source = json.load(open(sys.argv[1], encoding="utf-8"))
assert max(g["id"] for g in source["games"]) == int(sys.argv[3]) - 1
game = dict(source["games"][0], id=int(sys.argv[3]), name=sys.argv[4])
source["games"].append(game)
json.dump(source, open(sys.argv[2], "w", encoding="utf-8"), ensure_ascii=False, indent=1)
PY
"$CATALOG_TOOL" build "$WORK/catalog-r2.json" "$SITE/web/catalog/Vellorin-r2.ocx" --revision 2 \
  --base-url "$BASE/" >/dev/null
"$SIGN_TOOL" sign "$SITE/web/catalog/Vellorin-r2.ocx" "$SOURCE_DIR/content/keys/demo-update.key" >/dev/null
cp "$SITE/web/catalog/Vellorin-r2.ocx" "$SITE/web/catalog/Tampered-r2.ocx"
cp "$SITE/web/catalog/Vellorin-r2.ocx.sig" "$SITE/web/catalog/Tampered-r2.ocx.sig"
printf 'X' | dd of="$SITE/web/catalog/Tampered-r2.ocx" bs=1 seek=5000 conv=notrunc status=none

# The session's own server goes; one on the same port serves the site above and announces the
# named catalog.
announces() { # catalog file
  curl -sf "$BASE/web/update.xml" | grep -q "CatalogFile=$1#"
}
serve() { # catalog file, relative to the web folder
  stop_server
  start_server --content "$SITE" --catalog-revision 2 --catalog-file "$1"
  wait_until "the server did not announce $1" announces "$1"
}
# The box has said this since the log was last emptied.
logged() { # pattern, what it means when it has not
  grep -q -- "$1" "$WORK/box.log" || fail "$2"
}
# Ends the box on SIGTERM, as a player's close would, within the wait bound.
stop_box() {
  kill -TERM "$BOX_PID" 2>/dev/null || true
  box_gone() { ! kill -0 "$BOX_PID" 2>/dev/null; }
  wait_until "the box did not end on SIGTERM" box_gone
  wait "$BOX_PID" 2>/dev/null || true
}
# Searches all games for the new game's name, marks the one tile found as a favourite through its
# menu, and reads the favourites back from the box's lists file ($1); screenshot $2.
find_new_game() {
  local field_x=$((1 + 340 + 110)) field_y=$((96 + 11 + 14)) favourites
  click 515 50 # all games
  wait_log "ready: page all games"
  click "$field_x" "$field_y"
  xdotool type --delay 120 zephyr
  wait_log "ready: page list zephyr"
  away
  wait_log "ready: pictures idle"
  shot "$2"
  right_click "$(tile_x 0)" "$(tile_y 0)"
  sleep 0.5
  xdotool mousemove_relative 30 16 sleep 0.2 click 1
  favourites_are() { # database ids
    [[ $(python3 - "$1" <<'PY'
import sqlite3, sys
print(" ".join(str(r[0]) for r in sqlite3.connect(sys.argv[1]).execute("select ID from favourites")))
PY
) == "$2" ]]
  }
  wait_until "searching the new game did not find [$NEW_ID] alone" favourites_are "$1" "$NEW_ID"
}
store_of() { ls "$1/catalog" 2>/dev/null | grep -c '^Vellorin\.r[0-9]*\.ocx$' || true; }

echo "1. a tampered catalog is refused"
serve catalog/Tampered-r2.ocx
start_box
wait_log "signature of .* is refused" "the tampered catalog was not refused on stderr"
grep -q "the catalog in use stays" "$WORK/box.log" || fail "the refusal does not say the old catalog stays"
[[ $(store_of "$WORK/box") == 0 ]] || fail "the tampered catalog was stored: $(ls "$WORK/box/catalog")"
stop_box

echo "2. the signed catalog is taken and opens at the next start"
serve catalog/Vellorin-r2.ocx
start_box
wait_log "revision 2 is stored" "the signed catalog was not stored"
grep -q "catalog revision 2 from" "$WORK/box.log" && fail "the new catalog was used before a restart"
stop_box
: >"$WORK/box.log"
start_box
# Said while it starts, before its window.
logged "catalog revision 2 from $WORK/box/catalog/Vellorin.r2.ocx" "the restarted box did not open revision 2"
find_new_game "$WORK/box/MyGames.db" catalog-update-new-game
stop_box

echo "3. an installed box (read-only program folder) takes it into its data folder"
INSTALLED="$WORK/installed"
cp -a "$BUILD/box" "$INSTALLED"
cp "$WORK/box/Config.Dat" "$INSTALLED/Config.Dat"
before=$(cd "$INSTALLED" && find . -type f -printf '%p %s %T@\n' | sort | md5sum)
export XDG_DATA_HOME="$WORK/xdg/data" XDG_CACHE_HOME="$WORK/xdg/cache" XDG_CONFIG_HOME="$WORK/xdg/config"
# root may write any folder, so root sees it through a read-only mount of its own; others lose the
# write permission.
start_installed() {
  if [[ $(id -u) == 0 ]]; then
    unshare -m sh -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && exec "$1/tembrisk"' sh \
      "$INSTALLED" >>"$WORK/box.log" 2>&1 &
  else
    chmod a-w "$INSTALLED"
    "$INSTALLED/tembrisk" >>"$WORK/box.log" 2>&1 &
  fi
  BOX_PID=$!
  pids+=($BOX_PID)
  wait_log "ready: started" "the installed box did not start"
  WID=$(wait_for box_window)
}
: >"$WORK/box.log"
LOG_LINE=0
start_installed
wait_log "revision 2 is stored as $XDG_DATA_HOME/tembrisk/catalog/Vellorin.r2.ocx" \
  "the installed box did not store the catalog in its data folder"
stop_box
: >"$WORK/box.log"
LOG_LINE=0
start_installed
logged "catalog revision 2 from $XDG_DATA_HOME/tembrisk/catalog/Vellorin.r2.ocx" \
  "the restarted installed box did not open revision 2"
WID=$(box_window)
find_new_game "$XDG_DATA_HOME/tembrisk/MyGames.db" catalog-update-installed
stop_box
after=$(cd "$INSTALLED" && find . -type f -printf '%p %s %T@\n' | sort | md5sum)
[[ $before == "$after" ]] || fail "the installed box's program folder changed"
chmod u+w "$INSTALLED"
echo "PASSED: tampered catalog refused; revision 2 taken by a portable and an installed box"
