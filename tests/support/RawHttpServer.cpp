/*
 * Runs a raw-socket HTTP server for one test, with one thread accepting connections and one worker
 * thread per connection. Start binds a loopback port chosen by the kernel and starts AcceptLoop.
 * That loop polls with a short timeout so it can notice stopping_, and hands each accepted socket
 * to Serve on a new worker. Serve reads the request head, looks up the reply by path, and writes
 * it in phases. replies_, requests_, workers_ and connections_ are shared across threads under
 * mutex_. Stop sets the flag, joins the acceptor so no new workers can appear, shuts down any open
 * sockets, then joins every worker.
 */
#include "support/RawHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

bool SendAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL makes a send to a closed peer fail with an error instead of raising SIGPIPE
        // and ending the test process. Any result of 0 or less counts as failure.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += size_t(n);
    }
    return true;
}

} // namespace

RawHttpServer::~RawHttpServer() {
    Stop();
}

void RawHttpServer::On(const std::string& path, Reply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A later call for the same path replaces the earlier reply; the lock lets this happen while
    // workers are serving.
    replies_[path] = std::move(reply);
}

int RawHttpServer::Start() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // Port 0 lets the kernel pick a free port, which getsockname then reads back.
    sockaddr_in address = Loopback(0);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 16);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
    return port_;
}

void RawHttpServer::Stop() {
    if (!acceptor_.joinable()) {
        return;
    }
    stopping_ = true;
    // Joining the acceptor first means workers_ and connections_ can no longer grow while they are
    // walked below.
    acceptor_.join();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Shutting down each socket makes pending reads and sends on it end, so the worker threads
        // can finish and be joined.
        for (int fd : connections_) {
            ::shutdown(fd, SHUT_RDWR);
        }
    }
    for (std::thread& worker : workers_) {
        worker.join();
    }
    workers_.clear();
    ::close(listener_);
    listener_ = -1;
}

QString RawHttpServer::Url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(port_) + path;
}

std::vector<std::string> RawHttpServer::Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

std::string RawHttpServer::Ok(const std::string& body, const std::string& contentType) {
    return "HTTP/1.1 200 OK\r\nContent-Type: " + contentType +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// Binds port 0 to obtain a free port number, then closes the socket so nothing listens there.
int RawHttpServer::ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

void RawHttpServer::AcceptLoop() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        // The 20 ms timeout lets the loop check stopping_ again even when no client connects.
        if (::poll(&waiting, 1, 20) <= 0) {
            continue;
        }
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        // Both lists are updated under one lock, so Stop sees every worker together with its
        // socket.
        std::lock_guard<std::mutex> lock(mutex_);
        connections_.push_back(fd);
        workers_.emplace_back([this, fd] { Serve(fd); });
    }
}

void RawHttpServer::Serve(int fd) {
    std::string head;
    char buffer[4096];
    // Reads until the blank line that ends the head, or until Stop. The request body is not read
    // here, and any bytes received past the head are kept in head.
    while (head.find("\r\n\r\n") == std::string::npos && !stopping_) {
        pollfd waiting{fd, POLLIN, 0};
        if (::poll(&waiting, 1, 20) <= 0) {
            continue;
        }
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            break;
        }
        head.append(buffer, size_t(n));
    }
    std::string path;
    // For "GET /a/b?x=1 HTTP/1.1" the path runs from after the first space up to the '?', giving
    // "/a/b". If no second space or '?' follows, the path is the rest of the head; an empty head
    // gives an empty path.
    const size_t space = head.find(' ');
    if (space != std::string::npos) {
        const size_t end = head.find_first_of(" ?", space + 1);
        path = head.substr(space + 1, end - space - 1);
    }
    Reply reply;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(head);
        const auto found = replies_.find(path);
        // The reply is copied under the lock, so a later On() does not change a reply already
        // being sent.
        reply = found != replies_.end()
                    ? found->second
                    : Reply{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
                            {},
                            {},
                            false};
    }
    bool ok = SendAll(fd, reply.first);
    // The pause is spent in 5 ms sleeps, so Stop does not have to wait for the whole pause.
    if (ok && reply.pause.count() > 0) {
        const auto until = std::chrono::steady_clock::now() + reply.pause;
        while (!stopping_ && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    if (ok && !reply.rest.empty()) {
        ok = SendAll(fd, reply.rest);
    }
    while (ok && reply.repeatRest && !stopping_) {
        // With no pause set, rest is resent every millisecond.
        std::this_thread::sleep_for(std::max(reply.pause, std::chrono::milliseconds(1)));
        ok = SendAll(fd, reply.rest);
    }
    while (ok && reply.holdOpen && !stopping_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::shutdown(fd, SHUT_WR);
    // Drain what the client still sends so closing does not turn into a reset that loses our bytes.
    pollfd waiting{fd, POLLIN, 0};
    // Reads whatever the client still sends; the 50 ms poll timeout ends the loop once the client
    // goes quiet.
    while (::poll(&waiting, 1, 50) > 0 && ::recv(fd, buffer, sizeof buffer, 0) > 0) {
    }
    // The descriptor is removed from connections_ before it is closed, so Stop never shuts down a
    // descriptor number that is already closed and possibly reused.
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = connections_.begin(); it != connections_.end(); ++it) {
        if (*it == fd) {
            connections_.erase(it);
            break;
        }
    }
    ::close(fd);
}
