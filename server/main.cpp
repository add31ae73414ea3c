// tembrisk-server: the box's companion web server on loopback, and its statistics report.
#include "CompanionServer.h"
#include "ServerOptions.h"
#include "StatisticsStore.h"

#include <QCoreApplication>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace {

std::mutex g_logMutex;

void Line(FILE* to, const std::string& text) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    std::fputs((text + "\n").c_str(), to);
    std::fflush(to);
}

int Fail(const QString& text) {
    Line(stderr, "tembrisk-server: error: " + text.toStdString());
    return 1;
}

// Keys are printed as text; control characters would break the one-line-per-key form, and the
// characters that reorder text (U+202E and its kin) would make a key read as another. "%" itself
// is escaped too, so that a key that holds "%0A" and one that holds a line break print differently.
bool ReordersText(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

std::string PrintableKey(const QString& key) {
    std::string out;
    for (const char32_t c : key.toUcs4()) {
        const QByteArray utf8 = QString::fromUcs4(&c, 1).toUtf8();
        const bool escape = c < 0x20 || c == 0x7f || c == '%' || ReordersText(c);
        for (const unsigned char byte : utf8) {
            if (escape) {
                char buf[4];
                std::snprintf(buf, sizeof buf, "%%%02X", byte);
                out += buf;
            } else {
                out += char(byte);
            }
        }
    }
    return out;
}

int Stats(const ServerOptions& options) {
    StatisticsStore store;
    QString error;
    if (!store.open(StatisticsStore::FileIn(options.dataDir), true, &error)) {
        Line(stderr, "tembrisk-server: no statistics: " + error.toStdString());
        return 0;
    }
    const auto rows = store.Counts(&error);
    if (!error.isEmpty()) {
        return Fail(QStringLiteral("cannot read the statistics: %1").arg(error));
    }
    for (const auto& [key, count] : rows) {
        Line(stdout, PrintableKey(key) + " " + std::to_string(count));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Signals are taken by one watcher thread; every thread started from here on inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QCoreApplication app(argc, argv);
    QString error;
    const auto options =
        ServerOptions::parse(app.arguments().mid(1), QCoreApplication::applicationDirPath(), &error);
    if (!options) {
        Line(stderr, error.toStdString());
        return 2;
    }
    if (options->command == ServerOptions::Command::Stats) {
        return Stats(*options);
    }

    CompanionServer server(*options, [](const std::string& line) { Line(stdout, line); });
    if (!server.Bind(&error)) {
        return Fail(error);
    }
    std::atomic<bool> signalled{false};
    std::atomic<bool> finished{false};
    std::thread watcher([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        signalled = true;
        // A signal that arrives before listening has begun must still stop the server once it does.
        while (!server.IsRunning() && !finished) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        server.Stop();
    });
    Line(stdout, "tembrisk-server: listening on http://127.0.0.1:" + std::to_string(server.Port()) +
                     "/ (content " + options->contentDir.toStdString() + ", data " +
                     options->dataDir.toStdString() + ", web base " + server.WebBase().toStdString() + ")");
    server.Run();
    finished = true;
    // Run() also returns when listening fails; wake the watcher so it can be joined.
    if (!signalled) {
        pthread_kill(watcher.native_handle(), SIGTERM);
    }
    watcher.join();
    Line(stdout, "tembrisk-server: stopped");
    return 0;
}
