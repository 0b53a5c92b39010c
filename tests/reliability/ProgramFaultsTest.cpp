// Faults of the whole program, each run as a separate headless process over the baked application folder:
// servers failing every way, a corrupt GUI bundle, kills at random moments, touch storms and lifecycle
// changes during the boot. What must hold is checked after each run: no crash and no sanitizer report,
// the title reached where the game can reach it, the stores and the log readable on the next start.
// DRESSUP_FAULT_KILLS and DRESSUP_FAULT_STORM_MS make the runs longer (`make fault`).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <sstream>

#include "reliability/FaultServer.h"
#include "reliability/ProgramRun.h"
#include "reliability/RunChecks.h"
#include "support/TempDir.h"

namespace reliability {
namespace {

// Drives the game from outside: a test writes a script of player actions, turns it into
// command-line options, and has runProgram start the program and collect its exit status, signal
// and output. Those results then go through expectClean and the test's own assertions. The state
// that passes from one launch to the next is the storage folder, so reusing its path tests what an
// earlier run left behind, while a new path gives an independent start.
class ProgramFaults : public ::testing::Test {
protected:
    // GTEST_SKIP in SetUp also keeps the test body from running, so a tree without the program or
    // main.dmod reports skips instead of launches that fail with status 127.
    void SetUp() override {
        if (!programBuilt()) GTEST_SKIP() << "needs the program and a baked application folder";
    }

    fs::path app() const { return DRESSUP_APP_DIR; }

    /// Every publishing host pointed at `host`, the simulated extensions on, short network time-outs.
    static std::vector<std::string> serverOptions(const std::string& host) {
        std::vector<std::string> o;
        for (const char* key : {"ad.host.cn", "ad.host.intl", "promotion.host.cn", "promotion.host.intl",
                                "stats.host.cn", "stats.host.intl", "portal.host"})
            o.insert(o.end(), {"--set", std::string(key) + "=" + host});
        for (const char* s : {"sim.admob=1", "sim.baidu=1", "sim.nativeUtility=1", "net.connectTimeoutMs=500",
                              "net.totalTimeoutMs=1500"})
            o.insert(o.end(), {"--set", s});
        return o;
    }

    /// The launch counter of the statistics store.
    static long long playTimes(const fs::path& storage) {
        // directory_iterator throws on a missing folder, so a storage that never got its stores
        // counts as zero launches.
        if (!fs::exists(storage / "stores")) return 0;
        for (const auto& f : fs::directory_iterator(storage / "stores")) {
            // With exceptions turned off, a file that does not parse gives a discarded value;
            // is_object() is false for it and the search moves on to the next file.
            const auto doc = nlohmann::json::parse(readText(f.path()), nullptr, false);
            // The contains() checks must come first: doc is const, and operator[] on a const
            // object must not be given an absent key.
            if (doc.is_object() && doc.contains("values") && doc["values"].contains("playTimes"))
                return doc["values"]["playTimes"].get<long long>();
        }
        return 0;
    }

    testsupport::TempDir dir;
};

TEST_F(ProgramFaults, ServersFailingEveryWayLeaveTheGamePlayingWithoutAdsAndCountingLaunches) {
    const std::string script = std::string(
        "until gameReady 30000\n"
        "expect engine:app.index.index_play visible\n"
        "wait 3000\n"
        "expect engine:**.index_more hidden\n"
        "tapname engine:app.index.index_play\n"
        "wait 1000\n"
        "quit\n");
    const auto scriptPath = writeScript(dir.path(), "servers.script", script);
    struct Case {
        std::string what;
        std::optional<ServerFault> fault;  // none: nothing listens
    };
    // The "down" case carries no fault, so no FaultServer is built for it and the hosts point at
    // downHost().
    std::vector<Case> cases = {{"down", std::nullopt}};
    for (auto f : {ServerFault::Status500, ServerFault::Slow, ServerFault::BrokenBody, ServerFault::HugeBody,
                   ServerFault::CloseMidAnswer, ServerFault::NotHttp})
        cases.push_back({describe(f), f});
    for (const auto& c : cases) {
        // Declared inside the loop so that one server outlives both launches of its case and is
        // gone before the next case begins.
        std::unique_ptr<FaultServer> server;
        if (c.fault) server = std::make_unique<FaultServer>(*c.fault);
        const std::string host = server ? server->host() : FaultServer::downHost();
        // The case's index names its folder: "down" gets storage-0, the Status500 case storage-1.
        // The subtraction works only because c is a reference into the vector; a copy would have
        // an unrelated address.
        const fs::path storage = dir / ("storage-" + std::to_string(&c - cases.data()));
        // The second launch starts on the stores the first one wrote while its servers were
        // failing.
        for (int launch = 1; launch <= 2; ++launch) {
            auto options = runOptions(app(), storage, scriptPath);
            const auto extra = serverOptions(host);
            options.insert(options.end(), extra.begin(), extra.end());
            const auto r = runProgram(dir.path(), "servers", options);
            expectClean(r, c.what);
            EXPECT_EQ(r.status, 0) << c.what << " launch " << launch << "\n" << r.output;
            EXPECT_TRUE(r.has("SCRIPT: passed")) << c.what;
            EXPECT_FALSE(r.has(" banner ")) << c.what << ": an ad appeared\n" << r.output;
        }
        // Proves that the options really led the program to the faulty server; otherwise a run
        // that contacted nobody would pass too. Nothing counts requests in the "down" case.
        if (server) {
            EXPECT_GT(server->requests(), 0) << c.what << ": the server was never asked";
        }
        // One per launch. A result of 1 would mean the second launch started from a lost or reset
        // counter, and 0 that no store holds the counter.
        EXPECT_EQ(playTimes(storage), 2) << c.what << ": the launch count did not carry";
        expectStorageReadable(storage, c.what);
    }
}

TEST_F(ProgramFaults, CorruptBundlesAreLoggedOrHarmlessWithoutACrash) {
    // The main module is needed for the boot: its failure must be logged. The GUI bundle is not needed before
    // the title: the title must still play.
    struct Case {
        const char* file;
        const char* corruption;
        const char* mustHold;  // a console line, or "title"
    };
    const Case cases[] = {
        {"main.dmod", "truncated", "BOOT: could not load main.dmod"},
        {"main.dmod", "garbage", "BOOT: could not load main.dmod"},
        {"main.dmod", "empty", "BOOT: could not load main.dmod"},
        {"assets/res.zip", "truncated", "title"},
        {"assets/res.zip", "garbage", "title"},
        {"assets/res.zip", "empty", "title"},
    };
    const auto scriptPath = writeScript(dir.path(), "bundle.script",
                                        "until gameReady 15000\nwait 3000\n"
                                        "expect engine:app.index.index_play visible\nquit\n");
    int n = 0;
    for (const auto& c : cases) {
        const std::string what = std::string(c.file) + " " + c.corruption;
        // n is raised here, before the storage name uses it, so the first case pairs app-0 with
        // s1. Both names stay unique per case.
        const fs::path copy = dir / ("app-" + std::to_string(n++));
        // Links to the baked files, the corrupted one copied.
        fs::create_directories(copy);
        // The iterator gives a folder before its contents, so the parent already exists when a
        // link is made inside it.
        for (const auto& e : fs::recursive_directory_iterator(app())) {
            const auto rel = fs::relative(e.path(), app());
            if (e.is_directory()) {
                fs::create_directories(copy / rel);
            } else if (rel != c.file) {
                // The file to corrupt must not be linked: writing to it below would follow the
                // link and damage the baked folder that the other tests run from.
                fs::create_symlink(e.path(), copy / rel);
            }
        }
        std::string bytes = readText(app() / c.file);
        // The std::string wrapper makes this compare text; two const char* would compare
        // addresses.
        if (c.corruption == std::string("truncated")) bytes.resize(bytes.size() / 2);
        if (c.corruption == std::string("empty")) bytes.clear();
        if (c.corruption == std::string("garbage")) {
            // A fixed seed gives the same garbage on every run. Bytes 0, 97, 194 and so on are
            // overwritten, so the length stays as it was and the damage reaches the whole file.
            std::mt19937 random(7);
            for (std::size_t i = 0; i < bytes.size(); i += 97) bytes[i] = static_cast<char>(random());
        }
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the program starts.
        std::ofstream(copy / c.file, std::ios::binary) << bytes;
        const auto r =
            runProgram(dir.path(), "bundle", runOptions(copy, dir / ("s" + std::to_string(n)), scriptPath));
        expectClean(r, what);
        if (c.mustHold == std::string("title")) {
            EXPECT_EQ(r.status, 0) << what << "\n" << r.output;
        } else {
            // Status 1 means the program ended by itself; a crash by signal would leave the status
            // at -1.
            EXPECT_EQ(r.status, 1) << what << "\n" << r.output;
            EXPECT_TRUE(r.has(c.mustHold)) << what << ": the failure is not logged\n" << r.output;
        }
    }
}

TEST_F(ProgramFaults, KilledAtRandomMomentsTheNextStartReachesTheTitleWithReadableStores) {
    const int kills = envInt("DRESSUP_FAULT_KILLS", 3);
    const auto playScript =
        writeScript(dir.path(), "play.script",
                    "until gameReady 30000\ntapname engine:app.index.index_play\nwait 3000\n"
                    "deactivate\nframes 5\nactivate\nback\nwait 2000\nquit\n");
    const auto titleScript = writeScript(dir.path(), "title.script", TITLE_SCRIPT);
    // Shared by all the kills, so each round starts from whatever the earlier kills and restarts
    // left.
    const fs::path storage = dir / "storage";
    // One whole run first: it gives the storage a full set of stores and the length of a run to kill within.
    const auto start = std::chrono::steady_clock::now();
    const auto whole = runProgram(dir.path(), "whole", runOptions(app(), storage, playScript));
    const int runMs = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count());
    expectClean(whole, "the whole run");
    // The seed fixes the random sequence, but the moments also depend on the measured run length,
    // so the messages print the actual time.
    std::mt19937 random(static_cast<unsigned>(envInt("DRESSUP_FAULT_SEED", 1)));
    for (int i = 0; i < kills; ++i) {
        // The max() keeps the upper bound above 50, as the distribution requires: a run of 60 ms
        // gives 50 to 100, one of 4000 ms gives 50 to 4000.
        const int at = std::uniform_int_distribution<int>(50, std::max(100, runMs))(random);
        const auto killed = runProgram(dir.path(), "killed", runOptions(app(), storage, playScript), at);
        // expectClean would not fit here, since SIGKILL is the expected end. The run may also
        // finish before its moment comes, so neither signal nor status is checked.
        EXPECT_FALSE(killed.faultReported()) << "kill at " << at << " ms\n" << killed.output;
        // Must come before the next start, which could rewrite the stores and hide what the kill
        // left.
        expectStorageReadable(storage, "after a kill at " + std::to_string(at) + " ms");
        const auto next = runProgram(dir.path(), "next", runOptions(app(), storage, titleScript));
        expectClean(next, "the start after a kill at " + std::to_string(at) + " ms");
        EXPECT_EQ(next.status, 0) << "kill at " << at << " ms\n" << next.output;
    }
}

TEST_F(ProgramFaults, TouchStormsOverTheTitleAndTheMapLeaveAWorkingGame) {
    const int stormMs = envInt("DRESSUP_FAULT_STORM_MS", 20000);
    // Seeds 1 and 2 give the two scripts different but repeatable storms. Afterwards only
    // engine:app is expected, because random touches may have led the game off the title.
    const auto titleFirst = writeScript(
        dir.path(), "storm.script",
        "until gameReady 30000\n" + touchStorm(1, stormMs) + "wait 500\nexpect engine:app visible\nquit\n");
    const auto mapFirst =
        writeScript(dir.path(), "storm-map.script",
                    "until gameReady 30000\ntapname engine:app.index.index_play\nwait 2000\n" +
                        touchStorm(2, stormMs) + "wait 500\nexpect engine:app visible\nquit\n");
    // Both storms use the same storage, so the map run begins with what the title run saved.
    for (const auto& s : {titleFirst, mapFirst}) {
        // Headless frames run faster than real time, but a long storm still needs a long limit.
        const auto r =
            runProgram(dir.path(), "storm", runOptions(app(), dir / "storage", s), -1, 240000 + 3 * stormMs);
        expectClean(r, s.filename().string());
        // Prints just the last 4000 characters of a long output; the size test keeps the unsigned
        // subtraction from wrapping on a short one.
        EXPECT_EQ(r.status, 0) << s.filename() << "\n"
                               << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);
    }
}

TEST_F(ProgramFaults, DeactivationAndTheBackKeyAtEveryStepOfTheBootStillReachTheTitle) {
    std::ostringstream boot;
    // Even steps deactivate and odd steps activate, one frame apart. Step 119 is odd, so the loop
    // ends with the game active.
    for (int step = 0; step < 120; ++step) boot << "frames 1\n" << (step % 2 ? "activate\n" : "deactivate\n");
    for (int step = 0; step < 10; ++step) boot << "frames 3\nback\n";
    // TITLE_SCRIPT begins by waiting for gameReady, so the check holds whether or not the boot
    // outlasts the 150 frames scripted above.
    boot << "activate\n" << TITLE_SCRIPT;
    const auto script = writeScript(dir.path(), "lifecycle.script", boot.str());
    const auto r = runProgram(dir.path(), "lifecycle", runOptions(app(), dir / "storage", script));
    expectClean(r, "lifecycle");
    EXPECT_EQ(r.status, 0) << r.output;
}

}  // namespace
}  // namespace reliability
