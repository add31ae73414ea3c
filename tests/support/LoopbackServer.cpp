/*
 * Wraps an httplib server for one test: the constructor installs request recording, Start binds to
 * a free loopback port and listens on a background thread, and Stop ends the listening and joins
 * that thread.
 */
#include "support/LoopbackServer.h"

#include <chrono>

LoopbackServer::LoopbackServer() {
    // Records each request under the lock and returns Unhandled, so the handlers registered on
    // Http() still answer it.
    server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back({req.method, req.path, req.target, req.params});
        return httplib::Server::HandlerResponse::Unhandled;
    });
}

LoopbackServer::~LoopbackServer() {
    Stop();
}

int LoopbackServer::Start() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Waits until the listener thread is really serving, so a request sent right after Start is
    // not refused.
    while (!server_.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return port_;
}

void LoopbackServer::Stop() {
    // Only a started server has a thread to join, so Stop after Stop, or the destructor after
    // Stop, does nothing.
    if (thread_.joinable()) {
        server_.stop();
        thread_.join();
    }
}

QString LoopbackServer::Url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(port_) + path;
}

std::vector<LoopbackServer::Request> LoopbackServer::Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}
