// The far end of a TCP connection for tests: listens on a free loopback port, accepts one connection and
// reads and writes raw bytes with real time-outs. Blocking calls, used from the test's thread between frames.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace testsupport {

class LoopbackPeer {
public:
    LoopbackPeer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int one = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(listener_, 4) != 0)
            throw std::runtime_error("LoopbackPeer: cannot listen");
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~LoopbackPeer() {
        closeConnection();
        if (listener_ >= 0) ::close(listener_);
    }
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    int port() const { return port_; }

    /// Accepts one connection if one is waiting (no wait). Returns whether a connection is held.
    bool tryAccept() {
        if (conn_ >= 0) return true;
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0) return false;
        conn_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        return conn_ >= 0;
    }
    /// Connections still waiting to be accepted (0 or more), without accepting them.
    bool hasPendingConnection() const {
        pollfd p{listener_, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0;
    }

    /// Accepts a further waiting connection and reports whether its other end closes within waitMs.
    bool extraConnectionCloses(int waitMs) {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0) return false;
        const int extra = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (extra < 0) return false;
        pollfd e{extra, POLLIN, 0};
        std::uint8_t b;
        const bool closed = ::poll(&e, 1, waitMs) > 0 && ::recv(extra, &b, 1, MSG_DONTWAIT) == 0;
        ::close(extra);
        return closed;
    }

    void send(const std::vector<std::uint8_t>& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::send(conn_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) throw std::runtime_error("LoopbackPeer: send failed");
            done += static_cast<std::size_t>(n);
        }
    }
    /// Whatever arrives within waitMs (returns as soon as something came, or empty).
    std::vector<std::uint8_t> receiveSome(int waitMs) {
        std::vector<std::uint8_t> out;
        pollfd p{conn_, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0) return out;
        std::uint8_t chunk[65536];
        const ssize_t n = ::recv(conn_, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) out.assign(chunk, chunk + n);
        return out;
    }
    /// Whether the other end has closed (a read gives end of stream) within waitMs.
    bool peerClosed(int waitMs) {
        pollfd p{conn_, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0) return false;
        std::uint8_t b;
        return ::recv(conn_, &b, 1, MSG_DONTWAIT | MSG_PEEK) == 0;
    }
    void closeConnection() {
        if (conn_ >= 0) ::close(conn_);
        conn_ = -1;
    }

private:
    int listener_ = -1;
    int conn_ = -1;
    int port_ = 0;
};

}  // namespace testsupport
