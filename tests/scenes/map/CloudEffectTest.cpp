/*
 * Checks the clouds drifting over the map, each paired with a shadow that moves along with it.
 * CloudEffect uses two clocks: a timer decides when update() runs, and the juggler's elapsed time
 * decides how far the clouds move. Tests of movement therefore advance the juggler first and then
 * let the timer fire or call update() directly. Speeds and places differ from pair to pair, so
 * they are checked against ranges or against the pair's own values.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MapFixture.h"
#include "scenes/map/CloudEffect.h"

namespace maptest {
namespace {

using dressup::CloudEffect;

// The last character of the texture's name, by which a cloud is matched to its shadow. The name
// must not be empty: size() - 1 would wrap around and substr() would throw.
std::string digitOf(const engine::Image& image) {
    return image.texture()->name().substr(image.texture()->name().size() - 1);
}

TEST_F(MapFixture, CloudsComeInMatchingPairsAndOnlyThoseInsideTheMapAreShown) {
    auto clouds = runtime::make<CloudEffect>(3);
    EXPECT_EQ(clouds->pairs().size(), 6u);
    // A large sample, so that pairs both inside and outside the map turn up for the rule checked
    // below.
    for (int i = 0; i < 200; ++i) clouds->addOneCloud();

    int shown = 0, unseen = 0;
    for (const auto& pair : clouds->pairs()) {
        const engine::Image& cloud = *pair.cloud;
        const engine::Image& shadow = *pair.shadow;
        EXPECT_EQ(digitOf(cloud), digitOf(shadow));
        EXPECT_GE(pair.speed, 20);
        EXPECT_LT(pair.speed, 23);
        EXPECT_FLOAT_EQ(cloud.alpha(), 0.85f);
        EXPECT_FLOAT_EQ(shadow.alpha(), 0.6f);
        EXPECT_FALSE(cloud.touchable() || shadow.touchable());
        // The shadow is centred under its cloud and then moved 25 to the right. A cloud 200 wide
        // at x = 100 with a shadow 100 wide puts the shadow at 100 + 50 + 25 = 175.
        EXPECT_NEAR(shadow.x(), cloud.x() + (cloud.width() - shadow.width()) / 2 + 25, 1e-3);
        EXPECT_NEAR(shadow.y(), cloud.y() + 450, 1e-3);
        EXPECT_GE(cloud.x(), -614);
        EXPECT_LT(cloud.x(), 614);

        // Cloud and shadow are judged together, so neither is shown alone. For a shadow 200 high
        // the lower limit is 2046 - 300 = 1746.
        const bool inside = cloud.y() > 0 && shadow.y() < 1023 * 2 - shadow.height() * 1.5f;
        EXPECT_EQ(cloud.parent() == &clouds->cloudLayer(), inside);
        EXPECT_EQ(shadow.parent() == &clouds->shadowLayer(), inside);
        // The conditional yields the counter itself rather than a copy, so the increment reaches
        // the right one.
        ++(inside ? shown : unseen);
    }
    // Both outcomes occur, so the rule was really exercised.
    EXPECT_GT(shown, 0);
    EXPECT_GT(unseen, 0);
    EXPECT_FALSE(clouds->cloudLayer().touchable() || clouds->shadowLayer().touchable());
}

TEST_F(MapFixture, TheFirstMoveTakesTheClockTimeSinceTheEngineStartedThenEvery30MsTheTimeSinceTheLast) {
    // At a speed of 20 these four seconds alone make the first move 80 units long, which tells it
    // clearly from a move that starts at zero.
    engine::juggler().advanceTime(4.0);  // the engine ran before the map was opened
    const double sinceStart = engine::juggler().elapsedTime();
    auto clouds = runtime::make<CloudEffect>(3);
    std::vector<float> startX;
    for (const auto& pair : clouds->pairs()) {
        pair.cloud->setX(-400);  // far from the wrap, so each move is plain
        pair.shadow->setX(-380);
        startX.push_back(-400);
    }
    // The timer's times are absolute milliseconds: nothing is due at 29, the first move comes at
    // 30, and the call with 60 brings the next.
    runtime::timers::runDue(29);
    for (const auto& pair : clouds->pairs()) EXPECT_FLOAT_EQ(pair.cloud->x(), -400);

    runtime::timers::runDue(30);
    for (const auto& pair : clouds->pairs()) {
        EXPECT_NEAR(pair.cloud->x(), -400 + pair.speed * sinceStart, 1e-2);
        EXPECT_NEAR(pair.shadow->x() - pair.cloud->x(), 20, 1e-3);
    }

    engine::juggler().advanceTime(0.5);
    runtime::timers::runDue(60);
    for (const auto& pair : clouds->pairs())
        EXPECT_NEAR(pair.cloud->x(), -400 + pair.speed * (sinceStart + 0.5), 1e-2);
}

TEST_F(MapFixture, ACloudPastX1023JumpsBack2046WithItsShadowAndBothShiftVerticallyByTheSameAmount) {
    auto clouds = runtime::make<CloudEffect>(3);
    // Without this call the move below would also cover all the time since the engine started, not
    // just 0.25 seconds.
    clouds->update();  // stamp the clock's time
    struct Start {
        float cloudY, shadowX, shadowY;
    };
    std::vector<Start> starts;
    for (const auto& pair : clouds->pairs()) {
        pair.cloud->setX(1020);
        pair.shadow->setX(1040);
        starts.push_back({pair.cloud->y(), 1040, pair.shadow->y()});
    }
    engine::juggler().advanceTime(0.25);  // 5 to 5.75 units: past 1023
    clouds->update();
    bool someMovedUp = false, someMovedDown = false;
    for (std::size_t i = 0; i < clouds->pairs().size(); ++i) {
        const auto& pair = clouds->pairs()[i];
        const double moved = pair.speed * 0.25;
        // At a speed of 20 the cloud reaches 1020 + 5 = 1025, passes 1023 and lands at 1025 - 2046
        // = -1021.
        EXPECT_NEAR(pair.cloud->x(), 1020 + moved - 2046, 1e-3);
        EXPECT_NEAR(pair.shadow->x(), 1040 + moved - 2046, 1e-3);
        const float shift = pair.cloud->y() - starts[i].cloudY;
        EXPECT_NEAR(pair.shadow->y() - starts[i].shadowY, shift, 1e-3);
        EXPECT_LE(std::abs(shift), 100);
        // Gathered over all pairs, because one pair can shift in one direction only.
        someMovedUp |= shift < 0;
        someMovedDown |= shift > 0;
    }
    EXPECT_TRUE(someMovedUp && someMovedDown);
}

TEST_F(MapFixture, DisposedCloudsStopMovingAndAMissingAtlasGivesNone) {
    auto clouds = runtime::make<CloudEffect>(3);
    // dispose() empties the list of pairs, so this reference keeps one image to watch afterwards.
    Ref<engine::Image> cloud = clouds->pairs().front().cloud;
    const float x = cloud->x();
    clouds->dispose();
    // Both clocks move on, so an update that was still scheduled would shift the cloud visibly.
    engine::juggler().advanceTime(1);
    runtime::timers::runDue(100);
    EXPECT_FLOAT_EQ(cloud->x(), x);
    EXPECT_TRUE(clouds->pairs().empty());

    runtime::EmbeddedAssets::clear();
    auto none = runtime::make<CloudEffect>(3);
    EXPECT_TRUE(none->pairs().empty());
    EXPECT_TRUE(logged("the cloud atlas is not embedded"));
    // Adding a cloud without the atlas must leave the list empty and not fail.
    none->addOneCloud();
    EXPECT_TRUE(none->pairs().empty());
}

}  // namespace
}  // namespace maptest
