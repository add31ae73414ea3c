#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the companion server is told on its command line. Folders default to the build layout beside
// the executable (bin/../site and bin/../server-data), so it runs from any working directory.
struct ServerOptions {
    enum class Command { Serve, Stats, MigrateStatistics };

    Command command = Command::Serve;
    int port = 18090; // 0 picks a free port
    QString contentDir;
    QString dataDir;
    QString webBase;   // empty: http://127.0.0.1:<port>/web/
    QString revision;  // empty: the program's own version, so the demo box never updates itself
    QString installer; // relative to the web base, or an absolute address
    // The catalog the version reply names (after its other keys); empty: none.
    QString catalogRevision;
    QString catalogFile;
    // Connections one client address may hold at once (0: any number). Behind a proxy every request
    // comes from the proxy's address.
    int connectionsPerAddress = 64;
    // Time a client has to send a whole request header from its first byte.
    int headerDeadlineMs = 10000;
    // A postgresql:// address where the counts go; empty: the SQLite file in the data folder.
    QString statistics;
    // Counts kept in memory while the statistics store is away.
    qint64 statisticsBacklog = 100000;
    // Where GET /metrics answers; an empty host: no metrics. Port 0 picks a free port.
    QString metricsHost;
    int metricsPort = 0;
    // migrate-statistics: add to a database that already holds counts.
    bool addToExisting = false;

    // `arguments` without the program name; `exeDir` is the executable's folder.
    static std::optional<ServerOptions> parse(const QStringList& arguments, const QString& exeDir,
                                              QString* error);
    static QString Usage();
};
