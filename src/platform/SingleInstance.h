#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <chrono>

// One running box per data folder: two boxes on the same picture cache, games and web profile would
// overwrite each other's files (the web engine's storage is not made to be shared by two processes).
// The first start holds a lock and listens on a local socket, both named after the data folder in a
// folder only this user can write; a later start finds the lock held, asks the running box to come
// forward and ends.
//
// The lock is the kernel's (flock(2) on the lock file), so it ends with the process that held it,
// however that ended: a lock file nobody holds is stale whatever it contains, and one that cannot be
// opened (unreadable, or another user's) is removed and made again.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Role {
        First,       // this process runs the box; activationRequested reports later starts
        Forwarded,   // another box runs for the folder and answered that it came forward
        Failed,      // another box holds the folder but did not answer within the wait
        Unavailable, // the lock cannot be taken or checked at all (the runtime folder); see errorString
    };

    // `dataFolder` picks the box; `runtimeFolder` holds the lock and the socket. When empty:
    // $XDG_RUNTIME_DIR when it is an absolute path to a folder of this user's that no one else may
    // enter, otherwise tembrisk-<uid> in the temporary folder, made private (0700) at the first start
    // and refused when it is not (another owner, other permissions, a symbolic link).
    explicit SingleInstance(const QString& dataFolder, const QString& runtimeFolder = QString(),
                            QObject* parent = nullptr);
    // Removes the socket and the lock file of a First box.
    ~SingleInstance() override;

    // Takes the folder, or hands over to the box that has it. `wait` bounds the whole hand-over: a
    // running box that does not listen yet (it is just starting) or does not answer (it hangs) is
    // given that long.
    Role claim(std::chrono::milliseconds wait = std::chrono::seconds(5));

    // Why claim() answered Failed or Unavailable, naming the file or folder concerned.
    QString errorString() const { return error_; }

    // The runtime folder, the local socket's full path and the lock file's.
    QString runtimeFolder() const { return folder_; }
    QString socketPath() const { return socketPath_; }
    QString lockPath() const { return lockPath_; }

signals:
    // A later start asked this box to come forward.
    void activationRequested();

private:
    enum class Lock { Taken, Held, Error };
    bool preparePrivateFolder();
    Lock takeLock();
    bool forward(std::chrono::milliseconds wait);
    QString holderPid() const;
    void onNewConnection();

    QString folder_;
    bool folderIsDefault_ = false;
    QString socketPath_;
    QString lockPath_;
    QString error_;
    int lockFd_ = -1;
    QLocalServer server_;
};
