#pragma once

#include <httplib.h>

#include <QtGlobal>

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>

// One request's reading and writing on an accepted socket. Unlike the library's own stream, whose
// read timeout starts again with every byte, all reading must be done by `deadline`: a client that
// sends its header a byte at a time cannot hold a worker for longer than that. Waits are cut into
// short slices so that a server stop (the listening socket closed) ends them at once.
class DeadlineStream final : public httplib::Stream {
  public:
    using Clock = std::chrono::steady_clock;

    DeadlineStream(int sock, Clock::time_point deadline, std::chrono::milliseconds readTimeout,
                   std::chrono::milliseconds writeTimeout, const std::atomic<int>& listening);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    int socket() const override { return sock_; }
    // Adds every byte written from now on to `counter`.
    void CountSentInto(std::atomic<qint64>* counter) { sent_ = counter; }

    // Waits until `sock` has something to read, `until` passes or the server stops.
    static bool WaitReadable(int sock, Clock::time_point until, const std::atomic<int>& listening);
    static void PeerOf(int sock, std::string& ip, int& port);

  private:
    const int sock_;
    const Clock::time_point deadline_;
    const std::chrono::milliseconds readTimeout_;
    const std::chrono::milliseconds writeTimeout_;
    const std::atomic<int>& listening_;
    std::atomic<qint64>* sent_ = nullptr;
    // The library reads a request line and headers one byte at a time.
    std::array<char, 4096> buffer_{};
    size_t bufferStart_ = 0;
    size_t bufferEnd_ = 0;
};
