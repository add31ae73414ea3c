#include "ServerOptions.h"

#include "update/Version.h"

#include <QDir>

std::optional<ServerOptions> ServerOptions::parse(const QStringList& arguments, const QString& exeDir,
                                                  QString* error) {
    ServerOptions o;
    o.contentDir = QDir(exeDir).absoluteFilePath(QStringLiteral("../site"));
    o.dataDir = QDir(exeDir).absoluteFilePath(QStringLiteral("../server-data"));
    o.revision = QString::fromLatin1(kProgramVersionText);
    o.installer = QStringLiteral("tembrisk-setup.bin");
    int i = 0;
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("stats")) {
        o.command = Command::Stats;
        i = 1;
    }
    for (; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            *error = Usage();
            return std::nullopt;
        }
        static const QStringList known = {QStringLiteral("--port"),       QStringLiteral("--content"),
                                          QStringLiteral("--data"),       QStringLiteral("--web-base"),
                                          QStringLiteral("--revision"),   QStringLiteral("--installer"),
                                          QStringLiteral("--per-address")};
        static const QStringList catalogOptions = {QStringLiteral("--catalog-revision"),
                                                   QStringLiteral("--catalog-file")};
        if (!known.contains(arg) && !catalogOptions.contains(arg)) {
            *error = QStringLiteral("unknown option %1\n%2").arg(arg, Usage());
            return std::nullopt;
        }
        if (i + 1 >= arguments.size()) {
            *error = QStringLiteral("%1 needs a value").arg(arg);
            return std::nullopt;
        }
        const QString value = arguments[++i];
        if (arg == QLatin1String("--port")) {
            bool ok = false;
            o.port = value.toInt(&ok);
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
        }
    }
    if (o.command == Command::Stats && arguments.size() > 1) {
        for (int k = 1; k < arguments.size(); k += 2) {
            if (arguments[k] != QLatin1String("--data")) {
                *error = QStringLiteral("stats takes only --data");
                return std::nullopt;
            }
        }
    }
    // The replies mark the end of each value with "#": a value holding one would cut the reply short.
    if (o.catalogFile.isEmpty() != o.catalogRevision.isEmpty() ||
        (!o.catalogRevision.isEmpty() && o.catalogRevision.toLongLong() < 1)) {
        *error = QStringLiteral("--catalog-file and --catalog-revision (a whole number from 1) go together");
        return std::nullopt;
    }
    for (const QString* value : {&o.webBase, &o.revision, &o.installer, &o.catalogFile}) {
        if (value->contains(QLatin1Char('#')) || value->contains(QLatin1Char('\n'))) {
            *error = QStringLiteral("\"%1\" may not contain \"#\" or a line break").arg(*value);
            return std::nullopt;
        }
    }
    o.contentDir = QDir::cleanPath(o.contentDir);
    o.dataDir = QDir::cleanPath(o.dataDir);
    return o;
}

QString ServerOptions::Usage() {
    return QStringLiteral(
        "usage: tembrisk-server [--port N] [--content DIR] [--data DIR] [--web-base URL]\n"
        "                       [--revision TEXT] [--installer ADDRESS] [--per-address N]\n"
        "                       [--catalog-revision N --catalog-file ADDRESS]\n"
        "       tembrisk-server stats [--data DIR]\n"
        "Serves the content folder on 127.0.0.1 (default port 18090, 0 = any free port) and counts the\n"
        "statistics pages in DIR/statistics.sqlite. One client address may hold N connections at once\n"
        "(default 64, 0 = no limit; raise it behind a proxy). SIGTERM or Ctrl-C stops it.");
}
