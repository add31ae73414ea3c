/*
 * Runs the built tembrisk-server executable as a child process and checks its outward behaviour.
 * It answers requests, writes a request log and exits with code 0 on SIGTERM. It serves a file far
 * larger than its allowed memory, both whole and by byte range. It fails with exit code 1 and a
 * readable message when its port is taken or its content folder is missing. The stats command is
 * checked on counts left by a run and on keys written straight into a StatisticsStore; its output
 * must keep every key distinct.
 */
#include "ServerProcess.h"
#include "StatisticsStore.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>

#include <httplib.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

// The stats command later reports the two xyxtj.html?new requests and the one ?pool request as new
// 2 and pool 1. Since stats runs as a separate process on the same data folder, the counts must
// outlast the stop.
TEST(ServerProcess, ServesLogsStopsOnSigtermAndReportsCounts) {
    TempFolder dir;
    dir.write(QStringLiteral("site/web/webgame.html"), "<html></html>");
    const QString data = dir.File(QStringLiteral("data"));
    QProcess server;
    const int port =
        StartServerOnFreePort(server, {QStringLiteral("--content"), dir.File(QStringLiteral("site")),
                                       QStringLiteral("--data"), data});
    ASSERT_GT(port, 0);
    httplib::Client client("127.0.0.1", port);
    // The reply carries the address with the port the server actually bound, since it was started
    // with --port 0.
    EXPECT_EQ(client.Get("/Sever.html?cs=5.25")->body,
              "#sever=#http://127.0.0.1:" + std::to_string(port) + "/web/#");
    client.Get("/web/xyxtj.html?new");
    client.Get("/web/xyxtj.html?new");
    client.Get("/web/xyxtj.html?pool");

    server.terminate(); // SIGTERM
    ASSERT_TRUE(server.waitForFinished(10000));
    EXPECT_EQ(server.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server.exitCode(), 0);
    // Read after the process has ended, so it holds everything written after the listening line,
    // including the request line and the stop message.
    const QString log = QString::fromUtf8(server.readAllStandardOutput());
    EXPECT_TRUE(log.contains(QLatin1String("GET /Sever.html?cs=5.25 200"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QLatin1String("tembrisk-server: stopped"))) << log.toStdString();

    QProcess stats;
    stats.start(kServerProgram, {QStringLiteral("stats"), QStringLiteral("--data"), data});
    ASSERT_TRUE(stats.waitForFinished(10000));
    EXPECT_EQ(stats.exitCode(), 0);
    EXPECT_EQ(stats.readAllStandardOutput(), QByteArray("new 2\npool 1\n"));
}

TEST(ServerProcess, FilesLargerThanItsMemoryAreServedWholeAndInRanges) {
    TempFolder dir;
    // A sparse file: large on paper, nothing on the disk but its last bytes.
    constexpr qint64 kSize = qint64(768) << 20;
    QFile big(dir.File(QStringLiteral("site/swf/big.swf")));
    ASSERT_TRUE(QDir().mkpath(dir.File(QStringLiteral("site/swf"))));
    // Resizing to 16 bytes short and then writing 16 bytes at that offset leaves the file at
    // exactly kSize, 805306368 bytes, with only 0123456789abcdef at its end.
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(kSize - 16) && big.seek(kSize - 16));
    big.write("0123456789abcdef");
    big.close();
    QProcess server;
    // Far less memory than the file: holding it whole fails.
    server.setChildProcessModifier([] {
        // Applied in the child before the server runs: a 256 MiB data limit, one third of the 768
        // MiB file.
        const rlimit limit{rlim_t(256) << 20, rlim_t(256) << 20};
        setrlimit(RLIMIT_DATA, &limit);
    });
    const int port =
        StartServerOnFreePort(server, {QStringLiteral("--content"), dir.File(QStringLiteral("site")),
                                       QStringLiteral("--data"), dir.File(QStringLiteral("data"))});
    ASSERT_GT(port, 0);
    httplib::Client client("127.0.0.1", port);
    // bytes=-6 asks for the last six bytes of the file, which are abcdef.
    auto tail = client.Get("/swf/big.swf", httplib::Headers{{"Range", "bytes=-6"}});
    ASSERT_TRUE(tail);
    EXPECT_EQ(tail->status, 206);
    EXPECT_EQ(tail->body, "abcdef");
    qint64 received = 0;
    // The receiver only adds up the lengths, so the test never holds the body itself; all
    // 805306368 bytes must arrive.
    auto whole = client.Get("/swf/big.swf", [&](const char*, size_t length) {
        received += qint64(length);
        return true;
    });
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    EXPECT_EQ(received, kSize);
    server.terminate();
    EXPECT_TRUE(server.waitForFinished(10000));
}

TEST(ServerProcess, PortInUseIsAClearError) {
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost));
    TempFolder dir;
    dir.write(QStringLiteral("site/web/webgame.html"), "x");
    QProcess server;
    // Started directly rather than through StartServerOnFreePort, which always passes --port 0, so
    // that the port held by holder is the one requested.
    server.start(kServerProgram, {QStringLiteral("--port"), QString::number(holder.serverPort()),
                                  QStringLiteral("--content"), dir.File(QStringLiteral("site")),
                                  QStringLiteral("--data"), dir.File(QStringLiteral("data"))});
    ASSERT_TRUE(server.waitForFinished(10000));
    EXPECT_EQ(server.exitCode(), 1);
    EXPECT_TRUE(server.readAllStandardError().contains("is in use"));
}

TEST(ServerProcess, MissingContentFolderIsAClearError) {
    TempFolder dir;
    QProcess server;
    server.start(kServerProgram, {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--content"),
                                  dir.File(QStringLiteral("absent")), QStringLiteral("--data"),
                                  dir.File(QStringLiteral("data"))});
    ASSERT_TRUE(server.waitForFinished(10000));
    EXPECT_EQ(server.exitCode(), 1);
    const QByteArray err = server.readAllStandardError();
    EXPECT_TRUE(err.contains("content folder") && err.contains("does not exist")) << err.toStdString();
}

TEST(ServerProcess, StatsTellsKeysWithPercentAndControlCharactersApart) {
    TempFolder dir;
    const QString data = dir.File(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(data));
    {
        // The store is closed at the end of this block, before the stats process opens the same
        // file.
        StatisticsStore store;
        QString error;
        ASSERT_TRUE(store.open(StatisticsStore::FileIn(data), false, &error)) << error.toStdString();
        // Two keys that printed alike as "a%0Ab" when only control characters were escaped.
        // And one that reads "ab" backwards once printed: U+202E reorders what follows.
        for (const QString& key : {QStringLiteral("a\nb"), QStringLiteral("a%0Ab"), QStringLiteral("a%0Ab"),
                                   QStringLiteral("100%"), QStringLiteral("a\u202Eb")}) {
            ASSERT_TRUE(store.Count(key, &error)) << error.toStdString();
        }
    }
    QProcess stats;
    stats.start(kServerProgram, {QStringLiteral("stats"), QStringLiteral("--data"), data});
    ASSERT_TRUE(stats.waitForFinished(10000));
    EXPECT_EQ(stats.exitCode(), 0);
    QStringList lines =
        QString::fromUtf8(stats.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Sorted because the test does not rely on the order in which stats prints keys. '%' itself is
    // printed as %25. So the literal a%0Ab prints as a%250Ab and cannot be taken for the newline
    // key, which prints as a%0Ab. U+202E prints as its UTF-8 bytes, %E2%80%AE.
    lines.sort();
    EXPECT_EQ(lines, (QStringList{QStringLiteral("100%25 1"), QStringLiteral("a%0Ab 1"),
                                  QStringLiteral("a%250Ab 2"), QStringLiteral("a%E2%80%AEb 1")}));
}
