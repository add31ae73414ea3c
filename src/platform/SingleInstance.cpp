#include "platform/SingleInstance.h"

#include "platform/AppFolder.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QThread>

#include <unistd.h>

namespace {

const QByteArray kRequest = QByteArrayLiteral("show\n");

} // namespace

SingleInstance::SingleInstance(const QString& dataFolder, const QString& runtimeFolder, QObject* parent)
    : QObject(parent) {
    // Named by user and folder, short enough for a socket address wherever the folder lies.
    const QByteArray folderHash = QCryptographicHash::hash(
        QDir::cleanPath(dataFolder).toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    QString folder = runtimeFolder;
    if (folder.isEmpty()) {
        // The user's runtime folder is private and never cleaned under a running box; /tmp may be.
        folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (!QDir::isAbsolutePath(folder) || !QDir(folder).exists()) {
            folder = QDir::tempPath();
        }
    }
    const QString base = AppFolder::withTrailingSlash(folder) + QStringLiteral("tembrisk-%1-%2")
                                                                    .arg(uint(::getuid()))
                                                                    .arg(QString::fromLatin1(folderHash));
    socketPath_ = base + QStringLiteral(".socket");
    lockPath_ = base + QStringLiteral(".lock");
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
}

SingleInstance::~SingleInstance() {
    server_.close();
}

SingleInstance::Role SingleInstance::claim(std::chrono::milliseconds wait) {
    lock_ = std::make_unique<QLockFile>(lockPath_);
    // Held for the whole run: never stale by age, only when the process it names is gone.
    lock_->setStaleLockTime(0);
    // A lock left by a box that crashed names a process that is gone, and is taken over.
    if (lock_->tryLock(0)) {
        // The lock says no box runs for the folder: a socket file left behind is stale.
        QLocalServer::removeServer(socketPath_);
        if (!server_.listen(socketPath_)) {
            qWarning("Other starts of the box cannot reach this one: %s", qPrintable(server_.errorString()));
        }
        return Role::First;
    }
    lock_.reset();
    return forward(wait) ? Role::Forwarded : Role::Failed;
}

bool SingleInstance::forward(std::chrono::milliseconds wait) {
    const QDeadlineTimer deadline(wait);
    do {
        QLocalSocket socket;
        socket.connectToServer(socketPath_);
        if (socket.waitForConnected(int(qMax<qint64>(deadline.remainingTime(), 0)))) {
            socket.write(kRequest);
            // The running box closes the connection once it has the request.
            if (socket.waitForBytesWritten(1000)) {
                socket.waitForDisconnected(1000);
                return true;
            }
        }
        // The box holding the lock may still be on its way to listening.
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return false;
}

void SingleInstance::onNewConnection() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Whatever a later start sends is only a knock: the first bytes are enough, and nothing
        // else is read.
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            QObject::disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
            socket->disconnectFromServer();
            emit activationRequested();
        });
    }
}
