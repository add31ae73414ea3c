#include "platform/SingleInstance.h"

#include "platform/AppFolder.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kRequest = QByteArrayLiteral("show\n");
const QByteArray kReply = QByteArrayLiteral("shown\n");

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// A folder no other user can enter or change: ours, only ours to use, and not a link to elsewhere.
bool isPrivateFolder(const QString& path) {
    struct stat info {};
    return QDir::isAbsolutePath(path) && ::lstat(QFile::encodeName(path).constData(), &info) == 0 &&
           S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

int millisecondsLeft(const QDeadlineTimer& deadline) {
    return int(qMax<qint64>(deadline.remainingTime(), 0));
}

} // namespace

SingleInstance::SingleInstance(const QString& dataFolder, const QString& runtimeFolder, QObject* parent)
    : QObject(parent) {
    // Named by user and folder, short enough for a socket address wherever the folder lies.
    const QByteArray folderHash =
        QCryptographicHash::hash(QDir::cleanPath(dataFolder).toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    folder_ = runtimeFolder;
    if (folder_.isEmpty()) {
        // The user's runtime folder is private and never cleaned under a running box. The shared
        // temporary folder is not: anyone may plant files there, so the box keeps its own folder in it.
        folder_ = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (!isPrivateFolder(folder_)) {
            QString temp = QDir::tempPath();
            if (!QDir::isAbsolutePath(temp)) {
                temp = QStringLiteral("/tmp");
            }
            folder_ =
                AppFolder::withTrailingSlash(temp) + QStringLiteral("tembrisk-%1").arg(uint(::getuid()));
            folderIsDefault_ = true;
        }
    }
    folder_ = QDir::cleanPath(folder_);
    const QString base =
        AppFolder::withTrailingSlash(folder_) +
        QStringLiteral("tembrisk-%1-%2").arg(uint(::getuid())).arg(QString::fromLatin1(folderHash));
    socketPath_ = base + QStringLiteral(".socket");
    lockPath_ = base + QStringLiteral(".lock");
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
}

SingleInstance::~SingleInstance() {
    // Removes the socket file of a listening server.
    server_.close();
    if (lockFd_ >= 0) {
        // Removed while still held: a start that opened the file meanwhile sees it is gone and
        // makes a new one (takeLock compares the two).
        ::unlink(QFile::encodeName(lockPath_).constData());
        ::close(lockFd_);
    }
}

bool SingleInstance::preparePrivateFolder() {
    const QByteArray path = QFile::encodeName(folder_);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        error_ = QStringLiteral("cannot make the runtime folder %1: %2").arg(folder_, systemError(errno));
        return false;
    }
    if (!isPrivateFolder(folder_)) {
        error_ = QStringLiteral(
                     "the runtime folder %1 is not private: it must be a folder (not a link) of user %2 "
                     "with permissions 0700; remove it or set XDG_RUNTIME_DIR")
                     .arg(folder_)
                     .arg(uint(::getuid()));
        return false;
    }
    return true;
}

SingleInstance::Lock SingleInstance::takeLock() {
    const QByteArray path = QFile::encodeName(lockPath_);
    const auto cannotWrite = [this](int error) {
        error_ = QStringLiteral("cannot write the lock %1 in the runtime folder %2: %3")
                     .arg(lockPath_, folder_, systemError(error));
        return Lock::Error;
    };
    // A few rounds: each one that fails removes a stale file or meets a box that just ended.
    for (int round = 0; round < 4; ++round) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            const int error = errno;
            struct stat existing {};
            if (::lstat(path.constData(), &existing) != 0) {
                return cannotWrite(error); // nothing there: the folder itself refuses
            }
            // There but not ours to open (unreadable, another user's, a link): no box holds that.
            if (::unlink(path.constData()) != 0) {
                return cannotWrite(errno);
            }
            continue;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || opened.st_uid != ::getuid() || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            if (::unlink(path.constData()) != 0) {
                return cannotWrite(errno);
            }
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK) {
                return Lock::Held;
            }
            return cannotWrite(error);
        }
        // A box that ended between our open and our lock removed the file we hold: start over on
        // the name, where another start may already be.
        struct stat named {};
        if (::stat(path.constData(), &named) != 0 || named.st_ino != opened.st_ino ||
            named.st_dev != opened.st_dev) {
            ::close(fd);
            continue;
        }
        // Only for people reading the folder: the lock itself is the kernel's.
        const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
        [[maybe_unused]] const bool noted =
            ::ftruncate(fd, 0) == 0 && ::write(fd, pid.constData(), size_t(pid.size())) == pid.size();
        lockFd_ = fd;
        return Lock::Taken;
    }
    error_ = QStringLiteral("cannot take the lock %1: it keeps changing").arg(lockPath_);
    return Lock::Error;
}

SingleInstance::Role SingleInstance::claim(std::chrono::milliseconds wait) {
    error_.clear();
    if (folderIsDefault_ && !preparePrivateFolder()) {
        return Role::Unavailable;
    }
    switch (takeLock()) {
    case Lock::Taken:
        // No box runs for the folder: a socket file left behind is stale.
        QLocalServer::removeServer(socketPath_);
        if (!server_.listen(socketPath_)) {
            qWarning("Other starts of the box cannot reach this one on %s: %s", qPrintable(socketPath_),
                     qPrintable(server_.errorString()));
        }
        return Role::First;
    case Lock::Error:
        return Role::Unavailable;
    case Lock::Held:
        break;
    }
    if (forward(wait)) {
        return Role::Forwarded;
    }
    const QString pid = holderPid();
    error_ = QStringLiteral("no answer on %1 within %2 s from the box holding the lock %3%4")
                 .arg(socketPath_)
                 .arg(double(wait.count()) / 1000.0)
                 .arg(lockPath_, pid.isEmpty() ? QString() : QStringLiteral(" (process %1)").arg(pid));
    return Role::Failed;
}

bool SingleInstance::forward(std::chrono::milliseconds wait) {
    const QDeadlineTimer deadline(wait);
    do {
        QLocalSocket socket;
        socket.connectToServer(socketPath_);
        if (socket.waitForConnected(millisecondsLeft(deadline))) {
            socket.write(kRequest);
            // A box that hangs still has its connections accepted by the system and the request
            // queued; only its answer tells that it is alive.
            QByteArray reply;
            while (!reply.contains('\n') && socket.waitForReadyRead(millisecondsLeft(deadline))) {
                reply += socket.readAll();
            }
            if (reply.startsWith(kReply)) {
                return true;
            }
        }
        // The box holding the lock may still be on its way to listening.
        QThread::msleep(qMin(100, millisecondsLeft(deadline)));
    } while (!deadline.hasExpired());
    return false;
}

QString SingleInstance::holderPid() const {
    QFile file(lockPath_);
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    const QByteArray text = file.read(32).trimmed();
    bool ok = false;
    const qint64 pid = text.toLongLong(&ok);
    return ok && pid > 0 ? QString::number(pid) : QString();
}

void SingleInstance::onNewConnection() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Whatever a later start sends is only a knock: the first bytes are enough, and nothing
        // else is read.
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            QObject::disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
            socket->write(kReply);
            socket->disconnectFromServer();
            emit activationRequested();
        });
    }
}
