#include "ServerMetrics.h"
#include "ServerProcess.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>

#include <httplib.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <thread>

namespace {

using namespace std::chrono_literals;

const QString kPython = QStringLiteral("/usr/bin/python3");
const QString kParser = QStringLiteral(TEMBRISK_SOURCE_DIR "/tests/server/parse_metrics.py");

bool ParserAvailable() {
    QProcess p;
    p.start(kPython, {QStringLiteral("-c"), QStringLiteral("import prometheus_client.parser")});
    return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// "type name labels" -> value, as the Prometheus client's parser reads the exposition.
using Samples = std::map<std::string, double>;

Samples Parse(const QByteArray& exposition, std::string* failure) {
    QProcess p;
    p.start(kPython, {kParser});
    p.write(exposition);
    p.closeWriteChannel();
    Samples samples;
    if (!p.waitForFinished(20000) || p.exitCode() != 0) {
        *failure = p.readAllStandardError().toStdString();
        return samples;
    }
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        if (f.size() == 4) {
            samples[(f[0] + ' ' + f[1] + ' ' + f[2]).toStdString()] = f[3].toDouble();
        }
    }
    return samples;
}

// One request on its own connection; the bytes of the whole reply as received.
qint64 RawRequest(int port, const QByteArray& target) {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    if (!socket.waitForConnected(5000)) {
        return -1;
    }
    socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    qint64 received = 0;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000)) {
        received += socket.readAll().size();
    }
    return received + socket.readAll().size();
}

// Sends `request` on a connection of its own, half-closes it when `halfClose`, and returns what
// comes back within five seconds.
QByteArray Exchange(int port, const QByteArray& request, bool halfClose) {
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QByteArray reply;
    if (::connect(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::send(sock, request.constData(), size_t(request.size()), MSG_NOSIGNAL) == request.size()) {
        if (halfClose) {
            ::shutdown(sock, SHUT_WR);
        }
        const timeval wait{5, 0};
        ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char buffer[4096];
        for (ssize_t got; (got = ::recv(sock, buffer, sizeof buffer, 0)) > 0;) {
            reply.append(buffer, got);
            if (reply.contains("\r\n\r\n") && !halfClose) {
                break;
            }
        }
    }
    ::close(sock);
    return reply;
}

} // namespace

// The metrics listener answers as the site does: a method other than GET is told which one it
// takes, and a request whose sender has closed its sending side is still answered.
TEST(Metrics, TheListenerAnswersOtherMethodsAndHalfClosedRequests) {
    TempFolder dir;
    dir.write(QStringLiteral("site/web/webgame.html"), "w");
    QProcess server;
    const QString log = dir.File(QStringLiteral("log.txt"));
    const int port = StartServerOnFreePort(server,
                                           {QStringLiteral("--content"), dir.File(QStringLiteral("site")),
                                            QStringLiteral("--data"), dir.File(QStringLiteral("data")),
                                            QStringLiteral("--metrics"), QStringLiteral("127.0.0.1:0")},
                                           log);
    ASSERT_GT(port, 0);
    QFile logFile(log);
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    const auto m = QRegularExpression(QStringLiteral("metrics on http://127\\.0\\.0\\.1:(\\d+)/metrics"))
                       .match(QString::fromUtf8(logFile.readAll()));
    ASSERT_TRUE(m.hasMatch());
    const int metricsPort = m.captured(1).toInt();
    struct Case {
        const char* name;
        QByteArray request;
        bool halfClose;
        QByteArray status;
        QByteArray header; // a header line the reply must carry; empty: none asked
    };
    const Case cases[] = {
        {"POST", "POST /metrics HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\nab", false, "HTTP/1.1 405",
         "Allow: GET"},
        {"DELETE", "DELETE /metrics HTTP/1.1\r\nHost: x\r\n\r\n", false, "HTTP/1.1 405", "Allow: GET"},
        {"GET, half-closed", "GET /metrics HTTP/1.1\r\nHost: x\r\n\r\n", true, "HTTP/1.1 200", ""},
        {"POST, half-closed", "POST /metrics HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", true,
         "HTTP/1.1 405", "Allow: GET"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray reply = Exchange(metricsPort, c.request, c.halfClose);
        EXPECT_TRUE(reply.startsWith(c.status)) << reply.left(300).toStdString();
        EXPECT_TRUE(c.header.isEmpty() || reply.contains("\r\n" + c.header + "\r\n"))
            << reply.left(300).toStdString();
    }
    EXPECT_TRUE(Exchange(port, "GET /Sever.html HTTP/1.1\r\nHost: x\r\n\r\n", true).startsWith("HTTP/1.1 "))
        << "the site answers a half-closed request too";
    server.terminate();
    EXPECT_TRUE(server.waitForFinished(10000));
}

TEST(Metrics, ScrapeReadByThePrometheusParserMatchesTheRequestsSent) {
    if (!ParserAvailable()) {
        GTEST_SKIP() << "no Prometheus text-format parser: /usr/bin/python3 lacks prometheus_client "
                        "(python3-prometheus-client, installed by scripts/setup.sh)";
    }
    TempFolder dir;
    dir.write(QStringLiteral("site/web/webgame.html"), QByteArray(3000, 'w'));
    QProcess server;
    const QString log = dir.File(QStringLiteral("log.txt"));
    const int port = StartServerOnFreePort(server,
                                           {QStringLiteral("--content"), dir.File(QStringLiteral("site")),
                                            QStringLiteral("--data"), dir.File(QStringLiteral("data")),
                                            QStringLiteral("--metrics"), QStringLiteral("127.0.0.1:0")},
                                           log);
    ASSERT_GT(port, 0);
    QFile logFile(log);
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    const auto m = QRegularExpression(QStringLiteral("metrics on http://127\\.0\\.0\\.1:(\\d+)/metrics"))
                       .match(QString::fromUtf8(logFile.readAll()));
    ASSERT_TRUE(m.hasMatch());
    const int metricsPort = m.captured(1).toInt();

    qint64 sentBytes = 0;
    const std::vector<std::pair<QByteArray, int>> requests = {
        {"/web/webgame.html", 3}, {"/web/xyxtj.html?qd", 2}, {"/web/xyxtj.html?hot", 1},
        {"/Sever.html?cs=1", 1},  {"/pictures/none.jpg", 2}, {"/swf/a%22b\\c.swf", 1}};
    for (const auto& [target, times] : requests) {
        for (int i = 0; i < times; ++i) {
            const qint64 bytes = RawRequest(port, target);
            ASSERT_GT(bytes, 0) << target.toStdString();
            sentBytes += bytes;
        }
    }
    // Two clients that have sent half a request header hold a connection and a worker each.
    QTcpSocket idle[2];
    for (QTcpSocket& s : idle) {
        s.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
        ASSERT_TRUE(s.waitForConnected(5000));
        s.write("GET /web/webgame.html HTTP/1.1\r\n");
        ASSERT_TRUE(s.waitForBytesWritten(5000));
    }

    const Samples expected = {{"counter tembrisk_http_requests_total path=/web/webgame.html,status=200", 3},
                              {"counter tembrisk_http_requests_total path=/web/xyxtj.html,status=200", 3},
                              {"counter tembrisk_http_requests_total path=/Sever.html,status=200", 1},
                              {"counter tembrisk_http_requests_total path=(not found),status=404", 3},
                              {"counter tembrisk_http_sent_bytes_total ", double(sentBytes)},
                              {"gauge tembrisk_http_open_connections ", 2},
                              {"gauge tembrisk_http_busy_workers ", 2},
                              {"counter tembrisk_http_refused_connections_total ", 0},
                              {"gauge tembrisk_statistics_queued ", 0},
                              {"counter tembrisk_statistics_dropped_total ", 0},
                              {"counter tembrisk_statistics_written_total ", 3},
                              {"counter tembrisk_statistics_database_errors_total ", 0}};
    httplib::Client scraper("127.0.0.1", metricsPort);
    Samples seen;
    std::string failure;
    // Counts land just after each reply and the idle connections are taken up by workers in their
    // own time: scrape until they agree, for a while.
    for (int attempt = 0; attempt < 50; ++attempt) {
        const auto res = scraper.Get("/metrics");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->get_header_value("Content-Type"), "text/plain; version=0.0.4; charset=utf-8");
        seen = Parse(QByteArray::fromStdString(res->body), &failure);
        ASSERT_FALSE(seen.empty()) << failure << res->body;
        bool all = true;
        for (const auto& [key, value] : expected) {
            all = all && seen.count(key) && seen[key] == value;
        }
        if (all) {
            break;
        }
        std::this_thread::sleep_for(100ms);
    }
    for (const auto& [key, value] : expected) {
        EXPECT_EQ(seen.count(key) ? seen[key] : -1, value) << key;
    }
    EXPECT_GE(seen["gauge tembrisk_http_workers "], 2);
    EXPECT_EQ(seen.count("counter tembrisk_http_requests_total path=/swf/a%22b\\c.swf,status=404"), 0u);

    // The metrics are not on the public port, and the site is not on the metrics port.
    EXPECT_EQ(httplib::Client("127.0.0.1", port).Get("/metrics")->status, 404);
    EXPECT_EQ(scraper.Get("/web/webgame.html")->status, 404);
    server.terminate();
    EXPECT_TRUE(server.waitForFinished(10000));
}

TEST(Metrics, PathLabelsKeepToPrintableAsciiAndTheirNumberIsBounded) {
    EXPECT_EQ(ServerMetrics::PathLabel("/web/xyxtj.html?qd"), "/web/xyxtj.html");
    EXPECT_EQ(ServerMetrics::PathLabel("/swf/\xE7\xBA\xB8 a\n.swf"), "/swf/%E7%BA%B8%20a%0A.swf");
    EXPECT_EQ(ServerMetrics::PathLabel("?x"), "(none)");
    ServerMetrics metrics;
    for (size_t i = 0; i < ServerMetrics::kMaxPaths + 10; ++i) {
        metrics.CountRequest("/web/p" + std::to_string(i), 200);
    }
    metrics.CountRequest("/web/p0", 200);
    const std::string text = metrics.Render({});
    EXPECT_NE(text.find("tembrisk_http_requests_total{path=\"(other)\",status=\"200\"} 10\n"),
              std::string::npos);
    EXPECT_NE(text.find("tembrisk_http_requests_total{path=\"/web/p0\",status=\"200\"} 2\n"),
              std::string::npos);
}
