/*
 * Exercises the socket's connect, read, write and close paths over real TCP connections to a peer
 * on the loopback interface. A test makes a call on the socket, then lets pumpUntil repeat a
 * condition until the resulting state or event shows, because results arrive later as events and
 * not as return values. Client collects those events, so a test can compare the whole sequence and
 * notice one too many as well as one missing.
 */
#include "runtime/Socket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Frames.h"
#include "support/LoopbackPeer.h"

using runtime::Socket;
using testsupport::LoopbackPeer;
using testsupport::pumpUntil;

namespace {

// A socket with a log of the events it dispatched.
struct Client {
    runtime::Ref<Socket> socket = runtime::make<Socket>();
    std::vector<std::string> events;
    std::string errorText;
    // A running total that reading does not reduce, unlike bytesAvailable().
    std::size_t dataReported = 0;
    // The listeners capture this, so a Client must not be copied or moved, and must outlive any
    // dispatch by its socket.
    Client() {
        for (const char* type : {Socket::CONNECT, Socket::CLOSE, Socket::IO_ERROR, Socket::SECURITY_ERROR})
            socket->addEventListener(type, [this](runtime::Event& e) {
                events.push_back(e.type());
                if (auto* err = dynamic_cast<runtime::ErrorEvent*>(&e)) errorText = err->text;
            });
        socket->addEventListener(Socket::SOCKET_DATA,
                                 [this](runtime::Event& e) { dataReported += e.dataAs<std::size_t>(); });
    }
    // The empty string stands for "no event yet", so a wait can compare the result from the start
    // without calling back() on an empty vector.
    std::string last() const { return events.empty() ? "" : events.back(); }
};

// Ignores whether the wait succeeded: a short result, or one with extra bytes, then fails the
// caller's comparison.
std::vector<std::uint8_t> receiveAtLeast(LoopbackPeer& peer, std::size_t n) {
    std::vector<std::uint8_t> got;
    pumpUntil([&] {
        auto more = peer.receiveSome(1);
        got.insert(got.end(), more.begin(), more.end());
        return got.size() >= n;
    });
    return got;
}

}  // namespace

TEST(Socket, ExchangesBigEndianFramesWithALoopbackPeer) {
    LoopbackPeer peer;
    Client c;
    c.socket->connect("127.0.0.1", peer.port());
    EXPECT_TRUE(c.events.empty()) << "the outcome never comes inside connect()";
    ASSERT_TRUE(pumpUntil([&] { return peer.tryAccept() && c.socket->connected(); }));
    EXPECT_EQ(c.events, std::vector<std::string>{"connect"});

    c.socket->writeShort(2);
    c.socket->writeInt(70000);
    c.socket->writeUTF("photo");
    // Writes only queue until flush(): 2 bytes for the short, 4 for the int, and 2 for the length
    // plus 5 for the text make 13. In the bytes below, 70000 is 0x00011170, high byte first.
    EXPECT_EQ(c.socket->bytesPending(), 13u);
    c.socket->flush();
    EXPECT_EQ(receiveAtLeast(peer, 13),
              (std::vector<std::uint8_t>{0, 2, 0, 1, 0x11, 0x70, 0, 5, 'p', 'h', 'o', 't', 'o'}));

    // Sent in two pieces: the first read must wait for the rest.
    peer.send({0xFF, 0xFE, 0, 3});
    ASSERT_TRUE(pumpUntil([&] { return c.socket->bytesAvailable() == 4; }));
    EXPECT_EQ(c.socket->readShort(), -2);
    // The length 3 is there but its text is not. The failed read must give the two length bytes
    // back: the wait below counts on 2 + 3 = 5 bytes being available.
    EXPECT_THROW(c.socket->readUTF(), runtime::EndOfDataError);
    peer.send({'a', 'b', 'c'});
    ASSERT_TRUE(pumpUntil([&] { return c.socket->bytesAvailable() == 5; }));
    EXPECT_EQ(c.socket->readUTF(), "abc");
    EXPECT_EQ(c.dataReported, 7u);

    // The peer's last bytes arrive before "close".
    peer.send({42});
    peer.closeConnection();
    std::size_t availableAtClose = 0;
    // Notes the total at the moment of "close"; 4 + 3 + 1 = 8 shows that the last byte was
    // reported first, not afterwards.
    c.socket->addEventListener(Socket::CLOSE, [&](runtime::Event&) { availableAtClose = c.dataReported; });
    ASSERT_TRUE(pumpUntil([&] { return c.last() == "close"; }));
    EXPECT_EQ(availableAtClose, 8u);
    EXPECT_FALSE(c.socket->connected());
    EXPECT_THROW(c.socket->writeByte(1), runtime::SocketNotOpenError);
}

TEST(Socket, RefusedConnectionsReportIoError) {
    // Borrows a port from a peer that is gone by the end of the block, so that nothing should be
    // listening there when the client connects.
    int port;
    {
        LoopbackPeer closed;
        port = closed.port();
    }
    Client c;
    c.socket->connect("127.0.0.1", port);
    ASSERT_TRUE(pumpUntil([&] { return !c.events.empty(); }));
    EXPECT_EQ(c.events, std::vector<std::string>{"ioError"});
    EXPECT_NE(c.errorText.find("cannot connect"), std::string::npos) << c.errorText;
    EXPECT_FALSE(c.socket->connected());
    EXPECT_FALSE(c.socket->connecting());
}

TEST(Socket, BadPortsAndEmptyHostsAreSecurityErrors) {
    // 0 and 65536 lie just outside the valid ports 1 to 65535; the empty host comes with a valid
    // port, so only the host can be the cause.
    for (auto [host, port] : {std::pair<const char*, int>{"127.0.0.1", 0}, {"127.0.0.1", 65536}, {"", 80}}) {
        Client c;
        c.socket->connect(host, port);
        ASSERT_TRUE(pumpUntil([&] { return !c.events.empty(); })) << host << ":" << port;
        EXPECT_EQ(c.events, std::vector<std::string>{"securityError"}) << host << ":" << port;
    }
}

TEST(Socket, HostNamesAreResolvedOffTheUiThread) {
    LoopbackPeer peer;
    Client c;
    c.socket->connect("localhost", peer.port());
    EXPECT_TRUE(c.socket->connecting());
    ASSERT_TRUE(pumpUntil([&] { return c.socket->connected(); }));
    ASSERT_TRUE(pumpUntil([&] { return peer.tryAccept(); }));

    Client unknown;
    unknown.socket->connect("no-such-host.invalid", 80);
    // Uses a longer limit because a resolver may take its time to give up; names under .invalid
    // are reserved and never resolve.
    ASSERT_TRUE(pumpUntil([&] { return !unknown.events.empty(); }, 15000));
    EXPECT_EQ(unknown.events, std::vector<std::string>{"ioError"});
}

TEST(Socket, LargeWritesGoOutOverLaterPolls) {
    LoopbackPeer peer;
    Client c;
    c.socket->connect("127.0.0.1", peer.port());
    ASSERT_TRUE(pumpUntil([&] { return peer.tryAccept() && c.socket->connected(); }));
    std::vector<std::uint8_t> big(8 << 20);
    // The pattern runs through all 256 byte values before it repeats, so lost or reordered pieces
    // are likely to show in the comparison.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 7);
    c.socket->writeBytes(big);
    c.socket->flush();
    EXPECT_GT(c.socket->bytesPending(), 0u) << "8 MB should not fit the kernel buffers at once";
    const auto got = receiveAtLeast(peer, big.size());
    EXPECT_EQ(got, big);
    EXPECT_EQ(c.socket->bytesPending(), 0u);
}

TEST(Socket, CloseAndDestructionDuringEventsAreSafe) {
    LoopbackPeer peer;
    Client c;
    // Drops the last reference from inside its own "connect" listener.
    runtime::Ref<Socket> held = c.socket;
    // Leaves held as the test's only reference, so the reset in the listener drops it while the
    // event is still being dispatched.
    c.socket.reset();
    held->addEventListener(Socket::CONNECT, [&](runtime::Event&) { held.reset(); });
    held->connect("127.0.0.1", peer.port());
    ASSERT_TRUE(pumpUntil([&] { return !held; }));
    EXPECT_TRUE(pumpUntil([&] { return peer.tryAccept() && peer.peerClosed(1); }));

    // close() before the outcome: no event at all.
    Client quiet;
    quiet.socket->connect("127.0.0.1", peer.port());
    quiet.socket->close();
    // There is no condition to wait for when nothing should happen, so a fixed number of frames
    // gives a stray event the chance to appear.
    for (int i = 0; i < 20; ++i) testsupport::runFrame(false);
    EXPECT_TRUE(quiet.events.empty());
}
