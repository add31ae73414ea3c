#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

// One running box per data folder: two boxes on the same picture cache, games and web profile would
// overwrite each other's files (the web engine's storage is not made to be shared by two processes).
// The first start holds a lock and listens on a local socket, both named after the data folder; a
// later start finds the lock, asks the running box to come forward and ends.
class SingleInstance final : public QObject {
    Q_OBJECT
  public:
    enum class Role {
        First,     // this process runs the box; activationRequested reports later starts
        Forwarded, // another box runs for the folder and was asked to come forward
        Failed,    // another box holds the folder but could not be reached
    };

    // `dataFolder` picks the box; `runtimeFolder` holds the lock and the socket (when empty:
    // $XDG_RUNTIME_DIR, or the temporary folder without one).
    explicit SingleInstance(const QString& dataFolder, const QString& runtimeFolder = QString(),
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the folder, or hands over to the box that has it. `wait` bounds how long a running box
    // that holds the lock but does not listen yet (it is just starting) is waited for.
    Role claim(std::chrono::milliseconds wait = std::chrono::seconds(5));

    // The local socket's full path and the lock file's; for tests.
    QString socketPath() const { return socketPath_; }
    QString lockPath() const { return lockPath_; }

  signals:
    // A later start asked this box to come forward.
    void activationRequested();

  private:
    bool forward(std::chrono::milliseconds wait);
    void onNewConnection();

    QString socketPath_;
    QString lockPath_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
};
