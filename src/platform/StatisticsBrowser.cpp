/*
 * Builds a statistics request address, refusing anything that is not absolute http or https with a
 * host.
 */
#include "platform/StatisticsBrowser.h"

QUrl StatisticsBrowser::requestUrl(const QString& address) {
    const qsizetype question = address.indexOf(QLatin1Char('?'));
    const QString base = question < 0 ? address : address.left(question);
    QByteArray encoded = QUrl(base, QUrl::TolerantMode).toEncoded();
    if (question >= 0) {
        // Everything after the first '?' is encoded whole, so "a b&c" becomes "a%20b%26c" and
        // cannot add parameters.
        encoded += '?' + QUrl::toPercentEncoding(address.mid(question + 1));
    }
    const QUrl url = QUrl::fromEncoded(encoded, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        return {};
    }
    return url;
}
