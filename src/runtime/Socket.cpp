/*
 * Runs TCP connections without blocking the frame loop: pollAll() polls the live sockets, moves
 * bytes and dispatches their events. connect() either starts a connection at once or has a worker
 * look the name up first. Failures found inside caller-invoked methods are noted in deferredType_
 * and dispatched by a later step of pollAll(), so connect() and flush() do not call error
 * listeners themselves. Because listeners may close, reconnect or destroy a socket, code that
 * continues after a dispatch rechecks attempt_, the state or the live list.
 */
#include "runtime/Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "runtime/PlatformHost.h"
#include "runtime/WorkerPool.h"

namespace runtime {

namespace {

// Every live socket, so that the loop can poll them; a socket adds itself when made and leaves when
// destroyed.
std::vector<Socket*>& liveSockets() {
    // The pointers do not own their sockets; the constructor and destructor keep the list true,
    // and pollAll() relies on it to tell whether a socket still exists.
    static std::vector<Socket*> sockets;
    return sockets;
}

double realMs() {
    using namespace std::chrono;
    // The steady clock keeps a change of the system time from shortening or extending a
    // connection's deadline.
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

struct Address {
    sockaddr_storage storage{};
    socklen_t length = 0;
};

// A numeric IPv4 or IPv6 address, without any lookup.
bool parseNumeric(const std::string& host, int port, Address& out) {
    auto* v4 = reinterpret_cast<sockaddr_in*>(&out.storage);
    if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<std::uint16_t>(port));
        out.length = sizeof(sockaddr_in);
        return true;
    }
    // Starting the IPv6 try from zeroed storage leaves the flow and scope fields at 0.
    out.storage = {};
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&out.storage);
    if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<std::uint16_t>(port));
        out.length = sizeof(sockaddr_in6);
        return true;
    }
    return false;
}

// The first numeric address of a host name (the worker's lookup), or empty.
std::string resolve(const std::string& host) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_family = AF_UNSPEC;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return {};
    // IPv4 first: loopback peers usually listen on 127.0.0.1 only.
    std::string result;
    for (int pass = 0; pass < 2 && result.empty(); ++pass)
        for (addrinfo* a = found; a && result.empty(); a = a->ai_next) {
            char text[INET6_ADDRSTRLEN] = {};
            if (pass == 0 && a->ai_family == AF_INET)
                inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr, text, sizeof text);
            else if (pass == 1 && a->ai_family == AF_INET6)
                inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(a->ai_addr)->sin6_addr, text,
                          sizeof text);
            result = text;
        }
    freeaddrinfo(found);
    return result;
}

}  // namespace

Socket::Socket() {
    liveSockets().push_back(this);
}

Socket::~Socket() {
    closeDescriptor();
    auto& all = liveSockets();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// Unread input and unsent output are dropped with the descriptor. attempt_ and the deferred error
// stay as they are; close() handles those.
void Socket::closeDescriptor() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    state_ = State::Closed;
    input_.clear();
    output_.clear();
    sent_ = 0;
}

void Socket::close() {
    // The new number makes a lookup still running, or a method in the middle of dispatching,
    // recognise that its connection is over. No event is dispatched for a close requested by the
    // caller.
    ++attempt_;
    closeDescriptor();
    deferredType_.clear();
}

void Socket::fail(const char* type, const std::string& message) {
    // Closing comes before the event so that a listener may call connect() again; closing
    // afterwards would destroy its new connection.
    closeDescriptor();
    ErrorEvent e(type, message);
    dispatchEvent(e);
}

void Socket::connect(const std::string& host, int port) {
    close();
    // Taken after close() has raised the counter, so it identifies this call and no earlier one.
    const std::uint64_t attempt = attempt_;
    if (!host::hasSockets()) {
        // A browser page has no TCP sockets (the debug photo link is a native developer aid).
        deferredType_ = IO_ERROR;
        deferredMessage_ = "sockets are not supported on this platform";
        return;
    }
    if (host.empty() || port < 1 || port > 65535) {
        deferredType_ = SECURITY_ERROR;
        deferredMessage_ = "cannot connect to \"" + host + "\" port " + std::to_string(port);
        return;
    }
    // Set before the lookup, so its time counts: with a timeout of 5000 ms, a lookup of 2000 ms
    // leaves 3000 ms for connecting.
    connectDeadline_ = realMs() + timeoutMs_;
    Address numeric;
    if (parseNumeric(host, port, numeric)) {
        startConnect(host, port);
        return;
    }
    state_ = State::Resolving;
    auto found = std::make_shared<std::string>();
    // The completion holds a reference, keeping the socket alive until the lookup has reported,
    // even if its owner lets go meanwhile.
    Ref<Socket> self(this);
    workers().submit([host, found] { *found = resolve(host); },
                     [self, attempt, host, port, found] {
                         if (self->attempt_ != attempt) return;  // closed or reconnected meanwhile
                         if (found->empty()) {
                             self->state_ = State::Closed;
                             self->deferredType_ = IO_ERROR;
                             self->deferredMessage_ = "cannot resolve host \"" + host + "\"";
                             return;
                         }
                         self->startConnect(*found, port);
                     });
}

void Socket::startConnect(const std::string& address, int port) {
    Address to;
    // The result needs no check: both callers pass numeric text, either already parsed by
    // connect() or produced by resolve().
    parseNumeric(address, port, to);
    // Non-blocking mode lets connect, send and receive return at once on the frame loop's thread;
    // close-on-exec keeps the descriptor out of programs started by exec.
    fd_ = ::socket(to.storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        state_ = State::Closed;
        deferredType_ = IO_ERROR;
        deferredMessage_ = std::string("cannot create a socket: ") + std::strerror(errno);
        return;
    }
    const int one = 1;
    // Turns off the delay that gathers small packets, so short messages leave promptly.
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    state_ = State::Connecting;
    // EINPROGRESS is the usual answer. Even an immediate success stays Connecting until pollOnce()
    // confirms it, so CONNECT is dispatched from one place.
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&to.storage), to.length) != 0 &&
        errno != EINPROGRESS) {
        // Copied first, because closing the descriptor may change errno.
        const std::string why = std::strerror(errno);
        closeDescriptor();
        deferredType_ = IO_ERROR;
        deferredMessage_ = "cannot connect to " + address + ":" + std::to_string(port) + ": " + why;
    }
}

void Socket::checkOpen() const {
    if (state_ != State::Connected) throw SocketNotOpenError();
}

void Socket::compactInput() {
    // receive() appends without end, so the buffer is emptied once fully read; until then the
    // bytes already read stay in it.
    if (input_.bytesAvailable() == 0) input_.clear();
}

void Socket::readBytes(ByteArray& into, std::size_t offset, std::size_t n) {
    input_.readBytes(into, offset, n);
    compactInput();
}

// Like the other writers, this queues in output_ and throws unless connected. The bytes leave with
// flush(), or at a later pollAll() if nobody calls it.
void Socket::writeByte(std::uint8_t v) {
    checkOpen();
    output_.writeByte(v);
}
void Socket::writeShort(std::uint16_t v) {
    checkOpen();
    output_.writeShort(v);
}
void Socket::writeInt(std::uint32_t v) {
    checkOpen();
    output_.writeInt(v);
}
void Socket::writeBytes(std::span<const std::uint8_t> bytes) {
    checkOpen();
    output_.writeBytes(bytes);
}
void Socket::writeUTFBytes(std::string_view text) {
    checkOpen();
    output_.writeUTFBytes(text);
}
void Socket::writeUTF(std::string_view text) {
    checkOpen();
    output_.writeUTF(text);
}

void Socket::flush() {
    checkOpen();
    sendPending();
}

// Sends from sent_ onwards: if 600 of 1000 queued bytes are accepted, sent_ becomes 600 and the
// next call offers the remaining 400. output_ is cleared only when everything has gone, so bytes
// queued meanwhile keep their order.
void Socket::sendPending() {
    while (sent_ < output_.length()) {
        // MSG_NOSIGNAL makes a connection closed by the peer come back as an error instead of a
        // SIGPIPE, which by default ends the process.
        const ssize_t n = ::send(fd_, output_.data().data() + sent_, output_.length() - sent_, MSG_NOSIGNAL);
        if (n > 0) {
            sent_ += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // the rest goes at a later poll
        if (n < 0 && errno == EINTR) continue;
        // An error already waiting is kept, so listeners learn the first cause.
        if (deferredType_.empty()) {
            deferredType_ = IO_ERROR;
            deferredMessage_ = std::string("send failed: ") + std::strerror(errno);
        }
        return;
    }
    output_.clear();
    sent_ = 0;
}

void Socket::receive() {
    std::uint8_t chunk[65536];
    std::size_t total = 0;
    bool peerClosed = false;
    for (;;) {
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n > 0) {
            // Appending needs the position at the end, yet the reader's place must survive: at
            // position 10 of 40, 20 new bytes go in at 40 and the position returns to 10.
            const std::size_t readAt = input_.position();
            input_.setPosition(input_.length());
            input_.writeBytes(std::span<const std::uint8_t>(chunk, static_cast<std::size_t>(n)));
            input_.setPosition(readAt);
            total += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0) {
            peerClosed = true;
        } else if (errno == EINTR) {
            continue;
        } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
            deferredType_ = IO_ERROR;
            deferredMessage_ = std::string("receive failed: ") + std::strerror(errno);
        }
        break;
    }
    const std::uint64_t attempt = attempt_;
    // Data is announced before a close or a deferred error, while input_ still holds it;
    // closeDescriptor() would clear it.
    if (total > 0) dispatchEventWith(SOCKET_DATA, false, total);
    // If the data listener closed or reconnected the socket, attempt_ differs, and the old peer's
    // close must not end the new connection.
    if (peerClosed && attempt == attempt_) {
        closeDescriptor();
        dispatchEventWith(CLOSE);
    }
}

void Socket::pollOnce(short revents) {
    if (state_ == State::Connecting) {
        // No event yet means the attempt is still under way, so this is where the deadline is
        // checked.
        if (revents == 0) {
            if (realMs() > connectDeadline_) fail(IO_ERROR, "connection timed out");
            return;
        }
        int error = 0;
        socklen_t length = sizeof error;
        // Readiness alone does not mean success; SO_ERROR tells how the non-blocking connect
        // ended, with 0 for connected.
        getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length);
        if (error != 0) {
            fail(IO_ERROR, std::string("cannot connect: ") + std::strerror(error));
            return;
        }
        state_ = State::Connected;
        const std::uint64_t attempt = attempt_;
        dispatchEventWith(CONNECT);
        if (attempt != attempt_ || state_ != State::Connected) return;
    }
    if (state_ != State::Connected) return;
    // Hang-ups and errors go to receive() as well, since recv() first yields remaining data and
    // then reports the end or the error.
    if (revents & (POLLIN | POLLHUP | POLLERR)) receive();
    // The state is tested again because receive() or its listeners may have closed the socket.
    if (state_ == State::Connected && sent_ < output_.length()) sendPending();
}

void Socket::pollAll() {
    // Listeners may make, close or destroy sockets: work on a snapshot and skip the ones that went.
    std::vector<Socket*> snapshot = liveSockets();
    std::vector<pollfd> fds;
    std::vector<Socket*> polled;
    for (Socket* s : snapshot)
        if (s->fd_ >= 0) {
            short events = POLLIN;
            // Writability is requested only while connecting or with output pending; an idle
            // connection is nearly always writable and would report it at each poll.
            if (s->state_ == State::Connecting || s->sent_ < s->output_.length()) events |= POLLOUT;
            fds.push_back({s->fd_, events, 0});
            polled.push_back(s);
        }
    // A timeout of 0 returns at once, so the frame loop does not wait for the network.
    if (!fds.empty()) ::poll(fds.data(), fds.size(), 0);

    auto alive = [](Socket* s) {
        const auto& all = liveSockets();
        return std::find(all.begin(), all.end(), s) != all.end();
    };
    for (std::size_t i = 0; i < polled.size(); ++i) {
        Socket* s = polled[i];
        // The live list is searched before `s` is dereferenced, as an earlier listener may have
        // destroyed it. A closed socket has descriptor -1, so its old result is skipped.
        if (!alive(s) || s->fd_ != fds[i].fd) continue;
        // Keeps a counted socket alive while its listeners run. With a count of 0 no Ref owns it,
        // and a temporary one would delete it on release.
        Ref<Socket> hold(s->refCount() > 0 ? s : nullptr);
        s->pollOnce(fds[i].revents);
    }
    // Goes through the whole snapshot, since a socket whose connect() was refused has no
    // descriptor and was not polled.
    for (Socket* s : snapshot) {
        if (!alive(s) || s->deferredType_.empty()) continue;
        Ref<Socket> hold(s->refCount() > 0 ? s : nullptr);
        // Emptied before dispatching: a listener may call connect() and leave a new deferred
        // error, which then waits for the next pollAll() instead of being erased.
        const std::string type = std::exchange(s->deferredType_, {});
        s->fail(type.c_str(), s->deferredMessage_);
    }
}

}  // namespace runtime
