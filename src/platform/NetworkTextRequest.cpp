#include "platform/NetworkTextRequest.h"

#include <QNetworkReply>
#include <QNetworkRequest>

NetworkTextRequest::NetworkTextRequest(std::chrono::milliseconds limit, qint64 maxBytes, QObject* parent)
    : QObject(parent), limit_(limit), maxBytes_(maxBytes) {
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] { finish(QString()); });
}

NetworkTextRequest::~NetworkTextRequest() {
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        delete reply_;
    }
}

void NetworkTextRequest::get(const QUrl& url) {
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Our own deadline covers the whole request, not only the gaps between bytes.
    request.setTransferTimeout(0);

    reply_ = manager_.get(request);
    connect(reply_, &QNetworkReply::finished, this, [this] {
        // An aborted reply has no body to give; reading it yields the empty text.
        finish(QString::fromUtf8(reply_->readAll()));
    });
    // The reply holds at most one byte more than the bound, so an endless answer cannot fill memory
    // however late its reports come; that byte says the answer is too long.
    reply_->setReadBufferSize(maxBytes_ + 1);
    connect(reply_, &QNetworkReply::readyRead, this, [this] {
        if (reply_->bytesAvailable() > maxBytes_) {
            finish(QString());
        }
    });
    deadline_.start(limit_);
}

void NetworkTextRequest::finish(const QString& text) {
    deadline_.stop();
    if (reply_) {
        QNetworkReply* reply = reply_;
        reply_ = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    emit finished(text);
}
