#!/usr/bin/env bash
# hardening.sh BUILD_DIR: every program and library we install is built as PIE with full RELRO
# (BIND_NOW), the stack protector, fortified libc calls and control-flow protection, as
# `hardening-check` (devscripts) sees them in a `cmake --install` tree.
set -euo pipefail
build=$1
if ! command -v hardening-check >/dev/null; then
  echo "hardening-check is not installed (scripts/setup.sh installs devscripts); skipping"
  exit 77
fi
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
cmake --install "$build" --prefix "$root/usr" >/dev/null
cd "$root/usr"
binaries=(lib/tembrisk/tembrisk lib/tembrisk/libtembrisk_web.so lib/tembrisk-server/bin/tembrisk-server
  bin/tembrisk-catalog bin/tembrisk-sign)
# Debian 12's C start-up files carry no control-flow (CET) marks, so no program linked there is
# marked, however it was compiled; that part is checked only where the start-up files have them.
options=()
startup=$(${CXX:-c++} -print-file-name=Scrt1.o)
if ! readelf -n "$startup" 2>/dev/null | grep -q 'x86 feature: IBT'; then
  echo "$startup has no control-flow marks; control flow integrity is not checked"
  options+=(--nocfprotection)
fi
fail=0
for binary in "${binaries[@]}"; do
  [[ -f $binary ]] || { echo "missing: $binary"; fail=1; continue; }
  # A shared library is not an executable; hardening-check says so and does not count it.
  extra=()
  # The signing tool's only fortifiable call is a memmove whose size the compiler proves, so it has
  # no checked variant to find; hardening-check then reports "only unprotected functions found".
  [[ $binary == bin/tembrisk-sign ]] && extra=(--nofortify)
  hardening-check "${options[@]}" "${extra[@]}" "$binary" || fail=1
done
exit $fail
