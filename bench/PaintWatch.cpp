// Watches the top-level window of one process on the X display and tells when its pixels first
// reached what they finally settle on: the moment the view the user sees was fully painted.
//
//   bench_paint_watch PID SETTLE_SECONDS TIMEOUT_SECONDS
//
// Polls the process's viewable top-level windows (found through _NET_WM_PID) as fast as the server
// answers and hashes each frame. Once a frame has stayed the same for SETTLE_SECONDS, prints
//   painted <CLOCK_MONOTONIC seconds of the first frame equal to the settled one> <frames seen>
// and exits 0; exits 1 when nothing settles before TIMEOUT_SECONDS. The clock is the one Python's
// time.monotonic() reads, so the caller subtracts the moment it started the process.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

double now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

int ignoreErrors(Display*, XErrorEvent*) {
    return 0; // windows come and go while we look
}

long pidOf(Display* dpy, Window w, Atom pidAtom) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(dpy, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) ==
            Success &&
        data != nullptr) {
        if (items == 1 && format == 32) {
            pid = *reinterpret_cast<long*>(data);
        }
        XFree(data);
    }
    return pid;
}

// The largest viewable top-level window of `pid`, or None.
Window findWindow(Display* dpy, long pid, Atom pidAtom) {
    Window root = DefaultRootWindow(dpy);
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    Window best = None;
    long bestArea = 0;
    if (!XQueryTree(dpy, root, &root, &parent, &children, &count)) {
        return None;
    }
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(dpy, children[i], &a) || a.map_state != IsViewable || a.width < 50 ||
            a.height < 50 || pidOf(dpy, children[i], pidAtom) != pid) {
            continue;
        }
        const long area = long(a.width) * a.height;
        if (area > bestArea) {
            best = children[i];
            bestArea = area;
        }
    }
    if (children) {
        XFree(children);
    }
    return best;
}

uint64_t hashImage(const XImage* image) {
    uint64_t h = 1469598103934665603ULL;
    const size_t size = size_t(image->bytes_per_line) * size_t(image->height);
    const char* data = image->data;
    for (size_t i = 0; i + 8 <= size; i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, data + i, 8);
        h = (h ^ word) * 1099511628211ULL;
    }
    return h ^ (uint64_t(image->width) << 32) ^ uint64_t(image->height);
}

// Leaves the cores to the program being watched between two looks.
void pause() {
    timespec ts{0, 2'000'000};
    nanosleep(&ts, nullptr);
}

struct Frame {
    double at;
    uint64_t hash;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PID SETTLE_SECONDS TIMEOUT_SECONDS\n", argv[0]);
        return 2;
    }
    const long pid = std::atol(argv[1]);
    const double settle = std::atof(argv[2]);
    const double deadline = now() + std::atof(argv[3]);
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "no display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    // TEMBRISK_PAINT_WATCH_VERBOSE=1 lists every new frame on stderr.
    const bool verbose = std::getenv("TEMBRISK_PAINT_WATCH_VERBOSE") != nullptr;
    const Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
    std::vector<Frame> frames;
    while (now() < deadline) {
        pause();
        const Window w = findWindow(dpy, pid, pidAtom);
        XWindowAttributes a{};
        if (w == None || !XGetWindowAttributes(dpy, w, &a)) {
            continue;
        }
        XImage* image = XGetImage(dpy, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
        const double at = now();
        if (!image) {
            continue;
        }
        const uint64_t h = hashImage(image);
        XDestroyImage(image);
        if (frames.empty() || frames.back().hash != h) {
            frames.push_back({at, h});
            if (verbose) {
                std::fprintf(stderr, "frame %.6f %dx%d %016llx\n", at, a.width, a.height,
                             static_cast<unsigned long long>(h));
            }
        } else if (at - frames.back().at >= settle) {
            const uint64_t settled = frames.back().hash;
            for (const Frame& f : frames) {
                if (f.hash == settled) {
                    std::printf("painted %.6f %zu\n", f.at, frames.size());
                    return 0;
                }
            }
        }
    }
    std::fprintf(stderr, "no settled frame before the deadline (%zu frames)\n", frames.size());
    return 1;
}
