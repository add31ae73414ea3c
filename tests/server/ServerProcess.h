#pragma once

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

inline const QString kServerProgram = QStringLiteral(TEMBRISK_BIN_DIR "/tembrisk-server");

// Starts the real executable on a free port and returns the port it reports (0 on failure). With
// `logFile` its request log goes there: a test that sends many requests without reading the pipe
// would otherwise stall the server once the pipe is full.
inline int StartServerOnFreePort(QProcess& p, const QStringList& args, const QString& logFile = QString()) {
    const QRegularExpression listening(QStringLiteral("listening on http://127\\.0\\.0\\.1:(\\d+)/"));
    QByteArray out;
    if (!logFile.isEmpty()) {
        p.setStandardOutputFile(logFile);
    }
    p.start(kServerProgram, QStringList{QStringLiteral("--port"), QStringLiteral("0")} + args);
    QFile log(logFile);
    for (int waited = 0; waited < 100; ++waited) {
        if (logFile.isEmpty()) {
            if (!p.waitForReadyRead(10000)) {
                break;
            }
            out += p.readAllStandardOutput();
        } else {
            if (p.waitForFinished(100) || (!log.isOpen() && !log.open(QIODevice::ReadOnly))) {
                continue;
            }
            out += log.readAll();
        }
        const auto m = listening.match(QString::fromUtf8(out));
        if (m.hasMatch()) {
            return m.captured(1).toInt();
        }
    }
    ADD_FAILURE() << "no listening line: " << out.toStdString() << p.readAllStandardError().toStdString();
    return 0;
}

// Runs a short command of the executable; its exit code, standard output and error.
struct ServerCommand {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline ServerCommand RunServerCommand(const QStringList& args) {
    QProcess p;
    p.start(kServerProgram, args);
    ServerCommand result;
    if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit) {
        result.exitCode = p.exitCode();
    }
    result.out = p.readAllStandardOutput();
    result.err = p.readAllStandardError();
    return result;
}
