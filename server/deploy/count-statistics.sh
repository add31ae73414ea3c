#!/bin/sh
# Counts the box's statistics pages from web server access logs, for operators who serve the box
# from nginx or a CDN instead of tembrisk-server. Prints what `tembrisk-server stats` prints: one
# line per page name, "<name> <count>", most counted first, then by name.
#
#   count-statistics.sh [--page PATH] [LOG...]     (no LOG: standard input; .gz logs are read too)
#
# A log line needs the request line in double quotes followed by the status, as in nginx's
# "combined" format and the tembrisk_statistics format of nginx.conf. Only successful GET requests
# of PATH (default /web/xyxtj.html) with a query count; the query is the page name: "qd", "home",
# "hot", "new", "pool" or a game name, percent-decoded as the companion server decodes it.
set -eu

page=/web/xyxtj.html
if [ "${1:-}" = "--page" ]; then
    [ $# -ge 2 ] || { echo "count-statistics.sh: --page needs a path" >&2; exit 2; }
    page=$2
    shift 2
fi

tab=$(printf '\t')
# Bytes, not characters: names are UTF-8 and must come out exactly as they went in.
LC_ALL=C
export LC_ALL

zcat -f -- "$@" | awk -v page="$page" '
function hexdigit(c) { return index("0123456789abcdef", tolower(c)) - 1 }
# Replaces <marker>HH with the byte HH; anything else is kept as it is.
function unescape(s, marker,   out, i, m, h) {
    out = ""
    m = length(marker)
    i = 1
    while (i <= length(s)) {
        h = substr(s, i + m, 2)
        if (substr(s, i, m) == marker && h ~ /^[0-9A-Fa-f][0-9A-Fa-f]$/) {
            out = out sprintf("%c", hexdigit(substr(h, 1, 1)) * 16 + hexdigit(substr(h, 2, 1)))
            i += m + 2
        } else {
            out = out substr(s, i, 1)
            i++
        }
    }
    return out
}
# Control characters would break the one-line-per-name output.
function printable(s,   out, i, c, k) {
    out = ""
    for (i = 1; i <= length(s); i++) {
        c = substr(s, i, 1)
        k = index(ctl, c)
        out = out (k ? sprintf("%%%02X", k == 32 ? 127 : k) : c)
    }
    return out
}
BEGIN {
    ctl = ""
    for (i = 1; i < 32; i++) ctl = ctl sprintf("%c", i)
    ctl = ctl sprintf("%c", 127)
}
{
    first = index($0, "\"")
    if (!first) next
    rest = substr($0, first + 1)
    last = index(rest, "\"")
    if (!last) next
    n = split(substr(rest, 1, last - 1), request, " ")
    split(substr(rest, last + 1), after, " ")
    if (n < 2 || request[1] != "GET" || after[1] !~ /^[23][0-9][0-9]$/) next
    # nginx writes unusual bytes of the request line as \xHH.
    target = unescape(request[2], "\\x")
    mark = index(target, "?")
    if (!mark || substr(target, 1, mark - 1) != page) next
    name = unescape(substr(target, mark + 1), "%")
    if (name == "") next
    count[printable(name)]++
}
END {
    for (name in count) printf "%d\t%s\n", count[name], name
}' | sort -t "$tab" -k1,1nr -k2 | awk -F "$tab" '{ print $2 " " $1 }'
