/*
 * Turns the server's command line into ServerOptions. parse sets folder defaults beside the
 * executable and reads an optional subcommand word. It then walks option–value pairs, checking
 * each value as it goes, and finally applies the rules that span options: which options each
 * subcommand allows, the catalog pair, and characters barred from reply values. Any failure
 * returns no options with the reason in `error`, and --help returns the usage text the same way.
 */
#include "ServerOptions.h"

#include "PostgresStatisticsStore.h"
#include "update/Version.h"

#include <QDir>

namespace {

// "host:port" or "[v6 address]:port".
bool ParseHostPort(const QString& text, QString* host, int* port) {
    // Split at the last colon, so an IPv6 host may keep its colons: "[::1]:9100" and "::1:9100"
    // both give host ::1 and port 9100. ":9100" (colon first) and "localhost" (no colon, -1) are
    // refused.
    const int colon = int(text.lastIndexOf(QLatin1Char(':')));
    if (colon <= 0) {
        return false;
    }
    QString h = text.left(colon);
    // Brackets are removed only as a pair around the whole host.
    if (h.startsWith(QLatin1Char('[')) && h.endsWith(QLatin1Char(']'))) {
        h = h.mid(1, h.size() - 2);
    }
    bool ok = false;
    const int p = text.mid(colon + 1).toInt(&ok);
    // Port 0 passes, which picks a free port.
    if (h.isEmpty() || !ok || p < 0 || p > 65535) {
        return false;
    }
    *host = h;
    *port = p;
    return true;
}

} // namespace

std::optional<ServerOptions> ServerOptions::parse(const QStringList& arguments, const QString& exeDir,
                                                  QString* error) {
    ServerOptions o;
    // Defaults are resolved against the executable's folder, while folders given on the command
    // line are resolved against the working directory below.
    o.contentDir = QDir(exeDir).absoluteFilePath(QStringLiteral("../site"));
    o.dataDir = QDir(exeDir).absoluteFilePath(QStringLiteral("../server-data"));
    o.revision = QString::fromLatin1(kProgramVersionText);
    o.installer = QStringLiteral("tembrisk-setup.bin");
    int i = 0;
    // A subcommand is recognised only as the first argument; options start after it.
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("stats")) {
        o.command = Command::Stats;
        i = 1;
    } else if (!arguments.isEmpty() && arguments.first() == QLatin1String("migrate-statistics")) {
        o.command = Command::MigrateStatistics;
        i = 1;
    }
    QStringList given;
    for (; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            *error = Usage();
            return std::nullopt;
        }
        // Only option names go into `given`, since each value is consumed by ++i below. They are
        // checked against the subcommand once all are read.
        given += arg;
        // --add takes no value and is an option only for migrate-statistics; after any other
        // command it falls through to the unknown-option error.
        if (arg == QLatin1String("--add") && o.command == Command::MigrateStatistics) {
            o.addToExisting = true;
            continue;
        }
        static const QStringList known = {QStringLiteral("--port"),
                                          QStringLiteral("--content"),
                                          QStringLiteral("--data"),
                                          QStringLiteral("--web-base"),
                                          QStringLiteral("--revision"),
                                          QStringLiteral("--installer"),
                                          QStringLiteral("--per-address"),
                                          QStringLiteral("--statistics"),
                                          QStringLiteral("--statistics-backlog"),
                                          QStringLiteral("--metrics")};
        static const QStringList catalogOptions = {QStringLiteral("--catalog-revision"),
                                                   QStringLiteral("--catalog-file")};
        if (!known.contains(arg) && !catalogOptions.contains(arg)) {
            *error = QStringLiteral("unknown option %1\n%2").arg(arg, Usage());
            return std::nullopt;
        }
        // Every other option takes the next argument as its value, so a later repeat of an option
        // overrides an earlier one.
        if (i + 1 >= arguments.size()) {
            *error = QStringLiteral("%1 needs a value").arg(arg);
            return std::nullopt;
        }
        const QString value = arguments[++i];
        if (arg == QLatin1String("--port")) {
            bool ok = false;
            o.port = value.toInt(&ok);
            // toInt fails on non-digits and on values past int, e.g. "80x" or "99999999999".
            if (!ok || o.port < 0 || o.port > 65535) {
                *error = QStringLiteral("--port %1 is not a port number").arg(value);
                return std::nullopt;
            }
        } else if (arg == QLatin1String("--content")) {
            o.contentDir = QDir::current().absoluteFilePath(value);
        } else if (arg == QLatin1String("--data")) {
            o.dataDir = QDir::current().absoluteFilePath(value);
        } else if (arg == QLatin1String("--web-base")) {
            o.webBase = value;
        } else if (arg == QLatin1String("--revision")) {
            o.revision = value;
        } else if (arg == QLatin1String("--installer")) {
            o.installer = value;
        } else if (arg == QLatin1String("--catalog-revision")) {
            o.catalogRevision = value;
        } else if (arg == QLatin1String("--catalog-file")) {
            o.catalogFile = value;
        } else if (arg == QLatin1String("--per-address")) {
            bool ok = false;
            o.connectionsPerAddress = value.toInt(&ok);
            if (!ok || o.connectionsPerAddress < 0) {
                *error = QStringLiteral("--per-address %1 is not a number of connections").arg(value);
                return std::nullopt;
            }
        } else if (arg == QLatin1String("--statistics")) {
            // The address is parsed here, before any connection is made, so a malformed one stops
            // the program at start.
            if (!PostgresStatisticsStore::Check(value, error)) {
                return std::nullopt;
            }
            o.statistics = value;
        } else if (arg == QLatin1String("--statistics-backlog")) {
            bool ok = false;
            o.statisticsBacklog = value.toLongLong(&ok);
            // Zero is refused: the backlog must hold at least one count.
            if (!ok || o.statisticsBacklog < 1) {
                *error = QStringLiteral("--statistics-backlog %1 is not a number of counts").arg(value);
                return std::nullopt;
            }
        } else if (arg == QLatin1String("--metrics")) {
            if (!ParseHostPort(value, &o.metricsHost, &o.metricsPort)) {
                *error = QStringLiteral("--metrics %1 is not HOST:PORT").arg(value);
                return std::nullopt;
            }
        }
    }
    const QStringList readerOptions = {QStringLiteral("--data"), QStringLiteral("--statistics")};
    // stats and migrate-statistics refuse any serving option, even a valid one, while the plain
    // serve command accepts them all.
    for (const QString& arg : given) {
        if (o.command == Command::Stats && !readerOptions.contains(arg)) {
            *error = QStringLiteral("stats takes only --data or --statistics");
            return std::nullopt;
        }
        if (o.command == Command::MigrateStatistics && !readerOptions.contains(arg) &&
            arg != QLatin1String("--add")) {
            *error = QStringLiteral("migrate-statistics takes only --data, --statistics and --add");
            return std::nullopt;
        }
    }
    if (o.command == Command::MigrateStatistics && o.statistics.isEmpty()) {
        *error = QStringLiteral("migrate-statistics needs --statistics postgresql://...");
        return std::nullopt;
    }
    // The replies mark the end of each value with "#": a value holding one would cut the reply short.
    if (o.catalogFile.isEmpty() != o.catalogRevision.isEmpty() ||
        (!o.catalogRevision.isEmpty() && o.catalogRevision.toLongLong() < 1)) {
        // The box stores and opens revisions in this range, as the catalog tool writes them.
        *error = QStringLiteral("--catalog-file and --catalog-revision (a whole number from 1 to "
                                "9223372036854775807) go together");
        // toLongLong gives 0 for text that is not a number or overflows, so "abc", "0" and values
        // past the 64-bit range all fail the test of at least 1. A revision without a file, or a
        // file without a revision, fails too.
        return std::nullopt;
    }
    // catalogRevision is left out because it has already passed as a positive number, which cannot
    // hold either character.
    for (const QString* value : {&o.webBase, &o.revision, &o.installer, &o.catalogFile}) {
        if (value->contains(QLatin1Char('#')) || value->contains(QLatin1Char('\n'))) {
            *error = QStringLiteral("\"%1\" may not contain \"#\" or a line break").arg(*value);
            return std::nullopt;
        }
    }
    // cleanPath removes "." and ".." steps and doubled separators, e.g. /srv/bin/../site becomes
    // /srv/site.
    o.contentDir = QDir::cleanPath(o.contentDir);
    o.dataDir = QDir::cleanPath(o.dataDir);
    return o;
}

// Also the error text for --help and after an unknown option.
QString ServerOptions::Usage() {
    return QStringLiteral(
        "usage: tembrisk-server [--port N] [--content DIR] [--data DIR] [--web-base URL]\n"
        "                       [--revision TEXT] [--installer ADDRESS] [--per-address N]\n"
        "                       [--catalog-revision N --catalog-file ADDRESS]\n"
        "                       [--statistics postgresql://...] [--statistics-backlog N]\n"
        "                       [--metrics HOST:PORT]\n"
        "       tembrisk-server stats [--data DIR | --statistics postgresql://...]\n"
        "       tembrisk-server migrate-statistics [--data DIR] --statistics postgresql://... [--add]\n"
        "Serves the content folder on 127.0.0.1 (default port 18090, 0 = any free port) and counts the\n"
        "statistics pages in DIR/statistics.sqlite, or in the PostgreSQL database of --statistics (keep\n"
        "its password in ~/.pgpass or PGPASSWORD, not on the command line). While the database is away,\n"
        "up to --statistics-backlog counts (default 100000) wait in memory. One client address may hold\n"
        "N connections at once (default 64, 0 = no limit; raise it behind a proxy). --metrics answers\n"
        "GET /metrics (Prometheus text format) on its own address. SIGTERM or Ctrl-C stops it.\n"
        "migrate-statistics copies DIR/statistics.sqlite into an empty database (--add: into one that\n"
        "already holds counts).");
}
