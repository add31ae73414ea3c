#!/bin/sh
# make-installer.sh HEADER PROGRAM OUTPUT: packs PROGRAM (the box's executable of the next version)
# behind the installer script HEADER into the self-contained installer OUTPUT.
set -eu
header=$1
program=$2
output=$3
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$program" "$stage/tembrisk"
strip --strip-debug "$stage/tembrisk" 2>/dev/null || true
chmod 755 "$stage/tembrisk"
mkdir -p "$(dirname "$output")"
{ cat "$header"; tar -czf - -C "$stage" --owner=0 --group=0 tembrisk; } > "$output.part"
chmod 644 "$output.part"
mv -f "$output.part" "$output"
