#pragma once

#include "net/DownloadFileName.h"
#include "net/DownloadResult.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QTemporaryFile;
class QUrl;

// Fetches one file over http or https into a folder, on the thread that owns it.
//
// The body is streamed into a hidden temporary file beside the target and renamed over it only once
// it is complete, so the target holds either the earlier file or the whole new one, never a part. A
// redirect is not followed: it ends the transfer. Byte counts are 64-bit.
//
// Order of events of one transfer: progressed (per chunk written), then exactly
// one finished. busy() is already false while finished's handlers run, so a handler may start the next
// transfer at once.
class Downloader final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultStallLimit{30000};

    explicit Downloader(QObject* parent = nullptr, std::chrono::milliseconds stallLimit = kDefaultStallLimit);
    ~Downloader() override;
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    // Not owned; none: the downloader makes its own.
    void setNetworkAccessManager(QNetworkAccessManager* manager);
    void setStallLimit(std::chrono::milliseconds limit) { stallLimit_ = limit; }
    // 0: no cap; a body above it ends the transfer with TooLarge.
    void setMaxBytes(qint64 bytes) { maxBytes_ = bytes; }

    // Starts fetching `url` into `folder` (the file name comes from DownloadFileName). False, and
    // nothing emitted, when busy or url/folder is empty. Otherwise exactly one finished() follows,
    // always from the event loop (never from inside start()), also for a refused address or file name.
    bool start(const QString& url, const QString& folder);
    // A running transfer ends at once: finished(Cancelled) is emitted before cancel() returns and the
    // partial file is removed. Nothing happens when idle.
    void cancel();

    bool busy() const { return busy_; }
    QString saveFileName() const { return target_.path; } // the current or last transfer's target
    qint64 bytesRead() const { return received_; }
    qint64 totalBytes() const { return expected_; } // 0 while unknown

signals:
    void progressed(qint64 bytesRead, qint64 totalBytes);
    void finished(const DownloadResult& result);

private:
    QNetworkAccessManager* manager();
    void startTransfer(const QUrl& url);
    void dropReply();
    void finishLater(DownloadResult::Status status, const QString& message);

    void onMetaData(QNetworkReply* reply);
    void onReadyRead(QNetworkReply* reply);
    void onFinished(QNetworkReply* reply);
    void onStalled();

    bool endOnRedirect(QNetworkReply* reply);
    bool beginData(QNetworkReply* reply);
    bool writeAvailable(QNetworkReply* reply);
    void complete(int httpStatus);
    void end(DownloadResult::Status status, const QString& message, int httpStatus = 0);
    QString saveError(const QString& reason) const;

    DownloadFileName target_;
    qint64 received_ = 0;
    qint64 expected_ = 0;
    qint64 maxBytes_ = 0;
    bool busy_ = false;
    bool dataBegun_ = false;
    quint64 serial_ = 0; // tells a queued report which transfer it belongs to

    std::chrono::milliseconds stallLimit_;
    QTimer stallTimer_;
    QPointer<QNetworkReply> reply_;
    std::unique_ptr<QTemporaryFile> part_;
    QPointer<QNetworkAccessManager> manager_;
    QNetworkAccessManager* ownManager_ = nullptr;
};
