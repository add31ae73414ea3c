#!/usr/bin/env bash
# A game's save on the real box under X with a window manager and the companion server, with the
# test movie in place of the 猜大小 game: a save made in the game, exported (导出存档…); the web
# profile deleted, so the game starts without it; imported (导入存档…) and the game shows it again;
# the box folder moved to another path, and the game still finds it. Screenshots go to
# build/artifacts/saves-*.png.
# Usage: saves-e2e.sh <build dir>. Exits 77 (skipped) when the server, the box or the movie is not built.
source "$(dirname "$0")/../support/box-session.sh" "${1:-build}"
source "$(dirname "$0")/probe-box.sh"
start_box

launch_probe
wait_band red saves-first
click_movie 80 420 # SAVE
wait_band green saves-made

menu_entry 5 # 导出存档…
answer_dialog 导出存档 "$WORK/saves.tbsave"
for _ in $(seq 1 50); do
  [[ -s $WORK/saves.tbsave ]] && break
  sleep 0.2
done
[[ -s $WORK/saves.tbsave ]] || fail "nothing was exported"
echo "exported $(stat -c %s "$WORK/saves.tbsave") bytes"

# The web profile goes: the game starts without its save.
stop_box
rm -rf "$WORK/box/webdata"
start_box
launch_probe
wait_band red saves-profile-deleted

menu_entry 6 # 导入存档…
answer_dialog 导入存档 "$WORK/saves.tbsave"
# The import starts the game again, which reads the save.
wait_band green saves-imported
grep "导入" "$WORK/box.log" || true

# The box folder moves: the save is filed under the game, not under the folder's path. The web
# engine writes a page's local storage to disk a moment after the page changed it, and nothing
# tells when: two seconds for the imported save to land there.
sleep 2
stop_box
mkdir -p "$WORK/elsewhere"
mv "$WORK/box" "$WORK/elsewhere/box"
start_box "$WORK/elsewhere/box"
launch_probe
wait_band green saves-moved
if grep -rqa "$WORK/box/game" "$WORK/elsewhere/box/webdata/player/Local Storage"; then
  fail "a save is keyed by the box folder's old path"
fi
echo "saves checks passed"
