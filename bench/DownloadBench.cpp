// How fast the downloader saves a large body and how much memory it needs meanwhile: the body streams
// into a part file, so the peak resident size must not grow with the body (run with --v=0 and compare
// peak_rss_MiB between the 64 MiB and the 1 GiB case).
#include "net/Downloader.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

// Serves "/<n>" as n bytes with a Content-Length, one connection at a time, on 127.0.0.1.
class StreamingServer {
public:
    // Binds to port 0 on loopback, so the kernel picks a free port, which getsockname then reads
    // back.
    StreamingServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 4);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // The thread starts only after port_ is set, so Url() works as soon as the constructor
        // returns.
        thread_ = std::thread([this] { Run(); });
    }
    // stopping_ is set before shutdown: the blocked accept4 then fails, and Run sees the flag and
    // returns, so join can finish.
    ~StreamingServer() {
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }
    QString Url(qint64 bytes) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(port_).arg(bytes); }

private:
    void Run() {
        // One 1 MiB chunk is resent for every body, so the server's own memory stays the same
        // whatever size is asked for.
        const std::string chunk(1 << 20, 'x');
        while (!stopping_) {
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) {
                continue;
            }
            std::string head;
            char buffer[4096];
            // Reads until the blank line that ends the request head, or until the peer closes or
            // errors.
            while (head.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    break;
                }
                head.append(buffer, size_t(n));
            }
            const size_t slash = head.find('/');
            // The size is the number after the first slash, e.g. "GET /67108864 HTTP/1.1" gives
            // 67108864 (atoll stops at the space); with no slash the body is empty.
            long long left = slash == std::string::npos ? 0 : std::atoll(head.c_str() + slash + 1);
            const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(left) +
                                      "\r\nConnection: close\r\n\r\n";
            // MSG_NOSIGNAL keeps a client that hangs up early from raising SIGPIPE in this
            // process.
            bool ok = ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) > 0;
            while (ok && left > 0) {
                const size_t n = size_t(std::min<long long>(left, (long long)chunk.size()));
                // A short or failed send ends the body; the connection is then closed.
                ok = ::send(fd, chunk.data(), n, MSG_NOSIGNAL) == ssize_t(n);
                left -= (long long)n;
            }
            ::close(fd);
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// Runs one download to its end; the benchmark's thread has nothing else to do meanwhile.
bool DownloadAndWait(Downloader& control, const QString& url, const QString& folder) {
    QEventLoop loop;
    bool saved = false;
    QObject::connect(&control, &Downloader::finished, &loop, [&](const DownloadResult& result) {
        saved = result.ok();
        loop.quit();
    });
    // If start fails, the loop never runs; exec returns 0 after quit(), and saved carries the
    // download's own result.
    return control.start(url, folder) && loop.exec() == 0 && saved;
}

void Download(benchmark::State& state) {
    // Static, so one server serves both sizes and lives until the program exits.
    static StreamingServer server;
    // The argument is in MiB: 64 << 20 = 67,108,864 bytes.
    const qint64 bytes = state.range(0) << 20;
    QTemporaryDir dir;
    Downloader control;
    for (auto _ : state) {
        if (!DownloadAndWait(control, server.Url(bytes), dir.path()) ||
            QFileInfo(control.saveFileName()).size() != bytes) {
            state.SkipWithError("the download did not save the whole body");
            break;
        }
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    // On Linux ru_maxrss is in KiB and is the peak of the whole process so far, so the later 1 GiB
    // case also includes the 64 MiB case's peak.
    state.counters["peak_rss_MiB"] = double(usage.ru_maxrss) / 1024.0;
}

BENCHMARK(Download)->Arg(64)->Arg(1024)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The downloader's signals and the nested QEventLoop need a Qt application object.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
