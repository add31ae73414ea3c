/*
 * Runs SelfUpdate end to end against a local HTTP server. SelfUpdateRun serves a version reply, an
 * installer, its signature and a release statement, and its hooks record notices, launches and
 * quits instead of acting. run() connects to finished, calls checkForUpdate and pumps events until
 * an Outcome arrives. InstallerTest maps each served installer and statement to an expected
 * Outcome, and checks that nothing is launched or left behind unless the installer verifies. Other
 * tests cover the installer size cap, endless replies from a raw server, an unchanged version, a
 * missing address, a silent server, and launchDetached passing arguments unchanged to a real
 * script.
 */
#include "update/ReleaseStatement.h"
#include "update/SelfUpdate.h"
#include "update/UpdateSignature.h"
#include "net/Downloader.h"
#include "platform/MessageBoxes.h"
#include "support/LoopbackServer.h"
#include "support/NamedCase.h"
#include "support/RawHttpServer.h"
#include "support/TempFolder.h"
#include "support/RunEventsUntil.h"

#include <QDir>
#include <QFile>
#include <QCryptographicHash>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// A failed open is recorded as a test failure but still returns empty bytes. trimmed() drops
// surrounding whitespace such as a final newline in the key file.
QByteArray demoSecretKey() {
    QFile f(QStringLiteral(TEMBRISK_SOURCE_DIR "/content/keys/demo-update.key"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll().trimmed();
}

// The header is 30 bytes, so the installer is 20030 bytes, and byte 100 used by flipped() lies in
// the padding.
const QByteArray kInstaller = QByteArray("#!/bin/sh\necho demo installer\n") + QByteArray(20000, 'x');

// A failed signing yields empty bytes, which are then served as the signature body.
QByteArray signatureOf(const QByteArray& bytes, const QByteArray& secretKey) {
    return UpdateSignature::sign(bytes, secretKey, nullptr).value_or(QByteArray());
}

// The release statement of `bytes` as `version`.
QByteArray statementOf(const QString& version, const QByteArray& bytes, const QByteArray& secretKey) {
    // Size and digest are taken from exactly these bytes, so the statement matches them and no
    // other content. A failed make gives a null array, which the server answers with 404.
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    return ReleaseStatement::make({version, bytes.size(), digest}, secretKey, nullptr).value_or(QByteArray());
}

// What the server offers at "setup.bin" and "setup.bin.release"; a null statement is a 404. The
// installer's own signature ("setup.bin.sig", what older boxes check) is always the valid one.
struct InstallerCase {
    const char* name;
    // Installer body served at setup.bin.
    std::function<QByteArray()> served;
    // Statement body served at setup.bin.release.
    std::function<QByteArray()> statement;
    // HTTP status for setup.bin, so a download failure can be simulated with 500.
    int installerStatus;
    SelfUpdate::Outcome outcome;
};
TEMBRISK_NAMED_CASE(InstallerCase)

struct Recorded {
    // Every notice shown, in order; the last one is what the tests compare.
    QStringList notices;
    QStringList launched; // program, then its arguments
    // How many times the quit hook ran; one only after a launch.
    int quits = 0;
};

// Owns the server, folder, downloader, message boxes and SelfUpdate for one test. `update` is
// declared after the objects it is given, so it is destroyed before them.
class SelfUpdateRun {
  public:
      // Routes are registered before server.Start(); the version reply is served at
      // /web/update.xml.
      SelfUpdateRun(const QByteArray& reply, const QByteArray& served, const QByteArray& statement,
                    int installerStatus = 200) {
          server.Http().Get("/web/update.xml", [reply](const httplib::Request&, httplib::Response& res) {
              res.set_content(reply.toStdString(), "text/plain");
          });
          server.Http().Get("/web/setup.bin",
                            [served, installerStatus](const httplib::Request&, httplib::Response& res) {
                                res.status = installerStatus;
                                res.set_content(served.toStdString(), "application/octet-stream");
                            });
          // The signature is always of kInstaller with the demo key, whatever setup.bin serves.
          server.Http().Get("/web/setup.bin.sig", [](const httplib::Request&, httplib::Response& res) {
              res.set_content(signatureOf(kInstaller, demoSecretKey()).toStdString(), "text/plain");
          });
          server.Http().Get("/web/setup.bin.release",
                            [statement](const httplib::Request&, httplib::Response& res) {
                                // Only a null array gives 404. QByteArray("") is not null, so
                                // EmptyStatement gets a 200 with an empty body, unlike
                                // NoStatement.
                                if (statement.isNull()) {
                                    res.status = 404;
                                    return;
                                }
                                res.set_content(statement.toStdString(), "text/plain");
                            });
          server.Start();
          SelfUpdate::Hooks hooks;
          hooks.showNotice = [this](const QString& text) { seen.notices.append(text); };
          // The file is read at launch time, so the test compares the bytes actually on disk when
          // the installer would start. Returning true reports the launch as successful.
          hooks.launch = [this](const QString& program, const QStringList& arguments) {
              QFile f(program);
              launchedBytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
              seen.launched = QStringList{program} + arguments;
              return true;
          };
          hooks.quit = [this] { ++seen.quits; };
          // folder.path() is what the installer later receives after "--box-folder". The public
          // key comes from the build and must pair with the demo secret key for the Signed case to
          // launch.
          update = std::make_unique<SelfUpdate>(downloader, messages, folder.path(),
                                                QByteArray(TEMBRISK_DEFAULT_UPDATE_PUBLIC_KEY), hooks);
          // Replies and statements are compared against this version.
          update->setProgramVersion(QStringLiteral("1.0.0"));
      }

    SelfUpdate::Outcome run(const QString& serverUrl) {
        std::optional<SelfUpdate::Outcome> outcome;
        // Connected before the check starts, so an early finished signal is not missed.
        QObject::connect(update.get(), &SelfUpdate::finished, [&outcome](SelfUpdate::Outcome o) { outcome = o; });
        update->checkForUpdate(serverUrl);
        // Waits at most 15 s. If finished never comes, the expectation fails and NoUpdate is
        // returned.
        EXPECT_TRUE(runEventsUntil([&outcome] { return outcome.has_value(); }, 15000));
        return outcome.value_or(SelfUpdate::Outcome::NoUpdate);
    }

    QStringList leftInUpdateFolder() const {
        // Hidden files are included so that partial or temporary downloads would also show up.
        return QDir(update->updateFolder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    LoopbackServer server;
    TempFolder folder;
    Downloader downloader;
    ScriptedMessageBoxes messages;
    std::unique_ptr<SelfUpdate> update;
    Recorded seen;
    QByteArray launchedBytes;
};

class InstallerTest : public ::testing::TestWithParam<InstallerCase> {};

TEST_P(InstallerTest, StartsOnlyAVerifiedInstaller) {
    const InstallerCase& c = GetParam();
    // The reply announces 1.0.1 with a relative installer name, which is resolved against the
    // "web/" URL.
    SelfUpdateRun run("Revision=1.0.1#UpdateSteup=setup.bin#", c.served(), c.statement(), c.installerStatus);
    const auto outcome = run.run(run.server.Url(QStringLiteral("web/")));
    EXPECT_EQ(outcome, c.outcome);
    if (c.outcome == SelfUpdate::Outcome::Launched) {
        ASSERT_EQ(run.messages.shown.size(), 1U);
        EXPECT_EQ(run.messages.shown[0].text, SelfUpdate::kRestartText);
        // The program plus at least four arguments; only the program and the first two arguments
        // are checked here.
        ASSERT_GE(run.seen.launched.size(), 5);
        EXPECT_EQ(run.seen.launched[0], run.update->updateFolder() + QStringLiteral("/setup.bin"));
        EXPECT_EQ(run.seen.launched.mid(1, 2), (QStringList{QStringLiteral("--box-folder"), run.folder.path()}));
        EXPECT_EQ(run.launchedBytes, kInstaller);
        EXPECT_EQ(run.seen.quits, 1);
        // The last notice is the progress text at 100%, so the download completed before
        // launching.
        EXPECT_EQ(run.seen.notices.last(), SelfUpdate::kProgressText + QStringLiteral("100%"));
        return;
    }
    EXPECT_TRUE(run.messages.shown.empty());
    EXPECT_TRUE(run.seen.launched.isEmpty());
    EXPECT_EQ(run.seen.quits, 0);
    EXPECT_EQ(run.leftInUpdateFolder(), QStringList());
    ASSERT_FALSE(run.seen.notices.isEmpty());
    // NotNewer expects notNewerText("1.0.0", "1.0.0") because the replayed statement says 1.0.0,
    // the same as the running version. Every other non-launch outcome except DownloadFailed
    // expects kUnverifiedText.
    const QString notice = c.outcome == SelfUpdate::Outcome::DownloadFailed ? SelfUpdate::kFailedText
                           : c.outcome == SelfUpdate::Outcome::NotNewer
                               ? SelfUpdate::notNewerText(QStringLiteral("1.0.0"), QStringLiteral("1.0.0"))
                               : SelfUpdate::kUnverifiedText;
    EXPECT_EQ(run.seen.notices.last(), notice);
    // The statement must be judged before the download, so setup.bin is never requested.
    if (c.outcome == SelfUpdate::Outcome::NotNewer) {
        for (const auto& request : run.server.Requests()) {
            EXPECT_NE(request.path, "/web/setup.bin") << "an older installer is not even downloaded";
        }
    }
}

// Flips one bit and keeps the size, so only the digest can tell the bytes apart.
QByteArray flipped(QByteArray bytes) {
    bytes[100] = char(bytes[100] ^ 0x01);
    return bytes;
}

// Tampered keeps the size but changes the digest, while TruncatedInstaller changes both. WrongKey
// is signed by a fresh key that the program's public key does not match.
// VersionChangedAfterSigning edits signed text, and TruncatedStatement cuts the statement at 120
// bytes.
INSTANTIATE_TEST_SUITE_P(
    Installers, InstallerTest,
    ::testing::Values(
        InstallerCase{"Signed", [] { return kInstaller; },
                      [] { return statementOf("1.0.1", kInstaller, demoSecretKey()); }, 200,
                      SelfUpdate::Outcome::Launched},
        InstallerCase{"Tampered", [] { return flipped(kInstaller); },
                      [] { return statementOf("1.0.1", kInstaller, demoSecretKey()); }, 200,
                      SelfUpdate::Outcome::NotVerified},
        InstallerCase{"TruncatedInstaller", [] { return kInstaller.left(kInstaller.size() / 2); },
                      [] { return statementOf("1.0.1", kInstaller, demoSecretKey()); }, 200,
                      SelfUpdate::Outcome::NotVerified},
        InstallerCase{"WrongKey", [] { return kInstaller; },
                      [] {
                          // A new key pair is generated on each call, so it never matches the
                          // built-in public key.
                          return statementOf("1.0.1", kInstaller,
                                             UpdateSignature::generateKeyPair()->secretKeyBase64);
                      },
                      200, SelfUpdate::Outcome::NotVerified},
        InstallerCase{"NoStatement", [] { return kInstaller; }, [] { return QByteArray(); }, 200,
                      SelfUpdate::Outcome::NotVerified},
        InstallerCase{"EmptyStatement", [] { return kInstaller; }, [] { return QByteArray(""); }, 200,
                      SelfUpdate::Outcome::NotVerified},
        InstallerCase{"GarbageStatement", [] { return kInstaller; },
                      [] { return QByteArray("not a statement!\n"); }, 200, SelfUpdate::Outcome::NotVerified},
        InstallerCase{"VersionChangedAfterSigning", [] { return kInstaller; },
                      [] {
                          // The text is changed after signing, so the signature no longer covers
                          // what is served.
                          return statementOf("1.0.1", kInstaller, demoSecretKey())
                              .replace("version 1.0.1", "version 9.0.1");
                      },
                      200, SelfUpdate::Outcome::NotVerified},
        InstallerCase{"TruncatedStatement", [] { return kInstaller; },
                      [] { return statementOf("1.0.1", kInstaller, demoSecretKey()).left(120); }, 200,
                      SelfUpdate::Outcome::NotVerified},
        // A validly signed installer of the running version, announced as 1.0.1.
        InstallerCase{"ReplayedOlderRelease", [] { return kInstaller; },
                      [] { return statementOf("1.0.0", kInstaller, demoSecretKey()); }, 200,
                      SelfUpdate::Outcome::NotNewer},
        InstallerCase{"FailedDownload", [] { return QByteArray("server error"); },
                      [] { return statementOf("1.0.1", kInstaller, demoSecretKey()); }, 500,
                      SelfUpdate::Outcome::DownloadFailed}));

TEST(SelfUpdateTest, AnInstallerAboveTheCapIsNotDownloaded) {
    // 20030 + 100000 = 120030 bytes with a valid statement, well above the 50000 cap set below.
    // The download must fail and leave no file.
    const QByteArray big = kInstaller + QByteArray(100000, 'y');
    SelfUpdateRun run("Revision=1.0.1#UpdateSteup=setup.bin#", big,
                      statementOf("1.0.1", big, demoSecretKey()));
    run.update->setMaxInstallerBytes(50000);
    EXPECT_EQ(run.run(run.server.Url(QStringLiteral("web/"))), SelfUpdate::Outcome::DownloadFailed);
    EXPECT_TRUE(run.seen.launched.isEmpty());
    EXPECT_EQ(run.leftInUpdateFolder(), QStringList());
}

// An update server that never ends its reply: the reply is cut off at its bound while it arrives, and
// the request has one deadline for the whole reply, not a timer that restarts with every byte.
struct EndlessCase {
    const char* name;
    // The raw reply that RawHttpServer sends for the version page.
    RawHttpServer::Reply reply;
    // Passed to setRequestLimit as the single deadline for the whole request.
    std::chrono::milliseconds limit;
};
TEMBRISK_NAMED_CASE(EndlessCase)

class EndlessReplyTest : public ::testing::TestWithParam<EndlessCase> {};

TEST_P(EndlessReplyTest, EndsWithoutAnUpdate) {
    RawHttpServer raw;
    raw.On("/web/update.xml", GetParam().reply);
    raw.Start();
    // Here the loopback server only supplies the hooks; the version check goes to `raw`.
    SelfUpdateRun run("", kInstaller, QByteArray());
    run.update->setRequestLimit(GetParam().limit);
    std::optional<SelfUpdate::Outcome> outcome;
    QObject::connect(run.update.get(), &SelfUpdate::finished,
                     [&outcome](SelfUpdate::Outcome o) { outcome = o; });
    run.update->checkForUpdate(raw.Url(QStringLiteral("web/")));
    // The 10 s wait is below the two-minute limit of the Flood cases, so only the size bound can
    // end those in time.
    EXPECT_TRUE(runEventsUntil([&outcome] { return outcome.has_value(); }, 10000));
    EXPECT_EQ(outcome, SelfUpdate::Outcome::NoUpdate);
    EXPECT_TRUE(run.seen.notices.isEmpty());
}

// Claims a Content-Length of 999999999, then starts like a valid reply, so waiting for the end
// would never finish.
const std::string kEndlessHead = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: "
                                 "999999999\r\n\r\nRevision=1.0.1#UpdateSteup=setup.bin#";

// 4 << 20 is 4194304 bytes. In FloodChunked, the chunk size 400000 in hex is that same 4194304, so
// each flood is a complete-looking body far above a version reply.
INSTANTIATE_TEST_SUITE_P(
    Replies, EndlessReplyTest,
    ::testing::Values(
        // A byte every 50 ms: the reply is never quiet long enough for a timer between bytes.
        EndlessCase{"Trickle",
                    {kEndlessHead, std::chrono::milliseconds(50), "x", false, true},
                    std::chrono::milliseconds(500)},
        // Far more than a version reply, then silence: the bound, long before the deadline.
        EndlessCase{"Flood",
                    {kEndlessHead + std::string(4 << 20, 'x'), {}, {}, true, false},
                    std::chrono::minutes(2)},
        EndlessCase{
            "FloodNoLength",
            {"HTTP/1.1 200 OK\r\n\r\nRevision=1.0.1#" + std::string(4 << 20, 'x'), {}, {}, true, false},
            std::chrono::minutes(2)},
        EndlessCase{
            "FloodChunked",
            {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n400000\r\n" + std::string(4 << 20, 'x'),
             {},
             {},
             true,
             false},
            std::chrono::minutes(2)}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the version page may be requested when the reply names the running version.
TEST(SelfUpdateTest, SameVersionDownloadsNothing) {
    SelfUpdateRun run("Revision=1.0.0#UpdateSteup=setup.bin#", kInstaller, QByteArray());
    EXPECT_EQ(run.run(run.server.Url(QStringLiteral("web/"))), SelfUpdate::Outcome::NoUpdate);
    EXPECT_TRUE(run.seen.notices.isEmpty());
    for (const auto& request : run.server.Requests()) {
        EXPECT_EQ(request.path, "/web/update.xml");
    }
}

TEST(SelfUpdateTest, NoServerAddressAsksNothing) {
    SelfUpdateRun run("Revision=1.0.1#UpdateSteup=setup.bin#", kInstaller, QByteArray());
    // With an empty address, no request is made, so no finished signal is waited for.
    run.update->checkForUpdate(QString());
    EXPECT_TRUE(run.server.Requests().empty());
    EXPECT_TRUE(run.seen.notices.isEmpty());
}

TEST(SelfUpdateTest, NoReplyIsNoUpdate) {
    SelfUpdateRun run("", kInstaller, QByteArray());
    const QString gone = run.server.Url(QStringLiteral("web/"));
    // The URL is taken before stopping, so the request goes to a port nothing answers. That must
    // end silently as NoUpdate.
    run.server.Stop();
    EXPECT_EQ(run.run(gone), SelfUpdate::Outcome::NoUpdate);
    EXPECT_TRUE(run.seen.notices.isEmpty());
}

TEST(SelfUpdateTest, InstallerIsStartedDetachedAsAProgram) {
    TempFolder folder;
    const QString marker = folder.File(QStringLiteral("ran"));
    // The script writes its first two arguments next to itself. If the second argument reached a
    // shell, its space and semicolon would split it or run a command.
    const QString script = folder.write(QStringLiteral("installer"),
                                        "#!/bin/sh\nprintf '%s %s' \"$1\" \"$2\" > \"$(dirname \"$0\")/ran\"\n");
    ASSERT_TRUE(SelfUpdate::launchDetached(script, {QStringLiteral("--box-folder"), QStringLiteral("a b; rm -rf x")}));
    // Waits up to 100 × 50 ms = 5 s for the marker. The extra 50 ms afterwards lets printf finish
    // writing the file.
    for (int i = 0; i < 100 && !QFile::exists(marker); ++i) {
        QThread::msleep(50);
    }
    QThread::msleep(50);
    EXPECT_EQ(folder.read(QStringLiteral("ran")), QByteArray("--box-folder a b; rm -rf x"));
}

} // namespace
