/*
 * Works out the web server's address from one discovery request and decides whether the box works
 * offline. start() builds the request address from the time of day and hands it to the
 * NetworkTextRequest made in the constructor; that request's finished signal calls onReply, which
 * reads the text through interpretReply, logs why the default address is used when it is, stores
 * the address and whether a reply came, and emits finished. Once finished_ is set, start() does
 * nothing, so finished is emitted at most once. The static helpers keep no state and can be tested
 * alone.
 */
#include "net/ServerDiscovery.h"

#include "platform/NetworkTextRequest.h"

#include <QUrl>
#include <QtDebug>

namespace {

bool isHttpAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

} // namespace

QString ServerDiscovery::requestUrl(const QString& discoveryBase, QTime now) {
    // Example: at 13:05:30.250 this is 47130.25, written as "47130.25" in the request.
    const double seconds = now.msecsSinceStartOfDay() / 1000.0;
    QString base = discoveryBase;
    if (!base.endsWith(QLatin1Char('/'))) {
        base += QLatin1Char('/');
    }
    return base + QStringLiteral("Sever.html?cs=") + QString::number(seconds, 'f', 2);
}

ServerDiscovery::Answer ServerDiscovery::interpretReply(const QString& reply, const QString& defaultBase) {
    // Only the first marker counts; later markers belong to the address text or what follows it.
    const qsizetype at = reply.indexOf(kMarker);
    if (at < 0) {
        return {defaultBase, QString()};
    }
    const qsizetype start = at + kMarker.size();
    // The search starts after the marker, so the two "#" inside the marker itself are never taken
    // for the end.
    const qsizetype end = reply.indexOf(QLatin1Char('#'), start);
    const qsizetype length = (end < 0 ? reply.size() : end) - start;
    // An empty address returns an empty serverUrl with no rejection; offline() then reports the
    // box as offline.
    if (length == 0) {
        return {QString(), QString()};
    }
    // Checked before mid() so an overlong text is never copied; the rejection gives only its
    // length.
    if (length > kMaxAddressLength) {
        return {defaultBase, QStringLiteral("the address is %1 characters long").arg(length)};
    }
    const QString address = reply.mid(start, length);
    if (!isHttpAddress(address)) {
        // The refused text is cut to 80 characters plus "..." so the warning stays one readable
        // line.
        const QString shown = address.size() > 80 ? address.left(80) + QStringLiteral("...") : address;
        return {defaultBase, QStringLiteral("\"%1\" is not an http or https address").arg(shown)};
    }
    return {address, QString()};
}

bool ServerDiscovery::offline(bool answered, const QString& serverUrl, bool networkReachable) {
    if (!answered || serverUrl.isEmpty()) {
        return true;
    }
    if (networkReachable) {
        return false;
    }
    // The host is lowercased so "LOCALHOST" counts as loopback; any 127.x.x.x host counts too.
    const QString host = QUrl(serverUrl).host().toLower();
    const bool loopback = host == QLatin1String("localhost") || host.startsWith(QLatin1String("127.")) ||
                          host == QLatin1String("::1");
    return !loopback;
}

ServerDiscovery::ServerDiscovery(QString discoveryBase, QString defaultBase, std::chrono::milliseconds limit,
                                 QObject* parent)
    : QObject(parent), discoveryBase_(std::move(discoveryBase)), defaultBase_(std::move(defaultBase)),
      request_(new NetworkTextRequest(limit, 16 * 1024 * 1024, this)) {
    connect(request_, &NetworkTextRequest::finished, this, &ServerDiscovery::onReply);
}

ServerDiscovery::~ServerDiscovery() = default;

void ServerDiscovery::start(QTime now) {
    // A second start() while the request runs does not restart it, and none after finished_ is
    // set.
    if (finished_ || request_->isRunning()) {
        return;
    }
    request_->get(QUrl(requestUrl(discoveryBase_, now)));
}

void ServerDiscovery::onReply(const QString& text) {
    const Answer answer = interpretReply(text, defaultBase_);
    // An empty text covers a timeout, a failed connection or an overlong reply; interpretReply
    // then finds no marker and gives the default address.
    if (text.isEmpty()) {
        qWarning("Server discovery: no answer from %s; using the default server %s",
                 qPrintable(discoveryBase_), qPrintable(defaultBase_));
    } else if (!answer.rejection.isEmpty()) {
        qWarning("Server discovery: %s; using the default server %s", qPrintable(answer.rejection),
                 qPrintable(defaultBase_));
    }
    serverUrl_ = answer.serverUrl;
    // answered_ stays false on an empty text even though serverUrl_ now holds the default address.
    answered_ = !text.isEmpty();
    finished_ = true;
    emit finished(serverUrl_);
}
