#pragma once

#include "platform/HttpTextRequest.h"

#include <QNetworkAccessManager>

#include <chrono>

// HttpTextRequest over QNetworkAccessManager. Never serves a cached copy; follows redirects; gives up
// after `limit` (the wait is bounded so a silent server cannot hold start-up) and on replies larger
// than `maxBytes`, both of which read as an empty text.
class NetworkTextRequest final : public HttpTextRequest {
public:
    explicit NetworkTextRequest(std::chrono::milliseconds limit = std::chrono::seconds(5),
                                qint64 maxBytes = 16 * 1024 * 1024);
    QString get(const QUrl& url) override;

private:
    QNetworkAccessManager manager_;
    std::chrono::milliseconds limit_;
    qint64 maxBytes_;
};
