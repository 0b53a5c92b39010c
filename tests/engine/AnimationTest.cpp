/*
 * Drives easing curves, tweens, delayed calls and movie clips with hand-fed time: advanceTime
 * moves a juggler forward by a given number of seconds, so no test waits on a real clock. An
 * animation must be in a juggler to move; the tests add it themselves or let TweenEngine::to do
 * so. Apart from one removal test with its own Juggler, they share the one returned by juggler(),
 * which the fixture empties after each test. Expected values follow from the seconds passed in, so
 * a changed step size means recomputing the numbers after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Juggler.h"
#include "engine/MovieClip.h"
#include "engine/Quad.h"
#include "engine/Transitions.h"
#include "engine/Tween.h"
#include "engine/TweenEngine.h"

namespace {

using namespace engine;
using runtime::make;

class AnimationTest : public ::testing::Test {
protected:
    // Callbacks left in the shared juggler capture locals of the finished test by reference;
    // purging drops them before a later test advances time.
    void TearDown() override { juggler().purge(); }
    // Takes n separate steps rather than one long one, so that work spread over several frames,
    // such as a callback starting the next tween, gets its turns.
    static void frames(int n, double seconds = 1.0 / 60) {
        for (int i = 0; i < n; ++i) juggler().advanceTime(seconds);
    }
};

TEST(TransitionsTest, CurvesAtChosenPoints) {
    struct Case {
        const char* name;
        float t, expected;
    };
    // The quadratic curves worked out: easeOut(0.5) = 1 - 0.5^2 = 0.75, easeInOut(0.25) = 2 *
    // 0.25^2 = 0.125 and easeInOut(0.75) = 1 - 2 * 0.25^2 = 0.875.
    const Case cases[] = {
        {"linear", 0.25f, 0.25f},
        {"easeOut", 0.5f, 0.75f},
        {"easeIn", 0.5f, 0.25f},
        {"easeInOut", 0.25f, 0.125f},
        {"easeInOut", 0.75f, 0.875f},
        // The back curves: s = 1.70158, in(t) = t^2((s+1)t - s), out(t) = 1 - in(1 - t).
        {"easeInBack", 0.5f, -0.0876975f},
        {"easeOutBack", 0.5f, 1.0876975f},
    };
    for (const auto& c : cases) {
        Transition f = transitions::byName(c.name);
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_NEAR(f(c.t), c.expected, 1e-5) << c.name << " at " << c.t;
        EXPECT_NEAR(f(0), 0, 1e-6) << c.name;
        EXPECT_NEAR(f(1), 1, 1e-6) << c.name;
    }
    // An unknown name gives null, not a default curve, so callers have to check the result.
    EXPECT_EQ(transitions::byName("bounce"), nullptr);
}

TEST(TransitionsTest, BackOutOvershootsAndSettlesBackInUndershoots) {
    float maxOut = 0, minIn = 0;
    for (int i = 0; i <= 100; ++i) {
        maxOut = std::max(maxOut, transitions::easeOutBack(i / 100.0f));
        minIn = std::min(minIn, transitions::easeInBack(i / 100.0f));
    }
    // The well-known 10 % overshoot of s = 1.70158.
    EXPECT_NEAR(maxOut, 1.1, 0.002);
    // easeInBack mirrors easeOutBack, in(t) = 1 - out(1 - t), so its lowest value is 1 - 1.1 =
    // -0.1.
    EXPECT_NEAR(minIn, -0.1, 0.002);
    EXPECT_GT(transitions::easeOutBack(0.9f), 1.0f);
    EXPECT_FLOAT_EQ(transitions::easeOutBack(1.0f), 1.0f);
}

TEST_F(AnimationTest, TweenMovesFromStartValuesWithDelayAndCallbacksInOrder) {
    auto quad = make<Quad>(10, 10);
    quad->setX(10);
    std::vector<std::string> calls;
    auto tween = make<Tween>(quad, 1.0, transitions::linear);
    tween->animate("x", 110).animate("alpha", 0).setDelay(0.5);
    tween->onStart([&] { calls.push_back("start x=" + std::to_string(int(quad->x()))); })
        .onUpdate([&] { calls.push_back("update"); })
        .onComplete([&] { calls.push_back("complete"); });
    juggler().add(tween);
    quad->setX(20);  // start values are read when the tween starts, after the delay
    // Using up exactly the delay does not start the tween yet: nothing moves and no callback runs.
    juggler().advanceTime(0.5);
    EXPECT_FLOAT_EQ(quad->x(), 20);
    EXPECT_TRUE(calls.empty());
    juggler().advanceTime(0.25);
    // A quarter of the way from 20 to 110: 20 + 90 * 0.25 = 42.5. Had the start been read at
    // creation, it would be 10 + 100 * 0.25 = 35.
    EXPECT_FLOAT_EQ(quad->x(), 42.5f);
    EXPECT_FLOAT_EQ(quad->alpha(), 0.75f);
    // A step far beyond the end lands exactly on the target and still sends one last update before
    // the completion.
    juggler().advanceTime(10);
    EXPECT_FLOAT_EQ(quad->x(), 110);
    EXPECT_EQ(calls, (std::vector<std::string>{"start x=20", "update", "update", "complete"}));
    EXPECT_TRUE(tween->isComplete());
    EXPECT_FALSE(juggler().contains(tween.get()));
}

TEST_F(AnimationTest, RepeatsReverseAndCarryOverTime) {
    auto quad = make<Quad>(10, 10);
    int repeats = 0, completes = 0;
    // No transition is given; the values 75 and 25 below rely on the default being linear.
    auto tween = make<Tween>(quad, 1.0);
    tween->animate("y", 100).setRepeatCount(3).setReverse(true);
    tween->onRepeat([&] { ++repeats; }).onComplete([&] { ++completes; });
    juggler().add(tween);
    juggler().advanceTime(1.25);  // first run done, a quarter into the backward run
    EXPECT_FLOAT_EQ(quad->y(), 75);
    // 2.25 s in total: two runs are over and the third is a quarter through, 100 * 0.25 = 25.
    juggler().advanceTime(1.0);
    EXPECT_FLOAT_EQ(quad->y(), 25);  // third run goes forward again
    juggler().advanceTime(5);
    EXPECT_FLOAT_EQ(quad->y(), 100);
    // Three runs have two turns between them; the end of the last run counts as the completion,
    // not as a repeat.
    EXPECT_EQ(repeats, 2);
    EXPECT_EQ(completes, 1);
}

TEST_F(AnimationTest, UnknownPropertyIsRefused) {
    auto quad = make<Quad>(10, 10);
    Tween t(quad, 1);
    // Bad arguments fail while the tween is being set up, not later inside advanceTime.
    EXPECT_THROW(t.animate("colour", 1), std::invalid_argument);
    EXPECT_THROW(make<Tween>(quad, -1), std::invalid_argument);
}

TEST_F(AnimationTest, TweenDiesWithItsDisposedTarget) {
    auto quad = make<Quad>(10, 10);
    bool completed = false, updated = false;
    TweenEngine::to(quad, 1, {{"x", 100}},
                    {.onUpdate = [&] { updated = true; }, .onComplete = [&] { completed = true; }});
    // The test still holds its handle, so it is the disposal, not the destruction of the quad,
    // that ends the tween.
    quad->dispose();
    // Two seconds, twice the tween's length, so a surviving tween would have both updated and
    // completed.
    frames(120);
    EXPECT_FALSE(updated);
    EXPECT_FALSE(completed);
    EXPECT_EQ(juggler().size(), 0);
}

TEST_F(AnimationTest, TweenEngineReplacesRunningTweenOfSameProperties) {
    auto quad = make<Quad>(10, 10);
    std::vector<std::string> order;
    TweenEngine::to(quad, 1, {{"x", 100}, {"scaleX", 2}}, {.onComplete = [&] { order.push_back("first"); }});
    // Shares no property with the tween above, so both keep running.
    TweenEngine::to(quad, 1, {{"y", 50}}, {.onComplete = [&] { order.push_back("other property"); }});
    juggler().advanceTime(0.5);
    const float halfway = quad->x();
    EXPECT_GT(halfway, 50);  // quadratic ease-out is past the middle at half time
    // Overlapping in "x" alone is enough to end the first tween, which also animates scaleX; its
    // onComplete is never called.
    TweenEngine::to(quad, 0.3, {{"x", 0}}, {.onComplete = [&] { order.push_back("replacement"); }});
    juggler().advanceTime(0.25);
    EXPECT_LT(quad->x(), halfway);
    // The replacement started at 0.5 s and ends at 0.8 s; this step reaches 0.85 s, while the "y"
    // tween ends at 1 s. Separate steps keep the two completions apart.
    juggler().advanceTime(0.1);
    juggler().advanceTime(1);
    EXPECT_FLOAT_EQ(quad->x(), 0);
    EXPECT_FLOAT_EQ(quad->y(), 50);
    // The first tween never completed; the other two complete in the order their ends come.
    EXPECT_EQ(order, (std::vector<std::string>{"replacement", "other property"}));
    // Without overwrite both run side by side.
    TweenEngine::to(quad, 1, {{"x", 10}});
    TweenEngine::to(quad, 1, {{"x", 20}}, {.overwrite = false});
    EXPECT_EQ(juggler().tweensOf(quad.get()).size(), 2u);
}

TEST_F(AnimationTest, CompletionMayStartTheNextTweenOfTheSameProperties) {
    auto quad = make<Quad>(10, 10);
    int legs = 0;
    // A named std::function, because the callback has to pass itself on to the next tween.
    std::function<void()> bounce = [&] {
        // The legs run to 5, 10 and 20; the third completion raises legs to 3 and starts nothing
        // more. Each new tween of "x" is created while the juggler is still advancing the finished
        // one.
        if (++legs < 3) TweenEngine::to(quad, 0.1, {{"x", float(legs * 10)}}, {.onComplete = bounce});
    };
    TweenEngine::to(quad, 0.1, {{"x", 5}}, {.onComplete = bounce});
    frames(60);
    EXPECT_EQ(legs, 3);
    EXPECT_FLOAT_EQ(quad->x(), 20);
    EXPECT_EQ(juggler().size(), 0);
}

TEST_F(AnimationTest, DelayedCallsOnVirtualTime) {
    int once = 0, repeated = 0;
    // The juggler is shared with other tests, so elapsed time is compared with this reading
    // instead of with zero.
    const double start = juggler().elapsedTime();
    juggler().delayedCall([&] { ++once; }, 0.5);
    // Adds 100 so that a cancelled call which ran anyway could not be mistaken for the other one.
    auto cancelled = juggler().delayedCall([&] { once += 100; }, 0.5);
    juggler().repeatCall([&] { ++repeated; }, 0.1, 3);
    juggler().remove(cancelled.get());
    frames(29);  // 29/60 s: not yet
    EXPECT_EQ(once, 0);
    // The thirtieth step brings the sum to 0.5 s, and the call has to come on this very frame
    // despite rounding in the repeated additions.
    frames(1);
    EXPECT_EQ(once, 1);
    frames(60);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeated, 3);
    EXPECT_EQ(juggler().size(), 0);
    EXPECT_NEAR(juggler().elapsedTime() - start, 90.0 / 60, 1e-9);
}

TEST_F(AnimationTest, RemovalDuringAdvanceSkipsTheRemovedObject) {
    Juggler local;
    int second = 0;
    // Declared empty first because the remover captures it by reference; it is filled before time
    // advances.
    Ref<DelayedCall> victim;
    // Added before its victim so that it runs first. Both have no delay and are due in the same
    // advance, where the victim must be skipped although its turn was still to come.
    local.add(runtime::make<DelayedCall>([&] { local.remove(victim.get()); }, 0));
    victim = runtime::make<DelayedCall>([&] { ++second; }, 0);
    local.add(victim);
    local.advanceTime(0.1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(local.size(), 0);
}

class MovieClipTest : public AnimationTest {
protected:
    void SetUp() override {
        // Widths run from 10 to 13, so a clip's width tells which frame it shows.
        for (int i = 0; i < 4; ++i) frameTextures.push_back(Texture::fromColor(10 + i, 10, 0xFF000000u | i));
    }
    std::vector<Ref<Texture>> frameTextures;
};

TEST_F(MovieClipTest, NonLoopingClipCompletesOnceAndStops) {
    auto clip = make<MovieClip>(frameTextures, 10);
    clip->setLoop(false);
    int completes = 0;
    clip->addEventListener(MovieClip::COMPLETE, [&](runtime::Event&) { ++completes; });
    juggler().add(clip);
    // At 10 frames per second a frame lasts 0.1 s, so 0.25 s falls into frame 2, which covers 0.2
    // to 0.3 s.
    juggler().advanceTime(0.25);
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_EQ(clip->texture(), frameTextures[2].get());
    EXPECT_FLOAT_EQ(clip->width(), 12);  // each frame at its own size
    // 0.45 s is past the 0.4 s total; without looping the clip holds its last frame.
    juggler().advanceTime(0.2);
    EXPECT_EQ(clip->currentFrame(), 3);
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(clip->isComplete());
    EXPECT_FALSE(clip->isPlaying());
    juggler().advanceTime(1);
    EXPECT_EQ(completes, 1);
    // Rewinding and playing again runs it once more.
    clip->setCurrentFrame(0);
    clip->play();
    EXPECT_TRUE(clip->isPlaying());
    // Exactly the clip's length already counts as the end. The clip was not added again:
    // completing had left it in the juggler.
    juggler().advanceTime(0.4);
    EXPECT_EQ(completes, 2);
}

TEST_F(MovieClipTest, LoopingClipWrapsAndReportsEachLoop) {
    auto clip = make<MovieClip>(frameTextures, 10);
    clip->setFrameDuration(1, 0.3);  // frame 1 holds for three frames: total 0.6 s
    int completes = 0;
    clip->addEventListener(MovieClip::COMPLETE, [&](runtime::Event&) { ++completes; });
    juggler().add(clip);
    // Frame 1 now covers 0.1 to 0.4 s, so 0.35 s is still inside it.
    juggler().advanceTime(0.35);
    EXPECT_EQ(clip->currentFrame(), 1);
    juggler().advanceTime(0.3);  // 0.65: wrapped into frame 0 of the second loop
    EXPECT_EQ(clip->currentFrame(), 0);
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(clip->isPlaying());
    clip->pause();
    // A paused clip stays in the juggler but lets the time pass without moving.
    juggler().advanceTime(1);
    EXPECT_EQ(clip->currentFrame(), 0);
    // Unlike pause, stop also rewinds to the beginning.
    clip->stop();
    EXPECT_EQ(clip->currentTime(), 0);
    // A disposed clip leaves the juggler.
    clip->dispose();
    juggler().advanceTime(0.1);
    EXPECT_FALSE(juggler().contains(clip.get()));
}

TEST_F(MovieClipTest, RefusesBadFrames) {
    EXPECT_THROW(make<MovieClip>(std::vector<Ref<Texture>>{}), std::invalid_argument);
    EXPECT_THROW(make<MovieClip>(frameTextures, 0), std::invalid_argument);
    auto clip = make<MovieClip>(frameTextures);
    // Four frames have the indices 0 to 3, so 4 is the first one refused.
    EXPECT_THROW(clip->setCurrentFrame(4), std::out_of_range);
}

}  // namespace
