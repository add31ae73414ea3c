#!/usr/bin/env bash
# validate.sh TOOL FILE: runs the freedesktop validator TOOL on FILE; any warning fails.
set -euo pipefail
tool=$1 file=$2
if ! command -v "$tool" >/dev/null; then
  echo "$tool is not installed (scripts/setup.sh installs it); skipping"
  exit 77
fi
case $tool in
  desktop-file-validate) out=$(desktop-file-validate "$file" 2>&1) ;;
  appstreamcli) out=$(appstreamcli validate --no-net --explain "$file" 2>&1) ;;
esac
echo "$out"
# desktop-file-validate reports hints and warnings but exits 0 for them; a clean file says nothing.
if [[ $tool == desktop-file-validate && -n $out ]]; then
  exit 1
fi
