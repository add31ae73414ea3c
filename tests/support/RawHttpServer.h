#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A deliberately misbehaving HTTP server on 127.0.0.1 for one test: each path answers with raw bytes
// written as given, so a reply can carry a garbage status line, a body cut short or longer than its
// Content-Length, pause in the middle, or stop sending and hold the connection open. Runs on its own
// threads; Stop() (or the destructor) closes every connection.
class RawHttpServer final {
public:
    struct Reply {
        std::string first;                  // written at once
        std::chrono::milliseconds pause{0}; // then a pause
        std::string rest;                   // then the rest
        bool holdOpen = false;              // then keep the connection open until Stop()
        bool repeatRest = false;            // send `rest` again after every `pause`, until Stop()
    };

    RawHttpServer() = default;
    ~RawHttpServer();
    RawHttpServer(const RawHttpServer&) = delete;
    RawHttpServer& operator=(const RawHttpServer&) = delete;

    // Paths are matched without the query; unknown paths get a 404.
    void On(const std::string& path, Reply reply);
    int Start();
    void Stop();
    QString Url(const QString& path = QString()) const;
    // The request heads received, as sent.
    std::vector<std::string> Requests() const;

    // "HTTP/1.1 200 OK" with Content-Length and Connection: close around `body`.
    static std::string Ok(const std::string& body,
                          const std::string& contentType = "application/octet-stream");
    // A port on 127.0.0.1 where nothing listens.
    static int ClosedPort();

private:
    void AcceptLoop();
    void Serve(int fd);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::vector<std::thread> workers_;
    std::vector<int> connections_;
    std::vector<std::string> requests_;
};
