// The game's end of the debug photo link: a TCP connection to the desktop photo tool on this device. The tool
// sends frames of a 16-bit type, a 32-bit length and a body (big-endian); a type-1 frame whose body is the
// UTF string "photo" raises "PHOTO" (a ServerEvent). save() sends a picture back as a type-2 frame.
//
// The link only ever connects to the loopback address: a debug build must not send screenshots across the
// network, whatever the host asked for. The port is 52001 unless the setting "photolink.port" gives another
// (tests run several links at once). Without a listening tool the link stays silent, and after an
// input/output error it does not reconnect. UI thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "runtime/ByteArray.h"
#include "runtime/EventDispatcher.h"
#include "runtime/Socket.h"

namespace dressup {

class ServerMgr : public runtime::EventDispatcher {
public:
    /// Reading states.
    static constexpr int OPCODE = 1;
    static constexpr int LENGTH = 2;
    static constexpr int BODY = 3;
    /// Frame types.
    static constexpr int COMMAND = 1;
    static constexpr int PHOTO_FRAME = 2;
    static constexpr int DEFAULT_PORT = 52001;
    /// The longest frame body the tool may send: a command is a string of at most 65 535 bytes after its
    /// 2-byte length. A frame claiming more drops the connection (nothing of it is buffered).
    static constexpr std::uint32_t MAX_INCOMING_BODY = 2 + 65535;
    static constexpr const char* PORT_SETTING = "photolink.port";

    /// The link; the first call creates it (reading "ip.txt" of the application folder, which only has to
    /// exist) and starts connecting to the tool.
    static ServerMgr* getInstance();

    /// Connects to `host` on the link's port unless a connection is held. Hosts other than loopback names
    /// ("localhost", 127.x.x.x, "::1") are refused with a console line.
    void start(const std::string& host);
    /// Sends the bytes as the body of a type-2 frame (dropped without an open connection).
    void save(std::span<const std::uint8_t> bytes);
    /// Writes raw bytes to the connection and flushes; nothing without an open connection.
    void sendData(std::span<const std::uint8_t> bytes);

    /// Whether the link holds an open connection.
    bool connected() const { return _socket && _socket->connected(); }
    /// OPCODE, LENGTH or BODY.
    int readingState() const { return _state; }
    /// The port in use: the "photolink.port" setting when it is a valid port, else 52001.
    static int port();

    /// Test support: closes and forgets the link, so that the next getInstance() makes a new one.
    static void resetForTests();

private:
    struct Attempt {
        runtime::Ref<runtime::Socket> socket;
        std::vector<runtime::ListenerId> listeners;
    };

    ServerMgr();
    void onConnect(runtime::Socket* socket);
    void onIoError(runtime::Socket* socket);
    void onData(runtime::Socket& socket);
    void decode();
    void forget(runtime::Socket* socket, bool close);
    void dropConnection();
    void shutdown();

    runtime::Ref<runtime::Socket> _socket;  // the connection, once one succeeded
    std::vector<Attempt> _attempts;         // every socket still subscribed to
    int _state = OPCODE;
    std::uint16_t _opcode = 1;
    std::uint32_t _remaining = 0;
    runtime::ByteArray _body;
};

}  // namespace dressup
