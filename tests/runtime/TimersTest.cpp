/*
 * Checks when and in what order timers run, and what becomes of exceptions they throw, by stepping
 * a headless application by hand. Sixty steps make 1000 ms of virtual time, so step n stands at n
 * * 1000 / 60 ms and the frame of each callback can be worked out exactly, whatever the speed of
 * the machine. The last two tests follow an exception from the timer through the uncaught-error
 * event to the console.
 */
#include "runtime/Timers.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/Application.h"
#include "runtime/Clock.h"
#include "runtime/Console.h"
#include "runtime/Frame.h"
#include "runtime/UncaughtErrors.h"

using runtime::Application;

namespace {

// Each test makes its own application and counts on time starting again at 0 with it.
std::unique_ptr<Application> headless() {
    runtime::ApplicationOptions options;
    options.headless = true;
    options.width = 16;
    options.height = 16;
    return std::make_unique<Application>(options);
}

// The frame (counted from 1) in which each callback ran.
struct Recorder {
    // The callbacks from note() keep a pointer to the recorder, so it must stay in place for as
    // long as the application is stepped.
    Application& app;
    std::vector<std::pair<std::string, std::uint64_t>> calls;
    std::function<void()> note(std::string name) {
        // The frame number is read when the callback runs, not when note() is called.
        return [this, name] { calls.emplace_back(name, app.frameCount()); };
    }
};

}  // namespace

TEST(Timers, HeadlessTimeIsVirtualAndExactPerFrame) {
    auto app = headless();
    EXPECT_EQ(runtime::getTimer(), 0.0);
    for (int i = 0; i < 60; ++i) app->step();
    EXPECT_DOUBLE_EQ(runtime::getTimer(), 1000.0);
}

TEST(Timers, OneShotRunsOnceInTheFirstFrameAtOrAfterItsDelay) {
    auto app = headless();
    Recorder r{*app, {}};
    runtime::setTimeout(100, r.note("a"));  // 100 ms = exactly frame 6
    runtime::setTimeout(101, r.note("b"));  // just after: frame 7
    runtime::setTimeout(0, r.note("c"));    // the next frame
    for (int i = 0; i < 20; ++i) app->step();
    using Calls = std::vector<std::pair<std::string, std::uint64_t>>;
    // The order follows the due times, not the order of the calls above. Even a delay of 0 waits
    // for a step instead of running inside setTimeout.
    EXPECT_EQ(r.calls, (Calls{{"c", 1}, {"a", 6}, {"b", 7}}));
    EXPECT_EQ(runtime::timers::count(), 0u);
}

TEST(Timers, RepeatingKeepsItsPhaseAndRunsAtMostOncePerFrame) {
    auto app = headless();
    Recorder r{*app, {}};
    runtime::setInterval(50, r.note("i"));  // 50 ms = 3 frames
    // A step of about 16.7 ms passes up to four due times of this timer, yet they count as one
    // run.
    runtime::setInterval(5, r.note("fast"));
    for (int i = 0; i < 12; ++i) app->step();
    std::vector<std::uint64_t> slow, fast;
    for (auto& [name, frame] : r.calls) (name == "i" ? slow : fast).push_back(frame);
    // Twelve steps are 200 ms, which holds the due times 50, 100, 150 and 200.
    EXPECT_EQ(slow, (std::vector<std::uint64_t>{3, 6, 9, 12}));
    EXPECT_EQ(fast.size(), 12u);  // due several times a frame, but runs once per frame
}

TEST(Timers, CancelBeforeAndFromInsideCallbacks) {
    auto app = headless();
    int ticks = 0, cancelled = 0, victim = 0;
    runtime::TimerId self = 0;
    // The callback captures self by reference because the handle is known only once setInterval
    // has returned. At 16 ms it is due in each of the first three steps, and the steps after that
    // would raise ticks further if clearing from inside failed.
    self = runtime::setInterval(16, [&] {
        if (++ticks == 3) runtime::clearTimer(self);
    });
    runtime::TimerId never = runtime::setTimeout(10, [&] { ++cancelled; });
    runtime::clearTimer(never);
    runtime::clearTimer(9999999);  // unknown handles are ignored
    // Two timers due in the same frame: the first cancels the second, which then does not run.
    runtime::TimerId second = 0;
    // Reads second when it runs, by which time the next line has set it. Both are due at 30 ms and
    // run in step 2, at 33.3 ms, where creation order puts this one first.
    runtime::setTimeout(30, [&] { runtime::clearTimer(second); });
    second = runtime::setTimeout(30, [&] { ++victim; });
    for (int i = 0; i < 30; ++i) app->step();
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(victim, 0);
}

TEST(Timers, DueOrderThenCreationOrderAndNewTimersWaitForTheNextPass) {
    auto app = headless();
    std::string order;
    runtime::setTimeout(40, [&] { order += "late "; });
    runtime::setTimeout(20, [&] {
        order += "early ";
        // With no delay the child is already due in the pass that creates it. Holding it back
        // keeps a timer that re-arms itself this way from making a pass endless.
        runtime::setTimeout(0, [&] { order += "child "; });
    });
    runtime::setTimeout(20, [&] { order += "early2 "; });
    app->step();
    app->step();  // 33 ms: both 20 ms timers, earliest created first
    EXPECT_EQ(order, "early early2 ");
    app->step();  // 50 ms: the child (due at 33 ms, made in the previous pass) before the 40 ms timer
    EXPECT_EQ(order, "early early2 child late ");
}

TEST(Timers, AnExceptionInATimerIsReportedAndTheLoopGoesOn) {
    auto app = headless();
    std::vector<std::string> lines;
    auto hook = runtime::addConsoleHook([&](const std::string& l) { lines.push_back(l); });
    std::vector<runtime::UncaughtError> reported;
    auto listener = runtime::uncaughtErrorEvents().addEventListener(
        runtime::UNCAUGHT_ERROR,
        [&](runtime::Event& e) { reported.push_back(e.dataAs<runtime::UncaughtError>()); });
    int frames = 0, after = 0;
    auto frameListener =
        runtime::frameEvents().addEventListener(runtime::ENTER_FRAME, [&](runtime::Event&) { ++frames; });
    runtime::setTimeout(10, [] { throw std::runtime_error("boom"); });
    // Runs only if the pass goes on after the throw. With the 40 ms timer, which runs in step 3 at
    // 50 ms, after reaches 2.
    runtime::setTimeout(10, [&] { ++after; });  // same frame, after the failing one
    runtime::setTimeout(40, [&] { ++after; });  // a later frame
    for (int i = 0; i < 4; ++i) app->step();
    // The hook and listeners refer to locals of this test, so they are removed before the first
    // ASSERT, which would leave the function early on failure.
    runtime::removeConsoleHook(hook);
    runtime::uncaughtErrorEvents().removeEventListener(listener);
    runtime::frameEvents().removeEventListener(frameListener);

    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].message, "boom");
    EXPECT_EQ(reported[0].source, "timer");
    EXPECT_EQ(after, 2);
    EXPECT_EQ(frames, 4);
    // The listener did not prevent the default, so the runtime writes its own line besides sending
    // the event.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Uncaught error in timer: boom"), lines.end());
}

TEST(Timers, AHandlerThatPreventsTheDefaultLogsInsteadOfTheRuntime) {
    auto app = headless();
    std::vector<std::string> lines;
    auto hook = runtime::addConsoleHook([&](const std::string& l) { lines.push_back(l); });
    auto listener =
        runtime::uncaughtErrorEvents().addEventListener(runtime::UNCAUGHT_ERROR, [](runtime::Event& e) {
            // Suppresses the runtime's line about the timer's error; the throw that follows is a
            // second error, from the handler itself.
            e.preventDefault();
            throw std::logic_error("handler fails too");
        });
    // An int is not a std::exception, so this also covers thrown values that have no what().
    runtime::setTimeout(0, [] { throw 42; });
    app->step();
    runtime::removeConsoleHook(hook);
    runtime::uncaughtErrorEvents().removeEventListener(listener);
    // Exactly one line: nothing about the 42, and the handler's own failure is logged once instead
    // of being sent to the same handler again.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Uncaught error in uncaughtError handler: handler fails too");
}
