#include "platform/HttpStatisticsBrowser.h"

#include <QNetworkReply>
#include <QNetworkRequest>

void HttpStatisticsBrowser::navigate(const QString& address) {
    const QUrl url = requestUrl(address);
    if (url.isEmpty()) {
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(10000);
    QNetworkReply* reply = manager_.get(request);
    // The body is never read: drop it as it arrives and let the reply go when done.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply] { reply->readAll(); });
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}
