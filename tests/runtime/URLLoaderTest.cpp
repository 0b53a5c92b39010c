/*
 * Checks what URLLoader reports and keeps for files of the application folder and for HTTP
 * answers, and how values are escaped into addresses and forms. A loader test wires a Recorder to
 * a loader, calls load(), then runs frames until a closing event arrives, since nothing is
 * reported inside load() itself. The file tests read from a temporary folder installed as the
 * application folder, while the HTTP tests register handlers on a TestServer before loading. The
 * network limits and the count of active transfers are shared by the whole process, so a test that
 * changes the limits puts them back before it ends.
 */
#include "runtime/URLLoader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "runtime/Application.h"
#include "runtime/Clock.h"
#include "runtime/Files.h"
#include "support/Deflate.h"
#include "support/TestServer.h"

using runtime::ErrorEvent;
using runtime::ProgressEvent;
using runtime::URLLoader;
using runtime::URLRequest;
using testsupport::pumpUntil;
using testsupport::TestServer;

namespace {

// Records what a loader reports, in order.
struct Recorder {
    // The listeners added in the constructor capture this, so a Recorder has to stay where it was
    // built: a copy or a move would leave them writing to the old object.
    runtime::Ref<URLLoader> loader = runtime::make<URLLoader>();
    std::vector<std::string> events;
    std::string errorText;
    Recorder() {
        for (const char* type : {"complete", "ioError", "securityError"}) {
            loader->addEventListener(type, [this](runtime::Event& e) {
                events.push_back(e.type());
                if (auto* err = dynamic_cast<ErrorEvent*>(&e)) errorText = err->text;
            });
        }
        // Progress is logged as text along with its numbers, so one vector shows both the amounts
        // and their place before the closing event, as in "progress 8/8" followed by "complete".
        loader->addEventListener("progress", [this](runtime::Event& e) {
            auto& p = static_cast<ProgressEvent&>(e);
            events.push_back("progress " + std::to_string(p.bytesLoaded) + "/" +
                             std::to_string(p.bytesTotal));
        });
    }
    // Looks only at the newest event, so progress alone does not count as an end. A test that
    // expects no event at all cannot wait on this and runs a fixed number of frames instead.
    bool ended() const {
        return !events.empty() && (events.back() == "complete" || events.back() == "ioError" ||
                                   events.back() == "securityError");
    }
    std::string last() const { return events.empty() ? "" : events.back(); }
};

class URLLoaderFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep the folders apart when several test processes
        // run at once, so one TearDown cannot delete files another test is still reading.
        dir = std::filesystem::temp_directory_path() /
              ("urlloader-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir / "sub");
        // Three bytes of UTF-8 byte order mark and five letters make 8 bytes. The size and limit
        // checks below count the mark, while text format is expected to drop it and give "hello".
        std::ofstream(dir / "sub" / "hello.txt", std::ios::binary) << "\xEF\xBB\xBFhello";
        runtime::Files::setAppDir(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

}  // namespace

// Inserted values cannot change an address: everything but the unreserved characters (and what the caller
// keeps) is escaped, bytes beyond ASCII included.
TEST(PercentEncoding, KeepsOnlyUnreservedCharactersAndWhatTheCallerKeeps) {
    // The second case keeps "/" so that a path stays a path while its space is still escaped. In
    // the fourth, one accented letter is two UTF-8 bytes and becomes two escapes, and the newline
    // after it becomes %0A.
    const struct {
        std::string value, keep, encoded;
    } cases[] = {
        {"a b/c?d#e%&=+", "", "a%20b%2Fc%3Fd%23e%25%26%3D%2B"},
        {"levels/a b/1.qdr", "/", "levels/a%20b/1.qdr"},
        {"AZaz09-._~", "", "AZaz09-._~"},
        {"\xC3\xA9\n", "", "%C3%A9%0A"},
        {"", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(runtime::percentEncode(c.value, c.keep), c.encoded) << c.value;
    // Names are escaped as well as values, a space becomes %20 and not "+", and an empty value
    // still leaves its "n=" in the form.
    EXPECT_EQ(runtime::encodeForm({{"a b", "x&y"}, {"n", ""}}), "a%20b=x%26y&n=");
}

TEST_F(URLLoaderFiles, ReadsAFileOfTheApplicationFolderAsBytesOrText) {
    Recorder bytes, text;
    text.loader->dataFormat = runtime::URLLoaderDataFormat::TEXT;
    bytes.loader->load({"sub/hello.txt"});
    text.loader->load({"sub/hello.txt"});
    // Checked before any frame has run: a caller may therefore add its listeners after load() and
    // still miss nothing.
    EXPECT_TRUE(bytes.events.empty()) << "never reports inside load()";
    ASSERT_TRUE(pumpUntil([&] { return bytes.ended() && text.ended(); }));
    EXPECT_EQ(bytes.events, (std::vector<std::string>{"progress 8/8", "complete"}));
    EXPECT_EQ(bytes.loader->data.size(), 8u);
    EXPECT_EQ(text.loader->text, "hello");
    EXPECT_FALSE(bytes.loader->busy());
}

TEST_F(URLLoaderFiles, AFileOverTheRequestsMaximumIsNotDelivered) {
    Recorder within, over;
    URLRequest small{"sub/hello.txt"};
    // The file is exactly 8 bytes, so this pins the maximum as inclusive: 8 passes and 7 fails.
    // The same request object is changed between the two loads, so the first must still be judged
    // by 8 after the change.
    small.maxBytes = 8;
    within.loader->load(small);
    small.maxBytes = 7;
    over.loader->load(small);
    ASSERT_TRUE(pumpUntil([&] { return within.ended() && over.ended(); }));
    EXPECT_EQ(within.last(), "complete");
    EXPECT_EQ(over.last(), "ioError");
    EXPECT_NE(over.errorText.find("larger than 7 bytes"), std::string::npos) << over.errorText;
    EXPECT_TRUE(over.loader->data.empty());
}

TEST_F(URLLoaderFiles, RefusesOtherSchemesAndEscapingPaths) {
    // The second path enters "sub" and climbs twice, which ends one level above the application
    // folder, so looking only at how a path begins would not catch it. The empty address is
    // refused in the same way.
    for (const char* url : {"../outside.txt", "sub/../../outside.txt", "/etc/hostname",
                            "file:///etc/hostname", "ftp://127.0.0.1/x", "C:/Windows/win.ini", ""}) {
        Recorder r;
        r.loader->load({url});
        ASSERT_TRUE(pumpUntil([&] { return r.ended(); })) << url;
        // Comparing the whole list shows that a refusal comes alone: no progress before it and no
        // ioError beside it.
        EXPECT_EQ(r.events, std::vector<std::string>{"securityError"}) << url;
        EXPECT_TRUE(r.loader->data.empty());
    }
}

TEST_F(URLLoaderFiles, MissingOrUnreadableFilesAreIoErrors) {
    Recorder missing, faulty;
    missing.loader->load({"sub/none.txt"});
    // hello.txt does exist, so its failure can only come from this injected read fault. That
    // separates a file that cannot be read from one that is not there, and both must end as
    // ioError.
    int fault =
        runtime::Files::addFault({runtime::FileFault::Read, "hello.txt", runtime::FileError::Unreadable});
    faulty.loader->load({"sub/hello.txt"});
    ASSERT_TRUE(pumpUntil([&] { return missing.ended() && faulty.ended(); }));
    runtime::Files::removeFault(fault);
    EXPECT_EQ(missing.last(), "ioError");
    EXPECT_EQ(faulty.last(), "ioError");
    EXPECT_NE(faulty.errorText.find("sub/hello.txt"), std::string::npos);
}

TEST_F(URLLoaderFiles, CloseAndDestructionCancelWithoutEvents) {
    Recorder closed;
    closed.loader->load({"sub/hello.txt"});
    closed.loader->close();
    {
        // The only reference goes away at the end of this block while the load is still under way,
        // which tests destruction as a way of cancelling.
        auto dropped = runtime::make<URLLoader>();
        dropped->load({"sub/hello.txt"});
    }
    // There is no event to wait for, so two frames give a wrongly surviving load the chance to
    // report before the list is checked.
    testsupport::runFrame();
    testsupport::runFrame();
    EXPECT_TRUE(closed.events.empty());
    // A closed loader can load again.
    closed.loader->load({"sub/hello.txt"});
    ASSERT_TRUE(pumpUntil([&] { return closed.ended(); }));
    EXPECT_EQ(closed.last(), "complete");
}

TEST(URLLoaderHttp, GetAndFormPostReachTheServer) {
    TestServer server;
    // The handlers fill these in while the server answers. They are read only after both loaders
    // have ended, when the requests have been handled.
    std::string seenQuery, seenBody, seenType;
    server.server().Get("/feed", [&](const httplib::Request& req, httplib::Response& res) {
        seenQuery = req.get_param_value("q");
        res.set_content(std::string(50000, 'a'), "text/plain");
    });
    server.server().Post("/analysis", [&](const httplib::Request& req, httplib::Response& res) {
        seenBody = req.body;
        seenType = req.get_header_value("Content-Type");
        res.set_content("ok", "text/plain");
    });
    Recorder get, post;
    // The same kind of name and value list travels in the query for GET and in the body for POST.
    // The "&" in this value would split the query if it were not escaped; the server must decode
    // it back to "a b&c".
    get.loader->load({server.url("/feed"), "GET", {{"q", "a b&c"}}});
    post.loader->dataFormat = runtime::URLLoaderDataFormat::TEXT;
    post.loader->load({server.url("/analysis"), "POST", {{"appID", "42"}, {"newUser", "1"}, {"x", "é/="}}});
    ASSERT_TRUE(pumpUntil([&] { return get.ended() && post.ended(); }));
    EXPECT_EQ(get.last(), "complete");
    EXPECT_EQ(seenQuery, "a b&c");
    EXPECT_EQ(get.loader->data.size(), 50000u);
    EXPECT_EQ(get.loader->httpStatus, 200);
    // rfind with position 0 can match only at the start, so this is a prefix test: at least one
    // progress event came before the end.
    EXPECT_EQ(get.events.front().rfind("progress ", 0), 0u);
    EXPECT_EQ(post.loader->text, "ok");
    EXPECT_EQ(seenBody, "appID=42&newUser=1&x=%C3%A9%2F%3D");
    EXPECT_EQ(seenType, "application/x-www-form-urlencoded");
}

TEST(URLLoaderHttp, FailuresTimeOutsAndRedirectLimits) {
    TestServer server;
    server.server().Get("/broken", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    server.server().Get("/silent", [&](const httplib::Request&, httplib::Response&) { server.stall(); });
    server.server().Get("/loop",
                        [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    server.server().Get("/tofile", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("file:///etc/hostname");
    });
    // This is a copy, not a reference, so it keeps the old values while the next line shortens the
    // shared time-out to 300 ms for the silent server.
    auto saved = runtime::networkLimits();
    runtime::networkLimits().totalTimeoutMs = 300;
    Recorder broken, silent, loop, toFile, refused;
    broken.loader->load({server.url("/broken")});
    silent.loader->load({server.url("/silent")});
    loop.loader->load({server.url("/loop")});
    toFile.loader->load({server.url("/tofile")});
    // Nothing listens on port 1: the connection is refused.
    refused.loader->load({"http://127.0.0.1:1/"});
    const bool ended = pumpUntil([&] {
        return broken.ended() && silent.ended() && loop.ended() && toFile.ended() && refused.ended();
    });
    // Restored before the assertion below, because a failing ASSERT_TRUE returns from the test at
    // once and would leave the short time-out in force for later tests.
    runtime::networkLimits() = saved;
    ASSERT_TRUE(ended);
    EXPECT_EQ(broken.last(), "ioError");
    // The status stays readable after a failure, so a caller can tell a server's error answer from
    // a broken connection.
    EXPECT_EQ(broken.loader->httpStatus, 500);
    EXPECT_EQ(silent.last(), "ioError");
    EXPECT_EQ(loop.last(), "ioError");
    // The scheme rule holds for redirect targets too: a server cannot send the loader to a local
    // file, and the outcome is a securityError, unlike the endless redirect, which ends as
    // ioError.
    EXPECT_EQ(toFile.last(), "securityError");
    EXPECT_EQ(refused.last(), "ioError");
    EXPECT_EQ(runtime::activeNetworkTransfers(), 0u);
}

TEST(URLLoaderHttp, ClosingAStalledTransferFreesIt) {
    TestServer server;
    server.server().Get("/silent", [&](const httplib::Request&, httplib::Response&) { server.stall(); });
    Recorder r;
    r.loader->load({server.url("/silent")});
    // Waiting for the count to reach 1 makes sure a running transfer is being closed. Closing
    // earlier might only cancel a load that had not started, and the wait for 0 would then prove
    // nothing.
    ASSERT_TRUE(pumpUntil([] { return runtime::activeNetworkTransfers() == 1; }));
    r.loader->close();
    ASSERT_TRUE(pumpUntil([] { return runtime::activeNetworkTransfers() == 0; }));
    testsupport::runFrame();
    EXPECT_TRUE(r.events.empty());
}

// The maximum counts decoded bytes: a small compressed answer that unpacks past it ends the transfer.
TEST(URLLoaderHttp, EachRequestsMaximumAppliesToTheDecodedAnswer) {
    TestServer server;
    // 8 MB of zero bytes, a few KB on the wire.
    const std::string bomb = testsupport::deflated(std::string(8u << 20, '\0'),
                                                   testsupport::DeflateFormat::Gzip, Z_BEST_COMPRESSION);
    // With fewer than 64 KB on the wire, the 1 MB maximum cannot be reached by compressed bytes,
    // so the failure below must come from counting decoded ones.
    ASSERT_LT(bomb.size(), 64u * 1024);
    // Atomic because the handler runs on the server's threads. The final value of 3 shows that
    // each load made its own request, so no answer was shared between different maximums.
    std::atomic<int> served{0};
    server.server().Get("/bomb", [&](const httplib::Request&, httplib::Response& res) {
        ++served;
        res.set_header("Content-Encoding", "gzip");
        res.set_content(bomb, "application/json");
    });
    Recorder limited, unlimited, exact;
    URLRequest request{server.url("/bomb")};
    request.maxBytes = 1u << 20;
    limited.loader->load(request);
    // Equal to the decoded size, 8388608 bytes, so this load checks that an answer which exactly
    // fills its maximum is still delivered.
    request.maxBytes = 8u << 20;
    exact.loader->load(request);
    unlimited.loader->load({server.url("/bomb")});
    ASSERT_TRUE(pumpUntil([&] { return limited.ended() && unlimited.ended() && exact.ended(); }));
    EXPECT_EQ(served.load(), 3);
    EXPECT_EQ(limited.last(), "ioError");
    EXPECT_NE(limited.errorText.find("answer larger than 1048576 bytes"), std::string::npos)
        << limited.errorText;
    EXPECT_TRUE(limited.loader->data.empty());
    // Takes the largest loaded count from the progress texts: "progress " is 9 characters long,
    // and stoull stops at the slash, so "progress 65536/100" would give 65536.
    std::uint64_t mostHeld = 0;
    for (const auto& event : limited.events)
        if (event.rfind("progress ", 0) == 0)
            mostHeld = std::max<std::uint64_t>(mostHeld, std::stoull(event.substr(9)));
    EXPECT_LE(mostHeld, 1u << 20) << "never held more than its maximum";
    EXPECT_EQ(exact.last(), "complete");
    EXPECT_EQ(exact.loader->data.size(), 8u << 20);
    EXPECT_EQ(unlimited.last(), "complete");
    EXPECT_EQ(unlimited.loader->data.size(), 8u << 20);
    EXPECT_EQ(runtime::activeNetworkTransfers(), 0u);
}

// A headless run whose network holds virtual time: a frame waits for the answers asked for before it, so
// a script's virtual time-outs mean the same however slowly the servers answer, and answers arriving
// together are delivered in the order they were asked.
TEST(URLLoaderHttp, WhenTheNetworkHoldsVirtualTimeAnswersArriveOnTheNextFrameInTheOrderAsked) {
    TestServer server;
    server.server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        res.set_content("slow", "text/plain");
    });
    server.server().Get("/fast", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("fast", "text/plain");
    });
    server.server().Get("/silent", [&](const httplib::Request&, httplib::Response&) { server.stall(); });
    runtime::ApplicationOptions options;
    options.width = 8;
    options.height = 8;
    options.networkHoldsTime = true;
    runtime::Application app(options);

    std::vector<std::string> order;
    Recorder slow, fast;
    // Each Recorder logs only its own loader, so the order between the two is kept in one list
    // shared by these extra listeners.
    slow.loader->addEventListener("complete", [&](runtime::Event&) { order.push_back("slow"); });
    fast.loader->addEventListener("complete", [&](runtime::Event&) { order.push_back("fast"); });
    slow.loader->load({server.url("/slow")});
    fast.loader->load({server.url("/fast")});
    // One step must deliver both answers although the slow one takes 300 ms of real time. The fast
    // answer is ready first but was asked for second, so it has to wait its turn.
    app.step();
    EXPECT_EQ(order, (std::vector<std::string>{"slow", "fast"}));
    // The virtual clock moved by exactly one frame, however long the step really waited.
    EXPECT_DOUBLE_EQ(runtime::getTimer(), runtime::Application::FRAME_MS);

    // A server that never answers holds the clock only until the transfer's time-out ends it.
    const runtime::NetworkLimits saved = runtime::networkLimits();
    runtime::networkLimits().totalTimeoutMs = 200;
    Recorder silent;
    silent.loader->load({server.url("/silent")});
    // Measured on the real clock, since virtual time stands still during the wait. Five seconds is
    // a wide margin over the 200 ms time-out, so a slow machine does not fail the test.
    const auto started = std::chrono::steady_clock::now();
    app.step();
    EXPECT_EQ(silent.last(), "ioError") << silent.errorText;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    runtime::networkLimits() = saved;
    server.release = true;
}
