#pragma once

#include <QObject>
#include <QString>
#include <QTime>

#include <chrono>

class NetworkTextRequest;

// Finds the web server's base address without holding anyone up: start() sends the discovery
// request and returns; finished() reports the address exactly once, when the reply arrives or the
// bounded wait gives up (then with the default address). Everything that needs the server (the
// statistics pages, the hot page, the update check) waits for finished().
class ServerDiscovery final : public QObject {
    Q_OBJECT
public:
    static inline const QString kMarker = QStringLiteral("#sever=#");
    // Longer "addresses" are garbage, not a server.
    static constexpr qsizetype kMaxAddressLength = 2048;

    // What a reply means: the address to use, and why the reply's own address was refused (empty
    // when it was taken or the reply named none).
    struct Answer {
        QString serverUrl;
        QString rejection;
    };

    // "Sever.html?cs=" + seconds since midnight with two decimals, on the discovery base; a base
    // written without its final "/" gets one.
    static QString requestUrl(const QString& discoveryBase, QTime now);
    // The text after the first marker up to the next "#" (or the end). `defaultBase` when there is
    // no marker, and also, with a rejection, when that text is not an http(s) address or is longer
    // than kMaxAddressLength. An empty text stays empty: it is how the server says "work offline".
    static Answer interpretReply(const QString& reply, const QString& defaultBase);
    // Whether the box works offline: no server answered discovery (the default address is only a
    // guess then), the server said so with an empty address, or the network is gone, which a server
    // on this machine (a loopback address) does not need.
    static bool offline(bool answered, const QString& serverUrl, bool networkReachable);

    ServerDiscovery(QString discoveryBase, QString defaultBase,
                    std::chrono::milliseconds limit = std::chrono::seconds(5), QObject* parent = nullptr);
    ~ServerDiscovery() override;

    void start(QTime now = QTime::currentTime());
    bool isFinished() const { return finished_; }
    // A reply came; false after a failure or a timeout, when finished() named the default address.
    bool answered() const { return answered_; }
    QString serverUrl() const { return serverUrl_; }

signals:
    void finished(const QString& serverUrl);

private:
    void onReply(const QString& text);

    QString discoveryBase_;
    QString defaultBase_;
    NetworkTextRequest* request_;
    QString serverUrl_;
    bool finished_ = false;
    bool answered_ = false;
};
