#!/usr/bin/env bash
# server_link.sh BUILD_DIR: the companion server is linked from its own library, Qt Core, SQLite and
# the HTTP library only, so building it does not build the box's core (with its GUI, network,
# signing and shortcut libraries). Read from the Ninja build graph.
set -euo pipefail
build=$1
if [[ ! -f $build/build.ninja ]] || ! command -v ninja >/dev/null; then
  echo "not a Ninja build; skipping"
  exit 77
fi
inputs=$(ninja -C "$build" -t query bin/tembrisk-server | sed -n '/input:/,/outputs:/p')
echo "$inputs"
unwanted=$(grep -E 'libtembrisk_core\.a|lib(Qt6(Gui|Network|Widgets|WebEngine[A-Za-z]*)|sodium|lnk)\.so' <<<"$inputs" || true)
if [[ -n $unwanted ]]; then
  echo "the server is linked with what it does not use:"
  echo "$unwanted"
  exit 1
fi
