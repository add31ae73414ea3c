#pragma once

#include "net/DownloadFileName.h"

#include <QFont>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>

class ControlPropertyBag;
class MessageBoxes;
class QNetworkAccessManager;
class QNetworkReply;
class QTemporaryFile;

// Downloads one file over HTTP in the background into a folder and reports the transfer through
// events, all on the UI thread. A caller sets the file URL and the save folder, calls beginDownload()
// and listens for completed.
//
// Contract of the events of one download, in order:
//   connected, redirected (per followed redirect), mimeTypeReceived, fileSizeReceived, downloadBegan,
//   progressed (per chunk and once at the end of data), then exactly one ending:
//   - saved:     completed(bytes)            — busy() is still true while its handlers run;
//   - failed:    failed(number, text), completed(0) — busy() is already false, so a handler may
//                start the next download at once;
//   - cancelled: canceled.
// The body is streamed into a hidden temporary file in the save folder and renamed over
// saveFileName() only once it is complete, so saveFileName() holds either the earlier file or the
// whole new one, never a part. Byte counts are 32-bit and stop at 2^31 - 1.
//
// Errors: 1 the address is no http or https one or the transfer could not start (also shown in a
// message box), 2 redirected while failOnRedirect(), 3 zero bytes, 4 the file could not be saved (or
// its name is refused), 99 the transfer failed (refused, HTTP error status, cut short, no data for
// stallLimit(), more than 50 redirects, or a redirect to anything but http/https).
class Downloader final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultStallLimit{30000};
    static constexpr quint32 kDefaultBackColor = 0x8000000Fu; // button face
    static constexpr quint32 kDefaultForeColor = 0x80000012u; // button text

    explicit Downloader(QObject* parent = nullptr, std::chrono::milliseconds stallLimit = kDefaultStallLimit);
    ~Downloader() override;
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    // Seams: the box for error 1 (none: the error is only reported as an event) and the network
    // access manager (none: the control makes its own). Neither is owned.
    void setMessageBoxes(MessageBoxes* boxes) { boxes_ = boxes; }
    void setNetworkAccessManager(QNetworkAccessManager* manager);
    std::chrono::milliseconds stallLimit() const { return stallLimit_; }
    void setStallLimit(std::chrono::milliseconds limit) { stallLimit_ = limit; }

    // Saved properties; every write reports propertyChanged(key).
    quint32 backColor() const { return backColor_; }
    void setBackColor(quint32 color);
    quint32 foreColor() const { return foreColor_; }
    void setForeColor(quint32 color);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    QFont textFont() const { return font_; }
    void setTextFont(const QFont& font);
    qint16 borderStyle() const { return borderStyle_; }
    void setBorderStyle(qint16 style);
    QString fileURL() const { return fileUrl_; }
    void setFileURL(const QString& url);
    QString saveFilePath() const { return saveFilePath_; }
    void setSaveFilePath(const QString& folder);
    bool failOnRedirect() const { return failOnRedirect_; }
    void setFailOnRedirect(bool fail);
    // Reads as set only when it is set and failOnRedirect() is cleared.
    bool renameOnRedirect() const { return renameOnRedirect_ && !failOnRedirect_; }
    void setRenameOnRedirect(bool rename);
    bool showProgress() const { return showProgress_; }
    void setShowProgress(bool show);

    // Read-only state of the current or last download.
    QString saveFileName() const { return target_.path; }
    qint32 bytesRead() const { return bytesRead_; }
    qint32 fileSize() const { return fileSize_; }
    QString connectionAddress() const { return connectionAddress_; }
    QString redirectFile() const { return redirectFile_; }
    QString cacheFile() const { return cacheFile_; } // always "": nothing is cached
    QString mimeType() const { return mimeType_; }
    bool busy() const { return busy_; }
    bool succeeded() const { return succeeded_; }
    // bytesRead() / fileSize() of the last progress report, 0 while no size is known; kept after a
    // successful download so a shown bar stays full.
    float fraction() const { return fraction_; }

    // Starts a download. False when one is running or the file URL or save folder is empty (nothing else
    // happens), or when the address is not an http or https one or the transfer cannot start (error 1).
    // Never blocks: the result arrives as completed (or failed, or canceled). A refused file name
    // starts no transfer and ends with error 4 from the event loop, like every other ending.
    bool beginDownload();
    void cancelDownload();
    void refresh() { emit repaintRequested(); }

    // Design-time properties: a new control, and saving to and loading from a store. Loading keeps
    // saveFileName() until the file URL or save folder is written (beginDownload() derives it afresh).
    void initProperties(const QFont& containerFont = QFont());
    void readProperties(const ControlPropertyBag& bag, const QFont& containerFont = QFont());
    void writeProperties(ControlPropertyBag& bag) const;

    // The progress painting on a surface of `size`: the rectangle to fill with ForeColor, empty when
    // nothing is drawn.
    QRect progressRect(const QSize& size) const;

signals:
    void clicked();
    void doubleClicked();
    // Mouse input on a DownloaderSurface, in the surface's pixels.
    void pressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF position);
    void hovered(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPointF position);
    void released(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF position);
    // `fraction` is bytesRead / totalBytes, 0 while no size is known.
    void progressed(float fraction, qint32 bytesRead, qint32 totalBytes);
    void canceled();
    void failed(qint32 number, const QString& description);
    void completed(qint32 bytes);
    void connected(const QString& address);
    void redirected(const QString& address);
    void cacheFileNamed(const QString& fileName);
    void mimeTypeReceived(const QString& mimeType);
    void fileSizeReceived(qint32 totalBytes);
    void downloadBegan();

    // For the surface: repaint now. For the host: a saved property was written.
    void repaintRequested();
    void propertyChanged(const QString& name);

private:
    QNetworkAccessManager* manager();
    void recompute();
    void resetDownloadState();
    void startTransfer(const QUrl& url);
    void dropReply();
    void discardPart();
    void restartStallTimer();

    void onConnecting(QNetworkReply* reply);
    bool followRedirect(QNetworkReply* reply);
    void onMetaData(QNetworkReply* reply);
    void onReadyRead(QNetworkReply* reply);
    void onFinished(QNetworkReply* reply);
    void onStalled();

    bool beginData(QNetworkReply* reply);
    bool writeAvailable(QNetworkReply* reply);
    void reportProgress();
    void complete();
    void endWithError(qint32 number, const QString& description);
    QString saveError(const QString& reason) const;

    // Saved properties.
    quint32 backColor_ = kDefaultBackColor;
    quint32 foreColor_ = kDefaultForeColor;
    bool enabled_ = true;
    QFont font_;
    QFont containerFont_; // the default of Font: not saved while they are equal
    qint16 borderStyle_ = 1;
    QString fileUrl_;
    QString saveFilePath_;
    bool failOnRedirect_ = true;
    bool renameOnRedirect_ = true;
    bool showProgress_ = true;

    // Per download.
    DownloadFileName target_; // derived from the properties, what saveFileName() shows
    DownloadFileName active_; // where the running download saves: fixed when it starts
    QString activeFolder_;
    qint32 bytesRead_ = 0;
    qint32 fileSize_ = 0;
    qint64 received_ = 0;
    qint64 expected_ = 0;
    QString connectionAddress_;
    QString redirectFile_;
    QString cacheFile_;
    QString mimeType_;
    bool busy_ = false;
    bool succeeded_ = false;
    bool connected_ = false;
    bool dataBegun_ = false;
    int redirects_ = 0;
    float fraction_ = 0.0F;
    quint64 serial_ = 0; // tells a queued report which download it belongs to

    std::chrono::milliseconds stallLimit_;
    QTimer stallTimer_;
    QPointer<QNetworkReply> reply_;
    std::unique_ptr<QTemporaryFile> part_;
    QPointer<QNetworkAccessManager> manager_;
    QNetworkAccessManager* ownManager_ = nullptr;
    MessageBoxes* boxes_ = nullptr;
};
