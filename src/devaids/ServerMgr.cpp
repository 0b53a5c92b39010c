/*
 * Keeps one link to a photo tool on this device. The first getInstance() creates the link and
 * starts connecting; the socket that connects becomes the one photos are sent through. Incoming
 * bytes pass through a small state machine that collects whole frames, and a "photo" command is
 * raised as a PHOTO event. Photos go out through save() in the same layout of kind, length and
 * body, and are dropped while there is no connection.
 */
#include "devaids/ServerMgr.h"

#include <arpa/inet.h>

#include <algorithm>

#include "devaids/ServerEvent.h"
#include "runtime/Files.h"
#include "runtime/Settings.h"
#include "system/Log.h"

namespace dressup {

namespace {

runtime::Ref<ServerMgr>& theLink() {
    static runtime::Ref<ServerMgr> link;
    return link;
}

// The numeric loopback address a host name stands for, or empty when it is not a loopback name.
std::string loopbackAddress(const std::string& host) {
    if (host == "localhost") return "127.0.0.1";
    if (host == "::1" || host == "[::1]") return "::1";
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127) return host;
    return {};
}

}  // namespace

ServerMgr* ServerMgr::getInstance() {
    runtime::Ref<ServerMgr>& link = theLink();
    if (!link) {
        link = runtime::Ref<ServerMgr>(new ServerMgr());
        link->start("localhost");
    }
    return link.get();
}

ServerMgr::ServerMgr() {
    // Only the file's presence matters (it switched debug mode on); its content is not interpreted.
    const auto marker = runtime::Files::readApp("ip.txt");
    if (marker.error != runtime::FileError::None)
        debug("PHOTO LINK: ip.txt:", runtime::describe(marker.error));
}

int ServerMgr::port() {
    const long long p = runtime::Settings::getInt(PORT_SETTING, DEFAULT_PORT);
    // The range is tested before narrowing to int; a setting of 70000 falls back to the default.
    return p >= 1 && p <= 65535 ? static_cast<int>(p) : DEFAULT_PORT;
}

void ServerMgr::start(const std::string& host) {
    if (_socket) return;
    const std::string address = loopbackAddress(host);
    if (address.empty()) {
        debug("PHOTO LINK: refusing", host, "- the link only connects to this device");
        return;
    }
    Attempt attempt{runtime::make<runtime::Socket>(), {}};
    runtime::Socket* s = attempt.socket.get();
    // The handlers capture the plain socket pointer because the attempt owns the socket; a Ref
    // held by the socket's own listeners would keep it alive for good.
    attempt.listeners = {
        s->addEventListener(runtime::Socket::CONNECT, [this, s](runtime::Event&) { onConnect(s); }),
        s->addEventListener(runtime::Socket::IO_ERROR, [this, s](runtime::Event&) { onIoError(s); }),
        // Security errors and the peer's closing leave the link as it is: later photos are dropped.
        s->addEventListener(runtime::Socket::SECURITY_ERROR, [](runtime::Event&) {}),
        s->addEventListener(runtime::Socket::CLOSE, [](runtime::Event&) {}),
        s->addEventListener(runtime::Socket::SOCKET_DATA, [this, s](runtime::Event&) { onData(*s); }),
    };
    // Stored before connecting, so that forget() can find the attempt whenever an event arrives.
    _attempts.push_back(std::move(attempt));
    s->connect(address, port());
}

void ServerMgr::onConnect(runtime::Socket* socket) {
    // start() tests only for a finished connection, so several attempts may be under way. The
    // first to connect wins and later ones are closed.
    if (_socket) {
        forget(socket, true);
        return;
    }
    _socket = socket;
    debug("PHOTO LINK: connected to the photo tool");
}

void ServerMgr::onIoError(runtime::Socket* socket) {
    debug("PHOTO LINK: no connection to the photo tool");
    forget(socket, false);
}

void ServerMgr::forget(runtime::Socket* socket, bool close) {
    auto it = std::find_if(_attempts.begin(), _attempts.end(),
                           [socket](const Attempt& a) { return a.socket.get() == socket; });
    if (it == _attempts.end()) return;
    Attempt gone = std::move(*it);  // keeps the socket alive until this handler returns
    _attempts.erase(it);
    // Listeners go before the close, so closing raises no event in this link.
    for (runtime::ListenerId id : gone.listeners) gone.socket->removeEventListener(id);
    if (close) gone.socket->close();
}

void ServerMgr::onData(runtime::Socket& socket) {
    // Frames may arrive cut anywhere: each state waits until its part is complete.
    for (;;) {
        // Example: a "photo" command has a 7-byte body (two length bytes and five letters), 13
        // bytes in all. If 10 arrive first, opcode and length are read and 4 body bytes stored,
        // leaving _remaining at 3. The next call appends those 3 and decodes. The loop then goes
        // on with whatever frame follows in the same data.
        if (_state == OPCODE) {
            if (socket.bytesAvailable() < 2) return;
            _opcode = socket.readUnsignedShort();
            _state = LENGTH;
        }
        if (_state == LENGTH) {
            if (socket.bytesAvailable() < 4) return;
            _remaining = socket.readUnsignedInt();
            // Tested before a body byte is stored. The connection cannot go on after this, since
            // the unread body would be taken for the next opcode.
            if (_remaining > MAX_INCOMING_BODY) {
                debug("PHOTO LINK: a frame of", _remaining, "bytes is over the limit; connection dropped");
                dropConnection();
                return;
            }
            _body.clear();  // a stale longer body must not show through a shorter one
            _state = BODY;
        }
        const std::size_t available = socket.bytesAvailable();
        if (available >= _remaining) {
            if (_remaining > 0) socket.readBytes(_body, _body.position(), _remaining);
            _remaining = 0;
            _body.setPosition(0);
            decode();
            _state = OPCODE;
            continue;
        }
        if (available == 0) return;
        socket.readBytes(_body, _body.position(), available);
        // Moves to the end so that the next piece is appended rather than written over this one.
        _body.setPosition(_body.length());
        _remaining -= static_cast<std::uint32_t>(available);
        return;
    }
}

void ServerMgr::decode() {
    // Frames of another kind are ignored here, after their body has been consumed, so the stream
    // stays aligned.
    if (_opcode != COMMAND) return;
    std::string command;
    try {
        command = _body.readUTF();
    } catch (const runtime::EndOfDataError&) {
        debug("PHOTO LINK: command frame without a whole command");
        return;
    }
    if (command != "photo") return;
    debug("take a photo");
    ServerEvent e(ServerEvent::PHOTO);
    dispatchEvent(e);
}

// Puts 6 bytes before the body, 2 for the kind and 4 for the length: a body of 1005 bytes makes a
// frame of 1011.
void ServerMgr::save(std::span<const std::uint8_t> bytes) {
    runtime::ByteArray frame;
    frame.writeShort(PHOTO_FRAME);
    frame.writeInt(static_cast<std::uint32_t>(bytes.size()));
    frame.writeBytes(bytes);
    debug("length of body:", bytes.size());
    sendData(frame.bytes());
}

void ServerMgr::sendData(std::span<const std::uint8_t> bytes) {
    if (!connected()) return;
    _socket->writeBytes(bytes);
    _socket->flush();
}

void ServerMgr::dropConnection() {
    // Like a failed connection: closed for good, later photos are dropped, no new attempt.
    runtime::Ref<runtime::Socket> socket = std::move(_socket);
    if (socket) socket->close();
    _state = OPCODE;
    _remaining = 0;
    _body.clear();
}

void ServerMgr::shutdown() {
    while (!_attempts.empty()) forget(_attempts.back().socket.get(), true);
    // The connected socket also stays in _attempts, so the loop above has already detached its
    // listeners.
    if (_socket) _socket->close();
    _socket.reset();
    removeEventListeners();
}

void ServerMgr::resetForTests() {
    runtime::Ref<ServerMgr>& link = theLink();
    if (link) link->shutdown();
    link.reset();
}

}  // namespace dressup
