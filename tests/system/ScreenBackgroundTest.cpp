/*
 * Checks how a background quad is sized and placed on the design area, and that the engine's own
 * stage yields the same kind of metrics. Screen keeps its metrics in static members, so each test
 * initializes it from one stage and the fixture clears it before and after.
 */
#include <gtest/gtest.h>

#include "FakeStage.h"
#include "engine/NativeStage.h"
#include "engine/Quad.h"
#include "system/Screen.h"

namespace dressup {
namespace {

class ScreenBackgroundTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::resetForTests(); }
    void TearDown() override { Screen::resetForTests(); }
    static double callersScale() { return static_cast<double>(Screen::STAGE_WIDTH) / Screen::designW; }
};

// The design area is 480 x 640 here, so the 240 x 400 quad needs a factor of 2 for the width and
// 1.6 for the height. The larger one wins, giving 480 x 800, and half of the 160 left over goes
// above the top.
TEST_F(ScreenBackgroundTest, SizesFromTheUnscaledBoundsAndMovesUpOnWideScreens) {
    testing::FakeStage tablet(600, 800);
    Screen::initialize(tablet, true, true);
    runtime::Ref<engine::Quad> bg = runtime::make<engine::Quad>(240.f, 400.f);
    bg->setScale(3);  // a scale set earlier does not count
    bg->setPosition(33, 44);
    Screen::fitBackground(*bg, callersScale(), 0, 0);
    EXPECT_FLOAT_EQ(bg->width(), 480);
    EXPECT_FLOAT_EQ(bg->height(), 800);
    EXPECT_FLOAT_EQ(bg->x(), 0);
    EXPECT_FLOAT_EQ(bg->y(), -80);

    Screen::fitBackground(*bg, callersScale(), 0, 0, true);
    EXPECT_FLOAT_EQ(bg->y(), 0);
}

TEST_F(ScreenBackgroundTest, OnANarrowPhoneTheBackgroundStaysAtTheTop) {
    testing::FakeStage phone(540, 960);
    Screen::initialize(phone, true, true);
    runtime::Ref<engine::Quad> bg = runtime::make<engine::Quad>(900.f, 800.f);
    Screen::fitBackground(*bg, callersScale(), 0, 0);
    EXPECT_FLOAT_EQ(bg->width(), 900);
    EXPECT_FLOAT_EQ(bg->height(), 800);
    EXPECT_FLOAT_EQ(bg->y(), 0);

    // An empty quad has no size to divide by: its width stays 0 and it is still placed at the
    // negated offset.
    runtime::Ref<engine::Quad> empty = runtime::make<engine::Quad>(0.f, 0.f);
    Screen::fitBackground(*empty, callersScale(), 5, 0);
    EXPECT_FLOAT_EQ(empty->x(), -5);
    EXPECT_FLOAT_EQ(empty->width(), 0);
}

TEST_F(ScreenBackgroundTest, MeasuresTheEnginesNativeStage) {
    runtime::Ref<engine::NativeStage> stage = runtime::make<engine::NativeStage>(480, 800, 375, 667);
    Screen::initialize(stage->metrics(), true, true);
    EXPECT_EQ(Screen::exactWidth, 480);
    EXPECT_EQ(Screen::saHeight, 800);
    EXPECT_EQ(Screen::STAGE_WIDTH, 375);
    // 375 * 800 / 667 is 449.8, and the fraction is cut off, not rounded.
    EXPECT_EQ(Screen::designW, 449);
    EXPECT_EQ(Screen::designH, 800);
    EXPECT_EQ(stage->scaleMode(), "noScale");
    EXPECT_EQ(stage->align(), "TL");
}

}  // namespace
}  // namespace dressup
