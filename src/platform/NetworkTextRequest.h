#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <chrono>

// Fetches one page as text without blocking: get() starts the request and returns at once, and
// finished() reports the answer exactly once, always later from the event loop. Never serves a
// cached copy; follows redirects that stay as safe. The answer is the body of any completed reply
// (an error page included), or an empty text when nothing completed within `limit` (so a silent
// server cannot hold anyone up), when the reply grew beyond `maxBytes` (it is cut off as it arrives,
// and never more than that is held), or when the connection failed. `limit` covers the whole request.
class NetworkTextRequest final : public QObject {
    Q_OBJECT
public:
    explicit NetworkTextRequest(std::chrono::milliseconds limit = std::chrono::seconds(5),
                                qint64 maxBytes = 16 * 1024 * 1024, QObject* parent = nullptr);
    ~NetworkTextRequest() override;

    // A request still running is abandoned first: its answer is never reported.
    void get(const QUrl& url);
    bool isRunning() const { return reply_ != nullptr; }

signals:
    void finished(const QString& text);

private:
    void finish(const QString& text);

    QNetworkAccessManager manager_;
    QPointer<QNetworkReply> reply_;
    QTimer deadline_;
    std::chrono::milliseconds limit_;
    qint64 maxBytes_;
};
