/*
 * Runs one update check as a chain of asynchronous steps. check sends the version request and
 * onReply parses the offer. The RevisionReader supplies the revision in use, and onCurrentRevision
 * filters the offer. fetchSignature, onSignature and the Downloader fetch the .sig file and then
 * the catalog, a worker thread verifies it, and onVerified installs it through CatalogStore. Every
 * step that stops calls fail or end, and members carry state between steps: offer_, signature_,
 * downloaded_ (removed on failure) and currentRevision_.
 */
#include "update/CatalogUpdate.h"

#include "update/CatalogStore.h"
#include "update/CatalogVerifier.h"
#include "net/Downloader.h"
#include "platform/NetworkTextRequest.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QThread>
#include <QTime>
#include <QUrl>

#include <cstdio>
#include <memory>

namespace {

// The version reply is capped at 64 KiB.
constexpr qint64 kMaxReplyBytes = 64 * 1024;
constexpr qint64 kMaxSignatureBytes = 4096; // one line of base64

bool isWebAddress(const QString& address) {
    const QString scheme = QUrl(address).scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

void say(const QString& text) {
    std::fprintf(stderr, "tembrisk: catalog update: %s\n", text.toLocal8Bit().constData());
}

// The announcement whose catalog was refused as not newer than the one in use. While the server
// announces the same revision and file, fetching it again would only be refused again.
QString refusedNoteIn(const QString& dataPath) {
    return CatalogStore::folderIn(dataPath) + QStringLiteral("/refused");
}

QByteArray announcement(const UpdateCheck::CatalogOffer& offer) {
    // Revision 7 with file address U gives "7 U" and a newline. The refused note is compared byte
    // for byte, so a change in either value fetches again.
    return QByteArray::number(offer.revision) + ' ' + offer.fileUrl.toUtf8() + '\n';
}

} // namespace

CatalogUpdate::CatalogUpdate(QString dataPath, QByteArray publicKey, QByteArray password,
                             RevisionReader currentRevision, QObject* parent)
    : QObject(parent), dataPath_(std::move(dataPath)), publicKey_(std::move(publicKey)),
      password_(std::move(password)), readRevision_(std::move(currentRevision)), downloader_(new Downloader(this)) {
    // Caps the download at the largest catalog the verifier accepts.
    downloader_->setMaxBytes(CatalogVerifier::kMaxCatalogBytes);
    connect(downloader_, &Downloader::finished, this, &CatalogUpdate::onDownloaded);
}

CatalogUpdate::CatalogUpdate(QString dataPath, QByteArray publicKey, QByteArray password,
                             qint64 currentRevision, QObject* parent)
    : CatalogUpdate(std::move(dataPath), std::move(publicKey), std::move(password),
                    [currentRevision](const std::function<void(qint64)>& answer) { answer(currentRevision); },
                    parent) {}

CatalogUpdate::~CatalogUpdate() {
    if (worker_) {
        // worker_ is a QPointer, so a worker already deleted after finishing is not waited on.
        worker_->wait(); // it reads one file; it cannot outlive the object it reports to
    }
}

void CatalogUpdate::check(const QString& serverUrl) {
    // An empty address returns before started_ is set, so a later call with an address still runs.
    if (started_ || serverUrl.isEmpty()) {
        return;
    }
    const QString address = UpdateCheck::requestUrl(serverUrl, QTime::currentTime());
    if (!isWebAddress(address)) {
        // A non-web address ends at once as NoUpdate and still counts as the one run.
        started_ = true;
        end(Outcome::NoUpdate);
        return;
    }
    auto* request = new NetworkTextRequest(requestLimit_, kMaxReplyBytes, this);
    // Each request deletes itself after its one reply.
    connect(request, &NetworkTextRequest::finished, this, [this, request, serverUrl](const QString& reply) {
        request->deleteLater();
        onReply(reply, serverUrl);
    });
    started_ = true;
    request->get(QUrl(address));
}

void CatalogUpdate::onReply(const QString& reply, const QString& serverUrl) {
    // What a box that ended mid-download left behind (its part file) is never finished.
    QDir(CatalogStore::downloadFolderIn(dataPath_)).removeRecursively();
    // With 0 as the revision in use, this only tests whether any catalog is offered.
    if (!UpdateCheck::parseCatalogOffer(reply, 0, serverUrl)) {
        end(Outcome::NoUpdate); // no catalog offered: the one in use need not be read
        return;
    }
    // The reader may answer later; the QPointer drops the answer if this object was deleted by
    // then.
    QPointer<CatalogUpdate> self(this);
    readRevision_([self, reply, serverUrl](qint64 revision) {
        if (self) {
            self->onCurrentRevision(revision, reply, serverUrl);
        }
    });
}

void CatalogUpdate::onCurrentRevision(qint64 revision, const QString& reply, const QString& serverUrl) {
    currentRevision_ = revision;
    // Parsed again, now against the revision actually in use.
    const auto offer = UpdateCheck::parseCatalogOffer(reply, currentRevision_, serverUrl);
    if (!offer) {
        end(Outcome::NoUpdate);
        return;
    }
    if (!isWebAddress(offer->fileUrl)) {
        fail(Outcome::NoUpdate,
             QStringLiteral("%1 is not a web address; only those are fetched").arg(offer->fileUrl));
        return;
    }
    QFile refused(refusedNoteIn(dataPath_));
    // Only an exact match of revision and file address skips the fetch.
    if (refused.open(QIODevice::ReadOnly) && refused.read(4096) == announcement(*offer)) {
        say(QStringLiteral("%1 (announced as revision %2) was refused before as not newer; it is not fetched "
                           "again while the server announces it")
                .arg(offer->fileUrl)
                .arg(offer->revision));
        end(Outcome::NoUpdate);
        return;
    }
    // Later steps read the offer from offer_.
    offer_ = *offer;
    fetchSignature();
}

void CatalogUpdate::fetchSignature() {
    auto* request = new NetworkTextRequest(requestLimit_, kMaxSignatureBytes, this);
    connect(request, &NetworkTextRequest::finished, this, [this, request](const QString& text) {
        request->deleteLater();
        onSignature(text.toLatin1());
    });
    request->get(QUrl(offer_.fileUrl + QStringLiteral(".sig")));
}

void CatalogUpdate::onSignature(const QByteArray& signature) {
    // An empty or whitespace-only signature counts as missing.
    if (signature.trimmed().isEmpty()) {
        fail(Outcome::DownloadFailed,
             QStringLiteral("the signature %1.sig did not arrive").arg(offer_.fileUrl));
        return;
    }
    signature_ = signature;
    const QString folder = CatalogStore::downloadFolderIn(dataPath_);
    if (!QDir().mkpath(folder)) {
        fail(Outcome::DownloadFailed, QStringLiteral("cannot make the folder %1").arg(folder));
        return;
    }
    // When the download starts, onDownloaded runs once it finishes.
    if (!downloader_->start(offer_.fileUrl, folder)) {
        fail(Outcome::DownloadFailed, QStringLiteral("the download of %1 did not start").arg(offer_.fileUrl));
    }
}

void CatalogUpdate::onDownloaded(const DownloadResult& result) {
    if (!result.ok() || !QFile::exists(result.file)) {
        // The downloader's save name is taken so that fail removes any partial file.
        downloaded_ = downloader_->saveFileName();
        fail(Outcome::DownloadFailed,
             QStringLiteral("the download of %1 failed: %2").arg(offer_.fileUrl, result.message));
        return;
    }
    downloaded_ = result.file;
    // Checking means hashing the whole file and deriving the catalog key: off the window thread.
    struct Verdict {
        CatalogVerifier::Result result;
    };
    auto verdict = std::make_shared<Verdict>();
    // The thread gets copies and writes only to the shared Verdict; the finished handler runs in
    // this object's thread and reads it there.
    QThread* worker = QThread::create(
        [file = downloaded_, signature = signature_, key = publicKey_, password = password_, verdict] {
            verdict->result = CatalogVerifier::verify(file, signature, key, password);
        });
    // As a child of this object, the thread is deleted with it; worker_ lets the destructor wait
    // for it.
    worker->setParent(this);
    worker_ = worker;
    connect(worker, &QThread::finished, this, [this, worker, verdict] {
        worker->deleteLater();
        onVerified(verdict->result.ok, verdict->result.revision, verdict->result.error);
    });
    worker->start();
}

void CatalogUpdate::onVerified(bool ok, qint64 revision, const QString& error) {
    if (!ok) {
        fail(Outcome::NotVerified, error);
        return;
    }
    // The signed revision counts, not the announced one: an older signed catalog offered again as a
    // newer one is refused here.
    if (revision <= currentRevision_) {
        QSaveFile note(refusedNoteIn(dataPath_));
        // If the note cannot be written, that is only logged; the refusal stands.
        if (!note.open(QIODevice::WriteOnly) || note.write(announcement(offer_)) < 0 || !note.commit()) {
            say(QStringLiteral("cannot note the refusal in %1: %2").arg(note.fileName(), note.errorString()));
        }
        fail(Outcome::NotVerified, QStringLiteral("%1 is revision %2, not newer than the catalog in use (%3)")
                                       .arg(offer_.fileUrl)
                                       .arg(revision)
                                       .arg(currentRevision_));
        return;
    }
    QString installError;
    if (!CatalogStore::install(dataPath_, downloaded_, signature_, revision, &installError)) {
        fail(Outcome::DownloadFailed, installError);
        return;
    }
    // Cleared so the installed file is no longer treated as a download to remove.
    downloaded_.clear();
    installed_ = revision;
    // After an install, a later announcement is judged afresh.
    QFile::remove(refusedNoteIn(dataPath_));
    say(QStringLiteral("revision %1 is stored as %2 and opens at the next start")
            .arg(revision)
            .arg(CatalogStore::fileFor(dataPath_, revision)));
    end(Outcome::Installed);
}

void CatalogUpdate::fail(Outcome outcome, const QString& reason) {
    if (!downloaded_.isEmpty()) {
        QFile::remove(downloaded_);
        downloaded_.clear();
    }
    say(reason + QStringLiteral("; the catalog in use stays"));
    end(outcome);
}

void CatalogUpdate::end(Outcome outcome) {
    // Later calls are ignored, so finished is emitted at most once.
    if (ended_) {
        return;
    }
    ended_ = true;
    emit finished(outcome);
}
