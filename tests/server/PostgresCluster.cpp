#include "PostgresCluster.h"

#include <QDir>
#include <QProcess>
#include <QTcpServer>

#include <libpq-fe.h>

#include <pwd.h>
#include <unistd.h>

namespace {

QString NewestBinFolder() {
    QStringList versions =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    for (auto it = versions.rbegin(); it != versions.rend(); ++it) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*it);
        if (QFile::exists(bin + QStringLiteral("/pg_ctl"))) {
            return bin;
        }
    }
    return {};
}

int FreePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

} // namespace

PostgresCluster::PostgresCluster() {
    bin_ = NewestBinFolder();
    if (bin_.isEmpty()) {
        reason_ = QStringLiteral("PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/pg_ctl); "
                                 "scripts/setup.sh installs it");
        return;
    }
    if (geteuid() == 0) {
        const passwd* user = getpwnam("postgres");
        if (!user) {
            reason_ =
                QStringLiteral("running as root and there is no \"postgres\" user to run the test server");
            return;
        }
        if (chown(dir_.path().toLocal8Bit().constData(), user->pw_uid, user->pw_gid) != 0) {
            reason_ = QStringLiteral("cannot hand the temporary folder to the postgres user");
            return;
        }
        asPostgresUser_ = true;
    }
    data_ = dir_.File(QStringLiteral("db"));
    QString output;
    if (!Run(bin_ + QStringLiteral("/initdb"),
             {QStringLiteral("-D"), data_, QStringLiteral("-A"), QStringLiteral("trust"),
              QStringLiteral("-U"), QStringLiteral("tembrisk"), QStringLiteral("-E"), QStringLiteral("UTF8"),
              QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
             &output)) {
        reason_ = QStringLiteral("initdb failed: ") + output;
        return;
    }
    port_ = FreePort();
    if (!Start()) {
        reason_ = QStringLiteral("the test PostgreSQL server did not start: ") + reason_;
    }
}

PostgresCluster::~PostgresCluster() {
    if (running_) {
        QString output;
        Run(bin_ + QStringLiteral("/pg_ctl"),
            {QStringLiteral("-D"), data_, QStringLiteral("-m"), QStringLiteral("immediate"),
             QStringLiteral("-w"), QStringLiteral("stop")},
            &output);
    }
}

bool PostgresCluster::Run(const QString& program, const QStringList& arguments, QString* output) const {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(dir_.path());
    if (asPostgresUser_) {
        p.start(QStringLiteral("runuser"),
                QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} +
                    arguments);
    } else {
        p.start(program, arguments);
    }
    const bool finished = p.waitForFinished(60000);
    *output = QString::fromLocal8Bit(p.readAll()).trimmed();
    return finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool PostgresCluster::Start() {
    // Loopback only, the socket in the temporary folder, and no waiting for the disk.
    const QString options = QStringLiteral("-h 127.0.0.1 -p %1 -k %2 -c fsync=off -c synchronous_commit=off "
                                           "-c full_page_writes=off -c max_connections=40")
                                .arg(port_)
                                .arg(dir_.path());
    QString output;
    running_ =
        Run(bin_ + QStringLiteral("/pg_ctl"),
            {QStringLiteral("-D"), data_, QStringLiteral("-l"), dir_.File(QStringLiteral("server.log")),
             QStringLiteral("-o"), options, QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("30"),
             QStringLiteral("start")},
            &output);
    if (!running_) {
        reason_ =
            output + QLatin1Char('\n') + QString::fromLocal8Bit(dir_.read(QStringLiteral("server.log")));
    }
    return running_;
}

bool PostgresCluster::Stop() {
    QString output;
    const bool stopped = Run(bin_ + QStringLiteral("/pg_ctl"),
                             {QStringLiteral("-D"), data_, QStringLiteral("-m"), QStringLiteral("fast"),
                              QStringLiteral("-w"), QStringLiteral("stop")},
                             &output);
    running_ = running_ && !stopped;
    return stopped;
}

QString PostgresCluster::Address(const QString& database) const {
    return QStringLiteral("postgresql://tembrisk@127.0.0.1:%1/%2").arg(port_).arg(database);
}

QString PostgresCluster::Query(const QString& database, const QString& sql) const {
    PGconn* conn = PQconnectdb(Address(database).toUtf8().constData());
    QString value;
    if (PQstatus(conn) != CONNECTION_OK) {
        value = QString::fromUtf8(PQerrorMessage(conn));
    } else {
        PGresult* r = PQexec(conn, sql.toUtf8().constData());
        const ExecStatusType status = PQresultStatus(r);
        if (status == PGRES_TUPLES_OK && PQntuples(r) > 0) {
            value = QString::fromUtf8(PQgetvalue(r, 0, 0));
        } else if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            value = QString::fromUtf8(PQresultErrorMessage(r));
        }
        PQclear(r);
    }
    PQfinish(conn);
    return value;
}

QString PostgresCluster::CreateDatabase(const QString& name) {
    Query(QStringLiteral("postgres"), QStringLiteral("create database ") + name);
    return Address(name);
}
