// A misbehaving HTTP server on a free loopback port: every request (whatever its path) gets the same bad
// answer, chosen per test. It stands for the ad, promotion and statistics servers failing in the ways real
// servers do. Serves on a thread of its own until destroyed.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace reliability {

// Listens on a loopback port and gives each connection the one fault chosen at construction. The
// constructor binds, listens and reads the port back before it starts the worker thread, so host()
// is usable as soon as the object exists. The worker takes connections one at a time: it accepts,
// counts, reads the request head, answers and closes. Its loops check a shared stop flag, which
// lets the destructor end and join it.
enum class ServerFault {
    Status500,       ///< "500 Internal Server Error"
    Slow,            ///< accepts, then says nothing until well past the program's time-outs
    BrokenBody,      ///< 200 with a cut-off JSON body
    HugeBody,        ///< 200 with a 48 MiB body
    CloseMidAnswer,  ///< headers promising 1000 bytes, 10 bytes, then the connection closes
    NotHttp,         ///< bytes that are not an HTTP answer at all
};

inline const char* describe(ServerFault f) {
    switch (f) {
        case ServerFault::Status500:
            return "answering 500";
        case ServerFault::Slow:
            return "slow past the time-outs";
        case ServerFault::BrokenBody:
            return "a broken body";
        case ServerFault::HugeBody:
            return "a huge body";
        case ServerFault::CloseMidAnswer:
            return "closing mid-answer";
        case ServerFault::NotHttp:
            return "not HTTP";
    }
    // Reached only for a value outside the enumerators. Without a default case, compilers can warn
    // when a new fault is not handled above.
    return "?";
}

class FaultServer {
public:
    explicit FaultServer(ServerFault fault) : fault_(fault) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int one = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // The port stays 0, so the system picks a free one; getsockname() below reads which.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(listener_, 16) != 0)
            throw std::runtime_error("FaultServer: cannot listen");
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~FaultServer() {
        // The order matters: the worker still polls listener_ until it is joined, so the socket is
        // closed last. An idle worker notices the flag within about 50 ms, one waiting for a
        // silent client after up to 2 s.
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }
    FaultServer(const FaultServer&) = delete;
    FaultServer& operator=(const FaultServer&) = delete;

    std::string host() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int requests() const { return requests_; }

    /// An address on loopback where nothing listens (a port just released).
    static std::string downHost() {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(s, reinterpret_cast<sockaddr*>(&a), len);
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
        ::close(s);
        return "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port));
    }

private:
    void serve() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            // SOCK_CLOEXEC keeps the connection out of processes started meanwhile; an inherited
            // copy would hold it open after the close below.
            const int c = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            ++requests_;
            readRequestHead(c);
            answer(c);
            ::close(c);
        }
    }
    static void readRequestHead(int c) {
        std::string head;
        char buf[4096];
        // Searching the whole head finds the blank line even when it is split between two reads.
        // Reading also ends at 64 KiB, after 2 s of silence or when the client closes, and the
        // answer is sent in each case.
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) return;
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) return;
            head.append(buf, static_cast<std::size_t>(n));
        }
    }
    bool send(int c, const std::string& bytes) {
        std::size_t done = 0;
        while (done < bytes.size() && !stop_) {
            // One call may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a
            // closed connection into an error return instead of a SIGPIPE that would end the test
            // process.
            const ssize_t n = ::send(c, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }
    void answer(int c) {
        switch (fault_) {
            case ServerFault::Status500:
                send(c,
                     "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 5\r\nConnection: "
                     "close\r\n\r\noops!");
                return;
            case ServerFault::Slow:
                // Up to 100 * 50 ms = 5 s of silence, slept in short slices so that the destructor
                // is not held up for all of it.
                for (int i = 0; i < 100 && !stop_; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                return;
            case ServerFault::BrokenBody: {
                // Content-Length matches this cut-off text, so the HTTP transfer succeeds and the
                // failure is left to the JSON parser.
                const std::string body = "{\"errorCode\":0,\"result\":[{\"adtype\":\"ADMOB\",\"bannerKey\":";
                send(c, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                            "\r\nConnection: close\r\n\r\n" + body);
                return;
            }
            case ServerFault::HugeBody: {
                constexpr std::size_t size = 48u << 20;
                if (!send(c, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) +
                                 "\r\nConnection: close\r\n\r\n{\"errorCode\":0,\"result\":\""))
                    return;
                // One 64 KiB block is sent repeatedly, so the large body is not held in memory
                // here. A client that hangs up ends the loop.
                const std::string chunk(1 << 16, 'x');
                for (std::size_t sent = 0; sent + chunk.size() < size; sent += chunk.size())
                    if (!send(c, chunk)) return;
                return;
            }
            case ServerFault::CloseMidAnswer:
                // Only 10 of the promised 1000 bytes follow; serve() closes the connection on
                // return.
                send(c, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n{\"errorCod");
                return;
            case ServerFault::NotHttp:
                send(c, "\x16\x03\x01 this is not an answer\r\n\r\n");
                return;
        }
    }

    ServerFault fault_;
    int listener_ = -1;
    int port_ = 0;
    // Atomic because the destructor's thread sets it while the worker reads it; requests_ is
    // shared the other way round.
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

}  // namespace reliability
