#pragma once

#include <QMutex>
#include <QStringList>
#include <QWebEngineUrlRequestInterceptor>

// Keeps a player page's reads of local files inside the folders it needs: Ruffle's (the page and
// the player) and the games'. A game could otherwise read any file of the user's through file:
// addresses. Web addresses pass while the game may use the network (setWebAllowed), and are
// blocked for a game kept off it; other schemes (data:, blob:) pass. Where a navigation may go is
// the page's navigation rule.
class FileAccessGuard final : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    // `folders` are absolute paths; a file is allowed when it lies inside one of them.
    explicit FileAccessGuard(QStringList folders, QObject* parent = nullptr);

    static bool allows(const QStringList& folders, const QUrl& url, bool webAllowed = true);
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
    // Whether the movie now playing may reach web addresses (http, https, ws, wss, ftp).
    void setWebAllowed(bool allowed);

    // Replaces the folders, for the page's next loads (a page that plays a game narrows the games'
    // folder to that game's own).
    void setFolders(QStringList folders);

private:
    mutable QMutex mutex_; // the engine may ask from a thread of its own
    QStringList folders_;
    bool webAllowed_ = true;
};
