#include "player/PlayerPageRule.h"

#include "browse/HotViewRule.h"

#include <QDir>
#include <QUrl>

namespace PlayerPageRule {

namespace {

QUrl asUrl(const QString& address) {
    if (address.startsWith(QLatin1Char('/'))) {
        return QUrl::fromLocalFile(QDir::cleanPath(address));
    }
    // Tolerant: a game's address made from a file path may hold spaces and other unescaped text.
    return QUrl(address, QUrl::TolerantMode).adjusted(QUrl::NormalizePathSegments);
}

bool isWeb(const QUrl& url) {
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

bool sameSite(const QUrl& game, const QUrl& target) {
    const int port = game.scheme() == QLatin1String("https") ? 443 : 80;
    return isWeb(game) && target.scheme() == game.scheme() && target.userInfo().isEmpty() &&
           target.host().compare(game.host(), Qt::CaseInsensitive) == 0 &&
           target.port(port) == game.port(port);
}

bool inFolderOf(const QUrl& game, const QUrl& target) {
    if (!game.isLocalFile() || !target.isLocalFile()) {
        return false;
    }
    const QString folder = QDir::cleanPath(game.toLocalFile()).section(QLatin1Char('/'), 0, -2);
    return !folder.isEmpty() && QDir::cleanPath(target.toLocalFile()).startsWith(folder + QLatin1Char('/'));
}

} // namespace

Decision decide(const QString& address, bool userGesture) {
    // The same test of an address as the hot view's: http/https with a host, no user info, no
    // control characters. A game may not open pages on its own, only for a click of the player.
    return userGesture && HotViewRule::mayOpenOutside(address) ? Decision::OpenOutside : Decision::Refuse;
}

Decision decideForWebGame(const QString& gamePage, const QString& address, bool mainFrame, bool userGesture) {
    const QUrl game = asUrl(gamePage);
    const QUrl target = asUrl(address);
    if (game.isValid() && target.isValid() && !game.isEmpty() && (isWeb(game) || game.isLocalFile())) {
        const auto page = QUrl::RemoveQuery | QUrl::RemoveFragment;
        if (target.adjusted(page) == game.adjusted(page) && target.userInfo().isEmpty()) {
            return Decision::Load;
        }
        if (!mainFrame) {
            if (target.scheme() == QLatin1String("about") &&
                (target.path() == QLatin1String("blank") || target.path() == QLatin1String("srcdoc"))) {
                return Decision::Load;
            }
            if (sameSite(game, target) || inFolderOf(game, target)) {
                return Decision::Load;
            }
        }
    }
    return decide(address, userGesture);
}

} // namespace PlayerPageRule
