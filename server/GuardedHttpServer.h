#pragma once

#include <httplib.h>

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

// The HTTP library's server with two limits of its own on each connection, so that clients that
// send their requests slowly cannot take every worker: each request (its header, and a body if it
// has one) must have arrived within `headerDeadline` of its first byte, and one client address holds at most
// `perAddress` connections at once (0: no limit); beyond that a connection is answered 503 and closed.
class GuardedHttpServer final : public httplib::Server {
  public:
    void setHeaderDeadline(std::chrono::milliseconds deadline) { headerDeadline_ = deadline; }
    void setConnectionsPerAddress(size_t perAddress) { perAddress_ = perAddress; }

    // For the metrics: connections a worker holds now, bytes written, connections refused.
    qint64 ConnectionsInProcess() const { return inProcess_; }
    qint64 SentBytes() const { return sent_; }
    qint64 RefusedConnections() const { return refused_; }

  private:
    bool process_and_close_socket(socket_t sock) override;
    bool Serve(socket_t sock);
    bool Admit(const std::string& address);
    void Release(const std::string& address);

    std::chrono::milliseconds headerDeadline_{10000};
    size_t perAddress_ = 0;
    std::mutex mutex_;
    std::map<std::string, size_t> open_; // connections per client address
    std::atomic<qint64> inProcess_{0};
    std::atomic<qint64> sent_{0};
    std::atomic<qint64> refused_{0};
};
