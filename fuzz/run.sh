#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (ASan + UBSan) and runs them one after another, niced.
#   bash fuzz/run.sh [harness...]        all harnesses of fuzz/Harnesses.cmake when none is named
# Environment: FUZZ_RUNS (default 1000000 inputs per harness), FUZZ_MAX_TIME (seconds per harness,
# default 3600), FUZZ_MERGE=1 to fold what a run found back into fuzz/corpus/<harness>/ as a
# minimized set (its FUZZ_KEEP smallest files, default 40) next to the hand-made seed-* files and the
# regress-* inputs that once failed (then commit it: the normal test run replays it).
# Allocations are limited by what the process really uses (-rss_limit_mb), not by what it asks for.
# New inputs of a run go to build-fuzz/found/<harness>/, crashes to build-fuzz/crashes/, logs and a
# summary (runs and seconds per harness) to build-fuzz/logs/.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${TEMBRISK_FUZZ_BUILD_DIR:-build-fuzz}
RUNS=${FUZZ_RUNS:-1000000}
MAX_TIME=${FUZZ_MAX_TIME:-3600}

if ! command -v clang++ >/dev/null; then
  echo "fuzz/run.sh needs clang: apt-get install clang libclang-rt-14-dev" >&2
  exit 2
fi
cmake -S fuzz -B "$BUILD" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$BUILD" -j2

if (($# == 0)); then
  mapfile -t harnesses < <(sed -n 's/^tembrisk_fuzz_harness(\([a-z_]*\) .*/\1/p' fuzz/Harnesses.cmake)
else
  harnesses=("$@")
fi

# The file-reading harnesses write every input to a file: keep those in memory when we can.
if [[ -z ${TMPDIR:-} && -w /dev/shm ]]; then
  export TMPDIR=/dev/shm
fi
export LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1
mkdir -p "$BUILD/logs" "$BUILD/crashes"
summary=$BUILD/logs/summary.txt
: >"$summary"
status=0
for h in "${harnesses[@]}"; do
  corpus=fuzz/corpus/$h
  found=$BUILD/found/$h
  mkdir -p "$found"
  options=(-runs="$RUNS" -max_total_time="$MAX_TIME" -timeout=30 -rss_limit_mb=2048
           -malloc_limit_mb=8192 -print_final_stats=1
           -close_fd_mask=3 -artifact_prefix="$BUILD/crashes/$h-")
  echo "== $h"
  asan=${ASAN_OPTIONS:-}
  # liblnk asks for a shortcut's declared sizes, up to 4 GB, without touching them; under ASan each
  # such request costs seconds, so it fails at once here as it would on a machine without the memory.
  [[ $h == shortcut ]] && asan=allocator_may_return_null=1:max_allocation_size_mb=64
  result=clean
  if ! ASAN_OPTIONS=$asan nice -n 10 "$BUILD/${h}_fuzz" "${options[@]}" "$found" "$corpus" >"$BUILD/logs/$h.log" 2>&1; then
    result=FAILED
    status=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$BUILD/logs/$h.log" | tail -1)
  seconds=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$BUILD/logs/$h.log" | tail -1)
  printf '%-16s %10s runs %6s s  %s\n' "$h" "${runs:-?}" "${seconds:-?}" "$result" | tee -a "$summary"
  if [[ $result == clean && ${FUZZ_MERGE:-0} == 1 ]]; then
    # The smallest set of inputs that covers what the seeds and the run reached; the seeds stay.
    minimized=$BUILD/minimized/$h
    rm -rf "$minimized" && mkdir -p "$minimized"
    ASAN_OPTIONS=$asan "$BUILD/${h}_fuzz" -merge=1 -close_fd_mask=3 "$minimized" "$corpus" "$found" \
      >"$BUILD/logs/$h-merge.log" 2>&1
    find "$corpus" -type f ! -name 'seed-*' ! -name 'regress-*' -delete
    kept=$(sha1sum "$corpus"/* 2>/dev/null | cut -d' ' -f1)
    # libFuzzer names merged inputs by their SHA-1: skip those already kept under a name.
    mapfile -t candidates < <(find "$minimized" -type f -printf '%s %p\n' | sort -n | cut -d' ' -f2-)
    added=0
    for f in "${candidates[@]}"; do
      ((added < ${FUZZ_KEEP:-40})) || break
      grep -qx "$(basename "$f")" <<<"$kept" && continue
      cp "$f" "$corpus/"
      added=$((added + 1))
    done
    echo "   corpus: $(find "$corpus" -type f | wc -l) files, $(du -sh "$corpus" | cut -f1)"
  fi
done
exit $status
