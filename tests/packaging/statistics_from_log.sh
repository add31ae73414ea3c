#!/usr/bin/env bash
# statistics_from_log.sh COUNT_SCRIPT SERVER: the same statistics requests, sent to the companion
# server and written as nginx access-log lines, give the same counts from `tembrisk-server stats`
# and from the counting script.
set -euo pipefail
count=$1 server=$2
dir=$(mktemp -d)
pid=
cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
command -v curl >/dev/null || { echo "curl is not installed; skipping"; exit 77; }

mkdir -p "$dir/site" "$dir/data"
"$server" --port 0 --content "$dir/site" --data "$dir/data" >"$dir/server.log" 2>&1 &
pid=$!
port=
for _ in $(seq 1 100); do
  port=$(sed -n 's|.*listening on http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$dir/server.log")
  [[ -n $port ]] && break
  sleep 0.05
done
[[ -n $port ]] || { cat "$dir/server.log"; exit 1; }

# Start, navigation, launches (one game name in Chinese with a space, percent-encoded as the box
# sends it), an empty query that is not counted and a control character that is printed escaped.
queries=(qd home home hot new pool "%E7%BA%B8%E7%89%8C%20A" "%E7%BA%B8%E7%89%8C%20A" "" "a%0Ab" blackjack)
{
  for q in "${queries[@]}"; do
    curl -sf -o /dev/null "http://127.0.0.1:$port/web/xyxtj.html?$q"
    printf '127.0.0.1 - - [13/Dec/2026:13:00:00 +0000] "GET /web/xyxtj.html?%s HTTP/1.1" 200 88 "-" "Qt"\n' "$q"
  done
  # Not statistics: another page, a failed request, another method.
  printf '%s\n' \
    '127.0.0.1 - - [13/Dec/2026:13:00:01 +0000] "GET /web/update.xml?cs=1.5 HTTP/1.1" 200 40 "-" "Qt"' \
    '2026-12-13T13:00:02+00:00 "GET /web/xyxtj.html?home HTTP/1.1" 404' \
    '2026-12-13T13:00:03+00:00 "HEAD /web/xyxtj.html?home HTTP/1.1" 200'
  # nginx writes bytes outside printable ASCII as \xHH: the same name sent unencoded.
  printf '%s\n' '2026-12-13T13:00:04+00:00 "GET /web/xyxtj.html?\xE7\xBA\xB8\xE7\x89\x8C%20A HTTP/1.1" 200'
} >"$dir/access.log"
curl -sf -o /dev/null "http://127.0.0.1:$port/web/xyxtj.html?%E7%BA%B8%E7%89%8C%20A"

"$server" stats --data "$dir/data" >"$dir/server.txt"
sh "$count" "$dir/access.log" >"$dir/log.txt"
echo "--- tembrisk-server stats"; cat "$dir/server.txt"
echo "--- count-statistics.sh"; cat "$dir/log.txt"
diff -u "$dir/server.txt" "$dir/log.txt"
grep -qx "纸牌 A 3" "$dir/log.txt"
