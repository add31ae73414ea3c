#include "update/SelfUpdate.h"
#include "update/UpdateSignature.h"
#include "net/Downloader.h"
#include "platform/MessageBoxes.h"
#include "support/LoopbackServer.h"
#include "support/NamedCase.h"
#include "support/TempFolder.h"
#include "support/RunEventsUntil.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QByteArray demoSecretKey() {
    QFile f(QStringLiteral(TEMBRISK_SOURCE_DIR "/content/keys/demo-update.key"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll().trimmed();
}

const QByteArray kInstaller = QByteArray("#!/bin/sh\necho demo installer\n") + QByteArray(20000, 'x');

QByteArray signatureOf(const QByteArray& bytes, const QByteArray& secretKey) {
    return UpdateSignature::sign(bytes, secretKey, nullptr).value_or(QByteArray());
}

// What the server offers at "setup.bin" and "setup.bin.sig"; a null signature is a 404.
struct InstallerCase {
    const char* name;
    std::function<QByteArray()> served;
    std::function<QByteArray()> signature;
    int installerStatus;
    SelfUpdate::Outcome outcome;
};
TEMBRISK_NAMED_CASE(InstallerCase)

struct Recorded {
    QStringList notices;
    QStringList launched; // program, then its arguments
    int quits = 0;
};

class SelfUpdateRun {
  public:
    SelfUpdateRun(const QByteArray& reply, const QByteArray& served, const QByteArray& signature,
                  int installerStatus = 200) {
        server.Http().Get("/web/update.xml", [reply](const httplib::Request&, httplib::Response& res) {
            res.set_content(reply.toStdString(), "text/plain");
        });
        server.Http().Get("/web/setup.bin", [served, installerStatus](const httplib::Request&, httplib::Response& res) {
            res.status = installerStatus;
            res.set_content(served.toStdString(), "application/octet-stream");
        });
        server.Http().Get("/web/setup.bin.sig", [signature](const httplib::Request&, httplib::Response& res) {
            if (signature.isNull()) {
                res.status = 404;
                return;
            }
            res.set_content(signature.toStdString(), "text/plain");
        });
        server.Start();
        SelfUpdate::Hooks hooks;
        hooks.showNotice = [this](const QString& text) { seen.notices.append(text); };
        hooks.launch = [this](const QString& program, const QStringList& arguments) {
            QFile f(program);
            launchedBytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            seen.launched = QStringList{program} + arguments;
            return true;
        };
        hooks.quit = [this] { ++seen.quits; };
        update = std::make_unique<SelfUpdate>(downloader, messages, folder.path(),
                                              QByteArray(TEMBRISK_DEFAULT_UPDATE_PUBLIC_KEY), hooks);
        update->setProgramVersion(QStringLiteral("1.0.0"));
    }

    SelfUpdate::Outcome run(const QString& serverUrl) {
        std::optional<SelfUpdate::Outcome> outcome;
        QObject::connect(update.get(), &SelfUpdate::finished, [&outcome](SelfUpdate::Outcome o) { outcome = o; });
        update->checkForUpdate(serverUrl);
        EXPECT_TRUE(runEventsUntil([&outcome] { return outcome.has_value(); }, 15000));
        return outcome.value_or(SelfUpdate::Outcome::NoUpdate);
    }

    QStringList leftInUpdateFolder() const {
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
    SelfUpdateRun run("Revision=1.0.1#UpdateSteup=setup.bin#", c.served(), c.signature(), c.installerStatus);
    const auto outcome = run.run(run.server.Url(QStringLiteral("web/")));
    EXPECT_EQ(outcome, c.outcome);
    if (c.outcome == SelfUpdate::Outcome::Launched) {
        ASSERT_EQ(run.messages.shown.size(), 1U);
        EXPECT_EQ(run.messages.shown[0].text, SelfUpdate::kRestartText);
        ASSERT_GE(run.seen.launched.size(), 5);
        EXPECT_EQ(run.seen.launched[0], run.update->updateFolder() + QStringLiteral("/setup.bin"));
        EXPECT_EQ(run.seen.launched.mid(1, 2), (QStringList{QStringLiteral("--box-folder"), run.folder.path()}));
        EXPECT_EQ(run.launchedBytes, kInstaller);
        EXPECT_EQ(run.seen.quits, 1);
        EXPECT_EQ(run.seen.notices.last(), SelfUpdate::kProgressText + QStringLiteral("100%"));
        return;
    }
    EXPECT_TRUE(run.messages.shown.empty());
    EXPECT_TRUE(run.seen.launched.isEmpty());
    EXPECT_EQ(run.seen.quits, 0);
    EXPECT_EQ(run.leftInUpdateFolder(), QStringList());
    ASSERT_FALSE(run.seen.notices.isEmpty());
    EXPECT_EQ(run.seen.notices.last(), c.outcome == SelfUpdate::Outcome::DownloadFailed
                                           ? SelfUpdate::kFailedText
                                           : SelfUpdate::kUnverifiedText);
}

QByteArray flipped(QByteArray bytes) {
    bytes[100] = char(bytes[100] ^ 0x01);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Installers, InstallerTest,
    ::testing::Values(
        InstallerCase{"Signed", [] { return kInstaller; }, [] { return signatureOf(kInstaller, demoSecretKey()); },
                      200, SelfUpdate::Outcome::Launched},
        InstallerCase{"Tampered", [] { return flipped(kInstaller); },
                      [] { return signatureOf(kInstaller, demoSecretKey()); }, 200, SelfUpdate::Outcome::NotVerified},
        InstallerCase{"TruncatedInstaller", [] { return kInstaller.left(kInstaller.size() / 2); },
                      [] { return signatureOf(kInstaller, demoSecretKey()); }, 200, SelfUpdate::Outcome::NotVerified},
        InstallerCase{"WrongKey", [] { return kInstaller; },
                      [] { return signatureOf(kInstaller, UpdateSignature::generateKeyPair()->secretKeyBase64); },
                      200, SelfUpdate::Outcome::NotVerified},
        InstallerCase{"Unsigned", [] { return kInstaller; }, [] { return QByteArray(); }, 200,
                      SelfUpdate::Outcome::NotVerified},
        InstallerCase{"EmptySignature", [] { return kInstaller; }, [] { return QByteArray(""); }, 200,
                      SelfUpdate::Outcome::NotVerified},
        InstallerCase{"GarbageSignature", [] { return kInstaller; }, [] { return QByteArray("not a signature!\n"); },
                      200, SelfUpdate::Outcome::NotVerified},
        InstallerCase{"TruncatedSignature", [] { return kInstaller; },
                      [] { return signatureOf(kInstaller, demoSecretKey()).left(40); }, 200,
                      SelfUpdate::Outcome::NotVerified},
        InstallerCase{"FailedDownload", [] { return QByteArray("server error"); },
                      [] { return signatureOf(kInstaller, demoSecretKey()); }, 500,
                      SelfUpdate::Outcome::DownloadFailed}));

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
    run.update->checkForUpdate(QString());
    EXPECT_TRUE(run.server.Requests().empty());
    EXPECT_TRUE(run.seen.notices.isEmpty());
}

TEST(SelfUpdateTest, NoReplyIsNoUpdate) {
    SelfUpdateRun run("", kInstaller, QByteArray());
    const QString gone = run.server.Url(QStringLiteral("web/"));
    run.server.Stop();
    EXPECT_EQ(run.run(gone), SelfUpdate::Outcome::NoUpdate);
    EXPECT_TRUE(run.seen.notices.isEmpty());
}

TEST(SelfUpdateTest, InstallerIsStartedDetachedAsAProgram) {
    TempFolder folder;
    const QString marker = folder.File(QStringLiteral("ran"));
    const QString script = folder.write(QStringLiteral("installer"),
                                        "#!/bin/sh\nprintf '%s %s' \"$1\" \"$2\" > \"$(dirname \"$0\")/ran\"\n");
    ASSERT_TRUE(SelfUpdate::launchDetached(script, {QStringLiteral("--box-folder"), QStringLiteral("a b; rm -rf x")}));
    for (int i = 0; i < 100 && !QFile::exists(marker); ++i) {
        QThread::msleep(50);
    }
    QThread::msleep(50);
    EXPECT_EQ(folder.read(QStringLiteral("ran")), QByteArray("--box-folder a b; rm -rf x"));
}

} // namespace
