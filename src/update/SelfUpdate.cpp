/*
 * Runs the self-update as a chain of callbacks on the owning thread. checkForUpdate fetches the
 * version reply, fetchStatement fetches the release statement, and onStatement checks it and
 * starts the download. onDownloadFinished hands the file to a worker thread for hashing, and
 * onInstallerDigest launches the installer and quits. Every refusal goes through reject, which
 * deletes any saved installer, shows a notice and calls end, and end emits finished at most once.
 * Downloader signals are acted on only while downloading_ is set.
 */
#include "update/SelfUpdate.h"

#include "update/ProgramVersion.h"
#include "net/Downloader.h"
#include "platform/MessageBoxes.h"
#include "platform/NetworkTextRequest.h"
#include "platform/Readiness.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QDebug>
#include <QProcess>
#include <QThread>
#include <QTime>

#include <memory>

#include <cstdlib>

namespace {

// A version reply is a few dozen bytes; anything far larger is not one.
constexpr qint64 kMaxReplyBytes = 64 * 1024;

} // namespace

// QT_TRANSLATE_NOOP only marks the source text under the SelfUpdate context; the translation is
// looked up with tr where the text is used.
const QString SelfUpdate::kProgressText =
    QStringLiteral(QT_TRANSLATE_NOOP("SelfUpdate", "发现新版本，正在更新到最新版。。。"));
const QString SelfUpdate::kRestartText =
    QStringLiteral(QT_TRANSLATE_NOOP("SelfUpdate", "软件需要更新，请等待更新完成后重新启动！"));
const QString SelfUpdate::kFailedText =
    QStringLiteral(QT_TRANSLATE_NOOP("SelfUpdate", "新版本下载失败，请稍后重新启动再试。"));
const QString SelfUpdate::kUnverifiedText =
    QStringLiteral(QT_TRANSLATE_NOOP("SelfUpdate", "新版本无法验证，已放弃本次更新。"));
const QString SelfUpdate::kLaunchFailedText =
    QStringLiteral(QT_TRANSLATE_NOOP("SelfUpdate", "新版本的安装程序无法启动。"));

// Both versions are substituted into the translated text.
QString SelfUpdate::notNewerText(const QString& offered, const QString& running) {
    return tr("提供的版本 %1 并不比当前版本 %2 新，已放弃本次更新。").arg(offered, running);
}

// version_ starts from programVersion and can be replaced through setProgramVersion before
// checkForUpdate runs.
SelfUpdate::SelfUpdate(Downloader& downloader, MessageBoxes& messages, QString programFolder,
                       QByteArray publicKey, Hooks hooks, QObject* parent)
    : QObject(parent), downloader_(downloader), messages_(messages), programFolder_(std::move(programFolder)),
      publicKey_(std::move(publicKey)), hooks_(std::move(hooks)), version_(::programVersion()) {
    // Each missing hook gets a default, so later calls never need to test for an empty function.
    if (!hooks_.showNotice) {
        hooks_.showNotice = [](const QString&) {};
    }
    if (!hooks_.launch) {
        hooks_.launch = &SelfUpdate::launchDetached;
    }
    if (!hooks_.quit) {
        // At once, like the program always ended for an update: no unload handlers, no saved state.
        hooks_.quit = [] { std::_Exit(0); };
    }
    // A total of zero or less, such as an unknown length, shows 0%.
    connect(&downloader_, &Downloader::progressed, this, [this](qint64 read, qint64 total) {
        if (downloading_) {
            onProgress(total > 0 ? double(read) / double(total) : 0.0);
        }
    });
    connect(&downloader_, &Downloader::finished, this, [this](const DownloadResult& result) {
        if (downloading_) {
            onDownloadFinished(result);
        }
    });
}

SelfUpdate::~SelfUpdate() {
    // QPointer turns null once the worker is deleted, so only a live worker is waited for.
    if (digestWorker_) {
        digestWorker_->wait(); // reads one file; it cannot outlive the object it reports to
    }
}

QString SelfUpdate::updateFolder() const {
    return programFolder_ + QStringLiteral("/update");
}

QStringList SelfUpdate::installerArguments(const QString& programFolder, qint64 processId) {
    return {QStringLiteral("--box-folder"), programFolder, QStringLiteral("--wait-pid"),
            QString::number(processId)};
}

bool SelfUpdate::launchDetached(const QString& program, const QStringList& arguments) {
    QFile file(program);
    // Returns false without starting anything when the permission change is refused.
    if (!file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ReadOwner)) {
        return false;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // The installer runs from its own folder, the update folder, and not from the program folder.
    process.setWorkingDirectory(QFileInfo(program).absolutePath());
    return process.startDetached();
}

void SelfUpdate::getText(const QString& address, qint64 maxBytes, std::function<void(const QString&)> then) {
    // Parented to this, so a pending request is deleted along with the object; on finish it is
    // released with deleteLater because it is still emitting.
    auto* request = new NetworkTextRequest(requestLimit_, maxBytes, this);
    connect(request, &NetworkTextRequest::finished, this, [request, then](const QString& text) {
        request->deleteLater();
        then(text);
    });
    request->get(QUrl(address));
}

void SelfUpdate::checkForUpdate(const QString& serverUrl) {
    // started_ makes this run once per object, even when an earlier run ended at once.
    if (started_ || serverUrl.isEmpty()) {
        return;
    }
    started_ = true;
    const QUrl url(UpdateCheck::requestUrl(serverUrl, QTime::currentTime()));
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) {
        end(Outcome::NoUpdate);
        return;
    }
    // The reply is parsed against version_, so an equal Revision gives no offer.
    getText(url.toString(), kMaxReplyBytes, [this, serverUrl](const QString& text) {
        const auto offer = UpdateCheck::parseReply(text, version_, serverUrl);
        if (!offer) {
            end(Outcome::NoUpdate);
            return;
        }
        fetchStatement(*offer);
    });
}

void SelfUpdate::fetchStatement(const UpdateCheck::Offer& offer) {
    installerUrl_ = offer.installerUrl;
    const QString scheme = QUrl(installerUrl_).scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        end(Outcome::NoUpdate); // only web addresses are fetched, never a local or other file
        return;
    }
    // The notice bar appears before the statement is fetched; progress later appends a percentage
    // to the same text.
    hooks_.showNotice(tr(qUtf8Printable(kProgressText)));
    getText(installerUrl_ + QStringLiteral(".release"), ReleaseStatement::kMaxBytes,
            [this](const QString& text) { onStatement(text.toUtf8()); });
}

void SelfUpdate::onStatement(const QByteArray& text) {
    QString error;
    // Any text that is not a signed statement, an empty one included, is refused here as
    // NotVerified.
    const auto release = ReleaseStatement::read(text, publicKey_, &error);
    if (!release) {
        qWarning().noquote() << "update: the release statement of" << installerUrl_ << "is refused:" << error;
        reject(Outcome::NotVerified, tr(qUtf8Printable(kUnverifiedText)));
        return;
    }
    // The version is the signed one, not the announced one: an older installer offered again as a
    // newer version is refused here, before anything is downloaded.
    if (!ReleaseStatement::isNewer(release->version, version_)) {
        reject(Outcome::NotNewer, notNewerText(release->version, version_));
        return;
    }
    // The signed size is checked against maxInstallerBytes_, 256 MiB by default, before anything
    // is written.
    if (release->size > maxInstallerBytes_) {
        qWarning().noquote() << "update: the installer has" << release->size << "bytes, more than the"
                             << maxInstallerBytes_ << "allowed";
        reject(Outcome::DownloadFailed, tr(qUtf8Printable(kFailedText)));
        return;
    }
    release_ = *release;
    if (!QDir().mkpath(updateFolder())) {
        reject(Outcome::DownloadFailed, tr(qUtf8Printable(kFailedText)));
        return;
    }
    // Nothing beyond the size the statement names is ever written.
    downloader_.setMaxBytes(std::max<qint64>(release_.size, 1));
    if (!downloader_.start(installerUrl_, updateFolder())) {
        reject(Outcome::DownloadFailed, tr(qUtf8Printable(kFailedText)));
        return;
    }
    // Set only after start succeeds; from here on the progressed and finished handlers act.
    downloading_ = true;
}

void SelfUpdate::onProgress(double fraction) {
    // Example: a fraction of 0.437 gives 43, shown as the progress text followed by "43%".
    hooks_.showNotice(tr(qUtf8Printable(kProgressText)) + QString::number(int(float(fraction) * 100)) +
                      QLatin1Char('%'));
}

void SelfUpdate::onDownloadFinished(const DownloadResult& result) {
    // Cleared first, so any further finished signal is ignored.
    downloading_ = false;
    if (!result.ok() || !QFile::exists(result.file)) {
        // A part file never stays; an earlier installer of the same name goes too.
        installerPath_ = downloader_.saveFileName();
        qWarning().noquote() << "update: the download of" << installerUrl_ << "failed:" << result.message;
        reject(Outcome::DownloadFailed, tr(qUtf8Printable(kFailedText)));
        return;
    }
    installerPath_ = result.file;
    // A byte count other than the signed size refuses the file before it is hashed.
    if (result.bytes != release_.size) {
        reject(Outcome::NotVerified, tr(qUtf8Printable(kUnverifiedText)));
        return;
    }
    // Hashing a large file takes a while: off the window thread, in chunks.
    const QString path = installerPath_;
    // Shared, so the worker writes the result and the finished handler, on this object's thread,
    // reads it after the worker ends.
    auto digest = std::make_shared<std::optional<QByteArray>>();
    QThread* worker =
        QThread::create([path, digest] { *digest = ReleaseStatement::digestOfFile(path, nullptr); });
    // Parented to this and tracked by digestWorker_, so the destructor can wait for it.
    worker->setParent(this);
    digestWorker_ = worker;
    connect(worker, &QThread::finished, this, [this, worker, digest] {
        worker->deleteLater();
        onInstallerDigest(*digest);
    });
    worker->start();
}

void SelfUpdate::onInstallerDigest(const std::optional<QByteArray>& digest) {
    // A failed read yields no digest and is treated like a mismatch.
    if (!digest || *digest != release_.sha256) {
        reject(Outcome::NotVerified, tr(qUtf8Printable(kUnverifiedText)));
        return;
    }
    // The restart message comes before the launch, so it is shown even if the launch then fails.
    messages_.show(tr(qUtf8Printable(kRestartText)), title_, MessageBoxes::Icon::None,
                   MessageBoxes::Buttons::Ok);
    const QStringList arguments = installerArguments(programFolder_, QCoreApplication::applicationPid());
    if (!hooks_.launch(installerPath_, arguments)) {
        reject(Outcome::LaunchFailed, tr(qUtf8Printable(kLaunchFailedText)));
        return;
    }
    // end runs before quit, because the default quit exits at once and nothing after it would run.
    end(Outcome::Launched);
    hooks_.quit();
}

void SelfUpdate::reject(Outcome outcome, const QString& notice) {
    // installerPath_ is empty until a download has finished, so refusals before then delete
    // nothing.
    if (!installerPath_.isEmpty()) {
        QFile::remove(installerPath_);
    }
    hooks_.showNotice(notice);
    end(outcome);
    Readiness::report(QStringLiteral("update refused"));
}

void SelfUpdate::end(Outcome outcome) {
    // A second call, such as one after a reject, emits nothing.
    if (ended_) {
        return;
    }
    ended_ = true;
    emit finished(outcome);
}
