#!/usr/bin/env python3
"""Start-up benchmark: the box next to a bare Qt window, under one virtual display.

    python3 bench/startup_bench.py [BUILD_DIR] [--runs N] [--idle SECONDS] [--offline] [--no-arrival]

BUILD_DIR is a build configured with -DTEMBRISK_BUILD_BENCH=ON in which the box, the companion
server, bench_bare_window and bench_paint_watch are built (default: build). Starts Xvfb and the
companion server on 127.0.0.1 (discovery answers at once), then runs the bare window and the box
N times each, one after the other, and prints for every run:

  painted   start to the first fully painted view: the first moment the window's pixels equal what
            they settle on (unchanged for 2 s), watched the same way for both programs
  PSS, RSS  memory of the whole process tree 3 s after that
  idle CPU  user + system time of the process tree over the next 30 s, untouched

and the medians with the box's ratios to the bare window. Then, unless --offline or --no-arrival,
the picture arrival: the box starts with an empty picture cache, and once its home view stands
still a click on "all games" opens the first page of 32 games; the figure is the time from the click
(its release) to the first moment the window shows what it settles on, every picture drawn. It is
measured with the pictures on the companion server, then on a server that answers each picture
100 ms late (the box's catalog is rebuilt with its addresses on these servers, so no fixed port is
used). With --offline no server runs (the box's settings name a port nobody listens on), so the box
starts in its offline mode. The load average is printed before and after each part. It asserts
nothing; CI does not run it.
"""
import argparse
import functools
import http.server
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
SETTLE_S = 2.0
MEMORY_AFTER_S = 3.0
SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ALL_GAMES_BUTTON = (515, 50)  # window pixels of the "all games" navigation button
SLOW_PICTURE_S = 0.1


def load_average():
    return "load average " + " ".join(f"{x:.2f}" for x in os.getloadavg())


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_xvfb():
    """An Xvfb on a display it picked itself: its own lock file makes the choice, so two benchmarks
    started at once never share (and then lose) one display."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp"], pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as f:
        number = f.readline().strip()
    if not number:
        xvfb.kill()
        sys.exit("Xvfb did not start")
    return xvfb, f":{number}"


def process_tree(root):
    """The pid and every descendant of it that is alive now."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            children.setdefault(int(fields[1]), []).append(int(entry))
        except OSError:
            continue
    tree, todo = [], [root]
    while todo:
        pid = todo.pop()
        tree.append(pid)
        todo.extend(children.get(pid, []))
    return tree


def memory_kib(pids):
    pss = rss = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/smaps_rollup") as f:
                for line in f:
                    if line.startswith("Pss:"):
                        pss += int(line.split()[1])
                    elif line.startswith("Rss:"):
                        rss += int(line.split()[1])
        except OSError:
            continue
    return pss, rss


def cpu_ticks(pids):
    """utime + stime (with those of waited-for children) of each pid, by pid."""
    out = {}
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            out[pid] = sum(int(x) for x in fields[11:15])
        except OSError:
            continue
    return out


def idle_cpu_ms(root, seconds):
    before = cpu_ticks(process_tree(root))
    time.sleep(seconds)
    after = cpu_ticks(process_tree(root))
    # A process that started meanwhile counts from zero; one that ended is lost (none should).
    ticks = sum(t - before.get(pid, 0) for pid, t in after.items())
    return ticks * 1000.0 / CLOCK_TICKS


def run_once(name, command, cwd, watch, idle_s, env):
    start = time.monotonic()
    proc = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        watched = subprocess.run([watch, str(proc.pid), str(SETTLE_S), "60"], env=env, capture_output=True, text=True)
        if watched.returncode != 0:
            raise RuntimeError(f"{name}: {watched.stderr.strip()}")
        painted_at = float(watched.stdout.split()[1])
        painted = painted_at - start
        # The watcher returned SETTLE_S after the painted frame at the earliest.
        time.sleep(max(0.0, painted_at + MEMORY_AFTER_S - time.monotonic()))
        tree = process_tree(proc.pid)
        pss, rss = memory_kib(tree)
        cpu = idle_cpu_ms(proc.pid, idle_s)
        return {"painted": painted, "pss": pss / 1024.0, "rss": rss / 1024.0, "cpu": cpu, "procs": len(tree)}
    finally:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def configured_box(build, work, base):
    box = os.path.join(work, "box")
    shutil.copytree(os.path.join(build, "box"), box, symlinks=True)
    with open(os.path.join(box, "Config.Dat"), "ab") as f:
        f.write(
            (
                "\r\n[Network]\r\n"
                f"DiscoveryUrl={base}/\r\nDefaultServerUrl={base}/web/\r\n"
                f"SwfHostUrl={base}/swf\r\nCardSiteUrl={base}/cards/\r\n"
            ).encode()
        )
    return box


def catalog_on(build, work, base, name):
    """The demo catalog with its picture and game addresses on `base` in place of the fixed port."""
    out = os.path.join(work, name)
    subprocess.run([os.path.join(build, "bin", "tembrisk-catalog"), "build",
                    os.path.join(SOURCE_DIR, "content", "catalog", "catalog.json"), out,
                    "--base-url", base + "/", "--revision", "1"], check=True, capture_output=True)
    return out


class SlowFiles(http.server.SimpleHTTPRequestHandler):
    """Files of a folder, each answer SLOW_PICTURE_S late, over kept-alive connections."""
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        time.sleep(SLOW_PICTURE_S)
        super().do_GET()

    def log_message(self, *args):
        pass


def start_slow_server(folder):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(SlowFiles, directory=folder))
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}"


def box_window(pid, env):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", "^Tembrisk$"],
                           env=env, capture_output=True, text=True).stdout.split()
    return found[-1] if found else None


def picture_arrival_once(box, watch, env):
    """Seconds from the release of a click on "all games" to the page's last picture on screen."""
    shutil.rmtree(os.path.join(box, "Resources", "img"), ignore_errors=True)
    proc = subprocess.Popen([os.path.join(box, "tembrisk")], cwd=box, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        home = subprocess.run([watch, str(proc.pid), "1", "60"], env=env, capture_output=True, text=True)
        if home.returncode != 0:
            raise RuntimeError(f"box: {home.stderr.strip()}")
        wid = box_window(proc.pid, env)
        if not wid:
            raise RuntimeError("box: no window named Tembrisk")
        x, y = ALL_GAMES_BUTTON
        subprocess.run(["xdotool", "mousemove", "--window", wid, str(x), str(y)], env=env, check=True)
        time.sleep(0.5)  # the button's hover look and hint are drawn before the watch starts
        watcher = subprocess.Popen([watch, str(proc.pid), str(SETTLE_S), "60"], env=env,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        time.sleep(0.3)
        subprocess.run(["xdotool", "mousedown", "1"], env=env, check=True)
        # The view changes on the release; the clock starts before the program that sends it.
        clicked = time.monotonic()
        subprocess.run(["xdotool", "mouseup", "1"], env=env, check=True)
        # The pointer leaves, so the settled picture is the page without the button's hint.
        subprocess.run(["xdotool", "mousemove", "1", "1"], env=env, check=True)
        out, err = watcher.communicate()
        if watcher.returncode != 0:
            raise RuntimeError(f"box: {err.strip()}")
        return float(out.split()[1]) - clicked
    finally:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def picture_arrival(build, work, box, base, watch, env, runs):
    slow, slow_base = start_slow_server(os.path.join(build, "site"))
    try:
        servers = [("companion server", base), (f"{SLOW_PICTURE_S * 1000:.0f} ms per picture", slow_base)]
        print(f"\npicture arrival: a click on all games to the last of its 32 pictures on screen ({load_average()})")
        catalog = os.path.join(box, "Resources", "Vellorin.ocx")
        shutil.copyfile(catalog, os.path.join(work, "shipped.ocx"))
        medians = {}
        for name, server_base in servers:
            shutil.copyfile(catalog_on(build, work, server_base, "bench.ocx"), catalog)
            times = []
            for i in range(runs):
                t = picture_arrival_once(box, watch, env)
                times.append(t)
                print(f"{name + ' ' + str(i + 1):<24}{t:>8.3f} s", flush=True)
            medians[name] = statistics.median(times)
        shutil.copyfile(os.path.join(work, "shipped.ocx"), catalog)
        for name, m in medians.items():
            print(f"median {name:<17}{m:>8.3f} s")
        print(f"({load_average()})")
    finally:
        slow.shutdown()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--idle", type=float, default=30.0, help="seconds of idle CPU measured")
    parser.add_argument("--offline", action="store_true", help="no server: the box starts offline")
    parser.add_argument("--no-arrival", action="store_true", help="skip the picture arrival")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    bare = os.path.join(build, "bench", "bench_bare_window")
    watch = os.path.join(build, "bench", "bench_paint_watch")
    server = os.path.join(build, "bin", "tembrisk-server")
    for path in (bare, watch, server, os.path.join(build, "box", "tembrisk"),
                 os.path.join(build, "bin", "tembrisk-catalog")):
        if not os.access(path, os.X_OK):
            sys.exit(f"{path} is missing: configure with -DTEMBRISK_BUILD_BENCH=ON and build it")

    started = []
    work = tempfile.mkdtemp(prefix="tembrisk-startup-")
    try:
        xvfb, display = start_xvfb()
        started.append(xvfb)
        env = dict(os.environ, DISPLAY=display)
        env.pop("QT_QPA_PLATFORM", None)
        env.setdefault("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu")
        if os.geteuid() == 0:
            env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        for _ in range(100):
            if subprocess.run(["xdpyinfo"], env=env, capture_output=True).returncode == 0:
                break
            time.sleep(0.1)

        port = free_port()
        base = f"http://127.0.0.1:{port}"
        for _ in range(0 if args.offline else 1):
            srv = subprocess.Popen([server, "--port", str(port), "--data", os.path.join(work, "server-data")],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            started.append(srv)
        for _ in range(0 if args.offline else 100):
            try:
                urllib.request.urlopen(base + "/Sever.html", timeout=1).read()
                break
            except OSError:
                time.sleep(0.1)
        box = configured_box(build, work, base)

        programs = [("bare window", [bare], work), ("box", [os.path.join(box, "tembrisk")], box)]
        # One unmeasured start of each fills the file cache and the box's picture cache.
        for name, command, cwd in programs:
            run_once(name, command, cwd, watch, 0.1, env)
        results = {name: [] for name, _, _ in programs}
        print(load_average())
        print(f"{'run':<14}{'painted s':>10}{'PSS MiB':>10}{'RSS MiB':>10}{'idle CPU ms':>13}{'procs':>7}")
        for i in range(args.runs):
            for name, command, cwd in programs:
                r = run_once(name, command, cwd, watch, args.idle, env)
                results[name].append(r)
                print(f"{name + ' ' + str(i + 1):<14}{r['painted']:>10.3f}{r['pss']:>10.1f}{r['rss']:>10.1f}"
                      f"{r['cpu']:>13.0f}{r['procs']:>7}", flush=True)

        med = {name: {k: statistics.median(r[k] for r in runs) for k in ("painted", "pss", "rss", "cpu")}
               for name, runs in results.items()}
        print(f"\nmedian of {args.runs} runs, idle CPU over {args.idle:.0f} s")
        for name in results:
            m = med[name]
            print(f"{name:<14}{m['painted']:>10.3f}{m['pss']:>10.1f}{m['rss']:>10.1f}{m['cpu']:>13.0f}")
        b, x = med["bare window"], med["box"]
        print(f"{'box / bare':<14}{x['painted'] / b['painted']:>9.2f}x{x['pss'] / b['pss']:>9.2f}x"
              f"{x['rss'] / b['rss']:>9.2f}x{'':>13}")
        print(f"{'box - bare':<14}{'':>10}{x['pss'] - b['pss']:>10.1f}{x['rss'] - b['rss']:>10.1f}")
        print(load_average())
        if not args.offline and not args.no_arrival:
            picture_arrival(build, work, box, base, watch, env, args.runs)
    finally:
        for p in reversed(started):
            p.terminate()
            try:
                p.wait(10)
            except subprocess.TimeoutExpired:
                p.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
