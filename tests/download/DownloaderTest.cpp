#include "controls/ControlPropertyBag.h"
#include "controls/Downloader.h"
#include "controls/DownloaderSurface.h"
#include "platform/MessageBoxes.h"
#include "support/LoopbackServer.h"
#include "support/NamedCase.h"
#include "support/QtPrinters.h"
#include "support/RawHttpServer.h"
#include "support/TempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace std::chrono_literals;

// Long enough that a busy machine never looks like a stall, short enough for the stall row.
constexpr auto kStall = 1500ms;

// Every event of a downloader as one line; Connected lines are left out (they depend on connection
// reuse) and repeats of the same line are folded, so a row lists what a caller must see.
struct EventLog {
    QStringList lines;
    QString errorText;

    void Attach(Downloader& c) {
        const auto add = [this](const QString& line) {
            if (lines.isEmpty() || lines.last() != line) {
                lines.append(line);
            }
        };
        QObject::connect(&c, &Downloader::redirected,
                         [add](const QString&) { add(QStringLiteral("Redirect")); });
        QObject::connect(&c, &Downloader::mimeTypeReceived, [add](const QString& t) { add("MIME " + t); });
        QObject::connect(&c, &Downloader::fileSizeReceived,
                         [add](qint32 n) { add("FileSize " + QString::number(n)); });
        QObject::connect(&c, &Downloader::downloadBegan, [add] { add(QStringLiteral("Begin")); });
        QObject::connect(&c, &Downloader::progressed,
                         [add](float, qint32, qint32) { add(QStringLiteral("Progress")); });
        QObject::connect(&c, &Downloader::canceled, [add] { add(QStringLiteral("Canceled")); });
        QObject::connect(&c, &Downloader::failed, [this, add](qint32 n, const QString& text) {
            errorText = text;
            add("Error " + QString::number(n));
        });
        QObject::connect(&c, &Downloader::completed,
                         [add](qint32 n) { add("Complete " + QString::number(n)); });
    }
};

void Spin(std::chrono::milliseconds duration) {
    QTest::qWait(int(duration.count()));
}

// Starts a download and turns the event loop until it ends (or 20 s pass); true when the file was
// saved.
bool DownloadAndWait(Downloader& control) {
    QEventLoop loop;
    bool ended = false;
    const auto end = [&] {
        ended = true;
        loop.quit();
    };
    const QMetaObject::Connection completed = QObject::connect(&control, &Downloader::completed, end);
    const QMetaObject::Connection canceled = QObject::connect(&control, &Downloader::canceled, end);
    if (control.beginDownload() && !ended) {
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QObject::disconnect(completed);
    QObject::disconnect(canceled);
    return ended && control.succeeded();
}

// Every entry of a folder, hidden ones included, with its bytes.
std::map<QString, QByteArray> Listing(const TempFolder& dir) {
    std::map<QString, QByteArray> files;
    const QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        files[name] = dir.read(name);
    }
    return files;
}

class Servers {
public:
    Servers() {
        auto& h = http.Http();
        h.Get("/a.png",
              [](const httplib::Request&, httplib::Response& r) { r.set_content("PNGDATA", "image/png"); });
        h.Get("/empty.png",
              [](const httplib::Request&, httplib::Response& r) { r.set_content("", "image/png"); });
        h.Get("/b.png",
              [](const httplib::Request&, httplib::Response& r) { r.set_content("BBB", "text/plain"); });
        h.Get("/redir/a.png", [this](const httplib::Request&, httplib::Response& r) {
            r.set_redirect(http.Url(QStringLiteral("b.png")).toStdString());
        });
        h.Get("/tofile/a.png",
              [](const httplib::Request&, httplib::Response& r) { r.set_redirect("file:///etc/hostname"); });
        h.Get("/loop/a.png",
              [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/loop/a.png"); });
        h.Get("/missing/a.png", [](const httplib::Request&, httplib::Response& r) {
            r.status = 404;
            r.set_content("no such picture", "text/plain");
        });
        h.Get("/broken/a.png", [](const httplib::Request&, httplib::Response& r) {
            r.status = 500;
            r.set_content("oops", "text/plain");
        });
        h.Get("/short/a.png",
              [](const httplib::Request&, httplib::Response& r) { r.set_content("abc", "image/png"); });
        http.Start();

        const std::string head100 =
            "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 100\r\n\r\n";
        raw.On("/cut/a.png", {head100 + std::string(50, 'c'), 100ms, {}, false});
        raw.On("/long/a.png",
               {"HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 5\r\n\r\n12345EXTRA",
                {},
                {},
                false});
        raw.On("/stall/a.png", {head100 + std::string(10, 's'), {}, {}, true});
        raw.On("/garbage/a.png", {"SPAM SPAM SPAM\r\n\r\nlovely spam", {}, {}, false});
        raw.Start();
        closedPort = RawHttpServer::ClosedPort();
    }

    QString Fill(QString text, const TempFolder& dir) const {
        text.replace(QStringLiteral("{http}"), http.Url());
        text.replace(QStringLiteral("{raw}"), raw.Url());
        text.replace(QStringLiteral("{closed}"), QStringLiteral("http://127.0.0.1:%1/").arg(closedPort));
        text.replace(QStringLiteral("{dir}"), dir.path());
        return text;
    }

    LoopbackServer http;
    RawHttpServer raw;
    int closedPort = 0;
};

struct TransferCase {
    const char* name;
    QString url; // {http}, {raw}, {closed} stand for the servers
    bool failOnRedirect;
    bool renameOnRedirect;
    QString cancelAt; // the event line at which the caller cancels; "" for none
    QByteArray seed;  // an earlier a.png in the folder; empty for none
    QStringList log;
    std::map<QString, QByteArray> files; // the whole folder afterwards
    QString errorText;                   // how the error text begins; "" to skip
};
TEMBRISK_NAMED_CASE(TransferCase)

const QByteArray kOld = QByteArrayLiteral("OLD-PICTURE-LONGER-THAN-NEW");

class TransferTest : public ::testing::TestWithParam<TransferCase> {};

TEST_P(TransferTest, EventsFileAndError) {
    const TransferCase& row = GetParam();
    Servers servers;
    TempFolder dir;
    if (!row.seed.isEmpty()) {
        dir.write(QStringLiteral("a.png"), row.seed);
    }
    Downloader control(nullptr, kStall);
    control.setFailOnRedirect(row.failOnRedirect);
    control.setRenameOnRedirect(row.renameOnRedirect);
    control.setSaveFilePath(dir.path());
    control.setFileURL(servers.Fill(row.url, dir));
    EventLog log;
    log.Attach(control);
    if (!row.cancelAt.isEmpty()) {
        const auto cancelNow = [&] {
            if (!log.lines.isEmpty() && log.lines.last() == row.cancelAt) {
                control.cancelDownload();
            }
        };
        QObject::connect(&control, &Downloader::downloadBegan, cancelNow);
        QObject::connect(&control, &Downloader::progressed, cancelNow);
    }

    const bool saved = DownloadAndWait(control);
    Spin(50ms); // nothing may arrive after the ending

    EXPECT_EQ(log.lines, row.log);
    EXPECT_EQ(saved, row.log.last().startsWith(QLatin1String("Complete ")) && row.log.last() != "Complete 0");
    EXPECT_FALSE(control.busy());
    EXPECT_EQ(Listing(dir), row.files);
    if (saved) {
        EXPECT_EQ(QFileInfo(control.saveFileName()).size(), control.bytesRead());
        EXPECT_EQ(control.fileSize(), control.bytesRead());
        EXPECT_FLOAT_EQ(control.fraction(), 1.0F) << "a finished bar stays full";
        EXPECT_EQ(control.connectionAddress(), QStringLiteral("127.0.0.1"));
        EXPECT_FALSE(control.mimeType().isEmpty());
    }
    if (!row.errorText.isEmpty()) {
        // Our own texts in full; a transport's text may go on with details.
        EXPECT_TRUE(log.errorText.startsWith(servers.Fill(row.errorText, dir)))
            << log.errorText.toStdString();
    }
}

const std::map<QString, QByteArray> kNothing;
const std::map<QString, QByteArray> kOldOnly{{"a.png", kOld}};
const QStringList kFailed99{"Error 99", "Complete 0"};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, TransferTest,
    ::testing::Values(
        //           name                                         url                   fail   rename cancel  seed
        TransferCase{"success",                                   "{http}a.png",        true,  true,  "", {},
                     {"MIME image/png", "FileSize 7", "Begin", "Progress", "Complete 7"}, {{"a.png", "PNGDATA"}}, ""},
        TransferCase{"shorter_redownload_leaves_exactly_new_bytes", "{http}short/a.png", true, true,  "", kOld,
                     {"MIME image/png", "FileSize 3", "Begin", "Progress", "Complete 3"}, {{"a.png", "abc"}}, ""},
        TransferCase{"zero_bytes",                                "{http}empty.png",    true,  true,  "", {},
                     {"MIME image/png", "FileSize 0", "Begin", "Progress", "Error 3", "Complete 0"}, kNothing,
                     "Zero bytes retrieved"},
        TransferCase{"redirect_fail_and_rename",                  "{http}redir/a.png",  true,  true,  "", kOld,
                     {"Error 2", "Complete 0"}, kOldOnly, "Redirected to {http}b.png"},
        TransferCase{"redirect_fail_keep_name",                   "{http}redir/a.png",  true,  false, "", kOld,
                     {"Error 2", "Complete 0"}, kOldOnly, "Redirected to {http}b.png"},
        TransferCase{"redirect_follow_rename",                    "{http}redir/a.png",  false, true,  "", kOld,
                     {"Redirect", "MIME text/plain", "FileSize 3", "Begin", "Progress", "Complete 3"},
                     {{"a.png", kOld}, {"b.png", "BBB"}}, ""},
        TransferCase{"redirect_follow_keep_name",                 "{http}redir/a.png",  false, false, "", kOld,
                     {"Redirect", "MIME text/plain", "FileSize 3", "Begin", "Progress", "Complete 3"},
                     {{"a.png", "BBB"}}, ""},
        TransferCase{"redirect_loop",                             "{http}loop/a.png",   false, true,  "", kOld,
                     {"Redirect", "Error 99", "Complete 0"}, kOldOnly, "Too many redirects"},
        TransferCase{"redirect_to_a_local_file_is_not_followed",  "{http}tofile/a.png", false, true,  "", kOld,
                     kFailed99, kOldOnly, "Redirect to an unsupported address: file:///etc/hostname"},
        TransferCase{"not_found",                                 "{http}missing/a.png", true, true,  "", kOld,
                     kFailed99, kOldOnly, ""},
        TransferCase{"server_error",                              "{http}broken/a.png", true,  true,  "", kOld,
                     kFailed99, kOldOnly, ""},
        TransferCase{"body_cut_short",                            "{raw}cut/a.png",     true,  true,  "", kOld,
                     {"MIME image/png", "FileSize 100", "Begin", "Progress", "Error 99", "Complete 0"}, kOldOnly,
                     "Connection closed"},
        TransferCase{"body_longer_than_announced",                "{raw}long/a.png",    true,  true,  "", kOld,
                     {"MIME image/png", "FileSize 5", "Begin", "Progress", "Complete 5"}, {{"a.png", "12345"}}, ""},
        TransferCase{"stall",                                     "{raw}stall/a.png",   true,  true,  "", kOld,
                     {"MIME image/png", "FileSize 100", "Begin", "Progress", "Error 99", "Complete 0"}, kOldOnly,
                     "No data received for 1.5 seconds"},
        TransferCase{"connection_refused",                        "{closed}a.png",      true,  true,  "", kOld,
                     kFailed99, kOldOnly, "Connection refused"},
        TransferCase{"garbage_status_line",                       "{raw}garbage/a.png", true,  true,  "", kOld,
                     kFailed99, kOldOnly, ""},
        TransferCase{"refused_name",                              "{http}a.png/..",     true,  true,  "", kOld,
                     {"Error 4", "Complete 0"}, kOldOnly, "\"..\" is not a file name [{dir}/..]"},
        TransferCase{"cancel_mid_body",                           "{raw}stall/a.png",   true,  true,  "Progress", kOld,
                     {"MIME image/png", "FileSize 100", "Begin", "Progress", "Canceled"}, kOldOnly, ""}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// --- the caller's side of the contract -------------------------------------------------------------

TEST(DownloaderTest, TwoControlsDownloadAtOnceAndNeverFromACache) {
    RawHttpServer raw;
    const std::string body1(4000, '1');
    const std::string body2(3000, '2');
    const auto slow = [](const std::string& body) {
        const std::string whole = RawHttpServer::Ok(body);
        const size_t half = whole.size() - body.size() / 2;
        return RawHttpServer::Reply{whole.substr(0, half), 300ms, whole.substr(half), false};
    };
    raw.On("/one.bin", slow(body1));
    raw.On("/two.bin", slow(body2));
    raw.Start();
    TempFolder dir;

    QStringList order;
    Downloader one(nullptr, kStall);
    Downloader two(nullptr, kStall);
    for (auto* c : {&one, &two}) {
        const QString tag = c == &one ? QStringLiteral("one") : QStringLiteral("two");
        c->setSaveFilePath(dir.path());
        c->setFileURL(raw.Url(tag + ".bin"));
        QObject::connect(c, &Downloader::downloadBegan, [&order, tag] { order.append("begin " + tag); });
        QObject::connect(c, &Downloader::completed, [&order, tag](qint32 n) {
            order.append("complete " + tag + " " + QString::number(n));
        });
    }
    ASSERT_TRUE(one.beginDownload());
    ASSERT_TRUE(two.beginDownload());
    EXPECT_FALSE(one.beginDownload()) << "one file at a time";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !one.busy() && !two.busy(); }, 5000));

    ASSERT_EQ(order.size(), 4) << order.join(", ").toStdString();
    EXPECT_TRUE(order[0].startsWith("begin") && order[1].startsWith("begin")) << "both were running together";
    EXPECT_TRUE(order.contains("complete one 4000"));
    EXPECT_TRUE(order.contains("complete two 3000"));
    EXPECT_EQ(dir.read("one.bin"), QByteArray::fromStdString(body1));
    EXPECT_EQ(dir.read("two.bin"), QByteArray::fromStdString(body2));
    for (const std::string& head : raw.Requests()) {
        EXPECT_NE(head.find("Cache-Control: no-cache"), std::string::npos) << head;
    }
}

TEST(DownloaderTest, BusyDuringCompleteButNotDuringErrorSoErrorHandlersCanRetry) {
    LoopbackServer http;
    int emptyAnswers = 1;
    http.Http().Get("/p.png", [&](const httplib::Request&, httplib::Response& r) {
        r.set_content(emptyAnswers-- > 0 ? "" : "PIC", "image/png");
    });
    http.Start();
    TempFolder dir;
    Downloader control(nullptr, kStall);
    control.setSaveFilePath(dir.path());
    control.setFileURL(http.Url(QStringLiteral("p.png")));

    QStringList seen;
    QObject::connect(&control, &Downloader::failed, [&](qint32 n, const QString&) {
        seen.append(QStringLiteral("error %1 busy %2").arg(n).arg(control.busy()));
        seen.append(QStringLiteral("retry %1").arg(control.beginDownload()));
    });
    QObject::connect(&control, &Downloader::completed, [&](qint32 n) {
        seen.append(QStringLiteral("complete %1 busy %2 file %3")
                        .arg(n)
                        .arg(control.busy())
                        .arg(QString::fromLatin1(dir.read(QStringLiteral("p.png")))));
    });
    ASSERT_TRUE(control.beginDownload());
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen.size() >= 4; }, 5000));
    EXPECT_EQ(seen, (QStringList{"error 3 busy 0", "retry 1", "complete 0 busy 1 file ",
                                 "complete 3 busy 1 file PIC"}));
    EXPECT_FALSE(control.busy());
    EXPECT_EQ(control.saveFileName(), dir.File(QStringLiteral("p.png")));
}

TEST(DownloaderTest, NothingHappensWithoutAnAddressOrAFolder) {
    TempFolder dir;
    Downloader control;
    EventLog log;
    log.Attach(control);
    EXPECT_FALSE(DownloadAndWait(control));
    control.setSaveFilePath(dir.path());
    EXPECT_EQ(control.saveFileName(), QString()) << "the folder alone names no file";
    EXPECT_FALSE(DownloadAndWait(control));
    control.setSaveFilePath(QString());
    control.setFileURL(QStringLiteral("http://127.0.0.1:1/a.png"));
    EXPECT_FALSE(DownloadAndWait(control));
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST(DownloaderTest, AnAddressThatCannotStartIsErrorOneWithAMessageBox) {
    TempFolder dir;
    ScriptedMessageBoxes boxes;
    Downloader control;
    control.setMessageBoxes(&boxes);
    control.setSaveFilePath(dir.path());
    control.setFileURL(QStringLiteral("gopher://127.0.0.1/a.png"));
    EventLog log;
    log.Attach(control);

    EXPECT_FALSE(control.beginDownload());
    EXPECT_EQ(log.lines, (QStringList{"Error 1", "Complete 0"}));
    EXPECT_EQ(log.errorText, QStringLiteral("Protocol \"gopher\" is unknown"));
    ASSERT_EQ(boxes.shown.size(), 1U);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Downloader Internal Error: 301"));
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("301Error: \r\nProtocol \"gopher\" is unknown"));
    EXPECT_EQ(boxes.shown[0].icon, MessageBoxes::Icon::Critical);
    EXPECT_FALSE(control.busy());
}

// Only web addresses start a transfer: an address a server hands out must never copy a local file.
struct SchemeCase {
    const char* name;
    QString url; // "{file}" is a readable local file, "{closed}" a loopback port nobody listens on
    bool starts;
};
TEMBRISK_NAMED_CASE(SchemeCase)

class SchemeTest : public ::testing::TestWithParam<SchemeCase> {};

TEST_P(SchemeTest, OnlyHttpAndHttpsStart) {
    TempFolder source;
    source.write(QStringLiteral("secret.txt"), "SECRET");
    TempFolder dir;
    QString url = GetParam().url;
    url.replace(QStringLiteral("{file}"),
                QUrl::fromLocalFile(source.File(QStringLiteral("secret.txt"))).toString());
    url.replace(QStringLiteral("{closed}"), QStringLiteral("127.0.0.1:%1").arg(RawHttpServer::ClosedPort()));
    Downloader control(nullptr, kStall);
    control.setSaveFilePath(dir.path());
    control.setFileURL(url);
    EventLog log;
    log.Attach(control);

    EXPECT_EQ(DownloadAndWait(control), false);
    if (GetParam().starts) {
        EXPECT_EQ(log.lines, (QStringList{"Error 99", "Complete 0"})) << "refused by the closed port";
    } else {
        EXPECT_EQ(log.lines, (QStringList{"Error 1", "Complete 0"}));
    }
    EXPECT_FALSE(control.busy());
    EXPECT_TRUE(Listing(dir).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SchemeTest,
                         ::testing::Values(SchemeCase{"file", "{file}", false},
                                           SchemeCase{"file_upper_case", "FILE:///etc/hostname", false},
                                           SchemeCase{"ftp", "ftp://{closed}/a.png", false},
                                           SchemeCase{"data", "data:text/plain;base64,U0VDUkVU", false},
                                           SchemeCase{"relative", "pictures/a.png", false},
                                           SchemeCase{"http", "http://{closed}/a.png", true},
                                           SchemeCase{"https", "HTTPS://{closed}/a.png", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DownloaderTest, DestroyedWhileRunningLeavesNoPartAndRaisesNothing) {
    RawHttpServer raw;
    raw.On("/s.bin", {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789", {}, {}, true});
    raw.Start();
    TempFolder dir;
    int events = 0;
    {
        Downloader control(nullptr, kStall);
        control.setSaveFilePath(dir.path());
        control.setFileURL(raw.Url(QStringLiteral("s.bin")));
        QObject::connect(&control, &Downloader::failed, [&] { ++events; });
        QObject::connect(&control, &Downloader::completed, [&] { ++events; });
        QObject::connect(&control, &Downloader::canceled, [&] { ++events; });
        ASSERT_TRUE(control.beginDownload());
        EXPECT_TRUE(QTest::qWaitFor([&] { return control.bytesRead() != 0; }, 3000));
        ASSERT_EQ(control.bytesRead(), 10);
        EXPECT_EQ(control.fileSize(), 100);
        EXPECT_FLOAT_EQ(control.fraction(), 0.1F);
        EXPECT_FALSE(QFile::exists(dir.File(QStringLiteral("s.bin")))) << "no part under the final name";
    }
    Spin(50ms);
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(Listing(dir).empty());
}

TEST(DownloaderTest, AMissingFolderIsErrorFourNamingTheFile) {
    LoopbackServer http;
    http.Http().Get("/a.png",
                    [](const httplib::Request&, httplib::Response& r) { r.set_content("PNG", "image/png"); });
    http.Start();
    TempFolder dir;
    Downloader control(nullptr, kStall);
    control.setSaveFilePath(dir.File(QStringLiteral("nowhere")));
    control.setFileURL(http.Url(QStringLiteral("a.png")));
    EventLog log;
    log.Attach(control);
    EXPECT_FALSE(DownloadAndWait(control));
    EXPECT_EQ(log.lines, (QStringList{"MIME image/png", "Error 4", "Complete 0"}));
    EXPECT_TRUE(log.errorText.endsWith(" [" + dir.File(QStringLiteral("nowhere/a.png")) + "]"))
        << log.errorText.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.File(QStringLiteral("nowhere"))));
}

// --- properties -------------------------------------------------------------------------------------

TEST(DownloaderTest, RenameOnRedirectReadsClearedWhileFailOnRedirectIsSet) {
    Downloader control;
    EXPECT_TRUE(control.failOnRedirect());
    EXPECT_FALSE(control.renameOnRedirect());
    control.setFailOnRedirect(false);
    EXPECT_TRUE(control.renameOnRedirect());
    control.setRenameOnRedirect(false);
    control.setFailOnRedirect(true);
    control.setRenameOnRedirect(true);
    EXPECT_FALSE(control.renameOnRedirect());
}

TEST(DownloaderTest, SavedPropertiesRoundTripAndDefaultsAreNotWritten) {
    Downloader fresh;
    QStringList changed;
    QObject::connect(&fresh, &Downloader::propertyChanged, [&](const QString& key) { changed.append(key); });
    ControlPropertyBag empty;
    fresh.writeProperties(empty);
    EXPECT_TRUE(empty.keys().isEmpty()) << empty.keys().join(",").toStdString();

    fresh.setBackColor(0x00FF00u);
    fresh.setForeColor(0x0000FFu);
    fresh.setEnabled(false);
    fresh.setBorderStyle(0);
    fresh.setFileURL(QStringLiteral("http://h/x.swf"));
    fresh.setSaveFilePath(QStringLiteral("/tmp"));
    fresh.setFailOnRedirect(false);
    fresh.setRenameOnRedirect(false);
    fresh.setShowProgress(false);
    EXPECT_EQ(changed, (QStringList{"BackColor", "ForeColor", "Enabled", "BorderStyle", "FileURL",
                                    "SaveFilePath", "FailOnRedirect", "RenameOnRedirect", "ShowProgress"}));
    ControlPropertyBag bag;
    fresh.writeProperties(bag);

    Downloader loaded;
    loaded.readProperties(bag);
    EXPECT_EQ(loaded.backColor(), 0x00FF00u);
    EXPECT_EQ(loaded.foreColor(), 0x0000FFu);
    EXPECT_FALSE(loaded.enabled());
    EXPECT_EQ(loaded.borderStyle(), 0);
    EXPECT_EQ(loaded.fileURL(), QStringLiteral("http://h/x.swf"));
    EXPECT_EQ(loaded.saveFilePath(), QStringLiteral("/tmp"));
    EXPECT_FALSE(loaded.failOnRedirect());
    EXPECT_FALSE(loaded.renameOnRedirect());
    EXPECT_FALSE(loaded.showProgress());
    EXPECT_EQ(loaded.saveFileName(), QString()) << "loading does not derive the file name";
}

TEST(DownloaderTest, ProgressPaintsTheFractionOfTheWidth) {
    RawHttpServer raw;
    raw.On("/f.bin", {"HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\n123", {}, {}, true});
    raw.Start();
    TempFolder dir;
    Downloader control(nullptr, kStall);
    EXPECT_TRUE(control.progressRect(QSize(100, 10)).isEmpty()) << "nothing before any data";
    control.setSaveFilePath(dir.path());
    control.setFileURL(raw.Url(QStringLiteral("f.bin")));
    ASSERT_TRUE(control.beginDownload());
    EXPECT_TRUE(QTest::qWaitFor([&] { return control.bytesRead() >= 3; }, 3000));
    EXPECT_EQ(control.progressRect(QSize(100, 10)), QRect(0, 0, 38, 10)) << "3/8 of 100 = 37.5, half to even";
    control.setBackColor(0x000000FFu); // red, as &HBBGGRR
    control.setForeColor(0x00FF0000u); // blue
    control.setBorderStyle(0);
    DownloaderSurface surface(&control);
    surface.resize(100, 10);
    const QImage shown = surface.grab().toImage();
    EXPECT_EQ(shown.pixelColor(37, 5), QColor(Qt::blue));
    EXPECT_EQ(shown.pixelColor(38, 5), QColor(Qt::red));
    control.setShowProgress(false);
    EXPECT_TRUE(control.progressRect(QSize(100, 10)).isEmpty());
    control.cancelDownload();
    control.setShowProgress(true);
    EXPECT_TRUE(control.progressRect(QSize(100, 10)).isEmpty()) << "a cancel empties the bar";
}

// The surface reports the mouse with Qt's own types and turns a double click into one click, the way
// every control of the box does.
TEST(DownloaderTest, SurfaceReportsTheMouseWithQtTypesAndClicksOncePerDoubleClick) {
    Downloader control;
    DownloaderSurface surface(&control);
    surface.resize(100, 10);
    QStringList seen;
    QObject::connect(&control, &Downloader::pressed,
                     [&](Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF at) {
                         seen << QStringLiteral("pressed %1 %2 %3,%4")
                                     .arg(int(button))
                                     .arg(int(modifiers))
                                     .arg(at.x())
                                     .arg(at.y());
                     });
    QObject::connect(&control, &Downloader::released,
                     [&](Qt::MouseButton button, Qt::KeyboardModifiers, QPointF) {
                         seen << QStringLiteral("released %1").arg(int(button));
                     });
    QObject::connect(&control, &Downloader::clicked, [&] { seen << QStringLiteral("clicked"); });
    QObject::connect(&control, &Downloader::doubleClicked, [&] { seen << QStringLiteral("doubleClicked"); });
    const auto send = [&](QEvent::Type type, Qt::MouseButton button, QPointF at) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, surface.mapToGlobal(at), button, held, Qt::ShiftModifier);
        QCoreApplication::sendEvent(&surface, &event);
    };

    send(QEvent::MouseButtonPress, Qt::LeftButton, QPointF(10.5, 5));
    send(QEvent::MouseButtonRelease, Qt::LeftButton, QPointF(10.5, 5));
    send(QEvent::MouseButtonDblClick, Qt::LeftButton, QPointF(10.5, 5));
    send(QEvent::MouseButtonRelease, Qt::LeftButton, QPointF(10.5, 5));
    send(QEvent::MouseButtonPress, Qt::RightButton, QPointF(20, 5));
    send(QEvent::MouseButtonRelease, Qt::RightButton, QPointF(200, 5)); // released outside: no click
    const QString left = QString::number(int(Qt::LeftButton));
    const QString right = QString::number(int(Qt::RightButton));
    const QString shift = QString::number(int(Qt::ShiftModifier));
    EXPECT_EQ(seen, (QStringList{"pressed " + left + " " + shift + " 10.5,5", "released " + left, "clicked",
                                 "doubleClicked", "released " + left, "pressed " + right + " " + shift + " 20,5",
                                 "released " + right}));
}

} // namespace
