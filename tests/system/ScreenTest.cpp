/*
 * Pins down how the size of a stage becomes the static metrics of Screen: design area, play area,
 * viewports and scale factors. The first initialize measures the stage and fills the statics,
 * later ones are ignored, and remeasure takes over a new size. That is why the loops reset Screen
 * for each case. The background test then works on the design area that the measurement left
 * behind.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "FakeStage.h"
#include "system/Screen.h"

namespace dressup {
namespace {

using testing::FakeStage;

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::resetForTests(); }
    void TearDown() override { Screen::resetForTests(); }
};

// The ASSERT leaves only this helper: it keeps an empty optional from being read, but the calling
// test goes on.
void expectRect(const std::optional<Rect>& actual, Rect expected, double tolerance) {
    ASSERT_TRUE(actual.has_value());
    EXPECT_NEAR(actual->x, expected.x, tolerance);
    EXPECT_NEAR(actual->y, expected.y, tolerance);
    EXPECT_NEAR(actual->width, expected.width, tolerance);
    EXPECT_NEAR(actual->height, expected.height, tolerance);
}

struct ScreenCase {
    int width, height;
    int designW, designH;
    Rect showAll, noBorder;
    double n2a;
};

// With fitLarge one side of 480 x 800 shrinks to the screen's shape: 540 x 960 gives 540 * 800 /
// 960 = 450 wide, 600 x 800 gives 480 * 800 / 600 = 640 high. On 375 x 667 the width is cut from
// 449.8 to 449, so the two viewports differ: showAll scales by 667 / 800 and leaves 0.32 at each
// side, noBorder scales by 375 / 449 and hangs 0.58 over at top and bottom. n2a is the ratio of
// those scales, 1.00173.
TEST_F(ScreenTest, AdjustsTheDesignAreaToEachScreenWithFitLarge) {
    const ScreenCase cases[] = {
        {480, 800, 480, 800, {0, 0, 480, 800}, {0, 0, 480, 800}, 1},
        {540, 960, 450, 800, {0, 0, 540, 960}, {0, 0, 540, 960}, 1},
        {600, 800, 480, 640, {0, 0, 600, 800}, {0, 0, 600, 800}, 1},
        {640, 960, 480, 720, {0, 0, 640, 960}, {0, 0, 640, 960}, 1},
        {375, 667, 449, 800, {0.32, 0, 374.35, 667}, {0, -0.58, 375, 668.15}, 1.00173},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Screen::resetForTests();
        FakeStage stage(c.width, c.height);
        Screen::initialize(stage, true, true);
        EXPECT_EQ(Screen::designW, c.designW);
        EXPECT_EQ(Screen::designH, c.designH);
        EXPECT_EQ(Screen::H_QUOTA, c.designH);
        EXPECT_EQ(Screen::STAGE_WIDTH, c.width);
        EXPECT_EQ(Screen::STAGE_HEIGHT, c.height);
        expectRect(Screen::showAllPort, c.showAll, 0.01);
        expectRect(Screen::noBorderPort, c.noBorder, 0.01);
        EXPECT_NEAR(Screen::n2aScaleFactor, c.n2a, 0.00001);
        EXPECT_NEAR(Screen::a2nScaleFactor, 1 / c.n2a, 0.00001);
        EXPECT_DOUBLE_EQ(Screen::aspectRatio, static_cast<double>(c.width) / c.height);
    }
}

// Shapes beyond the five designed ones: tall phones keep the full screen; a screen wider than 3:4 (landscape,
// a tablet turned, a near-square window) lays the game out in a 3:4 play area in its middle.
TEST_F(ScreenTest, TallPhonesUseTheWholeScreenAndWideScreensAPlayAreaOfThreeToFour) {
    // A screen wider than 3:4 gets a play area of full height and three quarters of that in width:
    // 1280 x 720 gives 540, starting at (1280 - 540) / 2 = 370. On a tall phone the design width
    // shrinks instead, 1080 * 800 / 2340 = 369.2, cut to 369.
    const struct {
        int width, height;
        int designW, designH;
        Rect play;
    } cases[] = {
        {1080, 2340, 369, 800, {0, 0, 1080, 2340}}, {1080, 2520, 342, 800, {0, 0, 1080, 2520}},
        {1536, 2048, 480, 640, {0, 0, 1536, 2048}}, {1280, 720, 480, 640, {370, 0, 540, 720}},
        {1024, 768, 480, 640, {224, 0, 576, 768}},  {900, 800, 480, 640, {150, 0, 600, 800}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Screen::resetForTests();
        FakeStage stage(c.width, c.height);
        Screen::initialize(stage, true, true);
        EXPECT_EQ(Screen::designW, c.designW);
        EXPECT_EQ(Screen::designH, c.designH);
        EXPECT_EQ(Screen::playArea, c.play);
        EXPECT_EQ(Screen::screenWidth, c.width);
        // The stage size is that of the play area, while screenWidth keeps the whole screen.
        EXPECT_EQ(Screen::STAGE_WIDTH, int(c.play.width));
        EXPECT_LE(Screen::aspectRatio, Screen::WIDEST_ASPECT);
        // The engine's viewport lies in the play area, and what shows of it is the whole stage but for
        // the rounding of the design size.
        ASSERT_TRUE(Screen::noBorderPort);
        EXPECT_NEAR(Screen::noBorderPort->x + Screen::noBorderPort->width / 2, c.play.x + c.play.width / 2,
                    0.5);
        const Rect shown = Screen::visibleStage();
        EXPECT_NEAR(shown.width, c.designW, 3);
        EXPECT_NEAR(shown.height, c.designH, 3);
        EXPECT_GE(shown.x, 0);
        EXPECT_GE(shown.y, 0);
    }
}

TEST_F(ScreenTest, RemeasureFollowsAResizedWindowAndPutsTheScaleModeBack) {
    FakeStage stage(540, 960);
    Screen::initialize(stage, true, true);
    // This is not the noScale that initialize leaves behind, so a remeasure that failed to restore
    // the mode it found would show.
    stage.setScaleMode("exactFit");
    stage.setAlign("TL");
    stage.resize(1280, 720);
    Screen::remeasure(stage);
    EXPECT_EQ(Screen::designW, 480);
    EXPECT_EQ(Screen::designH, 640);
    EXPECT_EQ(Screen::playArea, (Rect{370, 0, 540, 720}));
    EXPECT_EQ(Screen::H_QUOTA, 640);
    EXPECT_EQ(stage.scaleMode(), "exactFit");
    // Back to the first shape: the same metrics as the first measurement.
    stage.resize(540, 960);
    Screen::remeasure(stage);
    EXPECT_EQ(Screen::designW, 450);
    EXPECT_EQ(Screen::designH, 800);
    EXPECT_EQ(Screen::playArea, (Rect{0, 0, 540, 960}));
    expectRect(Screen::noBorderPort, {0, 0, 540, 960}, 0.01);
}

// With fitLarge off a side grows where the other rule shrinks one: 600 x 800 widens 480 to 800 *
// 600 / 800 = 600, and 540 x 960 raises 800 to 480 * 960 / 540 = 853.3, cut to 853.
TEST_F(ScreenTest, FitSmallLengthensTheDesignAreaInstead) {
    FakeStage wide(600, 800);
    Screen::initialize(wide, true, false);
    EXPECT_EQ(Screen::designW, 600);
    EXPECT_EQ(Screen::designH, 800);
    EXPECT_FALSE(Screen::fitLarge);

    Screen::resetForTests();
    FakeStage narrow(540, 960);
    Screen::initialize(narrow, true, false);
    EXPECT_EQ(Screen::designW, 480);
    EXPECT_EQ(Screen::designH, 853);
}

TEST_F(ScreenTest, RecordsTheStageSizeUnderEveryScaleModeAndLeavesItUnscaled) {
    FakeStage stage(540, 960);
    Screen::initialize(stage, true, true);
    EXPECT_EQ(Screen::exactWidth, 480);
    EXPECT_EQ(Screen::exactHeight, 800);
    EXPECT_EQ(Screen::nbWidth, 480);
    EXPECT_EQ(Screen::saHeight, 800);
    // The whole call list is compared, so order counts: noScale has to be the last of the modes
    // because the stage is left in it.
    const std::vector<std::string> expected = {"scaleMode exactFit", "scaleMode noBorder",
                                               "scaleMode showAll", "scaleMode noScale", "align TL"};
    EXPECT_EQ(stage.calls, expected);
}

TEST_F(ScreenTest, WithoutFullScreenMeasuresTheUnscaledStage) {
    // A window whose unscaled stage is smaller than the full screen (a desktop window on a larger display).
    class WindowedStage : public FakeStage {
    public:
        WindowedStage() : FakeStage(600, 800) {}
        int fullScreenWidth() const override { return 1080; }
        int fullScreenHeight() const override { return 1920; }
    } stage;
    // Without full screen the stage size comes from the 600 x 800 stage, but aspectRatio is still
    // taken from the full screen's 1080 x 1920.
    Screen::initialize(stage, false, true);
    EXPECT_EQ(Screen::STAGE_WIDTH, 600);
    EXPECT_EQ(Screen::STAGE_HEIGHT, 800);
    EXPECT_EQ(Screen::designH, 640);
    EXPECT_DOUBLE_EQ(Screen::aspectRatio, 1080.0 / 1920.0);
}

TEST_F(ScreenTest, OnlyTheFirstInitializationCounts) {
    FakeStage first(600, 800);
    Screen::initialize(first, true, true);
    FakeStage second(540, 960);
    Screen::initialize(second, false, false);
    EXPECT_EQ(Screen::designW, 480);
    EXPECT_EQ(Screen::designH, 640);
    EXPECT_EQ(Screen::STAGE_WIDTH, 600);
    EXPECT_TRUE(Screen::fitLarge);
    // The second stage is not even touched: no scale mode is set on it.
    EXPECT_TRUE(second.calls.empty());
}

// A size of 0 is measured as 1, which keeps the divisions by width and height finite.
TEST_F(ScreenTest, AZeroSizedStageGivesFiniteMetrics) {
    FakeStage minimised(0, 0);
    Screen::initialize(minimised, true, true);
    EXPECT_EQ(Screen::STAGE_WIDTH, 1);
    EXPECT_EQ(Screen::STAGE_HEIGHT, 1);
    EXPECT_GT(Screen::designW, 0);
    EXPECT_TRUE(std::isfinite(Screen::n2aScaleFactor));
    EXPECT_TRUE(std::isfinite(Screen::noBorderPort->width));
}

TEST_F(ScreenTest, PlacedBackgroundCoversTheDesignAreaAndMovesUpOnWideScreens) {
    FakeStage tablet(600, 800);
    Screen::initialize(tablet, true, true);
    const double scale = static_cast<double>(Screen::STAGE_WIDTH) / Screen::designW;
    // A 480 x 800 background on the 480 x 640 design area: the width decides.
    BackgroundPlacement fixed = Screen::placeBackground(480, 800, scale, 0, 0, false);
    EXPECT_DOUBLE_EQ(fixed.width, 480);
    EXPECT_DOUBLE_EQ(fixed.height, 800);
    // The width factor 1 beats 640 / 800 = 0.8, so 160 of the height is left over and half of it
    // goes above the top.
    EXPECT_DOUBLE_EQ(fixed.y, -80);
    // With the last argument true the picture is not centred; the offsets are only negated.
    BackgroundPlacement scrolling = Screen::placeBackground(480, 800, scale, 10, 20, true);
    EXPECT_DOUBLE_EQ(scrolling.x, -10);
    EXPECT_DOUBLE_EQ(scrolling.y, -20);

    Screen::resetForTests();
    FakeStage phone(540, 960);
    Screen::initialize(phone, true, true);
    // A wide 900 x 800 picture on the 450 x 800 area: the height decides.
    BackgroundPlacement wide =
        Screen::placeBackground(900, 800, static_cast<double>(Screen::STAGE_WIDTH) / Screen::designW, 0, 0);
    EXPECT_DOUBLE_EQ(wide.width, 900);
    EXPECT_DOUBLE_EQ(wide.height, 800);
    EXPECT_DOUBLE_EQ(wide.y, 0);
    // 450 / 240 = 1.875 and 800 / 400 = 2, so the height decides and the width runs 30 past the
    // 450.
    BackgroundPlacement small = Screen::placeBackground(240, 400, 1.2, 0, 0);
    EXPECT_DOUBLE_EQ(small.width, 480);
    EXPECT_DOUBLE_EQ(small.height, 800);
}

}  // namespace
}  // namespace dressup
