#include "PostgresCluster.h"
#include "PostgresStatisticsStore.h"
#include "ServerProcess.h"
#include "StatisticsStore.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <httplib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// One PostgreSQL server for the whole suite (initdb takes seconds); each test has its own database.
class PostgresStatistics : public ::testing::Test {
protected:
    static void SetUpTestSuite() { cluster_ = new PostgresCluster; }
    static void TearDownTestSuite() {
        delete cluster_;
        cluster_ = nullptr;
    }
    void SetUp() override {
        if (!cluster_->IsRunning() && !cluster_->Start()) {
            GTEST_SKIP() << "no PostgreSQL server for the test: " << cluster_->Reason().toStdString();
        }
        static int made = 0;
        database_ = QStringLiteral("counts_%1").arg(++made);
        address_ = cluster_->CreateDatabase(database_);
        site_.write(QStringLiteral("site/web/webgame.html"), "<html></html>");
    }

    // A server counting into this test's database.
    int Start(QProcess& server, const QStringList& more = {}) {
        return StartServerOnFreePort(server,
                                     QStringList{QStringLiteral("--content"),
                                                 site_.File(QStringLiteral("site")), QStringLiteral("--data"),
                                                 site_.File(QStringLiteral("data")),
                                                 QStringLiteral("--statistics"), address_} +
                                         more,
                                     site_.File(QStringLiteral("log-%1.txt").arg(++started_)));
    }

    static void Terminate(QProcess& server) {
        server.terminate();
        EXPECT_TRUE(server.waitForFinished(30000));
        EXPECT_EQ(server.exitCode(), 0);
    }

    QByteArray Stats() {
        const ServerCommand stats =
            RunServerCommand({QStringLiteral("stats"), QStringLiteral("--statistics"), address_});
        EXPECT_EQ(stats.exitCode, 0) << stats.err.toStdString();
        return stats.out;
    }

    static PostgresCluster* cluster_;
    TempFolder site_;
    QString database_;
    QString address_;
    int started_ = 0;
};
PostgresCluster* PostgresStatistics::cluster_ = nullptr;

const std::vector<std::string> kNames = {"qd",      "home", "hot", "new", "pool", "%E7%BA%B8%E7%89%8C%20A",
                                         "a'%22;--"};

// `stats` output for these counts: most counted first, then by the UTF-8 bytes of the name.
QByteArray ExpectedStats(const std::map<QString, qint64>& counts) {
    std::vector<std::pair<QString, qint64>> rows(counts.begin(), counts.end());
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first.toUtf8() < b.first.toUtf8();
    });
    QByteArray out;
    for (const auto& [key, count] : rows) {
        out += key.toUtf8() + ' ' + QByteArray::number(count) + '\n';
    }
    return out;
}

QString Decoded(const std::string& name) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(QByteArray::fromStdString(name)));
}

} // namespace

TEST_F(PostgresStatistics, TwoServersCountTenThousandRequestsIntoOneDatabaseExactly) {
    QProcess first;
    QProcess second;
    const int ports[] = {Start(first), Start(second)};
    ASSERT_GT(ports[0], 0);
    ASSERT_GT(ports[1], 0);
    constexpr int kThreads = 4;
    constexpr int kPerThread = 2500;
    std::atomic<int> failed{0};
    std::mutex firstFailureMutex;
    std::string firstFailure;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            httplib::Client clients[] = {httplib::Client("127.0.0.1", ports[0]),
                                         httplib::Client("127.0.0.1", ports[1])};
            for (auto& c : clients) {
                c.set_keep_alive(true);
                c.set_url_encode(false);
            }
            for (int i = 0; i < kPerThread; ++i) {
                const int n = t * kPerThread + i;
                const auto res =
                    clients[n % 2].Get(("/web/xyxtj.html?" + kNames[size_t(n) % kNames.size()]).c_str());
                if (!res || res->status != 200) {
                    if (failed++ == 0) {
                        std::lock_guard<std::mutex> lock(firstFailureMutex);
                        firstFailure =
                            res ? "status " + std::to_string(res->status) : httplib::to_string(res.error());
                    }
                }
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(failed, 0) << firstFailure;
    Terminate(first);
    Terminate(second);
    std::map<QString, qint64> expected;
    for (int n = 0; n < kThreads * kPerThread; ++n) {
        ++expected[Decoded(kNames[size_t(n) % kNames.size()])];
    }
    EXPECT_EQ(Stats(), ExpectedStats(expected));
}

TEST_F(PostgresStatistics, DatabaseAwayFiveSecondsUnderLoadDelaysNoReplyAndLosesNoCountOrSaysSo) {
    // One server keeps everything; one with room for only 50 counts must drop and tell.
    QProcess roomy;
    QProcess tight;
    const int ports[] = {Start(roomy),
                         Start(tight, {QStringLiteral("--statistics-backlog"), QStringLiteral("50")})};
    ASSERT_GT(ports[0], 0);
    ASSERT_GT(ports[1], 0);
    std::atomic<bool> running{true};
    std::atomic<qint64> sent[2] = {0, 0};
    std::atomic<qint64> failed{0};
    std::atomic<qint64> slowestMs{0};
    std::vector<std::thread> clients;
    for (int t = 0; t < 3; ++t) {
        const int which = t == 2 ? 1 : 0;
        clients.emplace_back([&, which] {
            httplib::Client client("127.0.0.1", ports[which]);
            client.set_keep_alive(true);
            const char* target = which == 0 ? "/web/xyxtj.html?roomy" : "/web/xyxtj.html?tight";
            while (running) {
                const auto began = Clock::now();
                const auto res = client.Get(target);
                const qint64 ms =
                    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began).count();
                qint64 seen = slowestMs;
                while (ms > seen && !slowestMs.compare_exchange_weak(seen, ms)) {
                }
                if (res && res->status == 200) {
                    ++sent[which];
                } else {
                    ++failed;
                }
                std::this_thread::sleep_for(1ms);
            }
        });
    }
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(cluster_->Stop());
    std::this_thread::sleep_for(5s);
    const bool back = cluster_->Start();
    // The servers retry at least every two seconds.
    std::this_thread::sleep_for(3s);
    running = false;
    for (auto& t : clients) {
        t.join();
    }
    ASSERT_TRUE(back);
    Terminate(roomy);
    Terminate(tight);
    EXPECT_EQ(failed, 0);
    // Far below the five seconds the database was away: no reply waited for it.
    EXPECT_LT(slowestMs, 2000);
    const QString roomyErr = QString::fromUtf8(roomy.readAllStandardError());
    EXPECT_TRUE(roomyErr.contains(QLatin1String("cannot write the counts"))) << roomyErr.toStdString();
    EXPECT_TRUE(roomyErr.contains(QLatin1String("the store is back"))) << roomyErr.toStdString();
    EXPECT_FALSE(roomyErr.contains(QLatin1String("dropped"))) << roomyErr.toStdString();
    // The tight server says how many it dropped; the database holds exactly the rest.
    const QString tightErr = QString::fromUtf8(tight.readAllStandardError());
    qint64 dropped = 0;
    const QRegularExpression inAll(QStringLiteral("\\((\\d+) in all\\)"));
    for (auto it = inAll.globalMatch(tightErr); it.hasNext();) {
        dropped = it.next().captured(1).toLongLong();
    }
    EXPECT_GT(dropped, 0) << tightErr.toStdString();
    RecordProperty("slowest_reply_ms", int(slowestMs));
    RecordProperty("roomy_counted", int(sent[0]));
    RecordProperty("tight_counted", int(sent[1]));
    RecordProperty("tight_dropped", int(dropped));
    EXPECT_EQ(Stats(), ExpectedStats({{QStringLiteral("roomy"), sent[0]},
                                      {QStringLiteral("tight"), sent[1] - dropped}}));
}

TEST_F(PostgresStatistics, MigrationFromTheSqliteFileIsExactAndNotRepeatedByMistake) {
    const QString data = site_.File(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(data));
    {
        StatisticsStore store;
        QString error;
        ASSERT_TRUE(store.open(StatisticsStore::FileIn(data), false, &error)) << error.toStdString();
        store.setDailyNewKeys(6);
        for (const QString& key :
             {QStringLiteral("qd"), QStringLiteral("qd"), QStringLiteral("纸牌 A"), QStringLiteral("a\nb"),
              QStringLiteral("100%"), QStringLiteral("a'\";--"), QString(300, QLatin1Char('x')),
              QStringLiteral("over 1"), QStringLiteral("over 2"), QStringLiteral("Zebra"),
              QStringLiteral("apple")}) {
            ASSERT_TRUE(store.Count(key, &error)) << error.toStdString();
        }
    }
    const QStringList migrate = {QStringLiteral("migrate-statistics"), QStringLiteral("--data"), data,
                                 QStringLiteral("--statistics"), address_};
    const ServerCommand first = RunServerCommand(migrate);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains("copied 7 names (11 counts)")) << first.out.toStdString();
    const ServerCommand fromFile =
        RunServerCommand({QStringLiteral("stats"), QStringLiteral("--data"), data});
    ASSERT_EQ(fromFile.exitCode, 0);
    EXPECT_EQ(Stats(), fromFile.out);
    EXPECT_EQ(cluster_->Query(database_, QStringLiteral("select version from schema_version")),
              QStringLiteral("1"));

    const ServerCommand again = RunServerCommand(migrate);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains("already holds the counts of 7 names; --add adds to them"))
        << again.err.toStdString();
    EXPECT_EQ(Stats(), fromFile.out);

    const ServerCommand added = RunServerCommand(migrate + QStringList{QStringLiteral("--add")});
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    QByteArray doubled;
    for (const QByteArray& line : fromFile.out.split('\n')) {
        const qsizetype space = line.lastIndexOf(' ');
        if (space > 0) {
            doubled += line.left(space + 1) + QByteArray::number(line.mid(space + 1).toLongLong() * 2) + '\n';
        }
    }
    EXPECT_EQ(Stats(), doubled);
}

TEST_F(PostgresStatistics, KeyCapsHoldAsInTheFile) {
    PostgresStatisticsStore store(address_);
    store.setDailyNewKeys(3);
    QString error;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto one = [&](qint64 count) { return StatisticsSink::Tally{count, now, now}; };
    ASSERT_TRUE(store.Add({{QStringLiteral("a"), one(1)}, {QString(257, QLatin1Char('y')), one(2)}}, &error))
        << error.toStdString();
    ASSERT_TRUE(store.Add({{QStringLiteral("b"), one(1)}, {QStringLiteral("c"), one(1)}}, &error))
        << error.toStdString();
    ASSERT_TRUE(store.Add({{QStringLiteral("a"), one(1)}, {QStringLiteral("d"), one(1)}}, &error))
        << error.toStdString();
    auto counts = store.AllCounts(&error);
    std::sort(counts.begin(), counts.end());
    const StatisticsSink::Counts expected = {{QLatin1String(StatisticsSink::kOverDailyLimitKey), 2},
                                             {QLatin1String(StatisticsSink::kTooLongKey), 2},
                                             {QStringLiteral("a"), 2},
                                             {QStringLiteral("b"), 1}};
    EXPECT_EQ(counts, expected) << error.toStdString();
}

TEST_F(PostgresStatistics, ADatabaseOfANewerServerIsRefused) {
    {
        PostgresStatisticsStore store(address_);
        QString error;
        ASSERT_TRUE(store.Open(&error)) << error.toStdString();
    }
    cluster_->Query(database_, QStringLiteral("update schema_version set version = 99"));
    QProcess server;
    server.start(kServerProgram,
                 {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--content"),
                  site_.File(QStringLiteral("site")), QStringLiteral("--data"),
                  site_.File(QStringLiteral("data")), QStringLiteral("--statistics"), address_});
    ASSERT_TRUE(server.waitForFinished(30000));
    EXPECT_EQ(server.exitCode(), 1);
    EXPECT_TRUE(server.readAllStandardError().contains("written by a newer tembrisk-server (layout 99"));
}

TEST(PostgresAddress, ThePasswordIsNeverShownAndAnAbsentDatabaseOnlyDelaysTheCounts) {
    EXPECT_EQ(PostgresStatisticsStore::Describe(
                  QStringLiteral("postgresql://stats:s3cret@db.example:5433/tembrisk?sslmode=require")),
              QStringLiteral("postgresql://stats@db.example:5433/tembrisk"));
    // Nothing listens on port 1: the server starts, answers, and says what it could not write.
    TempFolder dir;
    dir.write(QStringLiteral("site/web/webgame.html"), "x");
    QProcess server;
    const int port = StartServerOnFreePort(server,
                                           {QStringLiteral("--content"), dir.File(QStringLiteral("site")),
                                            QStringLiteral("--data"), dir.File(QStringLiteral("data")),
                                            QStringLiteral("--statistics"),
                                            QStringLiteral("postgresql://stats:s3cret@127.0.0.1:1/tembrisk")},
                                           dir.File(QStringLiteral("log.txt")));
    ASSERT_GT(port, 0);
    const auto res = httplib::Client("127.0.0.1", port).Get("/web/xyxtj.html?qd");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    server.terminate();
    ASSERT_TRUE(server.waitForFinished(30000));
    EXPECT_EQ(server.exitCode(), 0);
    const QByteArray output = dir.read(QStringLiteral("log.txt")) + server.readAllStandardError();
    EXPECT_FALSE(output.contains("s3cret")) << output.toStdString();
    EXPECT_TRUE(output.contains("statistics postgresql://stats@127.0.0.1:1/tembrisk)"))
        << output.toStdString();
    EXPECT_TRUE(output.contains("1 counts could not be written before stopping")) << output.toStdString();
}
