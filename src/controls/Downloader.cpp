/*
 * Runs one HTTP or HTTPS download at a time into a temporary part file beside the target, and
 * renames it over the target only when the body is complete. beginDownload() checks the address
 * and starts a reply, and the reply's signals drive onConnecting, onMetaData, onReadyRead and
 * onFinished. Redirects are followed by hand, and a single-shot stall timer ends a transfer that
 * goes quiet. serial_ grows with every ending and cancel, and each step that emits a signal
 * rechecks it and a QPointer afterwards, because a slot may cancel, restart or delete the control.
 */
#include "controls/Downloader.h"

#include "controls/ControlPropertyBag.h"
#include "platform/RoundHalfEven.h"
#include "platform/MessageBoxes.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <unistd.h>

namespace {

// The reply keeps at most this much unread, so a large body streams to disk with flat memory.
constexpr qint64 kReadBufferBytes = 256 * 1024;
// Each read takes at most this much from the reply.
constexpr qint64 kChunkBytes = 64 * 1024;
constexpr int kMaxRedirects = 50;

// Clamps to the qint32 range: 3 GB gives 2147483647, and a negative value gives 0.
qint32 saturated(qint64 n) {
    if (n > std::numeric_limits<qint32>::max()) {
        return std::numeric_limits<qint32>::max();
    }
    return n < 0 ? 0 : qint32(n);
}

// Only 2xx answers are the file; any other status body is thrown away.
bool statusAccepted(QNetworkReply* reply) {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        // Between a followed redirect and the next answer an HTTP reply has no status yet; other
        // schemes (a file: address) never have one.
        const QString scheme = reply->url().scheme();
        return scheme != QLatin1String("http") && scheme != QLatin1String("https");
    }
    const int code = status.toInt();
    return code >= 200 && code < 300;
}

} // namespace

// Single-shot, restarted by every report, so it fires only after stallLimit passes with nothing
// heard.
Downloader::Downloader(QObject* parent, std::chrono::milliseconds stallLimit)
    : QObject(parent), stallLimit_(stallLimit) {
    stallTimer_.setSingleShot(true);
    connect(&stallTimer_, &QTimer::timeout, this, &Downloader::onStalled);
}

// Aborts a running transfer and drops the part file, so destruction leaves no temporary file.
Downloader::~Downloader() {
    if (busy_) {
        dropReply();
        discardPart();
    }
}

void Downloader::setNetworkAccessManager(QNetworkAccessManager* manager) {
    manager_ = manager;
}

// When no manager was set, or it was set to null, one owned by the control is created lazily and
// reused.
QNetworkAccessManager* Downloader::manager() {
    if (!manager_) {
        if (!ownManager_) {
            ownManager_ = new QNetworkAccessManager(this);
        }
        manager_ = ownManager_;
    }
    return manager_;
}

// --- properties -----------------------------------------------------------------------------------

void Downloader::setBackColor(quint32 color) {
    // Appearance setters record the value, announce the change, then repaint.
    backColor_ = color;
    emit propertyChanged(QStringLiteral("BackColor"));
    refresh();
}

void Downloader::setForeColor(quint32 color) {
    foreColor_ = color;
    emit propertyChanged(QStringLiteral("ForeColor"));
    refresh();
}

void Downloader::setEnabled(bool enabled) {
    enabled_ = enabled;
    emit propertyChanged(QStringLiteral("Enabled"));
    refresh();
}

void Downloader::setTextFont(const QFont& font) {
    font_ = font;
    emit propertyChanged(QStringLiteral("Font"));
    refresh();
}

void Downloader::setBorderStyle(qint16 style) {
    borderStyle_ = style;
    emit propertyChanged(QStringLiteral("BorderStyle"));
    refresh();
}

void Downloader::setFileURL(const QString& url) {
    // The target is derived before the change is announced, so listeners read the new file name.
    fileUrl_ = url;
    recompute();
    emit propertyChanged(QStringLiteral("FileURL"));
}

void Downloader::setSaveFilePath(const QString& folder) {
    saveFilePath_ = folder;
    recompute();
    emit propertyChanged(QStringLiteral("SaveFilePath"));
}

void Downloader::setFailOnRedirect(bool fail) {
    failOnRedirect_ = fail;
    emit propertyChanged(QStringLiteral("FailOnRedirect"));
}

void Downloader::setRenameOnRedirect(bool rename) {
    renameOnRedirect_ = rename;
    emit propertyChanged(QStringLiteral("RenameOnRedirect"));
}

void Downloader::setShowProgress(bool show) {
    showProgress_ = show;
    emit propertyChanged(QStringLiteral("ShowProgress"));
    refresh();
}

void Downloader::recompute() {
    target_ = DownloadFileName::from(saveFilePath_, fileUrl_);
}

// Resets to the same defaults that writeProperties() omits, and clears any finished download's
// figures.
void Downloader::initProperties(const QFont& containerFont) {
    containerFont_ = containerFont;
    font_ = containerFont;
    fileUrl_.clear();
    saveFilePath_.clear();
    target_ = DownloadFileName();
    failOnRedirect_ = true;
    renameOnRedirect_ = true;
    showProgress_ = true;
    resetDownloadState();
}

void Downloader::readProperties(const ControlPropertyBag& bag, const QFont& containerFont) {
    // Missing keys read back as the defaults that writeProperties() skips, so a save-then-load
    // round trip keeps every value.
    backColor_ = bag.readProperty(QStringLiteral("BackColor"), kDefaultBackColor).toUInt();
    foreColor_ = bag.readProperty(QStringLiteral("ForeColor"), kDefaultForeColor).toUInt();
    enabled_ = bag.readProperty(QStringLiteral("Enabled"), true).toBool();
    containerFont_ = containerFont;
    font_ = bag.readProperty(QStringLiteral("Font"), containerFont).value<QFont>();
    borderStyle_ = qint16(bag.readProperty(QStringLiteral("BorderStyle"), 1).toInt());
    fileUrl_ = bag.readProperty(QStringLiteral("FileURL"), QString()).toString();
    saveFilePath_ = bag.readProperty(QStringLiteral("SaveFilePath"), QString()).toString();
    failOnRedirect_ = bag.readProperty(QStringLiteral("FailOnRedirect"), true).toBool();
    renameOnRedirect_ = bag.readProperty(QStringLiteral("RenameOnRedirect"), true).toBool();
    showProgress_ = bag.readProperty(QStringLiteral("ShowProgress"), true).toBool();
    refresh();
}

void Downloader::writeProperties(ControlPropertyBag& bag) const {
    bag.writeProperty(QStringLiteral("BackColor"), backColor_, kDefaultBackColor);
    bag.writeProperty(QStringLiteral("ForeColor"), foreColor_, kDefaultForeColor);
    bag.writeProperty(QStringLiteral("Enabled"), enabled_, true);
    // The font is saved only when it differs from the container's font.
    bag.writeProperty(QStringLiteral("Font"), font_, containerFont_);
    bag.writeProperty(QStringLiteral("BorderStyle"), qint32(borderStyle_), 1);
    bag.writeProperty(QStringLiteral("FileURL"), fileUrl_, QString());
    bag.writeProperty(QStringLiteral("SaveFilePath"), saveFilePath_, QString());
    bag.writeProperty(QStringLiteral("FailOnRedirect"), failOnRedirect_, true);
    bag.writeProperty(QStringLiteral("RenameOnRedirect"), renameOnRedirect_, true);
    bag.writeProperty(QStringLiteral("ShowProgress"), showProgress_, true);
}

QRect Downloader::progressRect(const QSize& size) const {
    // The negated comparison also catches a NaN fraction, which gives no bar.
    if (!showProgress_ || !(fraction_ > 0.0F)) {
        return {};
    }
    // Half-even rounding: 0.5 of 101 pixels is 50.5, which becomes 50.
    const double width = roundHalfEven(double(fraction_) * size.width());
    return QRect(0, 0, int(std::min(width, double(std::numeric_limits<int>::max()))), size.height());
}

// --- starting and stopping ------------------------------------------------------------------------

void Downloader::resetDownloadState() {
    // Clears every figure of a previous download; busy_ and serial_ are kept.
    fileSize_ = 0;
    bytesRead_ = 0;
    received_ = 0;
    expected_ = 0;
    connectionAddress_.clear();
    cacheFile_.clear();
    redirectFile_.clear();
    mimeType_.clear();
    succeeded_ = false;
    connected_ = false;
    dataBegun_ = false;
    redirects_ = 0;
}

bool Downloader::beginDownload() {
    // Returns false without any signal when a download is running or a property is empty.
    if (busy_ || saveFilePath_.isEmpty() || fileUrl_.isEmpty()) {
        return false;
    }

    // Only the web: an address from a server must never make the download copy a local file or
    // reach anything else the network stack happens to speak.
    const QUrl url(fileUrl_);
    const QString scheme = url.scheme().toLower();
    const bool webAddress = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    if (!url.isValid() || url.isRelative() || !webAddress ||
        !manager()->supportedSchemes().contains(scheme)) {
        // An unusable address ends synchronously with error 1, and the message box follows only if
        // the control survived the signals.
        const int code = QNetworkReply::ProtocolUnknownError;
        const QString description = !url.isValid()
                                        ? QStringLiteral("Invalid URL: %1").arg(url.errorString())
                                        : QStringLiteral("Protocol \"%1\" is unknown").arg(url.scheme());
        QPointer<Downloader> self(this);
        endWithError(1, description);
        if (self && boxes_) {
            boxes_->show(QString::number(code) + QStringLiteral("Error: \r\n") + description,
                         QStringLiteral("Downloader Internal Error: ") + QString::number(code),
                         MessageBoxes::Icon::Critical);
        }
        return false;
    }

    busy_ = true;
    // serial numbers this download; later checks compare against it to spot a cancel or restart.
    const quint64 serial = ++serial_;
    resetDownloadState();
    // Derived afresh: the folder may have been created since, and a control loaded from a store has
    // not derived it yet.
    recompute();
    // active_ and activeFolder_ pin this download's target, so property changes while it runs do
    // not move it.
    active_ = target_;
    activeFolder_ = saveFilePath_;
    if (active_.refused()) {
        // Reported from the event loop like every other ending, never from inside this call.
        QTimer::singleShot(0, this, [this, serial] {
            // Skipped when the download was cancelled or replaced before the event loop ran.
            if (busy_ && serial_ == serial) {
                endWithError(4, saveError(active_.refusal));
            }
        });
    } else {
        startTransfer(url);
    }

    return true;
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
    // Redirects are followed here, each with a request of its own: the transport merges the headers of
    // a redirect into the next answer on a reused connection (a Content-Length of "0, 3").
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(0); // the stall timer below is the one limit

    QNetworkReply* reply = manager()->get(request);
    reply->setReadBufferSize(kReadBufferBytes);
    reply_ = reply;
    // Both signals lead to onConnecting, which acts once per transfer because of connected_.
    connect(reply, &QNetworkReply::socketStartedConnecting, this, [this, reply] { onConnecting(reply); });
    connect(reply, &QNetworkReply::requestSent, this, [this, reply] { onConnecting(reply); });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] { onMetaData(reply); });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { onReadyRead(reply); });
    // Each lambda captures its reply, so the handlers can ignore a reply that has been dropped or
    // replaced.
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
    restartStallTimer();
}

void Downloader::cancelDownload() {
    if (!busy_) {
        return;
    }
    // serial_ is raised first, so anything re-entered during cancellation is already stale. A
    // cancel emits canceled, never failed or completed.
    ++serial_;
    dropReply();
    discardPart();
    fraction_ = 0.0F;
    refresh();
    busy_ = false;
    emit canceled();
}

void Downloader::dropReply() {
    stallTimer_.stop();
    if (QNetworkReply* reply = reply_) {
        reply_ = nullptr;
        // Disconnecting before abort() keeps the abort's own finished signal away from onFinished.
        // deleteLater() is used because this may run inside one of the reply's signals.
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
}

void Downloader::discardPart() {
    part_.reset(); // the temporary file removes itself
}

void Downloader::restartStallTimer() {
    stallTimer_.start(stallLimit_);
}

// --- transfer reports -----------------------------------------------------------------------------

void Downloader::onConnecting(QNetworkReply* reply) {
    // Ignores stale replies, and acts once per transfer.
    if (reply != reply_ || connected_) {
        return;
    }
    restartStallTimer();
    connected_ = true;
    connectionAddress_ = reply->url().host();
    QPointer<Downloader> self(this);
    emit connected(connectionAddress_);
    if (self) {
        refresh();
    }
}

// True when it took over the reply, by ending or by restarting; false for a status outside 3xx or
// a missing Location.
bool Downloader::followRedirect(QNetworkReply* reply) {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
    if (status < 300 || status > 399 || !location.isValid()) {
        return false;
    }
    const QUrl target = reply->url().resolved(location.toUrl());
    dropReply();
    discardPart();
    // Kept so that complete() can name the file after the last redirect.
    redirectFile_ = target.toString();
    if (failOnRedirect_) {
        endWithError(2, QStringLiteral("Redirected to ") + redirectFile_);
        return true;
    }
    const QString scheme = target.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        // Only the web is followed; a redirect must not make the download read a local file.
        endWithError(99, QStringLiteral("Redirect to an unsupported address: ") + redirectFile_);
        return true;
    }
    // The 51st redirect ends the download.
    if (++redirects_ > kMaxRedirects) {
        endWithError(99, QStringLiteral("Too many redirects"));
        return true;
    }
    // Reset so the new request reports its connection and begins its data afresh.
    connected_ = false;
    dataBegun_ = false;
    QPointer<Downloader> self(this);
    const quint64 serial = serial_;
    emit redirected(redirectFile_);
    // A slot on redirected may have cancelled or restarted; the new request starts only if neither
    // happened.
    if (!self || serial_ != serial) {
        return true;
    }
    refresh();
    startTransfer(target);
    return true;
}

void Downloader::onMetaData(QNetworkReply* reply) {
    if (reply != reply_) {
        return;
    }
    restartStallTimer();
    if (followRedirect(reply)) {
        return;
    }
    // Data begins as soon as an accepted answer's headers arrive, before any body.
    if (!dataBegun_ && statusAccepted(reply)) {
        beginData(reply);
    }
}

void Downloader::onReadyRead(QNetworkReply* reply) {
    if (reply != reply_) {
        return;
    }
    restartStallTimer();
    if (!statusAccepted(reply)) {
        // Reading empties the buffer, so the reply does not stall on an unread error page.
        reply->readAll(); // an error page is not the file
        return;
    }
    if (!dataBegun_ && !beginData(reply)) {
        return;
    }
    writeAvailable(reply);
}

void Downloader::onStalled() {
    if (!busy_ || !reply_) {
        return;
    }
    dropReply();
    discardPart();
    // A stall limit of 30000 ms is reported as 30 seconds.
    const double seconds = double(stallLimit_.count()) / 1000.0;
    endWithError(99, QStringLiteral("No data received for %1 seconds").arg(seconds));
}

bool Downloader::beginData(QNetworkReply* reply) {
    QPointer<Downloader> self(this);
    const quint64 serial = serial_;
    // Set first, so a handler re-entered from the signals below does not begin twice.
    dataBegun_ = true;

    const QString mime = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    if (!mime.isEmpty()) {
        mimeType_ = mime;
        emit mimeTypeReceived(mime);
        if (!self || serial_ != serial || reply != reply_) {
            return false;
        }
    }

    // The part file lives next to the target so the final rename stays on one file system.
    const QString folder = QFileInfo(active_.path).absolutePath();
    // QTemporaryFile replaces the XXXXXX with unique characters.
    part_ = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/.bkdl-XXXXXX.part"));
    if (!part_->open()) {
        const QString reason = part_->errorString();
        dropReply();
        discardPart();
        endWithError(4, saveError(reason));
        return false;
    }

    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // A missing or negative length becomes 0, meaning unknown.
    expected_ = length.isValid() ? std::max<qint64>(length.toLongLong(), 0) : 0;
    fileSize_ = saturated(expected_);
    emit fileSizeReceived(fileSize_);
    if (!self || serial_ != serial) {
        return false;
    }
    emit downloadBegan();
    if (!self || serial_ != serial) {
        return false;
    }
    refresh();
    // False when a slot replaced the reply meanwhile.
    return reply == reply_;
}

bool Downloader::writeAvailable(QNetworkReply* reply) {
    qint64 before = received_;
    // Drains the buffer chunk by chunk; a short write ends the download with error 4.
    while (reply->bytesAvailable() > 0) {
        const QByteArray chunk = reply->read(kChunkBytes);
        if (chunk.isEmpty()) {
            break;
        }
        if (part_->write(chunk) != chunk.size()) {
            const QString reason = part_->errorString();
            dropReply();
            discardPart();
            endWithError(4, saveError(reason));
            return false;
        }
        received_ += chunk.size();
    }
    // Nothing read means no progress signal.
    if (received_ == before) {
        return true;
    }
    QPointer<Downloader> self(this);
    const quint64 serial = serial_;
    reportProgress();
    return self && serial_ == serial && reply == reply_;
}

void Downloader::reportProgress() {
    // With 3 MB of 4 MB received, fraction is 0.75; with an unknown length it stays 0.
    fraction_ = expected_ < 1 ? 0.0F : float(double(received_) / double(expected_));
    bytesRead_ = saturated(received_);
    QPointer<Downloader> self(this);
    emit progressed(fraction_, bytesRead_, saturated(expected_));
    if (self) {
        refresh();
    }
}

void Downloader::onFinished(QNetworkReply* reply) {
    if (reply != reply_) {
        return;
    }
    // The reply has ended, so no stall can follow.
    stallTimer_.stop();
    // A 3xx answer with a Location may first show up here.
    if (followRedirect(reply)) {
        return;
    }
    const QNetworkReply::NetworkError error = reply->error();
    const bool accepted = error == QNetworkReply::NoError && statusAccepted(reply);
    if (accepted) {
        // An accepted reply with no body still gets a part file, so it reaches the zero-byte check
        // below.
        if (!dataBegun_ && !beginData(reply)) {
            return;
        }
        if (!writeAvailable(reply)) {
            return;
        }
    }
    const QString errorText = reply->errorString();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    // The reply is let go before any ending signal, so slots see no running transfer.
    reply_ = nullptr;
    disconnect(reply, nullptr, this, nullptr);
    reply->deleteLater();

    if (error != QNetworkReply::NoError) {
        discardPart();
        endWithError(99, errorText);
        return;
    }
    if (!accepted) {
        discardPart();
        // For example, "Server replied: 404 Not Found". trimmed() drops the trailing space when
        // the reason phrase is empty.
        endWithError(99, QStringLiteral("Server replied: %1 %2").arg(status.toInt()).arg(reason).trimmed());
        return;
    }

    QPointer<Downloader> self(this);
    const quint64 serial = serial_;
    reportProgress(); // end of data
    if (!self || serial_ != serial) {
        return;
    }
    if (expected_ > 0 && received_ < expected_) {
        // The transport takes a close before the announced length for the end of the body; the file
        // would be a truncated one.
        discardPart();
        endWithError(99,
                     QStringLiteral("Connection closed after %1 of %2 bytes").arg(received_).arg(expected_));
        return;
    }
    // An empty body is error 3, even when no length was announced.
    if (received_ == 0) {
        discardPart();
        endWithError(3, QStringLiteral("Zero bytes retrieved"));
        return;
    }
    complete();
}

void Downloader::complete() {
    // With renaming on, the file takes the final redirect's name in the folder captured at the
    // start.
    if (!redirectFile_.isEmpty() && renameOnRedirect()) {
        active_ = DownloadFileName::from(activeFolder_, redirectFile_);
        target_ = active_;
        if (active_.refused()) {
            discardPart();
            endWithError(4, saveError(active_.refusal));
            return;
        }
    }

    QString failure;
    // Flush, fsync, then rename: a failure at any step discards the part and ends with error 4.
    if (!part_ || !part_->flush()) {
        failure = part_ ? part_->errorString() : QStringLiteral("No data was saved");
    } else if (::fsync(part_->handle()) != 0) {
        failure = QString::fromLocal8Bit(std::strerror(errno));
    } else {
        // The temporary file starts readable by its owner only; the saved file is opened to group
        // and others for reading.
        part_->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                              QFileDevice::ReadOther);
        part_->close();
        // rename(2) replaces the earlier file in one step: readers see the old file or the new one.
        if (std::rename(QFile::encodeName(part_->fileName()).constData(),
                        QFile::encodeName(active_.path).constData()) != 0) {
            failure = QString::fromLocal8Bit(std::strerror(errno));
        } else {
            // The file has been renamed, so releasing the object must not try to remove it.
            part_->setAutoRemove(false);
            part_.reset();
        }
    }
    if (!failure.isEmpty()) {
        discardPart();
        endWithError(4, saveError(failure));
        return;
    }

    // SaveFileName names the file just written, even if FileURL was changed meanwhile.
    target_ = active_;
    succeeded_ = true;
    QPointer<Downloader> self(this);
    const quint64 serial = serial_;
    emit completed(bytesRead_);
    // busy_ is cleared only if no slot cancelled or ended this download meanwhile.
    if (self && serial_ == serial) {
        busy_ = false;
    }
}

// Error numbers: 1 unusable address, 2 refused redirect, 3 zero bytes, 4 save failure, 99 transfer
// failure. failed is always followed by completed(0) while the control lives.
void Downloader::endWithError(qint32 number, const QString& description) {
    ++serial_; // late reports of the ended download are ignored
    fraction_ = 0.0F;
    QPointer<Downloader> self(this);
    refresh();
    if (!self) {
        return;
    }
    // busy_ is cleared before failed, so a slot on failed finds the control idle.
    busy_ = false;
    emit failed(number, description);
    if (self) {
        emit completed(0);
    }
}

// Appends the path the file would be saved under, in brackets.
QString Downloader::saveError(const QString& reason) const {
    return reason + QStringLiteral(" [") + active_.shownPath() + QStringLiteral("]");
}
