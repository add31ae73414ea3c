#pragma once

#include "update/UpdateCheck.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>

class Downloader;
struct DownloadResult;
class QThread;

// Takes a newer catalog when the version reply names one ("CatalogRevision=", "CatalogFile="): fetches
// the file's signature ("<file>.sig") and then the file into the data folder's catalog store, checks
// on a worker thread that it is signed with the update key, opens with the catalog password and
// answers the box's queries, and that its own revision is the newer one; then installs it for the next
// start (CatalogStore). Any failure leaves the catalog store as it was, removes what was downloaded,
// and says why in one line on stderr. Nothing here waits on the window thread.
class CatalogUpdate final : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        NoUpdate,       // no reply, no catalog named, or not newer than the one in use
        DownloadFailed, // the signature or the file did not arrive, or could not be stored
        NotVerified,    // not signed with the update key, does not open or read, or is not newer
        Installed,      // the new catalog is in the store; the next start opens it
    };
    Q_ENUM(Outcome)

    // Hands the revision of the catalog in use (0 when it has none, -1 when none is open) to
    // `answer`, at once or later from the event loop: reading it may mean opening the catalog.
    using RevisionReader = std::function<void(std::function<void(qint64 revision)> answer)>;

    // The revision is asked for only once the server offers a catalog at all.
    CatalogUpdate(QString dataPath, QByteArray publicKey, QByteArray password, RevisionReader currentRevision,
                  QObject* parent = nullptr);
    CatalogUpdate(QString dataPath, QByteArray publicKey, QByteArray password, qint64 currentRevision,
                  QObject* parent = nullptr);
    ~CatalogUpdate() override;

    // Asks the server's version reply; an empty address asks nothing. Runs once.
    void check(const QString& serverUrl);

    void setRequestLimit(std::chrono::milliseconds limit) { requestLimit_ = limit; }
    qint64 installedRevision() const { return installed_; }

signals:
    void finished(CatalogUpdate::Outcome outcome);

private:
    void onReply(const QString& reply, const QString& serverUrl);
    void onCurrentRevision(qint64 revision, const QString& reply, const QString& serverUrl);
    void fetchSignature();
    void onSignature(const QByteArray& signature);
    void onDownloaded(const DownloadResult& result);
    void onVerified(bool ok, qint64 revision, const QString& error);
    void fail(Outcome outcome, const QString& reason);
    void end(Outcome outcome);

    QString dataPath_;
    QByteArray publicKey_;
    QByteArray password_;
    RevisionReader readRevision_;
    qint64 currentRevision_ = -1;
    std::chrono::milliseconds requestLimit_{5000};
    Downloader* downloader_;
    UpdateCheck::CatalogOffer offer_;
    QByteArray signature_;
    QString downloaded_;
    QPointer<QThread> worker_;
    qint64 installed_ = 0;
    bool started_ = false;
    bool ended_ = false;
};
