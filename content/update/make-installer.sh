#!/bin/sh
# make-installer.sh HEADER PROGRAM WEB_MODULE OUTPUT: packs PROGRAM (the box's executable of the next
# version) and WEB_MODULE (its web views, libtembrisk_web.so, which goes with that executable) behind
# the installer script HEADER into the self-contained installer OUTPUT.
set -eu
header=$1
program=$2
module=$3
output=$4
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$program" "$stage/tembrisk"
cp "$module" "$stage/libtembrisk_web.so"
strip --strip-debug "$stage/tembrisk" "$stage/libtembrisk_web.so" 2>/dev/null || true
chmod 755 "$stage/tembrisk" "$stage/libtembrisk_web.so"
mkdir -p "$(dirname "$output")"
{ cat "$header"; tar -czf - -C "$stage" --owner=0 --group=0 tembrisk libtembrisk_web.so; } > "$output.part"
chmod 644 "$output.part"
mv -f "$output.part" "$output"
