#pragma once

#include "controls/DownloadFileName.h"

#include <QFont>
#include <QObject>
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
// events, all on the UI thread. A caller sets FileURL and SaveFilePath, calls BeginDownload and waits
// for DLComplete.
//
// Contract of the events of one download, in order:
//   DLConnected, DLRedirect (per followed redirect), DLMIMEType, DLFileSize, DLBeginDownload,
//   DLProgress (per chunk and once at the end of data), then exactly one ending:
//   - saved:     DLComplete(bytes)            — Busy() is still true while its handlers run;
//   - failed:    DLError(number, text), DLComplete(0) — Busy() is already false, so a handler may
//                start the next download at once;
//   - cancelled: DLCanceled.
// The body is streamed into a hidden temporary file in the save folder and renamed over
// SaveFileName() only once it is complete, so SaveFileName() holds either the earlier file or the
// whole new one, never a part. Byte counts are 32-bit and stop at 2^31 - 1.
//
// Errors: 1 the transfer could not start (also shown in a message box), 2 redirected while
// FailOnRedirect, 3 zero bytes, 4 the file could not be saved (or its name is refused), 99 the
// transfer failed (refused, HTTP error status, cut short, no data for StallLimit(), more than 50
// redirects, or a redirect to anything but http/https).
class bkDLControl final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultStallLimit{30000};
    static constexpr quint32 kDefaultBackColor = 0x8000000Fu; // button face
    static constexpr quint32 kDefaultForeColor = 0x80000012u; // button text

    explicit bkDLControl(QObject* parent = nullptr,
                         std::chrono::milliseconds stallLimit = kDefaultStallLimit);
    ~bkDLControl() override;
    bkDLControl(const bkDLControl&) = delete;
    bkDLControl& operator=(const bkDLControl&) = delete;

    // Seams: the box for error 1 (none: the error is only reported as an event) and the network
    // access manager (none: the control makes its own). Neither is owned.
    void SetMessageBoxes(MessageBoxes* boxes) { boxes_ = boxes; }
    void SetNetworkAccessManager(QNetworkAccessManager* manager);
    std::chrono::milliseconds StallLimit() const { return stallLimit_; }
    void SetStallLimit(std::chrono::milliseconds limit) { stallLimit_ = limit; }

    // Saved properties; every write reports PropertyChanged(key).
    quint32 BackColor() const { return backColor_; }
    void SetBackColor(quint32 color);
    quint32 ForeColor() const { return foreColor_; }
    void SetForeColor(quint32 color);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    QFont Font() const { return font_; }
    void SetFont(const QFont& font);
    qint16 BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(qint16 style);
    QString FileURL() const { return fileUrl_; }
    void SetFileURL(const QString& url);
    QString SaveFilePath() const { return saveFilePath_; }
    void SetSaveFilePath(const QString& folder);
    bool FailOnRedirect() const { return failOnRedirect_; }
    void SetFailOnRedirect(bool fail);
    // Reads as set only when it is set and FailOnRedirect is cleared.
    bool RenameOnRedirect() const { return renameOnRedirect_ && !failOnRedirect_; }
    void SetRenameOnRedirect(bool rename);
    bool ShowProgress() const { return showProgress_; }
    void SetShowProgress(bool show);

    // Read-only state of the current or last download.
    QString SaveFileName() const { return target_.path; }
    qint32 BytesRead() const { return bytesRead_; }
    qint32 FileSize() const { return fileSize_; }
    QString ConnectionAddress() const { return connectionAddress_; }
    QString RedirectFile() const { return redirectFile_; }
    QString CacheFile() const { return cacheFile_; } // always "": nothing is cached
    QString MIMEType() const { return mimeType_; }
    bool Busy() const { return busy_; }
    bool Succeeded() const { return succeeded_; }
    // BytesRead / FileSize of the last progress report, 0 while no size is known; kept after a
    // successful download so a shown bar stays full.
    float Fraction() const { return fraction_; }

    // Starts a download. False when one is running or FileURL or SaveFilePath is empty (nothing else
    // happens), or when the transfer cannot start (error 1). A refused file name starts no transfer and
    // ends with error 4 from the event loop, like every other ending. With Wait the UI keeps turning
    // until the download ends and the result is whether the file was saved.
    bool BeginDownload(bool Wait = false);
    void CancelDownload();
    void Refresh() { emit RepaintRequested(); }

    // Design-time properties: a new control, and saving to and loading from a store. Loading keeps
    // SaveFileName until FileURL or SaveFilePath is written (BeginDownload derives it afresh).
    void InitProperties(const QFont& containerFont = QFont());
    void ReadProperties(const ControlPropertyBag& bag, const QFont& containerFont = QFont());
    void WriteProperties(ControlPropertyBag& bag) const;

    // The progress painting on a surface of `size`: the rectangle to fill with ForeColor, empty when
    // nothing is drawn.
    QRect ProgressRect(const QSize& size) const;

signals:
    void Click();
    void DblClick();
    void MouseDown(qint16 button, qint16 shift, float x, float y);
    void MouseMove(qint16 button, qint16 shift, float x, float y);
    void MouseUp(qint16 button, qint16 shift, float x, float y);
    void DLProgress(float Percent, qint32 BytesRead, qint32 TotalBytes);
    void DLCanceled();
    void DLError(qint32 number, const QString& description);
    void DLComplete(qint32 bytes);
    void DLConnected(const QString& address);
    void DLRedirect(const QString& address);
    void DLCacheFile(const QString& fileName);
    void DLMIMEType(const QString& mimeType);
    void DLFileSize(qint32 TotalBytes);
    void DLBeginDownload();

    // For the surface: repaint now. For the host: a saved property was written.
    void RepaintRequested();
    void PropertyChanged(const QString& name);

private:
    QNetworkAccessManager* Manager();
    void Recompute();
    void ResetDownloadState();
    void StartTransfer(const QUrl& url);
    void DropReply();
    void DiscardPart();
    void RestartStallTimer();

    void OnConnecting(QNetworkReply* reply);
    bool FollowRedirect(QNetworkReply* reply);
    void OnMetaData(QNetworkReply* reply);
    void OnReadyRead(QNetworkReply* reply);
    void OnFinished(QNetworkReply* reply);
    void OnStalled();

    bool BeginData(QNetworkReply* reply);
    bool WriteAvailable(QNetworkReply* reply);
    void ReportProgress();
    void Complete();
    void EndWithError(qint32 number, const QString& description);
    QString SaveError(const QString& reason) const;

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
    DownloadFileName target_; // derived from the properties, what SaveFileName() shows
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
