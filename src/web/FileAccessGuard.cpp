#include "web/FileAccessGuard.h"

#include <QDir>
#include <QUrl>

#include <cstdio>

FileAccessGuard::FileAccessGuard(QStringList folders, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), folders_(std::move(folders)) {}

bool FileAccessGuard::allows(const QStringList& folders, const QUrl& url) {
    if (!url.isLocalFile()) {
        return url.scheme() != QLatin1String("file");
    }
    // cleanPath folds "..", so "game/../../etc/passwd" is judged where it really points.
    const QString path = QDir::cleanPath(url.toLocalFile());
    for (const QString& folder : folders) {
        const QString root = QDir::cleanPath(folder);
        if (path == root || path.startsWith(root + QLatin1Char('/'))) {
            return true;
        }
    }
    return false;
}

void FileAccessGuard::setFolders(QStringList folders) {
    const QMutexLocker lock(&mutex_);
    folders_ = std::move(folders);
}

void FileAccessGuard::interceptRequest(QWebEngineUrlRequestInfo& info) {
    QStringList folders;
    {
        const QMutexLocker lock(&mutex_);
        folders = folders_;
    }
    if (!allows(folders, info.requestUrl())) {
        std::fprintf(stderr, "tembrisk: the player page may not read %s\n",
                     info.requestUrl().toString().toLocal8Bit().constData());
        info.block(true);
    }
}
