#include "update/SelfUpdate.h"

#include "update/ProgramVersion.h"
#include "update/UpdateSignature.h"
#include "net/Downloader.h"
#include "platform/MessageBoxes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QTime>

#include <cstdlib>

namespace {

// A version reply or a signature file is a few dozen bytes; anything far larger is not one.
constexpr qint64 kMaxReplyBytes = 64 * 1024;
constexpr qint64 kMaxSignatureBytes = 4 * 1024;

QByteArray readBounded(QNetworkReply* reply, qint64 limit) {
    if (reply->error() != QNetworkReply::NoError) {
        return {};
    }
    const QByteArray body = reply->read(limit + 1);
    return body.size() > limit ? QByteArray() : body;
}

} // namespace

const QString SelfUpdate::kProgressText = QStringLiteral("发现新版本，正在更新到最新版。。。");
const QString SelfUpdate::kRestartText = QStringLiteral("软件需要更新，请等待更新完成后重新启动！");
const QString SelfUpdate::kFailedText = QStringLiteral("新版本下载失败，请稍后重新启动再试。");
const QString SelfUpdate::kUnverifiedText = QStringLiteral("新版本无法验证，已放弃本次更新。");
const QString SelfUpdate::kLaunchFailedText = QStringLiteral("新版本的安装程序无法启动。");

SelfUpdate::SelfUpdate(Downloader& downloader, MessageBoxes& messages, QString programFolder,
                       QByteArray publicKey, Hooks hooks, QObject* parent)
    : QObject(parent), downloader_(downloader), messages_(messages), programFolder_(std::move(programFolder)),
      publicKey_(std::move(publicKey)), hooks_(std::move(hooks)), version_(::programVersion()) {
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

QString SelfUpdate::updateFolder() const {
    return programFolder_ + QStringLiteral("/update");
}

QStringList SelfUpdate::installerArguments(const QString& programFolder, qint64 processId) {
    return {QStringLiteral("--box-folder"), programFolder, QStringLiteral("--wait-pid"),
            QString::number(processId)};
}

bool SelfUpdate::launchDetached(const QString& program, const QStringList& arguments) {
    QFile file(program);
    if (!file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ReadOwner)) {
        return false;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(QFileInfo(program).absolutePath());
    return process.startDetached();
}

QNetworkReply* SelfUpdate::get(const QString& address) {
    QNetworkRequest request{QUrl(address)};
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(int(requestLimit_.count()));
    return network_.get(request);
}

void SelfUpdate::checkForUpdate(const QString& serverUrl) {
    if (started_ || serverUrl.isEmpty()) {
        return;
    }
    started_ = true;
    const QUrl url(UpdateCheck::requestUrl(serverUrl, QTime::currentTime()));
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) {
        end(Outcome::NoUpdate);
        return;
    }
    QNetworkReply* reply = get(url.toString());
    connect(reply, &QNetworkReply::finished, this, [this, reply, serverUrl] {
        reply->deleteLater();
        const QString text = QString::fromUtf8(readBounded(reply, kMaxReplyBytes));
        const auto offer = UpdateCheck::parseReply(text, version_, serverUrl);
        if (!offer) {
            end(Outcome::NoUpdate);
            return;
        }
        startDownload(*offer);
    });
}

void SelfUpdate::startDownload(const UpdateCheck::Offer& offer) {
    installerUrl_ = offer.installerUrl;
    const QString scheme = QUrl(installerUrl_).scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        end(Outcome::NoUpdate); // only web addresses are fetched, never a local or other file
        return;
    }
    hooks_.showNotice(kProgressText);
    if (!QDir().mkpath(updateFolder())) {
        reject(Outcome::DownloadFailed, kFailedText);
        return;
    }
    if (!downloader_.start(installerUrl_, updateFolder())) {
        reject(Outcome::DownloadFailed, kFailedText);
        return;
    }
    downloading_ = true;
}

void SelfUpdate::onProgress(double fraction) {
    hooks_.showNotice(kProgressText + QString::number(int(float(fraction) * 100)) + QLatin1Char('%'));
}

void SelfUpdate::onDownloadFinished(const DownloadResult& result) {
    downloading_ = false;
    if (!result.ok() || !QFile::exists(result.file)) {
        // A part file never stays; an earlier installer of the same name goes too.
        installerPath_ = downloader_.saveFileName();
        reject(Outcome::DownloadFailed, kFailedText);
        return;
    }
    installerPath_ = result.file;
    QNetworkReply* reply = get(installerUrl_ + QStringLiteral(".sig"));
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        onSignatureReply(reply);
    });
}

void SelfUpdate::onSignatureReply(QNetworkReply* reply) {
    const QByteArray signature = readBounded(reply, kMaxSignatureBytes);
    QFile file(installerPath_);
    QString error;
    if (!file.open(QIODevice::ReadOnly) ||
        !UpdateSignature::verify(file.readAll(), signature, publicKey_, &error)) {
        file.close();
        reject(Outcome::NotVerified, kUnverifiedText);
        return;
    }
    file.close();
    messages_.show(kRestartText, title_, MessageBoxes::Icon::None, MessageBoxes::Buttons::Ok);
    const QStringList arguments = installerArguments(programFolder_, QCoreApplication::applicationPid());
    if (!hooks_.launch(installerPath_, arguments)) {
        reject(Outcome::LaunchFailed, kLaunchFailedText);
        return;
    }
    end(Outcome::Launched);
    hooks_.quit();
}

void SelfUpdate::reject(Outcome outcome, const QString& notice) {
    if (!installerPath_.isEmpty()) {
        QFile::remove(installerPath_);
    }
    hooks_.showNotice(notice);
    end(outcome);
}

void SelfUpdate::end(Outcome outcome) {
    if (ended_) {
        return;
    }
    ended_ = true;
    emit finished(outcome);
}
