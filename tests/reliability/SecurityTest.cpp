// What crosses the program's edges: links handed to the browser, addresses built from templates, bundle entry
// names, the servers' and the debug link's addresses, and what the log holds.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "FeedServer.h"
#include "publishing/PublishingSettings.h"
#include "reliability/ProgramRun.h"
#include "resources/ResManager.h"
#include "resources/qdrx/QdrParser.h"
#include "runtime/Console.h"
#include "runtime/Files.h"
#include "runtime/NavigateToURL.h"
#include "support/LoopbackPeer.h"
#include "support/TempDir.h"

namespace reliability {
namespace {

// A recording opener stands in for the browser, so each case is checked by navigateToURL's answer
// and by whether the opener was reached. A refusal that still opened the link, or a success that
// opened nothing, would fail the second check.
TEST(Security, OnlyHttpAndHttpsLinksReachTheBrowser) {
    std::vector<std::string> opened;
    runtime::setBrowserOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    runtime::setConsoleEcho(false);
    // The accepted rows mark how far the filter must not go: the scheme matches in either letter
    // case, and a port, query, fragment, user part, bracketed IPv6 host and non-ASCII text all
    // pass. The refused rows are near misses, such as a letter inside the port or a leading space.
    const struct {
        const char* url;
        bool opens;
    } cases[] = {
        {"http://example.com/game", true},
        {"HTTPS://example.com/", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"market://details?id=x", false},
        {" http://example.com", false},
        {"http:/example.com", false},
        {"", false},
        {"data:text/html,hi", false},
        {"httpx://example.com", false},
        // One line of a well-formed address, nothing that could start a second line or a second value.
        {"https://example.com/a\r\nSet-Cookie: x=1", false},
        {"https://example.com/a\nb", false},
        {"https://example.com/a b", false},
        {"https://example.com/\tx", false},
        {"https://example.com/\x7f", false},
        {"https:///path", false},
        {"http://", false},
        {"https://exa mple.com/", false},
        {"https://example.com:8o/", false},
        {"https://example.com/\"><x>", false},
        {"http://example.com\\@evil.test/", false},
        {"https://example.com:8080/a?b=c&d=%20#top", true},
        {"https://user@example.com/", true},
        {"http://[::1]:8000/", true},
        {"https://例子.测试/路径", true},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so the count below is 0 or 1 for this address alone.
        opened.clear();
        EXPECT_EQ(runtime::navigateToURL(c.url), c.opens) << c.url;
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.url;
    }
    // The opener captures the local vector by reference and outlives the test unless it is
    // replaced here; a later call would then write to a destroyed vector.
    runtime::setBrowserOpener({});
    runtime::setConsoleEcho(true);
}

// Splits a query into its fields, percent-decoded.
std::vector<std::pair<std::string, std::string>> queryFields(const std::string& address) {
    auto decode = [](const std::string& s) {
        std::string out;
        for (std::size_t i = 0; i < s.size(); ++i) {
            // Both hex digits must exist: in "%20" i is 0 and 0 + 2 < 3 holds, while a cut-off
            // "%2" is copied as it stands. Two characters that are not hex make stoi throw.
            if (s[i] == '%' && i + 2 < s.size()) {
                out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
                // Skips the two digits; the loop's own step passes the third character of the
                // escape.
                i += 2;
            } else {
                out += s[i];
            }
        }
        return out;
    };
    std::vector<std::pair<std::string, std::string>> fields;
    // Without a '?' find gives npos, and npos + 1 wraps to 0, so the whole string is then read as
    // a query.
    std::size_t start = address.find('?') + 1;
    // With <= an address ending in '&' still yields a last, empty field, so a stray separator
    // shows up in the field count.
    while (start <= address.size()) {
        std::size_t end = address.find('&', start);
        if (end == std::string::npos) end = address.size();
        const std::string field = address.substr(start, end - start);
        const auto eq = field.find('=');
        // Fields are split before they are decoded, so an escaped '&' or '=' stays inside its
        // value. Only the first '=' divides name from value, and the name is left undecoded.
        fields.emplace_back(field.substr(0, eq), eq == std::string::npos ? "" : decode(field.substr(eq + 1)));
        start = end + 1;
    }
    return fields;
}

// Fills a template with hostile values, splits the result again and expects the same five fields
// back. Inserted raw, "a&o=evil" would add a second "o" field, and "{0}{1}" must return as text,
// not be filled in turn. "100%" needs its percent sign escaped too, or decoding would go astray.
TEST(Security, TemplateValuesCannotAddFieldsOrPlaceholders) {
    const std::vector<std::string> values = {"a&o=evil", "x y#frag", "{0}{1}", "中文/../?",
                                             "100%\r\nHost: x"};
    const std::string address = dressup::fillTemplate("/ad/get.php?i={0}&o={1}&l={2}&v={3}&c={4}", values);
    EXPECT_EQ(address.find_first_of(" #\r\n"), std::string::npos) << address;
    const auto fields = queryFields(address);
    // The loop below indexes names and values by the field count, so a sixth field must stop the
    // test here.
    ASSERT_EQ(fields.size(), 5u) << address;
    const char* names[] = {"i", "o", "l", "v", "c"};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i].first, names[i]) << address;
        EXPECT_EQ(fields[i].second, values[i]) << address;
    }
}

// Parses entries whose names climb out of a folder, are absolute or use backslashes. They have to
// be found under exactly the spelling they came with, as keys in memory, while the file system
// stays as it was.
TEST(Security, BundleEntryNamesStayNamesAndNothingIsWrittenToDisk) {
    testsupport::TempDir dir;
    runtime::Files::setAppDir(dir / "app");
    runtime::Files::setStorageDir(dir / "storage");
    // Both folders exist before parsing, so they are the only paths the listing may show
    // afterwards.
    std::filesystem::create_directories(dir / "app");
    std::filesystem::create_directories(dir / "storage");
    const std::vector<std::string> names = {"../escaped.txt", "/tmp/dressup-absolute.txt", "sub/../../up.txt",
                                            "..\\back.txt"};
    std::vector<runtime::ZipEntry> entries = {{"_g", {'{', '}'}}};
    for (const auto& n : names) entries.push_back({n, {'x'}});
    bool completed = false;
    dressup::QdrParser::parse(
        entries, [&] { completed = true; }, [](const std::string& why) { FAIL() << why; });
    // No frames are run in between: with no images to decode, completion is expected before parse
    // returns.
    ASSERT_TRUE(completed);
    for (const auto& n : names) {
        const auto* bytes = dressup::ResManager::getFile(n);
        ASSERT_NE(bytes, nullptr) << n;
        EXPECT_EQ(*bytes, runtime::Bytes{'x'}) << n;
    }
    std::set<std::string> onDisk;
    // The temporary folder is the parent of both roots, so a name that climbs one level, such as
    // "../escaped.txt", would still land inside this listing. The absolute name would not, hence
    // its own check below.
    for (const auto& f : std::filesystem::recursive_directory_iterator(dir.path()))
        onDisk.insert(f.path().string());
    EXPECT_EQ(onDisk, (std::set<std::string>{(dir / "app").string(), (dir / "storage").string()}));
    EXPECT_FALSE(std::filesystem::exists("/tmp/dressup-absolute.txt"));
    // The file list and the parser are static, so what this test put there would reach the next
    // one.
    dressup::ResManager::clear();
    dressup::QdrParser::reset();
}

TEST(Security, FeedServerListensOnLoopbackOnly) {
    feedserver::FeedServer server;
    char port[8];
    // The kernel's table prints ports as four uppercase hex digits: port 8080 appears as 1F90.
    std::snprintf(port, sizeof port, "%04X", server.port());
    std::ifstream tcp("/proc/net/tcp");
    std::string line, found;
    while (std::getline(tcp, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        // State 0A is a listening socket, and the local column reads ADDRESS:PORT. The table's
        // heading line passes through the same parsing but never has that state. If no row
        // matches, found stays empty and the check fails.
        if (state == "0A" && local.substr(local.find(':') + 1) == port)
            found = local.substr(0, local.find(':'));
    }
    // The loopback address has the bytes 7F 00 00 01, which a little-endian machine prints as the
    // word 0100007F. A server open to all interfaces would show 00000000.
    EXPECT_EQ(found, "0100007F") << "listening address of port " << server.port();
}

class SecurityRuns : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running.
        if (!programBuilt()) GTEST_SKIP() << "needs the program and a baked application folder";
    }
    /// An application folder that links to the baked one, with extra files of its own.
    fs::path appWith(const std::string& name, const std::map<std::string, std::string>& extra) {
        const fs::path app = dir / name;
        fs::create_directories(app);
        // Links the top-level entries only. create_symlink throws if the link exists, so each
        // folder name serves once per test.
        for (const auto& e : fs::directory_iterator(DRESSUP_APP_DIR))
            fs::create_symlink(e.path(), app / e.path().filename());
        // Extra names must not occur in the baked folder: opening one through its link would
        // overwrite the shared file.
        for (const auto& [file, text] : extra) std::ofstream(app / file) << text;
        return app;
    }
    testsupport::TempDir dir;
};

// Runs the program once without and once with ip.txt, the file that makes the debug folder differ.
// That file names another machine, yet the connection has to arrive at the loopback peer.
TEST_F(SecurityRuns, DebugLinkConnectsOnlyInDebugModeAndOnlyToThisDevice) {
    const auto script = writeScript(dir.path(), "link.script", "until gameReady 30000\nwait 1000\nquit\n");
    for (const bool debugMode : {false, true}) {
        testsupport::LoopbackPeer peer;
        const auto app =
            debugMode ? appWith("debug", {{"ip.txt", "192.168.1.20\n"}}) : appWith("release", {});
        auto options = runOptions(app, dir / (debugMode ? "s-debug" : "s-release"), script);
        // The release run gets the peer's port as well, so a missing connection there comes from
        // the mode and not from a wrong port.
        options.insert(options.end(), {"--set", "photolink.port=" + std::to_string(peer.port())});
        const auto r = runProgram(dir.path(), "link", options);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(peer.hasPendingConnection(), debugMode) << (debugMode ? "debug" : "release") << "\n"
                                                          << r.output;
    }
}

TEST_F(SecurityRuns, NeitherTheConsoleNorTheLogFileHoldsTheAdKeys) {
    feedserver::FeedAnswers answers;
    // The keys share the prefix "KEY-", so one search at the end covers them all.
    answers.adEntries = {
        feedserver::AdEntry{.bannerKey = "KEY-banner-5f3a", .interstitialKey = "KEY-inter-77c1"},
        feedserver::AdEntry{.adtype = "BAIDU", .bannerKey = "KEY-baidu-9d0e"}};
    feedserver::FeedServer server(answers);
    const auto script = writeScript(dir.path(), "keys.script", "until gameReady 30000\nwait 4000\nquit\n");
    const fs::path storage = dir / "storage";
    auto options = runOptions(DRESSUP_APP_DIR, storage, script);
    // Both the cn and the intl hosts lead to the test server, whichever set the program picks.
    for (const char* key : {"ad.host.cn", "ad.host.intl", "promotion.host.cn", "promotion.host.intl",
                            "stats.host.cn", "stats.host.intl"})
        options.insert(options.end(), {"--set", std::string(key) + "=" + server.host()});
    options.insert(options.end(),
                   {"--set", "sim.admob=1", "--set", "sim.baidu=1", "--log", (dir / "copy.log").string()});
    const auto r = runProgram(dir.path(), "keys", options);
    EXPECT_EQ(r.status, 0) << r.output;
    bool feedAsked = false;
    for (const auto& q : server.requests()) feedAsked |= q.path == "/ad/get-app-ad.php";
    EXPECT_TRUE(feedAsked) << "the ad feed was never requested, so the check would prove nothing";
    std::string everything = r.output + readText(dir / "copy.log");
    // The folder may be absent, and iterating a missing folder throws.
    if (fs::exists(storage / "log"))
        for (const auto& f : fs::recursive_directory_iterator(storage / "log"))
            if (f.is_regular_file()) everything += readText(f.path());
    EXPECT_EQ(everything.find("KEY-"), std::string::npos) << everything;
}

}  // namespace
}  // namespace reliability
