/*
 * Tests Downloader against two loopback servers: one built on an HTTP library for well-formed
 * answers, and a raw one that sends prepared bytes and can cut, stall or flood a reply. The table
 * test seeds a temp folder with an old a.png, runs one transfer per row and waits for its single
 * finished signal. It then checks the status, the HTTP status, the start of the message and the
 * whole folder listing, so a leftover part file or a damaged old picture shows up. Watch records
 * endings and progress, and Servers::Fill turns a row's placeholders into real addresses. Further
 * tests cover counts above 32 bits, refused starts, restarting from the finished handler, two
 * downloaders at once, destruction mid-transfer and a missing target folder.
 */
#include "net/Downloader.h"
#include "support/LoopbackServer.h"
#include "support/NamedCase.h"
#include "support/QtPrinters.h"
#include "support/RawHttpServer.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace std::chrono_literals;
using Status = DownloadResult::Status;

// Long enough that a busy machine never looks like a stall, short enough for the stall row.
constexpr auto kStall = 1500ms;

// Comparing names instead of enum values makes a failing EXPECT_STREQ print readable statuses on
// both sides.
const char* statusName(Status s) {
    switch (s) {
    case Status::Ok:
        return "Ok";
    case Status::Cancelled:
        return "Cancelled";
    case Status::RefusedAddress:
        return "RefusedAddress";
    case Status::HttpError:
        return "HttpError";
    case Status::Empty:
        return "Empty";
    case Status::Stalled:
        return "Stalled";
    case Status::WriteError:
        return "WriteError";
    case Status::TooLarge:
        return "TooLarge";
    }
    // Reached only for a value outside the listed enumerators, so the comparison still prints
    // something.
    return "?";
}

// Every entry of a folder, hidden ones included, with its bytes.
std::map<QString, QByteArray> Listing(const TempFolder& dir) {
    // Hidden and System are included so that a dot-named part file left behind counts as a
    // difference; subfolders are not listed.
    std::map<QString, QByteArray> files;
    const QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        files[name] = dir.read(name);
    }
    return files;
}

// Records every ending; `duringStart` tells whether one arrived from inside start().
struct Watch {
    // The test sets inStart only around start(), so duringStart latches true if any ending is
    // emitted from inside that call.
    explicit Watch(Downloader& d) {
        QObject::connect(&d, &Downloader::finished, [this](const DownloadResult& r) {
            results.push_back(r);
            duringStart = duringStart || inStart;
        });
        // Only the last report is kept; -1 in both fields means no progress signal arrived.
        QObject::connect(&d, &Downloader::progressed, [this](qint64 read, qint64 total) {
            lastRead = read;
            lastTotal = total;
        });
    }
    std::vector<DownloadResult> results;
    bool inStart = false;
    bool duringStart = false;
    qint64 lastRead = -1;
    qint64 lastTotal = -1;
};

// Both servers get their routes before Start(); every test row builds its own pair, so one row's
// replies never affect another.
class Servers {
public:
    Servers() {
        auto& h = http.Http();
        h.Get("/a.png",
              [](const httplib::Request&, httplib::Response& r) { r.set_content("PNGDATA", "image/png"); });
        h.Get("/empty.png",
              [](const httplib::Request&, httplib::Response& r) { r.set_content("", "image/png"); });
        h.Get("/short/a.png",
              [](const httplib::Request&, httplib::Response& r) { r.set_content("abc", "image/png"); });
        // The target is the short/a.png route, so following the redirect would save "abc"; the row
        // instead expects RefusedAddress with the old file untouched.
        h.Get("/redir/a.png", [this](const httplib::Request&, httplib::Response& r) {
            r.set_redirect(http.Url(QStringLiteral("short/a.png")).toStdString());
        });
        h.Get("/missing/a.png", [](const httplib::Request&, httplib::Response& r) {
            r.status = 404;
            r.set_content("no such picture", "text/plain");
        });
        http.Start();

        // Announces 100 bytes. The cut route sends 50 and then ends, which the body_cut_short row
        // reports as "Connection closed", and the stall route sends 10 and then nothing more.
        const std::string head100 =
            "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 100\r\n\r\n";
        raw.On("/cut/a.png", {head100 + std::string(50, 'c'), 100ms, {}, false});
        // Announces 5 bytes but sends 10; the matching row expects only "12345" on disk.
        raw.On("/long/a.png", {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n12345EXTRA", {}, {}, false});
        // Shared by three rows: stall (silence after 10 bytes), announced_too_large (a cap of 99
        // under the announced 100) and cancel_mid_body.
        raw.On("/stall/a.png", {head100 + std::string(10, 's'), {}, {}, true});
        raw.On("/garbage/a.png", {"SPAM SPAM SPAM\r\n\r\nlovely spam", {}, {}, false});
        // No length announced: only the bytes arriving can tell it is too large.
        raw.On("/endless/a.png", {"HTTP/1.1 200 OK\r\n\r\n" + std::string(4096, 'e'), {}, {}, true});
        raw.Start();
        // A port with no listener, used by the connection_refused row.
        closedPort = RawHttpServer::ClosedPort();
    }

    // Applied both to the row's address and to its expected message, so {dir} inside a message
    // matches this run's folder path.
    QString Fill(QString text, const TempFolder& dir) const {
        text.replace(QStringLiteral("{http}"), http.Url());
        text.replace(QStringLiteral("{raw}"), raw.Url());
        // The trailing slash lets rows append a file name, as in "{closed}a.png".
        text.replace(QStringLiteral("{closed}"), QStringLiteral("http://127.0.0.1:%1/").arg(closedPort));
        text.replace(QStringLiteral("{dir}"), dir.path());
        return text;
    }

    LoopbackServer http;
    RawHttpServer raw;
    int closedPort = 0;
};

// One row per outcome; each row's status, folder contents and message are checked after exactly
// one ending.
struct TransferCase {
    const char* name;
    QString url;           // {http}, {raw}, {closed} stand for the servers, {dir} for the folder
    qint64 maxBytes;       // 0: no cap
    bool cancelOnProgress; // the caller cancels at the first progress report
    Status status;
    int httpStatus;                      // -1: not checked (a transport's own)
    std::map<QString, QByteArray> files; // the whole folder afterwards; it held a.png = kOld before
    QString message;                     // how the message begins; "" to skip
};
TEMBRISK_NAMED_CASE(TransferCase)

const QByteArray kOld = QByteArrayLiteral("OLD-PICTURE-LONGER-THAN-NEW");
// What the folder must hold after any row that does not succeed: the seeded file, byte for byte.
const std::map<QString, QByteArray> kOldOnly{{"a.png", kOld}};

class TransferTest : public ::testing::TestWithParam<TransferCase> {};

// Each row must end exactly once, never from inside start(), with its expected status, and leave
// only whole files in the folder.
TEST_P(TransferTest, EndsOnceWithItsStatusAndLeavesOnlyWholeFiles) {
    const TransferCase& row = GetParam();
    Servers servers;
    TempFolder dir;
    dir.write(QStringLiteral("a.png"), kOld);
    // The second argument is the stall timeout; the stall row's message "No data received for 1.5
    // seconds" comes from this 1500 ms.
    Downloader downloader(nullptr, kStall);
    downloader.setMaxBytes(row.maxBytes);
    Watch watch(downloader);
    bool cancelReturned = false;
    // The cancel runs inside the first progress handler. The assertion there requires the finished
    // signal to be emitted before cancel() returns, and cancelReturned stops later progress
    // reports from cancelling again.
    if (row.cancelOnProgress) {
        QObject::connect(&downloader, &Downloader::progressed, [&] {
            if (!cancelReturned) {
                downloader.cancel();
                cancelReturned = true;
                EXPECT_EQ(watch.results.size(), 1U) << "the ending arrives before cancel() returns";
            }
        });
    }

    // Brackets start() so that Watch can tell an ending emitted from inside it apart from a later
    // one.
    watch.inStart = true;
    ASSERT_TRUE(downloader.start(servers.Fill(row.url, dir), dir.path()));
    watch.inStart = false;
    // Busy holds right after start() even for rows that fail at once, such as the refused
    // addresses, so those endings are delivered later.
    EXPECT_TRUE(downloader.busy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watch.results.empty(); }, 20000));
    // The extra 50 ms gives a second, unwanted ending time to arrive before the count is checked.
    QTest::qWait(50); // nothing may arrive after the ending

    ASSERT_EQ(watch.results.size(), 1U);
    EXPECT_FALSE(watch.duringStart);
    const DownloadResult& result = watch.results.front();
    EXPECT_STREQ(statusName(result.status), statusName(row.status)) << result.message.toStdString();
    if (row.httpStatus >= 0) {
        EXPECT_EQ(result.httpStatus, row.httpStatus);
    }
    EXPECT_FALSE(downloader.busy());
    // Comparing the whole listing proves both sides at once: a success replaced a.png completely,
    // and a failure left kOld alone with no part file beside it.
    EXPECT_EQ(Listing(dir), row.files);
    // A message is present exactly when the result is not ok.
    EXPECT_EQ(result.message.isEmpty(), result.ok());
    if (!row.message.isEmpty()) {
        // Our own texts in full; a transport's text may go on with details.
        EXPECT_TRUE(result.message.startsWith(servers.Fill(row.message, dir)))
            << result.message.toStdString();
    }
    // For the saved row, result.bytes is 7, the file on disk is 7 bytes long and the last progress
    // report read 7.
    if (result.ok()) {
        EXPECT_EQ(result.file, downloader.saveFileName());
        EXPECT_EQ(QFileInfo(result.file).size(), result.bytes);
        EXPECT_EQ(watch.lastRead, result.bytes) << "the last progress report is the whole file";
        EXPECT_EQ(watch.lastTotal, downloader.totalBytes());
    } else {
        // A failed result never names a file.
        EXPECT_TRUE(result.file.isEmpty());
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, TransferTest,
    ::testing::Values(
        TransferCase{"saved",                 "{http}a.png",         0,  false, Status::Ok,          200,
                     {{"a.png", "PNGDATA"}}, ""},
        TransferCase{"shorter_file_replaces_a_longer_one", "{http}short/a.png", 0, false, Status::Ok, 200,
                     {{"a.png", "abc"}}, ""},
        TransferCase{"body_longer_than_announced", "{raw}long/a.png", 0, false, Status::Ok,          200,
                     {{"a.png", "12345"}}, ""},
        TransferCase{"empty",                 "{http}empty.png",     0,  false, Status::Empty,       200,
                     kOldOnly, ""},
        TransferCase{"redirect_is_not_followed", "{http}redir/a.png", 0, false, Status::RefusedAddress, 302,
                     kOldOnly, "Redirected to {http}short/a.png"},
        TransferCase{"file_address",          "file:///etc/hostname", 0, false, Status::RefusedAddress, 0,
                     kOldOnly, "Protocol \"file\" is unknown"},
        TransferCase{"ftp_address",           "ftp://127.0.0.1/a.png", 0, false, Status::RefusedAddress, 0,
                     kOldOnly, "Protocol \"ftp\" is unknown"},
        TransferCase{"relative_address",      "pictures/a.png",      0,  false, Status::RefusedAddress, 0,
                     kOldOnly, ""},
        TransferCase{"not_found",             "{http}missing/a.png", 0,  false, Status::HttpError,   404,
                     kOldOnly, ""},
        TransferCase{"body_cut_short",        "{raw}cut/a.png",      0,  false, Status::HttpError,   200,
                     kOldOnly, "Connection closed"},
        TransferCase{"connection_refused",    "{closed}a.png",       0,  false, Status::HttpError,   0,
                     kOldOnly, "Connection refused"},
        TransferCase{"garbage_status_line",   "{raw}garbage/a.png",  0,  false, Status::HttpError,   -1,
                     kOldOnly, ""},
        TransferCase{"stall",                 "{raw}stall/a.png",    0,  false, Status::Stalled,     -1,
                     kOldOnly, "No data received for 1.5 seconds"},
        TransferCase{"refused_name",          "{http}a.png/..",      0,  false, Status::WriteError,  0,
                     kOldOnly, "\"..\" is not a file name [{dir}/..]"},
        TransferCase{"announced_too_large",   "{raw}stall/a.png",    99, false, Status::TooLarge,    0,
                     kOldOnly, ""},
        TransferCase{"grows_too_large",       "{raw}endless/a.png",  1000, false, Status::TooLarge,  0,
                     kOldOnly, ""},
        TransferCase{"cancel_mid_body",       "{raw}stall/a.png",    0,  true,  Status::Cancelled,   0,
                     kOldOnly, ""}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(DownloaderTest, CountsBeyondTwoGibibytesAndCancelRemovesThePart) {
    // (3 << 30) + 5 is 3,221,225,477, above the signed 32-bit maximum of 2,147,483,647, so a
    // 32-bit counter would show up in totalBytes().
    RawHttpServer raw;
    const qint64 announced = (qint64(3) << 30) + 5; // above what 32 bits hold
    raw.On("/big.bin",
           {"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(announced) + "\r\n\r\n0123456789",
            {},
            {},
            true});
    raw.Start();
    TempFolder dir;
    Downloader downloader(nullptr, kStall);
    QSignalSpy finished(&downloader, &Downloader::finished);
    ASSERT_TRUE(downloader.start(raw.Url(QStringLiteral("big.bin")), dir.path()));
    // The server sends only 10 body bytes and then holds the connection, so the transfer is known
    // to be mid-body here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return downloader.bytesRead() == 10; }, 5000));
    EXPECT_EQ(downloader.totalBytes(), announced);
    EXPECT_FALSE(QFileInfo::exists(dir.File(QStringLiteral("big.bin")))) << "no part under the final name";

    // No wait follows, because the Cancelled ending must already have been emitted when cancel()
    // returns.
    downloader.cancel();
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.at(0).at(0).value<DownloadResult>().status, Status::Cancelled);
    EXPECT_FALSE(downloader.busy());
    // An empty folder means the part file was removed on cancel.
    EXPECT_TRUE(Listing(dir).empty());
    downloader.cancel(); // idle: nothing
    QTest::qWait(50);
    EXPECT_EQ(finished.size(), 1);
}

// An empty address or folder makes start() return false without emitting finished, and while a
// transfer runs a second start() is refused; the served reply stalls well past 50 ms, so no ending
// is expected either.
TEST(DownloaderTest, RefusesToStartWhenBusyOrWithoutAddressOrFolder) {
    RawHttpServer raw;
    raw.On("/s.bin", {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789", {}, {}, true});
    raw.Start();
    TempFolder dir;
    Downloader downloader(nullptr, kStall);
    QSignalSpy finished(&downloader, &Downloader::finished);
    EXPECT_FALSE(downloader.start(QString(), dir.path()));
    EXPECT_FALSE(downloader.start(raw.Url(QStringLiteral("s.bin")), QString()));
    ASSERT_TRUE(downloader.start(raw.Url(QStringLiteral("s.bin")), dir.path()));
    EXPECT_FALSE(downloader.start(raw.Url(QStringLiteral("s.bin")), dir.path())) << "one file at a time";
    QTest::qWait(50);
    EXPECT_EQ(finished.size(), 0);
}

// A handler of the ending may start the next transfer at once, as the picture chain retries.
TEST(DownloaderTest, AFinishedHandlerCanStartTheNextTransfer) {
    LoopbackServer http;
    int emptyAnswers = 1;
    http.Http().Get("/p.png", [&](const httplib::Request&, httplib::Response& r) {
        r.set_content(emptyAnswers-- > 0 ? "" : "PIC", "image/png");
    });
    http.Start();
    TempFolder dir;
    Downloader downloader(nullptr, kStall);
    QStringList seen;
    QObject::connect(&downloader, &Downloader::finished, [&](const DownloadResult& r) {
        // QString::arg(bool) prints 0 or 1, as the expected list spells it.
        seen << QStringLiteral("%1 busy %2").arg(statusName(r.status)).arg(downloader.busy());
        if (!r.ok()) {
            seen << QStringLiteral("restart %1")
                        .arg(downloader.start(http.Url(QStringLiteral("p.png")), dir.path()));
        }
    });
    ASSERT_TRUE(downloader.start(http.Url(QStringLiteral("p.png")), dir.path()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen.size() >= 3; }, 5000));
    EXPECT_EQ(seen, (QStringList{"Empty busy 0", "restart 1", "Ok busy 0"}));
    EXPECT_EQ(dir.read(QStringLiteral("p.png")), "PIC");
}

// Each server reply sends its first part, waits 300 ms and then sends the rest, so both transfers
// are mid-body together. Every request head must also carry Cache-Control: no-cache.
TEST(DownloaderTest, TwoDownloadersRunTogetherAndNeverFromACache) {
    RawHttpServer raw;
    const std::string body1(4000, '1');
    const std::string body2(3000, '2');
    const auto slow = [](const std::string& body) {
        const std::string whole = RawHttpServer::Ok(body);
        // Splits off the last half of the body: for body1, the final 2000 of its 4000 bytes come
        // after the pause.
        const size_t half = whole.size() - body.size() / 2;
        return RawHttpServer::Reply{whole.substr(0, half), 300ms, whole.substr(half), false};
    };
    raw.On("/one.bin", slow(body1));
    raw.On("/two.bin", slow(body2));
    raw.Start();
    TempFolder dir;
    Downloader one(nullptr, kStall);
    Downloader two(nullptr, kStall);
    ASSERT_TRUE(one.start(raw.Url(QStringLiteral("one.bin")), dir.path()));
    ASSERT_TRUE(two.start(raw.Url(QStringLiteral("two.bin")), dir.path()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return one.bytesRead() > 0 && two.bytesRead() > 0; }, 5000))
        << "both are running before either ends";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !one.busy() && !two.busy(); }, 5000));
    EXPECT_EQ(dir.read("one.bin"), QByteArray::fromStdString(body1));
    EXPECT_EQ(dir.read("two.bin"), QByteArray::fromStdString(body2));
    for (const std::string& head : raw.Requests()) {
        EXPECT_NE(head.find("Cache-Control: no-cache"), std::string::npos) << head;
    }
}

// The downloader goes out of scope while the server holds the reply after 10 of 100 bytes; that
// must emit no ending and leave no file, part or final.
TEST(DownloaderTest, DestroyedWhileRunningLeavesNoPartAndReportsNothing) {
    RawHttpServer raw;
    raw.On("/s.bin", {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789", {}, {}, true});
    raw.Start();
    TempFolder dir;
    int events = 0;
    {
        Downloader downloader(nullptr, kStall);
        QObject::connect(&downloader, &Downloader::finished, [&] { ++events; });
        ASSERT_TRUE(downloader.start(raw.Url(QStringLiteral("s.bin")), dir.path()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return downloader.bytesRead() != 0; }, 3000));
        EXPECT_FALSE(QFile::exists(dir.File(QStringLiteral("s.bin")))) << "no part under the final name";
    }
    QTest::qWait(50);
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(Listing(dir).empty());
}

// The target folder does not exist. The result must be a WriteError whose message ends with the
// full file path in brackets, and the folder must not be created.
TEST(DownloaderTest, AMissingFolderIsAWriteErrorNamingTheFile) {
    LoopbackServer http;
    http.Http().Get("/a.png",
                    [](const httplib::Request&, httplib::Response& r) { r.set_content("PNG", "image/png"); });
    http.Start();
    TempFolder dir;
    Downloader downloader(nullptr, kStall);
    QSignalSpy finished(&downloader, &Downloader::finished);
    ASSERT_TRUE(downloader.start(http.Url(QStringLiteral("a.png")), dir.File(QStringLiteral("nowhere"))));
    ASSERT_TRUE(finished.wait(5000));
    const auto result = finished.at(0).at(0).value<DownloadResult>();
    EXPECT_EQ(result.status, Status::WriteError);
    EXPECT_TRUE(result.message.endsWith(" [" + dir.File(QStringLiteral("nowhere/a.png")) + "]"))
        << result.message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.File(QStringLiteral("nowhere"))));
}

} // namespace
