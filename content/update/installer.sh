#!/bin/sh
# Tembrisk update installer (demo). Started by the box once this file's signature has verified:
#   tembrisk-setup.bin --box-folder DIR --wait-pid PID
# It waits for the box to end, replaces the program files of DIR with the ones packed below, and
# starts the new box. Only program files are packed: Config.Dat, Resources/img, game/ and saved games
# belong to the player and are never touched.
set -eu

box=
pid=
while [ $# -gt 0 ]; do
    case "$1" in
    --box-folder) box=${2:-}; shift 2 ;;
    --wait-pid) pid=${2:-}; shift 2 ;;
    *) echo "tembrisk installer: unknown argument $1" >&2; exit 2 ;;
    esac
done
if [ -z "$box" ] || [ ! -d "$box" ]; then
    echo "tembrisk installer: --box-folder must name the box's folder" >&2
    exit 2
fi
self=$(readlink -f "$0")

# The box ends right after starting us; give it up to a minute.
if [ -n "$pid" ]; then
    tries=0
    while kill -0 "$pid" 2>/dev/null && [ "$tries" -lt 600 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
start=$(awk '/^__PAYLOAD__$/ { print NR + 1; exit }' "$self")
tail -n +"$start" "$self" | tar -xzf - -C "$work"

# Each file is copied beside its target and renamed over it, so a failure never leaves half a file.
(cd "$work" && find . -type f) | while IFS= read -r file; do
    mkdir -p "$box/$(dirname "$file")"
    cp -p "$work/$file" "$box/$file.installing"
    mv -f "$box/$file.installing" "$box/$file"
done

rm -f "$self"
cd "$box"
nohup ./tembrisk >/dev/null 2>&1 &
exit 0
__PAYLOAD__
