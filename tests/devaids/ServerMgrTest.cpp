/*
 * Drives the link to the photo tool over a real loopback socket, with LoopbackPeer playing the
 * tool. The fixture picks the peer's port before a test first asks for the link, because getting
 * the instance already starts a connection. Tests then send framed bytes from the peer, run frames
 * until the link has reacted, and check the photo count, the reading state and the console lines.
 * The link is a single shared instance, so it is reset after each test.
 */
#include "devaids/ServerMgr.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "devaids/ServerEvent.h"
#include "runtime/Console.h"
#include "runtime/Files.h"
#include "runtime/Settings.h"
#include "support/Frames.h"
#include "support/LoopbackPeer.h"
#include "support/TempDir.h"

using dressup::ServerEvent;
using dressup::ServerMgr;
using testsupport::LoopbackPeer;
using testsupport::pumpUntil;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A frame is a 2-byte type, a 4-byte body length and the body, so it is 6 bytes longer than its
// body.
Bytes frame(std::uint16_t type, const Bytes& body) {
    runtime::ByteArray b;
    b.writeShort(type);
    b.writeInt(static_cast<std::uint32_t>(body.size()));
    b.writeBytes(body);
    return b.data();
}

// The body is a string behind its own 2-byte length: "photo" makes a 7-byte body and a 13-byte
// frame.
Bytes command(const std::string& text) {
    runtime::ByteArray b;
    b.writeUTF(text);
    return frame(ServerMgr::COMMAND, b.data());
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The short sleep gives the loopback socket time to deliver between frames, so a count of frames
// is also a small wait.
void runFrames(int n) {
    for (int i = 0; i < n; ++i) {
        testsupport::runFrame(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

class PhotoLink : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(dir / "ip.txt") << "192.168.0.10";  // a host the link must not use
        runtime::Files::setAppDir(dir.path());
        usePort(peer.port());
        runtime::setConsoleEcho(false);
        hook = runtime::addConsoleHook([this](const std::string& line) { console.push_back(line); });
    }
    // The link is reset while the hook and the peer still exist. The hook holds a pointer to this
    // fixture, so it has to be gone before the fixture is destroyed.
    void TearDown() override {
        ServerMgr::resetForTests();
        runtime::removeConsoleHook(hook);
        runtime::setConsoleEcho(true);
        runtime::Settings::clear();
    }
    // Applies to connections started afterwards, so a test that wants another port sets it before
    // getInstance() or start().
    static void usePort(int port) {
        runtime::Settings::override(ServerMgr::PORT_SETTING, std::to_string(port));
    }

    // The link, connected to the peer, counting its "PHOTO" notifications.
    ServerMgr* connectedLink() {
        ServerMgr* link = ServerMgr::getInstance();
        // Each call adds another counting listener. A test that connects twice must reset the link
        // in between, or one photo would count double.
        link->addEventListener(ServerEvent::PHOTO, [this](runtime::Event& e) {
            EXPECT_NE(dynamic_cast<ServerEvent*>(&e), nullptr);
            ++photos;
        });
        EXPECT_TRUE(pumpUntil([&] { return peer.tryAccept() && link->connected(); }));
        return link;
    }
    // Searches all lines since the test began or last cleared the log, so a match may stem from an
    // earlier step.
    bool logged(const std::string& text) const {
        for (const auto& l : console)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    testsupport::TempDir dir;
    LoopbackPeer peer;
    int photos = 0;
    std::vector<std::string> console;
    runtime::ConsoleHookId hook = 0;
};

}  // namespace

TEST_F(PhotoLink, PhotoArrivingOneByteAtATimeRaisesOnceAfterItsLastByte) {
    ServerMgr* link = connectedLink();
    const Bytes photo = command("photo");
    // Stops one byte short: 12 of the 13 bytes go out, each followed by frames in which a
    // premature event would show.
    for (std::size_t i = 0; i + 1 < photo.size(); ++i) {
        peer.send({photo[i]});
        runFrames(3);
        ASSERT_EQ(photos, 0) << "raised after byte " << i;
    }
    // The 6-byte head has been read and 6 of the 7 body bytes are in, so the link still waits in
    // BODY.
    EXPECT_EQ(link->readingState(), ServerMgr::BODY);
    peer.send({photo.back()});
    ASSERT_TRUE(pumpUntil([&] { return photos > 0; }));
    // Further frames give a second, unwanted event the chance to appear before the count is
    // checked.
    runFrames(5);
    EXPECT_EQ(photos, 1);
    EXPECT_EQ(link->readingState(), ServerMgr::OPCODE);
    EXPECT_TRUE(logged("take a photo"));
}

// Each stream ends with a photo command. If the link skipped too much or too little of the frame
// before it, that command would be misread and the count would fall short.
TEST_F(PhotoLink, OtherFramesAreConsumedAndTheStreamStaysInStep) {
    struct Case {
        const char* what;
        Bytes stream;
        int photos;
    };
    // The frame's own length, 4, is right and only the string inside it lies. The link must move
    // on by the frame length, since trusting the 9 would eat into the next frame.
    runtime::ByteArray shortUtf;  // claims 9 bytes, carries 2
    shortUtf.writeShort(9);
    shortUtf.writeUTFBytes("ph");
    const std::vector<Case> cases = {
        {"two photo frames", concat({command("photo"), command("photo")}), 2},
        {"another command first", concat({command("hello"), command("photo")}), 1},
        {"a command that only starts like photo", concat({command("photos"), command("photo")}), 1},
        {"a type-3 frame first", concat({frame(3, Bytes(300, 0xAB)), command("photo")}), 1},
        {"a type-2 frame from the tool", concat({frame(2, Bytes{0, 0, 1, 2}), command("photo")}), 1},
        {"an empty command frame", concat({frame(1, {}), command("photo")}), 1},
        {"a command string longer than its frame", concat({frame(1, shortUtf.data()), command("photo")}), 1},
    };
    ServerMgr* link = connectedLink();
    // A fixed seed gives the same cuts on each run, so a failure can be repeated.
    std::mt19937 cuts(7);
    // A running total over one connection: the first case brings it to 2 and then 4, the next to 5
    // and 6.
    int expected = 0;
    for (const Case& c : cases) {
        // In one piece, then cut at random places.
        for (bool cut : {false, true}) {
            if (!cut) {
                peer.send(c.stream);
            } else {
                for (std::size_t at = 0; at < c.stream.size();) {
                    // Pieces are 1 to 7 bytes long, with the last one clamped to what remains, so
                    // cuts can fall inside the type, the length or the body.
                    const std::size_t n = std::min<std::size_t>(1 + cuts() % 7, c.stream.size() - at);
                    peer.send(Bytes(c.stream.begin() + long(at), c.stream.begin() + long(at + n)));
                    at += n;
                    runFrames(1);
                }
            }
            expected += c.photos;
            ASSERT_TRUE(pumpUntil([&] { return photos >= expected; }, 2000))
                << c.what << (cut ? " (cut)" : "");
            // The wait above ends as soon as the count is reached; these frames let a surplus
            // photo show up.
            runFrames(3);
            EXPECT_EQ(photos, expected) << c.what << (cut ? " (cut)" : "");
            EXPECT_EQ(link->readingState(), ServerMgr::OPCODE) << c.what;
        }
    }
}

// A peer may claim any length; the link never buffers more than a command can hold.
TEST_F(PhotoLink, AFrameOverTheLimitDropsTheConnection) {
    struct Case {
        const char* what;
        std::uint32_t length;
        bool dropped;
    };
    // The limit itself is still allowed and one byte more is not. The last case has the top bit
    // set, so the length must be handled as unsigned.
    for (const Case& c : {Case{"the longest command", ServerMgr::MAX_INCOMING_BODY, false},
                          Case{"one byte more", ServerMgr::MAX_INCOMING_BODY + 1, true},
                          Case{"a claimed 4 GB frame", 0xFFFFFFF0u, true}}) {
        // The link goes first and the peer's socket after it, so each case begins with a new link,
        // a new connection and an empty log.
        ServerMgr::resetForTests();
        peer.closeConnection();
        console.clear();
        ServerMgr* link = connectedLink();
        // The head alone must decide, as the full claimed body never arrives. The BODY check below
        // relies on the limit being above 4096, otherwise this would already complete the frame.
        runtime::ByteArray start;  // the frame's head and the first 4 KB of its body
        start.writeShort(3);
        start.writeInt(c.length);
        start.writeBytes(Bytes(4096, 0x41));
        peer.send(start.data());
        if (c.dropped) {
            EXPECT_TRUE(pumpUntil([&] { return !link->connected(); }, 3000)) << c.what;
            EXPECT_TRUE(peer.peerClosed(1000)) << c.what << ": the socket is closed";
            EXPECT_TRUE(logged("over the limit; connection dropped")) << c.what;
        } else {
            runFrames(5);
            EXPECT_TRUE(link->connected()) << c.what;
            EXPECT_EQ(link->readingState(), ServerMgr::BODY) << c.what << ": the body is still awaited";
        }
    }
}

TEST_F(PhotoLink, SaveSendsATypeTwoFrameOnceConnected) {
    ServerMgr* link = ServerMgr::getInstance();
    EXPECT_FALSE(link->connected());
    link->save(Bytes{1, 2, 3});  // before the connection exists: dropped, no error
    ASSERT_TRUE(pumpUntil([&] { return peer.tryAccept() && link->connected(); }));
    runFrames(3);
    // Nothing arrives, which shows that the early photo was dropped and not queued for the
    // connection.
    EXPECT_TRUE(peer.receiveSome(20).empty());

    const Bytes body = {0, 2, 'i', 'd', 0x89, 'P', 'N', 'G'};
    link->save(body);
    Bytes got;
    // TCP may hand over the frame in pieces, so they are gathered until 14 bytes are there: 6 of
    // head and 8 of body.
    ASSERT_TRUE(pumpUntil([&] {
        auto more = peer.receiveSome(1);
        got.insert(got.end(), more.begin(), more.end());
        return got.size() >= 14;
    }));
    EXPECT_EQ(got, frame(ServerMgr::PHOTO_FRAME, body));
    EXPECT_TRUE(logged("length of body: 8"));

    // After the tool has gone, photos are dropped quietly.
    peer.closeConnection();
    // The link notices the closed socket while frames run, so this waits before saving again.
    ASSERT_TRUE(pumpUntil([&] { return !link->connected(); }));
    EXPECT_NO_THROW(link->save(body));
}

TEST_F(PhotoLink, ConnectsOnlyToLoopbackAndNeverReconnectsByItself) {
    int closedPort;
    {
        // Takes a port and gives it up at the end of the block, which leaves a number that nobody
        // listens on.
        LoopbackPeer gone;
        closedPort = gone.port();
    }
    usePort(closedPort);
    ServerMgr* link = ServerMgr::getInstance();
    ASSERT_TRUE(pumpUntil([&] { return logged("no connection to the photo tool"); }));
    // From here the setting names a live listener, so a retry by the link would show as a pending
    // connection.
    usePort(peer.port());
    runFrames(10);
    EXPECT_FALSE(peer.hasPendingConnection()) << "the link must not retry after an I/O error";

    for (const char* host : {"192.168.0.10", "example.com", "0.0.0.0"}) {
        link->start(host);
        runFrames(10);
        EXPECT_FALSE(peer.hasPendingConnection()) << host;
        EXPECT_TRUE(logged(std::string("refusing ") + host));
    }
    // An explicit start still works after the failed attempt and the refusals, and it uses the
    // port set above.
    link->start("127.0.0.1");
    EXPECT_TRUE(pumpUntil([&] { return peer.tryAccept() && link->connected(); }));
}

TEST_F(PhotoLink, ASecondConnectionIsClosedAndTheFirstKeepsWorking) {
    ServerMgr* link = ServerMgr::getInstance();
    // getInstance() has already begun connecting, so this makes a second attempt at the same port.
    link->start("localhost");  // while the first is still connecting
    link->addEventListener(ServerEvent::PHOTO, [this](runtime::Event&) { ++photos; });
    ASSERT_TRUE(pumpUntil([&] { return peer.tryAccept() && link->connected(); }));
    // The second socket connected too (the kernel accepts it into the queue); the link closes it.
    runFrames(5);
    EXPECT_TRUE(peer.extraConnectionCloses(1000));
    EXPECT_TRUE(link->connected());
    // A photo sent over the first connection shows that closing the second did not disturb it.
    peer.send(command("photo"));
    EXPECT_TRUE(pumpUntil([&] { return photos == 1; }));
}
