// The debug link's frame reader: the input arrives from a loopback peer in two pieces (cut where its first
// byte says), then the peer closes; the link reads every frame before it sees the close.
#include <fstream>

#include "FuzzSupport.h"
#include "devaids/ServerMgr.h"
#include "runtime/Settings.h"
#include "support/LoopbackPeer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::initOnce();
    static testsupport::LoopbackPeer* peer = [] {
        auto* p = new testsupport::LoopbackPeer;
        std::ofstream(runtime::Files::appDir() / "ip.txt") << "127.0.0.1";
        runtime::Settings::override(dressup::ServerMgr::PORT_SETTING, std::to_string(p->port()));
        return p;
    }();
    if (size == 0) return 0;
    dressup::ServerMgr* link = dressup::ServerMgr::getInstance();
    fuzzsupport::runFramesUntil([&] { return peer->tryAccept() && link->connected(); }, 2000);
    if (link->connected()) {
        const std::size_t cut = 1 + data[0] % size;
        peer->send(fuzzsupport::bytesOf(data + 1, cut - 1));
        fuzzsupport::runFrame();
        peer->send(fuzzsupport::bytesOf(data + cut, size - cut));
        peer->closeConnection();
        fuzzsupport::runFramesUntil([&] { return !link->connected(); }, 2000);
    }
    dressup::ServerMgr::resetForTests();
    return 0;
}
