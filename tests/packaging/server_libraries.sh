#!/usr/bin/env bash
# server_libraries.sh SERVER: the companion server links only what it uses (Qt Core, SQLite, the
# HTTP library), not the box's GUI, network, signing or shortcut libraries.
set -euo pipefail
server=$1
needed=$(readelf -d "$server" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
echo "$needed"
unwanted=$(grep -E '^lib(Qt6(Gui|Network|Widgets|WebEngine[A-Za-z]*)|sodium|lnk)\.so' <<<"$needed" || true)
if [[ -n $unwanted ]]; then
  echo "the server needs libraries it does not use: $unwanted"
  exit 1
fi
