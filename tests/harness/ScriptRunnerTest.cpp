/*
 * Runs short scripts against a headless application and checks the returned value, the frames that
 * passed, the console output and the input that arrived. Parsing and running are separate steps: a
 * script that does not parse leaves the application untouched, while a command that fails stops
 * the run at its line with result 1. Virtual time moves a sixtieth of a second per frame, so waits
 * and time-outs can be checked as exact frame counts. Console lines, notifications and the
 * application's state carry over from one run to the next within a test, and several tests build
 * on that.
 */
#include "harness/ScriptRunner.h"

#include <gtest/gtest.h>

#include "runtime/Clock.h"
#include "runtime/Files.h"
#include "runtime/NativeApplication.h"
#include "runtime/Notifications.h"
#include "runtime/Timers.h"
#include "support/TempDir.h"

using dressup::ScriptContext;
using dressup::ScriptRunner;
using runtime::InputEvent;
using Type = runtime::InputEvent::Type;

namespace {

class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime::ApplicationOptions options;
        options.headless = true;
        options.width = 100;
        options.height = 80;
        app = std::make_unique<runtime::Application>(options);
        runner = std::make_unique<ScriptRunner>(*app);
        hook = runtime::addConsoleHook([this](const std::string& l) { lines.push_back(l); });
        // Stores the frame count at delivery with each event, so a test can tell on which frame a
        // command injected it.
        app->setInputHandler([this](const InputEvent& e) { input.push_back({e, app->frameCount()}); });
    }
    // The hook captures the fixture and is registered outside it, so it has to go first; a later
    // console line would otherwise be written into a destroyed vector.
    void TearDown() override { runtime::removeConsoleHook(hook); }

    // Parses and runs a script; -1 when it does not parse.
    int run(const std::string& script) {
        std::string error;
        if (!runner->parse(script, error)) {
            parseError = error;
            return -1;
        }
        return runner->run();
    }
    // Searches every line since the test began, so output of an earlier run in the same test
    // matches too.
    bool logged(const std::string& text) const {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    std::unique_ptr<runtime::Application> app;
    // Declared after app and therefore destroyed before it, while the application it was built on
    // still exists.
    std::unique_ptr<ScriptRunner> runner;
    std::vector<std::string> lines;
    runtime::ConsoleHookId hook = 0;
    struct Got {
        InputEvent event;
        std::uint64_t frame;
    };
    std::vector<Got> input;
    std::string parseError;
};

}  // namespace

TEST_F(ScriptRunnerTest, WaitAndFramesStepVirtualTimeExactly) {
    EXPECT_EQ(run("# comment\n\n   # indented comment\nwait 100\nframes 4\nwait 0\nwait 10\n"), 0);
    // A wait is rounded up to whole frames of 16.67 ms: 100 ms takes 6, 10 ms still takes 1, and 0
    // takes none. Comments and blank lines cost no time.
    EXPECT_EQ(app->frameCount(), 6u + 4u + 0u + 1u);
    EXPECT_DOUBLE_EQ(runtime::getTimer(), 11 * 1000.0 / 60.0);
}

TEST_F(ScriptRunnerTest, UnknownCommandFailsBeforeAnythingRuns) {
    EXPECT_EQ(run("frames 3\nfrobnicate 1 2\n"), -1);
    EXPECT_EQ(parseError, "2: unknown command \"frobnicate\"");
    EXPECT_EQ(app->frameCount(), 0u);
}

TEST_F(ScriptRunnerTest, FailingCommandStopsTheScriptAndPrintsItsLine) {
    EXPECT_EQ(run("frames 1\n\nwait soon\nframes 5\n"), 1);
    EXPECT_EQ(app->frameCount(), 1u);
    EXPECT_TRUE(logged("script:3: wait soon\n  failed: MS must be a number, not \"soon\""));
    // All of these are known commands with bad arguments. Parsing lets them through and running
    // refuses them, hence 1 and not -1.
    for (const char* bad : {"frames\n", "frames 1.5\n", "tap 1\n", "down 1 2 3 4\n", "key\n", "until\n",
                            "until nothing\n", "until log:\n", "drag 0 0 1 1 -5\n", "back now\n"})
        EXPECT_EQ(run(bad), 1) << bad;
}

TEST_F(ScriptRunnerTest, UntilLogWaitsForANewLineContainingTheText) {
    runtime::setTimeout(50, [] { runtime::console("resource loaded: a.png"); });
    runtime::setTimeout(500, [] { runtime::console("resource loaded: b.png"); });
    EXPECT_EQ(run("until log:loaded\nframes 0\n"), 0);
    // The 50 ms timer fires on the third frame (3 x 16.67 ms), which ends the wait.
    EXPECT_EQ(app->frameCount(), 3u);
    // A line written since the last match counts, even before the command; a match uses up every line
    // up to it.
    EXPECT_EQ(run("wait 1000\nuntil log:b.png 0\n"), 0);
    // The line with a.png came before the one with b.png, so the last match has used it up and
    // this wait runs out.
    EXPECT_EQ(run("until log:a.png 100\n"), 1);
    EXPECT_TRUE(logged("failed: log:a.png did not happen within 100 ms"));
}

TEST_F(ScriptRunnerTest, UntilLogTextMayHoldSpacesAndEndWithATimeOut) {
    runtime::setTimeout(20, [] { runtime::console("error occured when loading resources: 3"); });
    // A number at the end is the time-out and everything before it the text: the last command
    // looks for "loading resources: 3" for up to 200 ms.
    EXPECT_EQ(run("echo marker one\nuntil log:marker one\nuntil log:loading resources: 3 200\n"), 0);
    std::uint64_t frames = app->frameCount();
    EXPECT_EQ(run("until log:never there\n"), 1);  // the default time-out: 10 s of virtual time
    // 10 s at 60 frames a second.
    EXPECT_EQ(app->frameCount() - frames, 600u);
}

TEST_F(ScriptRunnerTest, UntilGameReadyCountsNotificationsSinceTheLastOne) {
    runtime::nativeNotifications().dispatchEventWith("gameReady");  // before the script starts
    runtime::setTimeout(200, [] { runtime::nativeNotifications().dispatchEventWith("gameReady"); });
    EXPECT_EQ(run("until gameReady\nuntil gameReady\n"), 0);
    // The first until is met at once by the earlier notification. The second waits for the timer:
    // 200 ms is 12 frames.
    EXPECT_EQ(app->frameCount(), 12u);
    EXPECT_EQ(run("until gameReady 300\n"), 1);
    EXPECT_TRUE(logged("failed: gameReady did not happen within 300 ms"));
}

TEST_F(ScriptRunnerTest, PointerCommandsInjectRawInputFrameByFrame) {
    // A tap takes two frames, one for down and one for up. The 50 ms drag makes 3 moves, one per
    // frame, in equal steps of 10,20, and its up gets a frame of its own.
    ASSERT_EQ(run("tap 10 20\ndown 5 6 3\nmove 7 8 3\nup 7 8 3\ndrag 0 0 30 60 50\n"), 0);
    std::vector<std::string> seen;
    for (const Got& g : input) {
        // Indexed by the numeric value of the event type, so the names must keep the enum's order.
        const char* names[] = {"down", "move", "up"};
        seen.push_back(std::string(names[static_cast<int>(g.event.type)]) + " " +
                       std::to_string(static_cast<int>(g.event.x)) + "," +
                       std::to_string(static_cast<int>(g.event.y)) + " id" +
                       std::to_string(g.event.pointerId) + " f" + std::to_string(g.frame));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"down 10,20 id0 f1", "up 10,20 id0 f2", "down 5,6 id3 f3",
                                              "move 7,8 id3 f4", "up 7,8 id3 f5", "down 0,0 id0 f6",
                                              "move 10,20 id0 f7", "move 20,40 id0 f8", "move 30,60 id0 f9",
                                              "up 30,60 id0 f10"}));
    EXPECT_FALSE(input[2].event.mouse);
}

TEST_F(ScriptRunnerTest, KeyActivateAndDeactivateReachTheNativeApplication) {
    std::vector<std::string> events;
    runtime::NativeApplication& native = app->nativeApplication();
    for (const char* type : {runtime::KEY_DOWN, runtime::KEY_UP, runtime::ACTIVATE, runtime::DEACTIVATE})
        native.addEventListener(type, [&](runtime::Event& e) {
            // Activate and deactivate are not keyboard events; the cast gives null for them and
            // only the type is recorded.
            auto* key = dynamic_cast<runtime::KeyboardEvent*>(&e);
            events.push_back(e.type() + (key ? " " + std::to_string(key->keyCode()) : ""));
        });
    // Without this the back key's default would end the application, and the frames command after
    // it would fail.
    native.addEventListener(runtime::KEY_DOWN, [](runtime::Event& e) { e.preventDefault(); });
    ASSERT_EQ(run("key 113\ndeactivate\nactivate\nback\nframes 1\n"), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"keyDown 113", "keyUp 113", "deactivate", "activate",
                                                "keyDown 16777238", "keyUp 16777238"}));
}

TEST_F(ScriptRunnerTest, AnApplicationExitEndsTheScript) {
    // The back key's default ends the application: fine as the last command, a failure before others.
    EXPECT_EQ(run("frames 1\nback\n"), 0);
    // The exit outlasts the run that caused it, so even the first command of a new script comes
    // too late.
    EXPECT_EQ(run("frames 1\n"), 1);
    EXPECT_TRUE(logged("not run: the application exited with code 0 before this line"));
}

TEST_F(ScriptRunnerTest, QuitEndsTheScriptSuccessfully) {
    // The until would fail after its time-out if it were reached; result 0 and 2 frames show that
    // quit skips it.
    EXPECT_EQ(run("frames 2\nquit\nuntil log:never\n"), 0);
    EXPECT_TRUE(app->quitRequested());
    EXPECT_EQ(app->frameCount(), 2u);
}

TEST_F(ScriptRunnerTest, LaterLayersRegisterCommandsAndConditions) {
    int counter = 0;
    runner->registerCommand("count", [&](ScriptContext& c, const std::vector<std::string>& args) {
        c.expectArgs(args, 1, 1, "count N");
        counter += c.integer(args[0], "N");
        c.step();
    });
    runner->registerCommand("expectcount", [&](ScriptContext& c, const std::vector<std::string>& args) {
        if (counter != c.integer(args.at(0), "N")) c.fail("count is " + std::to_string(counter));
    });
    runner->registerCondition("counted", [&](ScriptContext& c, const std::string& arg) {
        // Every check adds one, so from 5 the counter reaches 9 on the fourth check. The
        // expectcount 9 that follows shows that the condition is not asked again once it holds.
        ++counter;
        return counter >= c.integer(arg, "N");
    });
    EXPECT_EQ(run("count 2\ncount 3\nexpectcount 5\nuntil counted:9\nexpectcount 9\nexpectcount 1\n"), 1);
    EXPECT_TRUE(logged("script:6: expectcount 1\n  failed: count is 9"));
}

TEST_F(ScriptRunnerTest, ShotWritesTheLastFrameAsPng) {
    testsupport::TempDir dir;
    app->setBackground(0x336699);
    // The test does not create the shots folder, so the command has to.
    std::string file = (dir / "shots/first.png").string();
    ASSERT_EQ(run("frames 1\nshot " + file + "\n"), 0);
    runtime::ReadResult png = runtime::Files::read(file);
    ASSERT_TRUE(png.ok());
    ASSERT_GT(png.bytes.size(), 8u);
    // A PNG file opens with an eight-byte signature whose second to fourth bytes spell PNG.
    EXPECT_EQ(png.bytes[1], 'P');
    EXPECT_EQ(run("shot " + file + "/x.png\n"), 1);  // a file stands where a folder should be
}

TEST_F(ScriptRunnerTest, LoadReportsAnUnreadableScript) {
    std::string error;
    EXPECT_FALSE(runner->load("/nonexistent/script.txt", error));
    EXPECT_EQ(error, "cannot read /nonexistent/script.txt: not found");
}
