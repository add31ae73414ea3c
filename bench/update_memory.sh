#!/bin/bash
# Peak memory of the box under two update faults, for a person to compare builds (never asserts):
#   endless   an update server whose update.xml never ends (as fast as loopback carries it);
#   installer a signed update whose installer is SIZE MiB, fetched and checked by the box.
# It copies BOX (a built box folder), points it at a loopback server on 127.0.0.1 and prints the
# box's peak resident memory (VmHWM) after SECONDS. Needs a display (xvfb-run -a), xdotool and python3.
#
# usage: xvfb-run -a bench/update_memory.sh endless BOX [SECONDS]
#        xvfb-run -a bench/update_memory.sh installer BOX SIGN_TOOL KEY SIZE_MIB [SECONDS]
set -euo pipefail

mode=$1
box_src=$(readlink -f "$2")
work=$(mktemp -d)
box_pid=
server_pid=
cleanup() {
    [ -n "$box_pid" ] && kill "$box_pid" 2>/dev/null || true
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/site/web"
if [ "$mode" = installer ]; then
    sign=$3
    key=$4
    size_mib=$5
    seconds=${6:-60}
    # Not a real installer: it only has to be signed and large. The box stops before starting it
    # (its launch hook is the real one, so the notice would follow), and nothing here runs it.
    head -c "$((size_mib * 1024 * 1024))" /dev/zero > "$work/site/web/setup.bin"
    "$sign" release "$work/site/web/setup.bin" 99.0.0 "$key" > /dev/null
    reply='Revision=99.0.0#UpdateSteup=setup.bin#'
else
    seconds=${3:-15}
    reply=
fi

cat > "$work/server.py" <<'PY'
import http.server, os, socketserver, sys
site, reply = sys.argv[1], sys.argv[2]
class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass
    def do_GET(self):
        path = self.path.split("?")[0]
        if path == "/Sever.html":
            body = ("#sever=#http://127.0.0.1:%d/web/#" % self.server.server_address[1]).encode()
        elif path == "/web/update.xml" and not reply:
            self.send_response(200)
            self.end_headers()  # no length: the reply ends when the connection does, which is never
            chunk = b"Revision=99.0.0#" + b"x" * 65520
            try:
                while True:
                    self.wfile.write(chunk)
            except OSError:
                return
        elif path == "/web/update.xml":
            body = reply.encode()
        elif os.path.isfile(os.path.join(site, path.lstrip("/"))):
            name = os.path.join(site, path.lstrip("/"))
            self.send_response(200)
            self.send_header("Content-Length", str(os.path.getsize(name)))
            self.end_headers()
            with open(name, "rb") as f:
                while True:
                    block = f.read(1 << 20)
                    if not block:
                        return
                    self.wfile.write(block)
        else:
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
server = Server(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
PY
python3 "$work/server.py" "$work/site" "$reply" > "$work/port" &
server_pid=$!
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(head -n1 "$work/port")

cp -a "$box_src" "$work/box"
printf '\r\n[Network]\r\nDiscoveryUrl=http://127.0.0.1:%s/\r\nUpdateMaxBytes=%s\r\n' "$port" "$((8 << 30))" >> "$work/box/Config.Dat"
(cd "$work/box" && exec ./tembrisk) > "$work/box.log" 2>&1 &
box_pid=$!
peak=0
for _ in $(seq "$((seconds * 10))"); do
    kill -0 "$box_pid" 2>/dev/null || break
    now=$(awk '/^VmHWM/ {print $2}' "/proc/$box_pid/status" 2>/dev/null || echo 0)
    [ "${now:-0}" -gt "$peak" ] && peak=$now
    sleep 0.1
done
echo "update_memory $mode: peak resident memory of the box $((peak / 1024)) MiB after ${seconds} s"
echo "  update folder: $(ls "$work/box/update" 2>/dev/null | tr '\n' ' ')"
asked=no
for w in $(xdotool search --onlyvisible --pid "$box_pid" 2>/dev/null || true); do
    eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=[0-9]+$')"
    [ "${WIDTH:-0}" -lt 700 ] && [ "${HEIGHT:-0}" -gt 50 ] && asked=yes
done
echo "  the box shows its restart message (the installer verified): $asked"
echo "  box still running: $(kill -0 "$box_pid" 2>/dev/null && echo yes || echo no); its last words: $(tail -n 2 "$work/box.log" | tr '\n' ' ')"
