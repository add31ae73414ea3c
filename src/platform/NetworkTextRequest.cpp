#include "platform/NetworkTextRequest.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

NetworkTextRequest::NetworkTextRequest(std::chrono::milliseconds limit, qint64 maxBytes)
    : limit_(limit), maxBytes_(maxBytes) {}

QString NetworkTextRequest::get(const QUrl& url) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(0);

    QPointer<QNetworkReply> reply = manager_.get(request);
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    bool timedOut = false;
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64) {
        if (received > maxBytes_) {
            tooLarge = true;
            loop.quit();
        }
    });
    deadline.start(limit_);
    if (!reply->isFinished()) {
        loop.exec();
    }
    QString text;
    if (reply && !timedOut && !tooLarge && reply->isFinished()) {
        text = QString::fromUtf8(reply->readAll());
    }
    if (reply) {
        reply->abort();
        reply->deleteLater();
    }
    return text;
}
