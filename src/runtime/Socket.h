// A TCP client socket, non-blocking and polled by the application loop once per frame (pollAll). Events, all
// dispatched on the UI thread from the poll: "connect" (the connection is open), "socketData" (new bytes
// arrived; data: the count as std::size_t), "close" (the peer closed the connection), "ioError" (connecting
// failed or the connection broke) and "securityError" (a port outside 1..65535 or an empty host); the two
// errors are ErrorEvents with a message. After "close", "ioError" or "securityError" the socket is
// closed and can connect again.
//
// Reading takes from the bytes received so far, writing collects bytes that flush() sends (what the network
// does not take at once goes out at the next polls). Integers are big-endian; strings in the UTF form are a
// 16-bit byte count and UTF-8 bytes. Host names that are not numeric addresses are resolved on a worker.
// Create sockets with runtime::make<Socket>(); UI thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "runtime/ByteArray.h"
#include "runtime/EventDispatcher.h"
#include "runtime/URLLoader.h"

namespace runtime {

/// Thrown by a write or flush on a socket that is not connected.
class SocketNotOpenError : public std::logic_error {
public:
    SocketNotOpenError() : std::logic_error("socket is not connected") {}
};

class Socket : public EventDispatcher {
public:
    static constexpr const char* CONNECT = "connect";
    static constexpr const char* SOCKET_DATA = "socketData";
    static constexpr const char* CLOSE = Event::CLOSE;
    static constexpr const char* IO_ERROR = Event::IO_ERROR;
    static constexpr const char* SECURITY_ERROR = Event::SECURITY_ERROR;
    static constexpr double DEFAULT_TIMEOUT_MS = 20000;

    Socket();
    ~Socket() override;

    /// Starts connecting (closing any earlier connection first). The outcome arrives as "connect",
    /// "ioError" or "securityError" at a later poll, never inside this call.
    void connect(const std::string& host, int port);
    /// Closes the connection without an event; unsent bytes and unread bytes are dropped.
    void close();
    bool connected() const { return state_ == State::Connected; }
    /// Whether a connection is being made (resolving or connecting).
    bool connecting() const { return state_ == State::Resolving || state_ == State::Connecting; }

    /// How long connecting may take before "ioError", in real milliseconds.
    double timeout() const { return timeoutMs_; }
    void setTimeout(double ms) { timeoutMs_ = ms; }

    /// Bytes received and not yet read.
    std::size_t bytesAvailable() const { return input_.bytesAvailable(); }
    /// Reads as ByteArray does (EndOfDataError when too few bytes have arrived; nothing is consumed then).
    std::uint8_t readUnsignedByte() { return consumed(input_.readUnsignedByte()); }
    std::int8_t readByte() { return consumed(input_.readByte()); }
    std::uint16_t readUnsignedShort() { return consumed(input_.readUnsignedShort()); }
    std::int16_t readShort() { return consumed(input_.readShort()); }
    std::uint32_t readUnsignedInt() { return consumed(input_.readUnsignedInt()); }
    std::int32_t readInt() { return consumed(input_.readInt()); }
    std::string readUTFBytes(std::size_t n) { return consumed(input_.readUTFBytes(n)); }
    std::string readUTF() { return consumed(input_.readUTF()); }
    /// n bytes (all available when 0) into `into` at `offset`.
    void readBytes(ByteArray& into, std::size_t offset = 0, std::size_t n = 0);

    /// Writes collect bytes for flush(); SocketNotOpenError when not connected.
    void writeByte(std::uint8_t v);
    void writeShort(std::uint16_t v);
    void writeInt(std::uint32_t v);
    void writeBytes(std::span<const std::uint8_t> bytes);
    void writeUTFBytes(std::string_view text);
    void writeUTF(std::string_view text);
    /// Sends what was written, as far as the network takes it now; the rest follows at the next polls.
    /// SocketNotOpenError when not connected. A broken connection reports "ioError" at the next poll.
    void flush();
    /// Bytes written and not yet handed to the network.
    std::size_t bytesPending() const { return output_.length() - sent_; }

    /// Polls every open socket once without waiting and dispatches what happened. The application loop
    /// calls it each frame; tests may call it directly. UI thread.
    static void pollAll();

private:
    enum class State { Closed, Resolving, Connecting, Connected };

    template <class T>
    T consumed(T value) {
        compactInput();
        return value;
    }
    void compactInput();
    void checkOpen() const;
    void startConnect(const std::string& address, int port);
    void fail(const char* type, const std::string& message);
    void pollOnce(short revents);
    void receive();
    void sendPending();
    void closeDescriptor();

    State state_ = State::Closed;
    int fd_ = -1;
    std::uint64_t attempt_ = 0;  // bumped by every connect and close, so stale resolutions are ignored
    double timeoutMs_ = DEFAULT_TIMEOUT_MS;
    double connectDeadline_ = 0;
    std::string deferredType_;  // an event to dispatch at the next poll ("ioError" after a failed send, ...)
    std::string deferredMessage_;
    ByteArray input_;
    ByteArray output_;
    std::size_t sent_ = 0;  // bytes of output_ already handed to the network
};

}  // namespace runtime
