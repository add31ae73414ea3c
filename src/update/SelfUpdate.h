#pragma once

#include "update/ReleaseStatement.h"
#include "update/UpdateCheck.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

class Downloader;
struct DownloadResult;
class MessageBoxes;
class QThread;

// The box's self-update: asks the server which version is current, fetches the release statement
// beside the installer it names (the installer's address + ".release", see ReleaseStatement), and
// only when that is signed with the configured key and names a version newer than the running one
// downloads the installer with the update downloader (at most the size the statement names, and never
// more than setMaxInstallerBytes), checks its SHA-256 against the statement on a worker thread, reading
// the file in chunks, and starts it. Nothing here waits: the version reply and the statement are text
// requests bounded in size and in total time, the installer arrives through the downloader's events.
//
// The installer is saved in the "update" folder of the program folder, not beside the program files,
// so an installer that is never verified cannot replace one of them by its name.
class SelfUpdate final : public QObject {
    Q_OBJECT
  public:
    enum class Outcome {
        NoUpdate,       // no reply, garbage, the same version, or no installer address
        DownloadFailed, // the installer did not arrive; the notice says so
        NotVerified,    // missing, malformed or wrong statement or digest: the installer was deleted
        NotNewer,       // the signed statement names a version not newer than the running one
        LaunchFailed,   // verified but could not be started: the installer was deleted
        Launched,       // the installer runs; the program ends
    };
    Q_ENUM(Outcome)

    // What the update does to the world; tests replace each.
    struct Hooks {
        // Shows the notice bar with `text` (the first call makes it visible).
        std::function<void(const QString& text)> showNotice;
        // Starts `program` detached with `arguments`; false when it could not start.
        std::function<bool(const QString& program, const QStringList& arguments)> launch;
        // Ends the program at once; none: the process exits without running unload handlers.
        std::function<void()> quit;
    };

    static const QString kProgressText;   // followed by the whole percent and "%"
    static const QString kRestartText;    // the message before the installer starts
    static const QString kFailedText;     // the download failed
    static const QString kUnverifiedText; // the signature did not verify
    static const QString kLaunchFailedText;
    static constexpr qint64 kDefaultMaxInstallerBytes = qint64(256) * 1024 * 1024;
    // The notice when the offered installer is `offered`, not newer than the `running` version.
    static QString notNewerText(const QString& offered, const QString& running);

    // `downloader` and `messages` are not owned and must outlive this object.
    SelfUpdate(Downloader& downloader, MessageBoxes& messages, QString programFolder, QByteArray publicKey,
               Hooks hooks, QObject* parent = nullptr);
    ~SelfUpdate() override;

    // Runs once per start, after the window is shown; an empty server address asks nothing.
    void checkForUpdate(const QString& serverUrl);

    QString programVersion() const { return version_; }
    void setProgramVersion(const QString& version) { version_ = version; }
    // The whole time a text request (the version reply, the statement) may take.
    void setRequestLimit(std::chrono::milliseconds limit) { requestLimit_ = limit; }
    void setMaxInstallerBytes(qint64 bytes) { maxInstallerBytes_ = bytes; }
    QString messageTitle() const { return title_; }
    void setMessageTitle(const QString& title) { title_ = title; }
    // Where installers are saved.
    QString updateFolder() const;

    // The arguments the installer is started with: the program folder it replaces and the process it
    // waits for.
    static QStringList installerArguments(const QString& programFolder, qint64 processId);
    // Makes `program` executable by its owner and starts it detached with an argument list.
    static bool launchDetached(const QString& program, const QStringList& arguments);

  signals:
    void finished(SelfUpdate::Outcome outcome);

  private:
    void getText(const QString& address, qint64 maxBytes, std::function<void(const QString&)> then);
    void fetchStatement(const UpdateCheck::Offer& offer);
    void onStatement(const QByteArray& text);
    void onProgress(double fraction);
    void onDownloadFinished(const DownloadResult& result);
    void onInstallerDigest(const std::optional<QByteArray>& digest);
    void reject(Outcome outcome, const QString& notice);
    void end(Outcome outcome);

    Downloader& downloader_;
    MessageBoxes& messages_;
    QString programFolder_;
    QByteArray publicKey_;
    Hooks hooks_;
    QString version_;
    QString title_ = QStringLiteral("Tembrisk");
    std::chrono::milliseconds requestLimit_{5000};
    qint64 maxInstallerBytes_ = kDefaultMaxInstallerBytes;
    ReleaseStatement::Release release_;
    QPointer<QThread> digestWorker_;
    QString installerUrl_;
    QString installerPath_;
    bool started_ = false;
    bool downloading_ = false;
    bool ended_ = false;
};
