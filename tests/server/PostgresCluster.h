#pragma once

#include "support/TempFolder.h"

#include <QString>
#include <QStringList>

// A private PostgreSQL server for tests: a new cluster in a temporary folder, listening on a free
// loopback port with its socket inside that folder, stopped and removed at the end. PostgreSQL
// refuses to run as root, so as root the cluster belongs to the "postgres" user. Where it cannot
// start, Reason() says why and the tests skip.
class PostgresCluster final {
public:
    PostgresCluster();
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    bool IsRunning() const { return running_; }
    QString Reason() const { return reason_; }
    // Stops (fast: open connections are cut) and starts again on the same port.
    bool Stop();
    bool Start();
    // A new empty database; returns its postgresql:// address.
    QString CreateDatabase(const QString& name);
    QString Address(const QString& database) const;
    // Runs one SQL command on `database`; the first column of the first row, or an error text.
    QString Query(const QString& database, const QString& sql) const;

private:
    bool Run(const QString& program, const QStringList& arguments, QString* output) const;

    TempFolder dir_;
    QString bin_;
    QString data_;
    int port_ = 0;
    bool asPostgresUser_ = false;
    bool running_ = false;
    QString reason_;
};
