/*
 * Tests CompanionServer end to end over loopback. A fixture lays out a content folder, binds the
 * server on a system-chosen port, runs it on its own thread and talks to it through an httplib
 * client. The tests cover the discovery and version replies, statistics pages counted into a
 * StatisticsStore in the data folder, which files are served and with what type, refusals at Bind,
 * slow and crowding clients, and Range requests. StartServer must come before any request and
 * waits until the server is running. Tests that inspect the log or the statistics call StopServer
 * first, so every write by the server thread has finished.
 */
#include "CompanionServer.h"
#include "StatisticsStore.h"
#include "support/NamedCase.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>

#include <httplib.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// A content folder with one file of each kind, a secret beside it, and a link that leads out.
class SiteFixture : public ::testing::Test {
protected:
    // Every published file holds "content of " followed by its relative name, which the
    // served-file check looks for. private.txt sits at the site root, secret.txt outside the site,
    // and two symlinks lead from published folders to each of them.
    void SetUp() override {
        for (const char* name :
             {"web/webgame.html", "swf/game.swf", "swf/a b.swf", "cards/klondike/game.html",
              "cards/ruffle.wasm", "cards/app.js", "cards/style.css", "pictures/1.jpg", "pictures/2.png",
              "pictures/3.gif", "pictures/4.svg", "web/list.json", "web/setup.exe", "web/setup.bin",
              "web/二十一点.html", "swf/noext"}) {
            dir_.write(QStringLiteral("site/") + QString::fromUtf8(name), QByteArray("content of ") + name);
        }
        dir_.write(QStringLiteral("site/private.txt"), "not published");
        dir_.write(QStringLiteral("secret.txt"), "outside");
        QFile::link(dir_.File(QStringLiteral("secret.txt")),
                    dir_.File(QStringLiteral("site/pictures/out.jpg")));
        QFile::link(dir_.File(QStringLiteral("site/private.txt")),
                    dir_.File(QStringLiteral("site/web/in.html")));
        // Port 0 lets the system choose a free port, which Port() reports. revision and installer
        // come back in the update.xml reply.
        options_.port = 0;
        options_.contentDir = dir_.File(QStringLiteral("site"));
        options_.dataDir = dir_.File(QStringLiteral("data"));
        options_.revision = QStringLiteral("1.0.0");
        options_.installer = QStringLiteral("tembrisk-setup.bin");
    }

    void TearDown() override { StopServer(); }

    void StartServer() {
        // The log callback may run on server threads, so every access to log_ takes logMutex_.
        server_ = std::make_unique<CompanionServer>(options_, [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex_);
            log_.push_back(line);
        });
        QString error;
        ASSERT_TRUE(server_->Bind(&error)) << error.toStdString();
        thread_ = std::thread([this] { server_->Run(); });
        // Requests are made only once Run has started, and the client is built with the port the
        // server actually bound.
        while (!server_->IsRunning()) {
            std::this_thread::yield();
        }
        client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->Port());
        client_->set_url_encode(false); // send targets exactly as written
    }

    // A second call does nothing because server_ has been reset, so TearDown after an explicit
    // StopServer is harmless. The thread is joined before reset so Run never uses a destroyed
    // server.
    void StopServer() {
        if (server_) {
            server_->Stop();
            thread_.join();
            server_.reset();
        }
    }

    httplib::Result get(const std::string& target) { return client_->Get(target.c_str()); }

    TempFolder dir_;
    ServerOptions options_;
    std::unique_ptr<CompanionServer> server_;
    std::unique_ptr<httplib::Client> client_;
    std::thread thread_;
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

} // namespace

TEST_F(SiteFixture, DiscoveryAndVersionRepliesCarryTheirMarkers) {
    StartServer();
    // By default the discovery reply names the server's own /web/ address on its bound port,
    // whatever query follows the page name.
    const std::string base = "http://127.0.0.1:" + std::to_string(server_->Port()) + "/web/";
    for (const char* target : {"/Sever.html", "/Sever.html?cs=12345.67"}) {
        auto res = get(target);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->body, "#sever=#" + base + "#") << target;
        EXPECT_EQ(res->get_header_value("Cache-Control"), "no-store");
    }
    auto version = get("/web/update.xml?cs=400.5");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->body, "Revision=1.0.0#UpdateSteup=tembrisk-setup.bin#");
    // The request log has one line per request, with the query as sent. Lines of separate
    // connections may land in any order, and a line is written after its reply.
    StopServer();
    // The server is stopped, so all three lines, one per request, are in log_. Only the
    // query-bearing line is checked for its exact text.
    std::lock_guard<std::mutex> lock(logMutex_);
    EXPECT_EQ(log_.size(), 3u);
    EXPECT_EQ(std::count_if(log_.begin(), log_.end(),
                            [](const std::string& line) {
                                return line.find("GET /Sever.html?cs=12345.67 200") != std::string::npos;
                            }),
              1);
}

// With webBase set, the discovery reply names it instead of the local address, and installer is
// returned exactly as given, even as a full URL.
TEST_F(SiteFixture, OptionsNameAnotherWebBaseRevisionAndInstaller) {
    options_.webBase = QStringLiteral("http://games.example/box/");
    options_.revision = QStringLiteral("2026.12.1");
    options_.installer = QStringLiteral("http://127.0.0.1:1/setup.bin");
    StartServer();
    EXPECT_EQ(get("/Sever.html?cs=1")->body, "#sever=#http://games.example/box/#");
    EXPECT_EQ(get("/web/update.xml")->body, "Revision=2026.12.1#UpdateSteup=http://127.0.0.1:1/setup.bin#");
}

// Percent-encoded queries are decoded before counting, and repeats add up. The bare page without a
// query adds no row, so six requests give four rows. The expected order is higher count first,
// then ties ordered by their text.
TEST_F(SiteFixture, StatisticsPagesCountEachDistinctDecodedQuery) {
    StartServer();
    for (const char* target : {"/web/xyxtj.html?home", "/web/xyxtj.html?home", "/web/xyxtj.html?hot",
                               "/web/xyxtj.html?%E4%BA%8C%E5%8D%81%E4%B8%80%E7%82%B9",
                               "/web/xyxtj.html?a'%22;--", "/web/xyxtj.html"}) {
        auto res = get(target);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200) << target;
        EXPECT_NE(res->body.find("<html>"), std::string::npos);
    }
    StopServer();
    StatisticsStore store;
    QString error;
    // The store is opened only after the server has stopped, so every count it wrote is on disk.
    ASSERT_TRUE(store.open(StatisticsStore::FileIn(options_.dataDir), true, &error)) << error.toStdString();
    const auto counts = store.Counts(&error);
    const std::vector<std::pair<QString, qint64>> expected = {{QStringLiteral("home"), 2},
                                                              {QStringLiteral("a'\";--"), 1},
                                                              {QStringLiteral("hot"), 1},
                                                              {QStringLiteral("二十一点"), 1}};
    EXPECT_EQ(counts, expected);
}

// Two separate server runs on the same data folder must add to one row with count 2.
TEST_F(SiteFixture, CountsSurviveARestart) {
    StartServer();
    get("/web/xyxtj.html?qd");
    StopServer();
    StartServer();
    get("/web/xyxtj.html?qd");
    StopServer();
    StatisticsStore store;
    QString error;
    ASSERT_TRUE(store.open(StatisticsStore::FileIn(options_.dataDir), true, &error));
    EXPECT_EQ(store.Counts(&error), (std::vector<std::pair<QString, qint64>>{{QStringLiteral("qd"), 2}}));
}

// contentType is checked only for rows with status 200.
struct FileCase {
    const char* name;
    const char* target;
    int status;
    const char* contentType;
};
TEMBRISK_NAMED_CASE(FileCase)

class ServedFiles : public SiteFixture, public ::testing::WithParamInterface<FileCase> {};

TEST_P(ServedFiles, ServesPublishedFilesWithTheirTypeAndNothingElse) {
    StartServer();
    auto res = get(GetParam().target);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, GetParam().status);
    if (GetParam().status == 200) {
        EXPECT_EQ(res->get_header_value("Content-Type"), GetParam().contentType);
        // rfind with position 0 checks that the body starts with "content of ".
        EXPECT_EQ(res->body.rfind("content of ", 0), 0u) << res->body;
        EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), "*");
    } else {
        // For a refusal the body must not carry the text of the unpublished file or of the file
        // outside the site.
        EXPECT_EQ(res->body.find("not published"), std::string::npos);
        EXPECT_EQ(res->body.find("outside"), std::string::npos);
    }
}

// The 404 rows try to reach unpublished or outside files by dot segments, with them encoded,
// double-encoded, with an encoded slash or backslash, with a NUL byte, through a symlink, and
// toward the statistics file in the data folder.
INSTANTIATE_TEST_SUITE_P(
    Rows, ServedFiles,
    ::testing::Values(FileCase{"swf", "/swf/game.swf", 200, "application/x-shockwave-flash"},
                      FileCase{"swf_with_query", "/swf/game.swf?v=2", 200, "application/x-shockwave-flash"},
                      FileCase{"encoded_space", "/swf/a%20b.swf", 200, "application/x-shockwave-flash"},
                      FileCase{"wasm", "/cards/ruffle.wasm", 200, "application/wasm"},
                      FileCase{"js", "/cards/app.js", 200, "text/javascript; charset=utf-8"},
                      FileCase{"css", "/cards/style.css", 200, "text/css; charset=utf-8"},
                      FileCase{"html", "/cards/klondike/game.html", 200, "text/html; charset=utf-8"},
                      FileCase{"hot_page", "/web/webgame.html", 200, "text/html; charset=utf-8"},
                      FileCase{"chinese_name", "/web/%E4%BA%8C%E5%8D%81%E4%B8%80%E7%82%B9.html", 200,
                               "text/html; charset=utf-8"},
                      FileCase{"jpg", "/pictures/1.jpg", 200, "image/jpeg"},
                      FileCase{"png", "/pictures/2.png", 200, "image/png"},
                      FileCase{"gif", "/pictures/3.gif", 200, "image/gif"},
                      FileCase{"svg", "/pictures/4.svg", 200, "image/svg+xml"},
                      FileCase{"json", "/web/list.json", 200, "application/json"},
                      FileCase{"exe", "/web/setup.exe", 200, "application/octet-stream"},
                      FileCase{"bin", "/web/setup.bin", 200, "application/octet-stream"},
                      FileCase{"no_extension", "/swf/noext", 200, "application/octet-stream"},
                      FileCase{"missing", "/swf/missing.swf", 404, ""},
                      FileCase{"folder", "/cards/klondike", 404, ""},
                      FileCase{"unpublished_folder", "/private.txt", 404, ""},
                      FileCase{"dot_dot", "/swf/../private.txt", 404, ""},
                      FileCase{"dot_dot_out", "/swf/../../secret.txt", 404, ""},
                      FileCase{"encoded_dot_dot", "/swf/%2e%2e/%2E%2E/secret.txt", 404, ""},
                      FileCase{"encoded_slash", "/swf/..%2f..%2fsecret.txt", 404, ""},
                      FileCase{"backslash", "/swf/..%5c..%5csecret.txt", 404, ""},
                      FileCase{"double_encoded", "/swf/%252e%252e/private.txt", 404, ""},
                      FileCase{"nul", "/swf/game.swf%00.jpg", 404, ""},
                      FileCase{"link_out", "/pictures/out.jpg", 404, ""},
                      FileCase{"link_to_unpublished", "/web/in.html", 404, ""},
                      FileCase{"statistics_file", "/web/../../data/statistics.sqlite", 404, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Bind must fail, with this message, when the data folder lies inside the content folder.
TEST_F(SiteFixture, DataFolderInsideTheContentFolderIsRefused) {
    options_.dataDir = dir_.File(QStringLiteral("site/web/stats"));
    CompanionServer server(options_, nullptr);
    QString error;
    EXPECT_FALSE(server.Bind(&error));
    EXPECT_TRUE(error.contains(QLatin1String("inside the content folder"))) << error.toStdString();
}

TEST_F(SiteFixture, MissingContentFolderIsRefused) {
    options_.contentDir = dir_.File(QStringLiteral("nowhere"));
    CompanionServer server(options_, nullptr);
    QString error;
    EXPECT_FALSE(server.Bind(&error));
    EXPECT_TRUE(error.contains(QLatin1String("does not exist"))) << error.toStdString();
}

// The second server gets its own data folder, so the taken port is the only reason for the
// refusal, and the error text must name it exactly.
TEST_F(SiteFixture, SecondServerOnTheSamePortIsRefused) {
    StartServer();
    ServerOptions second = options_;
    second.port = server_->Port();
    second.dataDir = dir_.File(QStringLiteral("data2"));
    CompanionServer intruder(second, nullptr);
    QString error;
    EXPECT_FALSE(intruder.Bind(&error));
    EXPECT_EQ(error, QStringLiteral("port %1 is in use").arg(server_->Port()));
}

namespace {

// A connection that sends its request one header line at a time and never finishes it, from
// `from` (another loopback address stands for another client).
int OpenSlowClient(int port, const char* from = "127.0.0.1") {
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    inet_pton(AF_INET, from, &source.sin_addr);
    // Binding the source address before connecting decides which loopback address the server sees
    // for this client. The function returns -1 if either bind or connect fails.
    if (bind(sock, reinterpret_cast<const sockaddr*>(&source), sizeof source) != 0) {
        close(sock);
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(sock);
        return -1;
    }
    // Only the request line is sent, without the blank line that ends the headers, so the request
    // never completes.
    const char start[] = "GET /Sever.html HTTP/1.1\r\n";
    // MSG_NOSIGNAL makes a send to a connection the server has closed return an error instead of
    // raising SIGPIPE.
    send(sock, start, sizeof start - 1, MSG_NOSIGNAL);
    return sock;
}

} // namespace

// Thirty-two connections are kept alive by sending one more header line each every 300 ms.
// Meanwhile three normal requests must each get 200 within 2-second timeouts.
TEST_F(SiteFixture, SlowClientsDoNotStallOthers) {
    StartServer();
    std::vector<int> slow;
    for (int i = 0; i < 32; ++i) {
        const int sock = OpenSlowClient(server_->Port());
        ASSERT_GE(sock, 0);
        slow.push_back(sock);
    }
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        while (!done) {
            for (const int sock : slow) {
                const char line[] = "X-Slow: 1\r\n";
                send(sock, line, sizeof line - 1, MSG_NOSIGNAL);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    });
    // Every slow connection is accepted before the normal request is made.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    client_->set_connection_timeout(2);
    client_->set_read_timeout(2);
    for (int i = 0; i < 3; ++i) {
        // No early return: the trickling thread must be stopped whatever happens.
        auto res = get("/Sever.html");
        EXPECT_TRUE(res) << "request " << i << ": " << httplib::to_string(res.error());
        EXPECT_EQ(res ? res->status : 0, 200);
    }
    // The trickling thread is stopped and joined before the sockets it writes to are closed.
    done = true;
    trickle.join();
    for (const int sock : slow) {
        close(sock);
    }
}

// The server has answered or closed the connection: it no longer waits for the request.
bool GaveUp(int sock) {
    // poll with a zero timeout reports readability at once. Both a reply and a close by the server
    // make the socket readable, so either one counts as giving up.
    pollfd p{sock, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
}

// With a 1000 ms header deadline and one byte every 100 ms, the loop runs for up to about 10
// seconds. The server is expected to give up on the connection well before then.
TEST_F(SiteFixture, AHeaderSentAByteAtATimeIsCutOffAtTheDeadline) {
    options_.headerDeadlineMs = 1000;
    StartServer();
    const int sock = OpenSlowClient(server_->Port());
    ASSERT_GE(sock, 0);
    // Each byte comes well within the read timeout; the whole header never does.
    bool gaveUp = false;
    for (int i = 0; i < 100 && !gaveUp; ++i) {
        send(sock, "X", 1, MSG_NOSIGNAL);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        gaveUp = GaveUp(sock);
    }
    close(sock);
    EXPECT_TRUE(gaveUp);
}

TEST_F(SiteFixture, ThreeHundredSlowClientsOfOneAddressLeaveOthersServed) {
    StartServer();
    std::vector<int> slow;
    for (int i = 0; i < 300; ++i) {
        const int sock = OpenSlowClient(server_->Port(), "127.0.0.2");
        ASSERT_GE(sock, 0) << i;
        slow.push_back(sock);
    }
    client_->set_connection_timeout(1);
    client_->set_read_timeout(1);
    for (int i = 0; i < 3; ++i) {
        auto res = get("/Sever.html");
        EXPECT_TRUE(res) << "request " << i << ": " << httplib::to_string(res.error());
        EXPECT_EQ(res ? res->status : 0, 200);
    }
    // Those over the address's share were told to come back later.
    int busy = 0;
    for (const int sock : slow) {
        // One byte of the buffer is kept as a terminator, so std::string(reply) stops at the bytes
        // received.
        char reply[64] = {};
        // MSG_DONTWAIT keeps recv from blocking. A connection that was only closed reads 0 bytes
        // and is not counted as busy, so only replies starting with a 503 status are counted.
        if (GaveUp(sock) && recv(sock, reply, sizeof reply - 1, MSG_DONTWAIT) > 0 &&
            std::string(reply).rfind("HTTP/1.1 503", 0) == 0) {
            ++busy;
        }
        close(sock);
    }
    EXPECT_GT(busy, 0);
}

// A 1 MiB file is asked for with 200 copies of "0-", that is "bytes=0-" plus 199 times ",0-", or
// 605 characters. The server must answer 200 with the file exactly once, not a multipart reply of
// 200 full copies.
TEST_F(SiteFixture, OverlappingRangesGetTheWholeFileOnce) {
    const QByteArray file(1 << 20, 'x');
    dir_.write(QStringLiteral("site/swf/big.swf"), file);
    StartServer();
    // 200 ranges that each ask for the whole file: one request of under 700 bytes.
    std::string ranges = "bytes=0-";
    for (int i = 1; i < 200; ++i) {
        ranges += ",0-";
    }
    auto res = client_->Get("/swf/big.swf", httplib::Headers{{"Range", ranges}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body.size(), size_t(file.size()));
}

// The 20-byte file makes each part easy to recognise. "bytes=2-4" gives "234". "bytes=0-1,-2"
// gives a multipart 206 reply whose parts "01" and the last two bytes "ij" each appear between
// CRLFs.
TEST_F(SiteFixture, AFewSeparateRangesAreServedAsAsked) {
    dir_.write(QStringLiteral("site/swf/digits.swf"), "0123456789abcdefghij");
    StartServer();
    auto one = client_->Get("/swf/digits.swf", httplib::Headers{{"Range", "bytes=2-4"}});
    ASSERT_TRUE(one);
    EXPECT_EQ(one->status, 206);
    EXPECT_EQ(one->body, "234");
    auto two = client_->Get("/swf/digits.swf", httplib::Headers{{"Range", "bytes=0-1,-2"}});
    ASSERT_TRUE(two);
    EXPECT_EQ(two->status, 206);
    EXPECT_NE(two->body.find("\r\n01\r\n"), std::string::npos) << two->body;
    EXPECT_NE(two->body.find("\r\nij\r\n"), std::string::npos) << two->body;
}
