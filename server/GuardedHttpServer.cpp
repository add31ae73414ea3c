#include "GuardedHttpServer.h"

#include "DeadlineStream.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono;

std::string PeerAddress(int sock) {
    std::string ip;
    int port = 0;
    DeadlineStream::PeerOf(sock, ip, port);
    return ip;
}

milliseconds Milliseconds(time_t seconds, time_t microseconds) {
    return milliseconds(seconds * 1000 + microseconds / 1000);
}

} // namespace

bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
    // The library writes a reply's header and body separately; with Nagle's algorithm the body of
    // every reply after the first on a kept-alive connection waits for the client's delayed ACK.
    const int yes = 1;
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    ++inProcess_;
    const std::string address = PeerAddress(sock);
    bool ok = false;
    if (Admit(address)) {
        ok = Serve(sock);
        Release(address);
    } else {
        static const char kBusy[] = "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\n"
                                    "Retry-After: 10\r\nContent-Length: 0\r\n\r\n";
        ++refused_;
        const ssize_t sent = send(sock, kBusy, sizeof kBusy - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        sent_ += sent > 0 ? sent : 0;
        // Closing with the request unread would reset the connection, and the client could lose
        // the answer with it.
        char unread[4096];
        for (int i = 0; i < 16 && recv(sock, unread, sizeof unread, MSG_DONTWAIT) > 0; ++i) {
        }
    }
    shutdown(sock, SHUT_RDWR);
    close(sock);
    --inProcess_;
    return ok;
}

bool GuardedHttpServer::Serve(socket_t sock) {
    const milliseconds readTimeout = Milliseconds(read_timeout_sec_, read_timeout_usec_);
    const milliseconds writeTimeout = Milliseconds(write_timeout_sec_, write_timeout_usec_);
    bool ok = false;
    // As the library does: a few requests on one connection, each after at most the keep-alive wait.
    for (size_t left = keep_alive_max_count_; left > 0; --left) {
        const auto waitUntil = DeadlineStream::Clock::now() + seconds(keep_alive_timeout_sec_);
        if (!DeadlineStream::WaitReadable(sock, waitUntil, svr_sock_)) {
            break;
        }
        DeadlineStream stream(sock, DeadlineStream::Clock::now() + headerDeadline_, readTimeout, writeTimeout,
                              svr_sock_);
        stream.CountSentInto(&sent_);
        bool closed = false;
        ok = process_request(stream, left == 1, closed, nullptr);
        if (!ok || closed) {
            break;
        }
    }
    return ok;
}

bool GuardedHttpServer::Admit(const std::string& address) {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t& count = open_[address];
    if (perAddress_ > 0 && count >= perAddress_) {
        return false;
    }
    ++count;
    return true;
}

void GuardedHttpServer::Release(const std::string& address) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = open_.find(address);
    if (it != open_.end() && --it->second == 0) {
        open_.erase(it);
    }
}
