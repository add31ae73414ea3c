/*
 * Implements the deadline-bound stream. Every wait goes through WaitFor, which polls the socket in
 * slices of at most 100 ms. A wait gives up when its time point passes or when the shared
 * listening socket reads INVALID_SOCKET. Reads come from a 4096-byte buffer that one recv refills
 * only when it is empty, so a long run of one-byte header reads costs one wait and one system call
 * per buffer. The read wait ends at the earlier of the request deadline and now plus the read
 * timeout; writes wait only the write timeout.
 */
#include "DeadlineStream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

namespace {

using namespace std::chrono;

// How often a waiting worker looks whether the server is stopping.
constexpr milliseconds kSlice(100);

// True as soon as poll reports the events. False when the time point passes, on a poll error other
// than EINTR, or once the listening socket is INVALID_SOCKET. With 250 ms left, the slices are
// 100, 100 and 51 ms.
bool WaitFor(int sock, short events, DeadlineStream::Clock::time_point until,
             const std::atomic<int>& listening) {
    while (listening.load() != INVALID_SOCKET) {
        const auto now = DeadlineStream::Clock::now();
        if (now >= until) {
            return false;
        }
        pollfd p{sock, events, 0};
        // duration_cast truncates, so 0.4 ms left would become a poll of 0 and spin; the added
        // millisecond turns it into a real 1 ms wait.
        const auto slice = std::min(kSlice, duration_cast<milliseconds>(until - now) + milliseconds(1));
        const int ready = poll(&p, 1, int(slice.count()));
        if (ready > 0) {
            return true;
        }
        // EINTR loops back, so the time and the stop are checked again before the next poll.
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
    return false;
}

// For a family other than IPv4 or IPv6, ip becomes empty (the text is zeroed) and port is left as
// it was.
void AddressOf(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
    }
    ip = text;
}

} // namespace

DeadlineStream::DeadlineStream(int sock, Clock::time_point deadline, milliseconds readTimeout,
                               milliseconds writeTimeout, const std::atomic<int>& listening)
    : sock_(sock), deadline_(deadline), readTimeout_(readTimeout), writeTimeout_(writeTimeout),
      listening_(listening) {}

bool DeadlineStream::WaitReadable(int sock, Clock::time_point until, const std::atomic<int>& listening) {
    return WaitFor(sock, POLLIN, until, listening);
}

// Buffered bytes are readable without any wait. Otherwise the request deadline caps the read
// timeout: 2 s before the deadline, a 5 s timeout waits only 2 s.
bool DeadlineStream::is_readable() const {
    return bufferStart_ < bufferEnd_ ||
           WaitFor(sock_, POLLIN, std::min(deadline_, Clock::now() + readTimeout_), listening_);
}

bool DeadlineStream::is_writable() const {
    return WaitFor(sock_, POLLOUT, Clock::now() + writeTimeout_, listening_);
}

// Returns -1 when the wait fails, 0 when the peer has closed, and recv's own negative result on
// error. A short copy leaves the rest buffered for the next call.
ssize_t DeadlineStream::read(char* ptr, size_t size) {
    if (bufferStart_ == bufferEnd_) {
        if (!is_readable()) {
            return -1;
        }
        ssize_t n = 0;
        do {
            n = recv(sock_, buffer_.data(), buffer_.size(), 0);
        } while (n < 0 && errno == EINTR);
        if (n <= 0) {
            return n;
        }
        bufferStart_ = 0;
        bufferEnd_ = size_t(n);
    }
    // A one-byte read takes one byte and moves bufferStart_ on by one.
    const size_t n = std::min(size, bufferEnd_ - bufferStart_);
    std::memcpy(ptr, buffer_.data() + bufferStart_, n);
    bufferStart_ += n;
    return ssize_t(n);
}

// MSG_NOSIGNAL stops a departed peer from raising SIGPIPE. Only positive sends are added to the
// counter, and a short send is returned as it is.
ssize_t DeadlineStream::write(const char* ptr, size_t size) {
    if (!is_writable()) {
        return -1;
    }
    ssize_t n = 0;
    do {
        n = send(sock_, ptr, size, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    if (n > 0 && sent_) {
        *sent_ += n;
    }
    return n;
}

void DeadlineStream::PeerOf(int sock, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        AddressOf(address, ip, port);
    }
}

void DeadlineStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    PeerOf(sock_, ip, port);
}

void DeadlineStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        AddressOf(address, ip, port);
    }
}
