/*
 * Downloads the file at FileURL into the SaveFilePath folder through QNetworkAccessManager and
 * reports each stage by signals. BeginDownload checks the address, resets the per-download state
 * and starts a request. The reply's signals return through OnConnecting, OnMetaData, OnReadyRead
 * and OnFinished, which drop any reply other than reply_ and follow redirects by hand. The body
 * streams in chunks into a temporary part file beside the target, which Complete syncs and renames
 * over it. Downloads end through Complete, EndWithError or CancelDownload, and after each emitted
 * signal a QPointer and serial_ check stops any work a handler has made stale.
 */
#include "controls/bkDLControl.h"

#include "controls/ControlPropertyBag.h"
#include "controls/RoundHalfEven.h"
#include "platform/EventPump.h"
#include "platform/MessageBoxes.h"

#include <QCoreApplication>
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
constexpr qint64 kChunkBytes = 64 * 1024;
constexpr int kMaxRedirects = 50;

// Counts sent by the 32-bit signals are clamped: 3,000,000,000 bytes becomes 2,147,483,647, and a
// negative count becomes 0.
qint32 Saturated(qint64 n) {
    if (n > std::numeric_limits<qint32>::max()) {
        return std::numeric_limits<qint32>::max();
    }
    return n < 0 ? 0 : qint32(n);
}

// Only 2xx answers count as the file: 200 and 206 pass, while 304 and 404 do not.
bool StatusAccepted(QNetworkReply* reply) {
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

bkDLControl::bkDLControl(QObject* parent, std::chrono::milliseconds stallLimit)
    : QObject(parent), stallLimit_(stallLimit) {
    // The timer is single-shot and each report restarts it, so it fires only after stallLimit_
    // passes with no report at all.
    stallTimer_.setSingleShot(true);
    connect(&stallTimer_, &QTimer::timeout, this, &bkDLControl::OnStalled);
}

bkDLControl::~bkDLControl() {
    if (busy_) {
        DropReply();
        DiscardPart();
    }
}

void bkDLControl::SetNetworkAccessManager(QNetworkAccessManager* manager) {
    manager_ = manager;
}

QNetworkAccessManager* bkDLControl::Manager() {
    // The control's own manager is made once, as a child of this object, and is used again
    // whenever no outside manager is set.
    if (!manager_) {
        if (!ownManager_) {
            ownManager_ = new QNetworkAccessManager(this);
        }
        manager_ = ownManager_;
    }
    return manager_;
}

// --- properties -----------------------------------------------------------------------------------

void bkDLControl::SetBackColor(quint32 color) {
    backColor_ = color;
    emit PropertyChanged(QStringLiteral("BackColor"));
    Refresh();
}

void bkDLControl::SetForeColor(quint32 color) {
    foreColor_ = color;
    emit PropertyChanged(QStringLiteral("ForeColor"));
    Refresh();
}

void bkDLControl::SetEnabled(bool enabled) {
    enabled_ = enabled;
    emit PropertyChanged(QStringLiteral("Enabled"));
    Refresh();
}

void bkDLControl::SetFont(const QFont& font) {
    font_ = font;
    emit PropertyChanged(QStringLiteral("Font"));
    Refresh();
}

void bkDLControl::SetBorderStyle(qint16 style) {
    borderStyle_ = style;
    emit PropertyChanged(QStringLiteral("BorderStyle"));
    Refresh();
}

void bkDLControl::SetFileURL(const QString& url) {
    fileUrl_ = url;
    // The target is derived before the signal, so a handler already reads the new name; a download
    // in progress keeps active_ and is not affected.
    Recompute();
    emit PropertyChanged(QStringLiteral("FileURL"));
}

void bkDLControl::SetSaveFilePath(const QString& folder) {
    saveFilePath_ = folder;
    Recompute();
    emit PropertyChanged(QStringLiteral("SaveFilePath"));
}

void bkDLControl::SetFailOnRedirect(bool fail) {
    failOnRedirect_ = fail;
    emit PropertyChanged(QStringLiteral("FailOnRedirect"));
}

void bkDLControl::SetRenameOnRedirect(bool rename) {
    renameOnRedirect_ = rename;
    emit PropertyChanged(QStringLiteral("RenameOnRedirect"));
}

void bkDLControl::SetShowProgress(bool show) {
    showProgress_ = show;
    emit PropertyChanged(QStringLiteral("ShowProgress"));
    Refresh();
}

void bkDLControl::Recompute() {
    target_ = DownloadFileName::From(saveFilePath_, fileUrl_);
}

void bkDLControl::InitProperties(const QFont& containerFont) {
    containerFont_ = containerFont;
    font_ = containerFont;
    fileUrl_.clear();
    saveFilePath_.clear();
    target_ = DownloadFileName();
    failOnRedirect_ = true;
    renameOnRedirect_ = true;
    showProgress_ = true;
    ResetDownloadState();
}

void bkDLControl::ReadProperties(const ControlPropertyBag& bag, const QFont& containerFont) {
    // Each key missing from the bag takes the default given here, which is the same default
    // WriteProperties passes, so a round trip keeps every value.
    backColor_ = bag.ReadProperty(QStringLiteral("BackColor"), kDefaultBackColor).toUInt();
    foreColor_ = bag.ReadProperty(QStringLiteral("ForeColor"), kDefaultForeColor).toUInt();
    enabled_ = bag.ReadProperty(QStringLiteral("Enabled"), true).toBool();
    containerFont_ = containerFont;
    font_ = bag.ReadProperty(QStringLiteral("Font"), containerFont).value<QFont>();
    borderStyle_ = qint16(bag.ReadProperty(QStringLiteral("BorderStyle"), 1).toInt());
    fileUrl_ = bag.ReadProperty(QStringLiteral("FileURL"), QString()).toString();
    saveFilePath_ = bag.ReadProperty(QStringLiteral("SaveFilePath"), QString()).toString();
    failOnRedirect_ = bag.ReadProperty(QStringLiteral("FailOnRedirect"), true).toBool();
    renameOnRedirect_ = bag.ReadProperty(QStringLiteral("RenameOnRedirect"), true).toBool();
    showProgress_ = bag.ReadProperty(QStringLiteral("ShowProgress"), true).toBool();
    Refresh();
}

void bkDLControl::WriteProperties(ControlPropertyBag& bag) const {
    bag.WriteProperty(QStringLiteral("BackColor"), backColor_, kDefaultBackColor);
    bag.WriteProperty(QStringLiteral("ForeColor"), foreColor_, kDefaultForeColor);
    bag.WriteProperty(QStringLiteral("Enabled"), enabled_, true);
    bag.WriteProperty(QStringLiteral("Font"), font_, containerFont_);
    bag.WriteProperty(QStringLiteral("BorderStyle"), qint32(borderStyle_), 1);
    bag.WriteProperty(QStringLiteral("FileURL"), fileUrl_, QString());
    bag.WriteProperty(QStringLiteral("SaveFilePath"), saveFilePath_, QString());
    bag.WriteProperty(QStringLiteral("FailOnRedirect"), failOnRedirect_, true);
    bag.WriteProperty(QStringLiteral("RenameOnRedirect"), renameOnRedirect_, true);
    bag.WriteProperty(QStringLiteral("ShowProgress"), showProgress_, true);
}

QRect bkDLControl::ProgressRect(const QSize& size) const {
    // Nothing is drawn when progress is hidden or no fraction above zero has been reported. For
    // example, fraction 0.5 of a 101-pixel width is 50.5, which rounds half to even to 50.
    if (!showProgress_ || !(fraction_ > 0.0F)) {
        return {};
    }
    const double width = RoundHalfEven(double(fraction_) * size.width());
    return QRect(0, 0, int(std::min(width, double(std::numeric_limits<int>::max()))), size.height());
}

// --- starting and stopping ------------------------------------------------------------------------

void bkDLControl::ResetDownloadState() {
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

bool bkDLControl::BeginDownload(bool Wait) {
    // The control may be destroyed while DoEvents runs, so self is tested before anything else is
    // touched.
    QPointer<bkDLControl> self(this);
    DoEvents();
    // A busy control, an empty folder or an empty address gives false with no signal at all.
    if (!self || busy_ || saveFilePath_.isEmpty() || fileUrl_.isEmpty()) {
        return false;
    }

    const QUrl url(fileUrl_);
    const QString scheme = url.scheme().toLower();
    // An address that cannot be parsed, is relative, or uses a scheme the manager cannot fetch
    // ends the download at once. EndWithError raises DLError and DLComplete(0), and a message box
    // follows if boxes_ is set and the control still exists.
    if (!url.isValid() || url.isRelative() || !Manager()->supportedSchemes().contains(scheme)) {
        const int code = QNetworkReply::ProtocolUnknownError;
        const QString description = !url.isValid()
                                        ? QStringLiteral("Invalid URL: %1").arg(url.errorString())
                                        : QStringLiteral("Protocol \"%1\" is unknown").arg(url.scheme());
        EndWithError(1, description);
        if (self && boxes_) {
            boxes_->Show(QString::number(code) + QStringLiteral("Error: \r\n") + description,
                         QStringLiteral("bkDLControl Internal Error: ") + QString::number(code),
                         MessageBoxes::Icon::Critical);
        }
        return false;
    }

    // busy_ is set before anything that can emit, so a re-entrant BeginDownload returns false.
    // serial identifies this download for the wait loop and for the deferred report.
    busy_ = true;
    const quint64 serial = ++serial_;
    ResetDownloadState();
    // Derived afresh: the folder may have been created since, and a control loaded from a store has
    // not derived it yet.
    Recompute();
    active_ = target_;
    activeFolder_ = saveFilePath_;
    if (active_.Refused()) {
        // Reported from the event loop like every other ending, never from inside this call.
        QTimer::singleShot(0, this, [this, serial] {
            // The serial check drops the report when the download was cancelled or ended before
            // the event loop ran it.
            if (busy_ && serial_ == serial) {
                EndWithError(4, SaveError(active_.refusal));
            }
        });
    } else {
        StartTransfer(url);
    }

    if (!Wait) {
        return true;
    }
    // A nested event loop runs until this download ends, the control is destroyed or serial_ moves
    // on. Success leaves serial_ unchanged, while every failure and cancel bumps it, so the result
    // is true only for a completed download.
    while (self && self->busy_ && self->serial_ == serial) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return self && self->serial_ == serial && self->succeeded_;
}

void bkDLControl::StartTransfer(const QUrl& url) {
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

    // The read buffer cap makes the transport stop reading from the network while that much data
    // is still unread.
    QNetworkReply* reply = Manager()->get(request);
    reply->setReadBufferSize(kReadBufferBytes);
    reply_ = reply;
    // Both connection signals lead to OnConnecting, and connected_ makes whichever comes second do
    // nothing. Each lambda captures its own reply, so reports from a replaced reply are recognised
    // and dropped.
    connect(reply, &QNetworkReply::socketStartedConnecting, this, [this, reply] { OnConnecting(reply); });
    connect(reply, &QNetworkReply::requestSent, this, [this, reply] { OnConnecting(reply); });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] { OnMetaData(reply); });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { OnReadyRead(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { OnFinished(reply); });
    RestartStallTimer();
}

void bkDLControl::CancelDownload() {
    if (!busy_) {
        return;
    }
    // The serial moves first, so reports already queued for this download are ignored; a cancel
    // raises DLCanceled and never DLComplete.
    ++serial_;
    DropReply();
    DiscardPart();
    fraction_ = 0.0F;
    Refresh();
    busy_ = false;
    emit DLCanceled();
}

void bkDLControl::DropReply() {
    stallTimer_.stop();
    if (QNetworkReply* reply = reply_) {
        reply_ = nullptr;
        // Disconnecting before abort keeps the finished signal that abort raises from reaching
        // OnFinished. deleteLater is used because this can run inside one of the reply's own
        // signals.
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
}

void bkDLControl::DiscardPart() {
    part_.reset(); // the temporary file removes itself
}

void bkDLControl::RestartStallTimer() {
    stallTimer_.start(stallLimit_);
}

// --- transfer reports -----------------------------------------------------------------------------

void bkDLControl::OnConnecting(QNetworkReply* reply) {
    if (reply != reply_ || connected_) {
        return;
    }
    RestartStallTimer();
    connected_ = true;
    connectionAddress_ = reply->url().host();
    QPointer<bkDLControl> self(this);
    emit DLConnected(connectionAddress_);
    if (self) {
        Refresh();
    }
}

bool bkDLControl::FollowRedirect(QNetworkReply* reply) {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
    if (status < 300 || status > 399 || !location.isValid()) {
        return false;
    }
    const QUrl target = reply->url().resolved(location.toUrl());
    DropReply();
    DiscardPart();
    redirectFile_ = target.toString();
    if (failOnRedirect_) {
        EndWithError(2, QStringLiteral("Redirected to ") + redirectFile_);
        return true;
    }
    const QString scheme = target.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        // Only the web is followed; a redirect must not make the download read a local file.
        EndWithError(99, QStringLiteral("Redirect to an unsupported address: ") + redirectFile_);
        return true;
    }
    // redirects_ counts per download: the 50th redirect is still followed, and the 51st ends the
    // download.
    if (++redirects_ > kMaxRedirects) {
        EndWithError(99, QStringLiteral("Too many redirects"));
        return true;
    }
    connected_ = false;
    dataBegun_ = false;
    QPointer<bkDLControl> self(this);
    const quint64 serial = serial_;
    // A DLRedirect handler may cancel, end the download or destroy the control; in any of those
    // cases no new request starts.
    emit DLRedirect(redirectFile_);
    if (!self || serial_ != serial) {
        return true;
    }
    Refresh();
    StartTransfer(target);
    return true;
}

void bkDLControl::OnMetaData(QNetworkReply* reply) {
    if (reply != reply_) {
        return;
    }
    RestartStallTimer();
    if (FollowRedirect(reply)) {
        return;
    }
    // BeginData runs once per request, either here or on the first readyRead, whichever comes
    // first, and only for an accepted status.
    if (!dataBegun_ && StatusAccepted(reply)) {
        BeginData(reply);
    }
}

void bkDLControl::OnReadyRead(QNetworkReply* reply) {
    if (reply != reply_) {
        return;
    }
    RestartStallTimer();
    if (!StatusAccepted(reply)) {
        // The body of a refused answer is drained so the bounded read buffer keeps the reply
        // moving to finished, where the status is reported.
        reply->readAll(); // an error page is not the file
        return;
    }
    if (!dataBegun_ && !BeginData(reply)) {
        return;
    }
    WriteAvailable(reply);
}

void bkDLControl::OnStalled() {
    if (!busy_ || !reply_) {
        return;
    }
    DropReply();
    DiscardPart();
    // The limit is shown in seconds: a 30000 ms limit reads "No data received for 30 seconds".
    const double seconds = double(stallLimit_.count()) / 1000.0;
    EndWithError(99, QStringLiteral("No data received for %1 seconds").arg(seconds));
}

bool bkDLControl::BeginData(QNetworkReply* reply) {
    QPointer<bkDLControl> self(this);
    const quint64 serial = serial_;
    // dataBegun_ is set first, so a report that arrives while a signal below is being handled does
    // not begin the data twice.
    dataBegun_ = true;

    const QString mime = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    if (!mime.isEmpty()) {
        mimeType_ = mime;
        emit DLMIMEType(mime);
        if (!self || serial_ != serial || reply != reply_) {
            return false;
        }
    }

    // The part file lives next to the target so the final rename stays on one file system.
    const QString folder = QFileInfo(active_.path).absolutePath();
    // QTemporaryFile replaces the XXXXXX with a unique part and removes the file when part_ is
    // destroyed, unless auto-removal has been turned off.
    part_ = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/.bkdl-XXXXXX.part"));
    if (!part_->open()) {
        const QString reason = part_->errorString();
        DropReply();
        DiscardPart();
        EndWithError(4, SaveError(reason));
        return false;
    }

    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // A missing length and a negative one both become 0, meaning the size is unknown: the fraction
    // stays 0 and no length check is made at the end.
    expected_ = length.isValid() ? std::max<qint64>(length.toLongLong(), 0) : 0;
    fileSize_ = Saturated(expected_);
    emit DLFileSize(fileSize_);
    if (!self || serial_ != serial) {
        return false;
    }
    emit DLBeginDownload();
    if (!self || serial_ != serial) {
        return false;
    }
    Refresh();
    return reply == reply_;
}

bool bkDLControl::WriteAvailable(QNetworkReply* reply) {
    qint64 before = received_;
    while (reply->bytesAvailable() > 0) {
        const QByteArray chunk = reply->read(kChunkBytes);
        if (chunk.isEmpty()) {
            break;
        }
        if (part_->write(chunk) != chunk.size()) {
            const QString reason = part_->errorString();
            DropReply();
            DiscardPart();
            EndWithError(4, SaveError(reason));
            return false;
        }
        received_ += chunk.size();
    }
    if (received_ == before) {
        return true;
    }
    QPointer<bkDLControl> self(this);
    const quint64 serial = serial_;
    ReportProgress();
    return self && serial_ == serial && reply == reply_;
}

void bkDLControl::ReportProgress() {
    // For example, 3000 of 12000 bytes gives 0.25; while the size is unknown the fraction stays 0
    // but the byte count still grows.
    fraction_ = expected_ < 1 ? 0.0F : float(double(received_) / double(expected_));
    bytesRead_ = Saturated(received_);
    QPointer<bkDLControl> self(this);
    emit DLProgress(fraction_, bytesRead_, Saturated(expected_));
    if (self) {
        Refresh();
    }
}

void bkDLControl::OnFinished(QNetworkReply* reply) {
    if (reply != reply_) {
        return;
    }
    stallTimer_.stop();
    if (FollowRedirect(reply)) {
        return;
    }
    const QNetworkReply::NetworkError error = reply->error();
    const bool accepted = error == QNetworkReply::NoError && StatusAccepted(reply);
    if (accepted) {
        // An accepted body that raised no readyRead, such as an empty one, still begins here, and
        // any remaining bytes are drained into the part file.
        if (!dataBegun_ && !BeginData(reply)) {
            return;
        }
        if (!WriteAvailable(reply)) {
            return;
        }
    }
    // The error text, status and reason phrase are read before the reply is let go; deleteLater is
    // used because this runs inside its finished signal.
    const QString errorText = reply->errorString();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    reply_ = nullptr;
    disconnect(reply, nullptr, this, nullptr);
    reply->deleteLater();

    // Endings are checked in this order: transport error, refused status, a body shorter than
    // announced, then an empty body. Expected 1000 with 600 received fails as closed early; an
    // unknown size with 0 received fails as zero bytes.
    if (error != QNetworkReply::NoError) {
        DiscardPart();
        EndWithError(99, errorText);
        return;
    }
    if (!accepted) {
        DiscardPart();
        EndWithError(99, QStringLiteral("Server replied: %1 %2").arg(status.toInt()).arg(reason).trimmed());
        return;
    }

    QPointer<bkDLControl> self(this);
    const quint64 serial = serial_;
    ReportProgress(); // end of data
    if (!self || serial_ != serial) {
        return;
    }
    if (expected_ > 0 && received_ < expected_) {
        // The transport takes a close before the announced length for the end of the body; the file
        // would be a truncated one.
        DiscardPart();
        EndWithError(99,
                     QStringLiteral("Connection closed after %1 of %2 bytes").arg(received_).arg(expected_));
        return;
    }
    if (received_ == 0) {
        DiscardPart();
        EndWithError(3, QStringLiteral("Zero bytes retrieved"));
        return;
    }
    Complete();
}

void bkDLControl::Complete() {
    // With RenameOnRedirect, the file takes the name derived from the last redirect address, in
    // the folder the download started with, and SaveFileName reports that name as well.
    if (!redirectFile_.isEmpty() && RenameOnRedirect()) {
        active_ = DownloadFileName::From(activeFolder_, redirectFile_);
        target_ = active_;
        if (active_.Refused()) {
            DiscardPart();
            EndWithError(4, SaveError(active_.refusal));
            return;
        }
    }

    QString failure;
    // The steps run in order and stop at the first failure: flush; fsync, so the data reaches the
    // disk before the rename makes it visible; permissions of owner read-write with read for group
    // and others; close; and rename.
    if (!part_ || !part_->flush()) {
        failure = part_ ? part_->errorString() : QStringLiteral("No data was saved");
    } else if (::fsync(part_->handle()) != 0) {
        failure = QString::fromLocal8Bit(std::strerror(errno));
    } else {
        part_->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                              QFileDevice::ReadOther);
        part_->close();
        // rename(2) replaces the earlier file in one step: readers see the old file or the new one.
        if (std::rename(QFile::encodeName(part_->fileName()).constData(),
                        QFile::encodeName(active_.path).constData()) != 0) {
            failure = QString::fromLocal8Bit(std::strerror(errno));
        } else {
            // After the rename the part name no longer exists, and auto-removal is turned off
            // before part_ goes, so its destructor does not remove a file under that name.
            part_->setAutoRemove(false);
            part_.reset();
        }
    }
    if (!failure.isEmpty()) {
        DiscardPart();
        EndWithError(4, SaveError(failure));
        return;
    }

    // SaveFileName names the file just written, even if FileURL was changed meanwhile.
    target_ = active_;
    succeeded_ = true;
    QPointer<bkDLControl> self(this);
    const quint64 serial = serial_;
    // busy_ is still true while DLComplete is handled, so a BeginDownload from a handler returns
    // false. A handler that cancels or destroys the control leaves busy_ as it left it.
    emit DLComplete(bytesRead_);
    if (self && serial_ == serial) {
        busy_ = false;
    }
}

void bkDLControl::EndWithError(qint32 number, const QString& description) {
    ++serial_; // late reports of the ended download are ignored
    fraction_ = 0.0F;
    QPointer<bkDLControl> self(this);
    Refresh();
    if (!self) {
        return;
    }
    // busy_ is cleared before DLError, so its handler may start a new download; DLComplete(0)
    // follows whenever the control still exists.
    busy_ = false;
    emit DLError(number, description);
    if (self) {
        emit DLComplete(0);
    }
}

QString bkDLControl::SaveError(const QString& reason) const {
    // The reason gets the target appended in square brackets, in the form Shown() gives it.
    return reason + QStringLiteral(" [") + active_.Shown() + QStringLiteral("]");
}
