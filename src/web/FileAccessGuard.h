#pragma once

#include <QStringList>
#include <QWebEngineUrlRequestInterceptor>

// Keeps a player page's reads of local files inside the folders it needs: Ruffle's (the page and
// the player) and the games'. A game could otherwise read any file of the user's through file:
// addresses. Other schemes pass; where they may go is the page's navigation rule.
class FileAccessGuard final : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    // `folders` are absolute paths; a file is allowed when it lies inside one of them.
    explicit FileAccessGuard(QStringList folders, QObject* parent = nullptr);

    static bool allows(const QStringList& folders, const QUrl& url);
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    QStringList folders_;
};
