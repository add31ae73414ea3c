#!/usr/bin/env bash
# install_tree.sh BUILD_DIR: `cmake --install` into a temporary prefix lays out the program folder,
# the command, the desktop files and the server's files, and the installed command answers
# --version and --help without a display.
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
cmake --install "$build" --prefix "$root/usr" >/dev/null
cd "$root/usr"

fail=0
expect() {
  if ! test "$@"; then
    echo "missing: test $*"
    fail=1
  fi
}
expect -x lib/tembrisk/tembrisk
expect -L bin/tembrisk
expect -f lib/tembrisk/Config.Dat
expect -f lib/tembrisk/Resources/Vellorin.ocx
expect -d lib/tembrisk/Skin
expect -f lib/tembrisk/ruffle/ruffle.js
expect -L lib/tembrisk/ruffle/fonts/wqy-microhei.ttc
for licence in README.txt Qt.txt Ruffle-MIT.txt SQLCipher.txt libsodium.txt NotoSansCJK.txt WenQuanYiMicroHei.txt Tembrisk-art.txt; do
  expect -f "lib/tembrisk/licenses/$licence"
done
expect -f share/applications/org.tembrisk.Tembrisk.desktop
expect -f share/metainfo/org.tembrisk.Tembrisk.metainfo.xml
for size in 16 32 48 64 128 256; do
  icon=share/icons/hicolor/${size}x${size}/apps/tembrisk.png
  expect -f "$icon"
  if [[ -f $icon ]] && ! file "$icon" | grep -q "$size x $size"; then
    echo "wrong size: $(file "$icon")"
    fail=1
  fi
done
expect -f share/doc/tembrisk/copyright
expect -f share/doc/tembrisk/changelog.gz
expect -x lib/tembrisk-server/bin/tembrisk-server
expect -L bin/tembrisk-server
expect -x bin/tembrisk-catalog
expect -x bin/tembrisk-sign
expect -f share/tembrisk-server/site/web/webgame.html
expect -d share/tembrisk-server/site/swf
expect -f lib/systemd/system/tembrisk-server.service
expect -f share/doc/tembrisk-server/copyright

# The metainfo's screenshot is a file of the site the server package ships.
screenshot=$(sed -n 's|.*<image>https://tembrisk.org/\(.*\)</image>.*|\1|p' share/metainfo/org.tembrisk.Tembrisk.metainfo.xml)
if [[ -z $screenshot ]] || ! file "share/tembrisk-server/site/$screenshot" | grep -q "PNG image"; then
  echo "the metainfo's screenshot '$screenshot' is not in share/tembrisk-server/site"
  fail=1
fi

# What the program writes while it runs never ships.
leftovers=$(find lib/tembrisk \( -iname img -o -name game -o -name fontcache.dat -o -name '*.part' \
  -o -path '*/weberror/error.html' \) -print)
if [[ -n $leftovers ]]; then
  echo "run-time files in the program folder: $leftovers"
  fail=1
fi

# Through the link, with no display and no platform chosen: a window would fail to open here.
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM bin/tembrisk --version)
[[ $version =~ ^tembrisk\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "--version said: $version"; fail=1; }
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM bin/tembrisk --help | grep -q -- "--version" ||
  { echo "--help does not list --version"; fail=1; }

# The server's defaults through its links are the installed content folder.
out=$(bin/tembrisk-server --port 0 --data "$root/data" & pid=$!; sleep 1; kill "$pid"; wait "$pid" || true)
grep -q "content $root/usr/lib/tembrisk-server/site" <<<"$out" || { echo "server said: $out"; fail=1; }
exit $fail
