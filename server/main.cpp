// tembrisk-server: the box's companion web server on loopback, and its statistics report.
#include "CompanionServer.h"
#include "PostgresStatisticsStore.h"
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
    QString error;
    StatisticsSink::Counts rows;
    if (options.statistics.isEmpty()) {
        StatisticsStore store;
        if (!store.open(StatisticsStore::FileIn(options.dataDir), true, &error)) {
            Line(stderr, "tembrisk-server: no statistics: " + error.toStdString());
            return 0;
        }
        rows = store.Counts(&error);
    } else {
        PostgresStatisticsStore store(options.statistics);
        rows = store.AllCounts(&error);
        if (!error.isEmpty()) {
            error = PostgresStatisticsStore::Describe(options.statistics) + QStringLiteral(": ") + error;
        }
    }
    if (!error.isEmpty()) {
        return Fail(QStringLiteral("cannot read the statistics: %1").arg(error));
    }
    for (const auto& [key, count] : rows) {
        Line(stdout, PrintableKey(key) + " " + std::to_string(count));
    }
    return 0;
}

// Copies the SQLite file of the data folder into the database, in one transaction.
int MigrateStatistics(const ServerOptions& options) {
    const QString file = StatisticsStore::FileIn(options.dataDir);
    const QString target = PostgresStatisticsStore::Describe(options.statistics);
    StatisticsStore from;
    QString error;
    if (!from.open(file, true, &error)) {
        return Fail(QStringLiteral("cannot read %1: %2").arg(file, error));
    }
    const StatisticsSink::Batch rows = from.Rows(&error);
    if (!error.isEmpty()) {
        return Fail(QStringLiteral("cannot read %1: %2").arg(file, error));
    }
    PostgresStatisticsStore to(options.statistics);
    if (!to.Import(rows, options.addToExisting, &error)) {
        return Fail(QStringLiteral("nothing copied to %1: %2").arg(target, error));
    }
    qint64 counts = 0;
    for (const auto& [key, tally] : rows) {
        counts += tally.count;
    }
    Line(stdout, "tembrisk-server: copied " + std::to_string(rows.size()) + " names (" +
                     std::to_string(counts) + " counts) from " + file.toStdString() + " to " +
                     target.toStdString());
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
    if (options->command == ServerOptions::Command::MigrateStatistics) {
        return MigrateStatistics(*options);
    }

    CompanionServer server(
        *options, [](const std::string& line) { Line(stdout, line); },
        [](const std::string& line) { Line(stderr, line); });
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
    const QString statistics = options->statistics.isEmpty()
                                   ? StatisticsStore::FileIn(options->dataDir)
                                   : PostgresStatisticsStore::Describe(options->statistics);
    if (server.MetricsPort() > 0) {
        const QString host = options->metricsHost.contains(QLatin1Char(':'))
                                 ? QLatin1Char('[') + options->metricsHost + QLatin1Char(']')
                                 : options->metricsHost;
        Line(stdout, "tembrisk-server: metrics on http://" + host.toStdString() + ":" +
                         std::to_string(server.MetricsPort()) + "/metrics");
    }
    Line(stdout, "tembrisk-server: listening on http://127.0.0.1:" + std::to_string(server.Port()) +
                     "/ (content " + options->contentDir.toStdString() + ", data " +
                     options->dataDir.toStdString() + ", web base " + server.WebBase().toStdString() +
                     ", statistics " + statistics.toStdString() + ")");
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
