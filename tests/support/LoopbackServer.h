#pragma once

#include <QString>

#include <httplib.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

// An HTTP server on 127.0.0.1 and a free port, running on its own thread for one test. Register
// handlers on Http() before Start(); every request is recorded before it is handled.
class LoopbackServer final {
public:
    struct Request {
        std::string method;
        std::string path;
        std::string target; // path and query as sent
        httplib::Params params;
    };

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& Http() { return server_; }
    int Start();
    void Stop();
    int Port() const { return port_; }
    // "http://127.0.0.1:<port>/" + path
    QString Url(const QString& path = QString()) const;
    std::vector<Request> Requests() const;

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
};
