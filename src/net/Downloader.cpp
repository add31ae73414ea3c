/*
 * Runs one transfer at a time. start() checks the address and the file name, then startTransfer
 * issues a GET whose reply signals drive onMetaData, onReadyRead and onFinished. The body streams
 * through writeAvailable into a part file that complete() flushes, syncs and renames onto the
 * target. Every way out goes through end(), which bumps serial_, drops the reply and part file,
 * clears busy_ and emits finished. serial_ and the comparison of each reply with reply_ make late
 * reports of an ended transfer do nothing, and the stall timer restarts on each sign of life.
 */
#include "net/Downloader.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// The reply keeps at most this much unread, so a large body streams to disk with flat memory.
constexpr qint64 kReadBufferBytes = 256 * 1024;
// Each read from the reply takes at most 64 KiB, so one progress step covers at most that much.
constexpr qint64 kChunkBytes = 64 * 1024;

int httpStatusOf(QNetworkReply* reply) {
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

bool statusAccepted(QNetworkReply* reply) {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        return false; // only http and https are ever asked, and their answers carry a status
    }
    const int code = status.toInt();
    // Only 2xx counts: a 3xx without a location, such as 304, is not accepted and ends as
    // HttpError.
    return code >= 200 && code < 300;
}

bool isWebScheme(const QString& scheme) {
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

Downloader::Downloader(QObject* parent, std::chrono::milliseconds stallLimit)
    : QObject(parent), stallLimit_(stallLimit) {
    // Registering lets DownloadResult travel through queued signal connections.
    qRegisterMetaType<DownloadResult>();
    stallTimer_.setSingleShot(true);
    connect(&stallTimer_, &QTimer::timeout, this, &Downloader::onStalled);
}

Downloader::~Downloader() {
    if (busy_) {
        // The reply is aborted with its signals cut off and the part file removed; no finished()
        // is emitted from here.
        dropReply();
        part_.reset();
    }
}

void Downloader::setNetworkAccessManager(QNetworkAccessManager* manager) {
    manager_ = manager;
}

QNetworkAccessManager* Downloader::manager() {
    // manager_ is a QPointer, so a manager set from outside and later destroyed reads as null, and
    // the downloader falls back to its own, made once and parented to this.
    if (!manager_) {
        if (!ownManager_) {
            ownManager_ = new QNetworkAccessManager(this);
        }
        manager_ = ownManager_;
    }
    return manager_;
}

// --- starting and stopping ------------------------------------------------------------------------

bool Downloader::start(const QString& url, const QString& folder) {
    // These refusals come before any state changes, so a running transfer is left untouched.
    if (busy_ || url.isEmpty() || folder.isEmpty()) {
        return false;
    }
    busy_ = true;
    // A new serial makes any queued finishLater call of an earlier transfer stale.
    ++serial_;
    received_ = 0;
    expected_ = 0;
    dataBegun_ = false;
    // The target is worked out before the address is checked, so saveFileName() names it even for
    // a refused address.
    target_ = DownloadFileName::from(folder, url);

    // Only the web: an address from a server must never make the download copy a local file or reach
    // anything else the network stack happens to speak.
    const QUrl address(url);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.isRelative() || !isWebScheme(scheme) ||
        !manager()->supportedSchemes().contains(scheme)) {
        // An unparsable address gets the parser's error; any other refused one names its scheme as
        // written, so a relative "b.zip" reads as Protocol "" is unknown.
        const QString message = !address.isValid()
                                    ? QStringLiteral("Invalid URL: %1").arg(address.errorString())
                                    : QStringLiteral("Protocol \"%1\" is unknown").arg(address.scheme());
        finishLater(DownloadResult::Status::RefusedAddress, message);
    } else if (target_.refused()) {
        finishLater(DownloadResult::Status::WriteError, saveError(target_.refusal));
    } else {
        startTransfer(address);
    }
    return true;
}

void Downloader::finishLater(DownloadResult::Status status, const QString& message) {
    const quint64 serial = serial_;
    // A zero-delay timer runs the end from the event loop, never inside start(); the check skips
    // it when cancel() or another start() came first.
    QTimer::singleShot(0, this, [this, serial, status, message] {
        if (busy_ && serial_ == serial) {
            end(status, message);
        }
    });
}

void Downloader::startTransfer(const QUrl& url) {
    QNetworkRequest request(url);
    // Always from the server: no local cache, and no copy a proxy kept either.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    // The bytes saved are the bytes served; it also keeps the announced size comparable.
    request.setRawHeader("Accept-Encoding", "identity");
    // With manual redirects the reply reports the 3xx and its location, which endOnRedirect turns
    // into RefusedAddress.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(0); // the stall timer below is the one limit

    QNetworkReply* reply = manager()->get(request);
    reply->setReadBufferSize(kReadBufferBytes);
    reply_ = reply;
    // A reply that is no longer the current one, or reply_ nulled by dropReply, does not restart
    // the timer.
    const auto touch = [this, reply] {
        if (reply == reply_) {
            stallTimer_.start(stallLimit_);
        }
    };
    connect(reply, &QNetworkReply::socketStartedConnecting, this, touch);
    connect(reply, &QNetworkReply::requestSent, this, touch);
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] { onMetaData(reply); });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { onReadyRead(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
    // Armed before any reply signal, so a host that never connects also ends as Stalled.
    stallTimer_.start(stallLimit_);
}

void Downloader::cancel() {
    if (!busy_) {
        return;
    }
    end(DownloadResult::Status::Cancelled, QStringLiteral("Cancelled"));
}

void Downloader::dropReply() {
    stallTimer_.stop();
    if (QNetworkReply* reply = reply_) {
        reply_ = nullptr;
        // Cutting the signals first keeps what abort() may emit from reaching onFinished;
        // deleteLater because this may run inside one of the reply's own signals.
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
}

// --- transfer reports -----------------------------------------------------------------------------

bool Downloader::endOnRedirect(QNetworkReply* reply) {
    const int status = httpStatusOf(reply);
    const QVariant location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
    // A 3xx without a location is not treated as a redirect here; it ends later as HttpError.
    if (status < 300 || status > 399 || !location.isValid()) {
        return false;
    }
    // The file must come from the address asked for; a redirect could point anywhere.
    const QUrl target = reply->url().resolved(location.toUrl());
    end(DownloadResult::Status::RefusedAddress, QStringLiteral("Redirected to ") + target.toString(), status);
    return true;
}

void Downloader::onMetaData(QNetworkReply* reply) {
    if (reply != reply_) {
        return;
    }
    stallTimer_.start(stallLimit_);
    if (endOnRedirect(reply)) {
        return;
    }
    // A 2xx header opens the part file and checks the announced size before any body arrives;
    // dataBegun_ keeps this to once per transfer.
    if (!dataBegun_ && statusAccepted(reply)) {
        beginData(reply);
    }
}

void Downloader::onReadyRead(QNetworkReply* reply) {
    if (reply != reply_) {
        return;
    }
    stallTimer_.start(stallLimit_);
    if (!statusAccepted(reply)) {
        // Reading discards the error body so the 256 KiB buffer never fills and holds the reply
        // back; the error itself is reported in onFinished.
        reply->readAll(); // an error page is not the file
        return;
    }
    // beginData may already have ended the transfer (TooLarge or WriteError), after which nothing
    // may be written.
    if (!dataBegun_ && !beginData(reply)) {
        return;
    }
    writeAvailable(reply);
}

void Downloader::onStalled() {
    if (!busy_ || !reply_) {
        return;
    }
    // Example: 30000 ms reads as "30 seconds", 1500 ms as "1.5 seconds".
    const double seconds = double(stallLimit_.count()) / 1000.0;
    end(DownloadResult::Status::Stalled, QStringLiteral("No data received for %1 seconds").arg(seconds));
}

bool Downloader::beginData(QNetworkReply* reply) {
    dataBegun_ = true;
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // A missing or negative length counts as 0, unknown; the cap is then enforced per chunk in
    // writeAvailable.
    expected_ = length.isValid() ? std::max<qint64>(length.toLongLong(), 0) : 0;
    if (maxBytes_ > 0 && expected_ > maxBytes_) {
        end(DownloadResult::Status::TooLarge,
            QStringLiteral("The file announces %1 bytes, more than the %2 allowed")
                .arg(expected_)
                .arg(maxBytes_));
        return false;
    }

    // The part file lives next to the target so the final rename stays on one file system.
    const QString folder = QFileInfo(target_.path).absolutePath();
    // QTemporaryFile fills the XXXXXX itself; the leading dot hides the file. target_.path is set
    // here, as start() sent refused names elsewhere.
    part_ = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/.bkdl-XXXXXX.part"));
    if (!part_->open()) {
        end(DownloadResult::Status::WriteError, saveError(part_->errorString()));
        return false;
    }
    return true;
}

bool Downloader::writeAvailable(QNetworkReply* reply) {
    const qint64 before = received_;
    while (reply->bytesAvailable() > 0) {
        const QByteArray chunk = reply->read(kChunkBytes);
        if (chunk.isEmpty()) {
            break;
        }
        // The chunk that would cross the cap is not written, but counted, so bytes shows what
        // arrived. Example: cap 100000, 65536 received, next chunk 65536: 131072 is over the cap,
        // TooLarge with bytes 131072.
        if (maxBytes_ > 0 && received_ + chunk.size() > maxBytes_) {
            received_ += chunk.size();
            end(DownloadResult::Status::TooLarge,
                QStringLiteral("The file is larger than the %1 bytes allowed").arg(maxBytes_));
            return false;
        }
        if (part_->write(chunk) != chunk.size()) {
            end(DownloadResult::Status::WriteError, saveError(part_->errorString()));
            return false;
        }
        received_ += chunk.size();
    }
    // No progress is reported when nothing was read.
    if (received_ == before) {
        return true;
    }
    // A progressed handler may cancel, start anew or delete this downloader; the pointer, serial
    // and reply checks tell the caller whether to go on.
    QPointer<Downloader> self(this);
    const quint64 serial = serial_;
    emit progressed(received_, expected_);
    return self && serial_ == serial && reply == reply_;
}

void Downloader::onFinished(QNetworkReply* reply) {
    if (reply != reply_) {
        return;
    }
    // Stopped first so the timer cannot end the transfer while the last data is handled.
    stallTimer_.stop();
    if (endOnRedirect(reply)) {
        return;
    }
    const QNetworkReply::NetworkError error = reply->error();
    const bool accepted = error == QNetworkReply::NoError && statusAccepted(reply);
    if (accepted) {
        // A 2xx reply may finish before any data report; the part file is opened here and the rest
        // of the body drained.
        if (!dataBegun_ && !beginData(reply)) {
            return;
        }
        if (!writeAvailable(reply)) {
            return;
        }
    }
    const int status = httpStatusOf(reply);
    if (!accepted) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        const QString message =
            error != QNetworkReply::NoError
                ? reply->errorString()
                : QStringLiteral("Server replied: %1 %2").arg(status).arg(reason).trimmed();
        end(DownloadResult::Status::HttpError, message, status);
        return;
    }
    // An unknown length (0) skips this check, and a body longer than announced is not checked
    // here.
    if (expected_ > 0 && received_ < expected_) {
        // The transport takes a close before the announced length for the end of the body; the file
        // would be a truncated one.
        end(DownloadResult::Status::HttpError,
            QStringLiteral("Connection closed after %1 of %2 bytes").arg(received_).arg(expected_), status);
        return;
    }
    // The part file opened for the empty body is removed by end().
    if (received_ == 0) {
        end(DownloadResult::Status::Empty, QStringLiteral("The server sent no data"), status);
        return;
    }
    complete(status);
}

void Downloader::complete(int httpStatus) {
    QString failure;
    // No part file means no body was ever begun.
    if (!part_ || !part_->flush()) {
        failure = part_ ? part_->errorString() : QStringLiteral("No data was saved");
    } else if (::fsync(part_->handle()) != 0) {
        failure = QString::fromLocal8Bit(std::strerror(errno));
    } else {
        // Gives the saved file owner read-write and read for group and others, whatever the
        // temporary file was made with.
        part_->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                              QFileDevice::ReadOther);
        part_->close();
        // rename(2) replaces the earlier file in one step: readers see the old file or the new one.
        if (std::rename(QFile::encodeName(part_->fileName()).constData(),
                        QFile::encodeName(target_.path).constData()) != 0) {
            failure = QString::fromLocal8Bit(std::strerror(errno));
        } else {
            // The file now carries the target name, so destroying the object must not try to
            // remove it.
            part_->setAutoRemove(false);
            part_.reset();
        }
    }
    if (!failure.isEmpty()) {
        end(DownloadResult::Status::WriteError, saveError(failure));
        return;
    }
    end(DownloadResult::Status::Ok, QString(), httpStatus);
}

void Downloader::end(DownloadResult::Status status, const QString& message, int httpStatus) {
    ++serial_; // late reports of the ended transfer are ignored
    dropReply();
    part_.reset(); // a part file left removes itself
    busy_ = false;
    DownloadResult result;
    result.status = status;
    result.message = message;
    // bytes is filled for every status, not only Ok.
    result.bytes = received_;
    result.httpStatus = httpStatus;
    if (status == DownloadResult::Status::Ok) {
        result.file = target_.path;
    }
    emit finished(result);
}

QString Downloader::saveError(const QString& reason) const {
    // Example: "No space left on device [/saves/b.zip]".
    return reason + QStringLiteral(" [") + target_.shownPath() + QStringLiteral("]");
}
