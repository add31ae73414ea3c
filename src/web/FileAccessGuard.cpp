/*
 * Blocks a web page's requests for local files outside a folder list and, while web access is off,
 * for web schemes. The setters run on the host's thread and interceptRequest possibly on the
 * engine's, so all of them go through one mutex.
 */
#include "web/FileAccessGuard.h"

#include <QDir>
#include <QUrl>

#include <cstdio>

FileAccessGuard::FileAccessGuard(QStringList folders, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), folders_(std::move(folders)) {}

bool FileAccessGuard::allows(const QStringList& folders, const QUrl& url, bool webAllowed) {
    if (!url.isLocalFile()) {
        static const QStringList web = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ws"),
                                        QStringLiteral("wss"), QStringLiteral("ftp")};
        const QString scheme = url.scheme().toLower();
        // Web schemes pass only while web access is on; other schemes such as data: or blob: pass.
        return scheme != QLatin1String("file") && (webAllowed || !web.contains(scheme));
    }
    // cleanPath folds "..", so "game/../../etc/passwd" is judged where it really points.
    const QString path = QDir::cleanPath(url.toLocalFile());
    for (const QString& folder : folders) {
        const QString root = QDir::cleanPath(folder);
        // The appended slash keeps siblings out: with root /a/game, /a/game/x.swf passes but
        // /a/games/x.swf does not.
        if (path == root || path.startsWith(root + QLatin1Char('/'))) {
            return true;
        }
    }
    return false;
}

void FileAccessGuard::setWebAllowed(bool allowed) {
    const QMutexLocker lock(&mutex_);
    webAllowed_ = allowed;
}

void FileAccessGuard::setFolders(QStringList folders) {
    const QMutexLocker lock(&mutex_);
    folders_ = std::move(folders);
}

void FileAccessGuard::interceptRequest(QWebEngineUrlRequestInfo& info) {
    QStringList folders;
    bool webAllowed = true;
    {
        const QMutexLocker lock(&mutex_);
        folders = folders_;
        webAllowed = webAllowed_;
    }
    if (!allows(folders, info.requestUrl(), webAllowed)) {
        std::fprintf(stderr, "tembrisk: the player page may not read %s\n",
                     info.requestUrl().toString().toLocal8Bit().constData());
        info.block(true);
    }
}
