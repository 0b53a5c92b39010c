/*
 * Checks the map's level bubble: the size it reports, the layout of its parts, the timed reveal of
 * its card and the glint on its start button. Showing a bubble hides the card, restarts the burst
 * and brings the card back 300 ms later with the text of the chosen level. The burst, the glint
 * and that delay run on simulated time, which frames() and run() move forward, so the expected
 * moments are sums of 1000/60 ms frames. The embedded pictures and the default font are shared
 * state that some tests change.
 */
#include <gtest/gtest.h>

#include "MapFixture.h"
#include "scenes/map/Bubble.h"
#include "system/TTFFont.h"

namespace maptest {
namespace {

using dressup::Bubble;

// introOf() counts from 1 and the vector from 0, so show(3) is expected to display introOf(4).
std::vector<std::string> intros() {
    std::vector<std::string> texts;
    for (int n = 1; n <= 10; ++n) texts.push_back(introOf(n));
    return texts;
}

// True only when all four parts are visible. Its negation already holds with one part hidden, so
// the check right after show() looks at each part by itself.
bool cardShown(const Bubble& b) {
    return b.background()->visible() && b.startButton()->visible() && b.closeButton()->visible() &&
           b.textField().visible();
}

TEST_F(MapFixture, TheBubbleAlwaysReportsItsCardAtTwoThirdsWhateverItsScale) {
    auto bubble = runtime::make<Bubble>(intros());
    auto parent = runtime::make<engine::Sprite>();
    parent->addChild(bubble);
    EXPECT_FLOAT_EQ(bubble->scaleX(), Bubble::INITIAL_SCALE);
    for (float scale : {Bubble::INITIAL_SCALE, 0.6f, 0.1f, 2.0f}) {
        bubble->setScale(scale);
        bubble->setPosition(10, 20);
        // Two thirds of a card of 590 by 850: 590 * 2 / 3 = 393.33 and 850 * 2 / 3 = 566.67,
        // whatever scale was set just before.
        EXPECT_FLOAT_EQ(bubble->width(), 393.3333333333333f) << scale;
        EXPECT_FLOAT_EQ(bubble->height(), 566.6666666666666f) << scale;
        const auto b = bubble->getBounds(parent.get());
        EXPECT_FLOAT_EQ(b.x, 10);
        EXPECT_FLOAT_EQ(b.y, 20);
    }
    // Its burst and close button stick out of the card, yet the size stays.
    ASSERT_TRUE(bubble->isLoaded());
    // The qualified call bypasses Bubble's own getBounds() and measures the children, whose
    // topmost parts begin above y = 0.
    EXPECT_LT(bubble->engine::Sprite::getBounds(bubble.get()).y, 0);
    EXPECT_FLOAT_EQ(bubble->getBounds(bubble.get()).y, 0);
}

TEST_F(MapFixture, TheBubbleIsLaidOutOnItsCardWithItsPartsInOrder) {
    auto bubble = runtime::make<Bubble>(intros());
    ASSERT_TRUE(bubble->isLoaded());
    // Child order is drawing order: the background lies beneath everything and the burst covers
    // the whole card.
    const auto& kids = bubble->children();
    ASSERT_EQ(kids.size(), 5u);
    EXPECT_EQ(kids[0].get(), bubble->background());
    EXPECT_EQ(kids[1].get(), bubble->startButton());
    EXPECT_EQ(kids[2].get(), bubble->closeButton());
    EXPECT_EQ(kids[3].get(), &bubble->textField());
    EXPECT_EQ(kids[4].get(), bubble->openingEffect());

    EXPECT_EQ(bubble->startButton()->name(), "startButton");
    EXPECT_EQ(bubble->closeButton()->name(), "closeButton");
    // Centres a button 300 wide on the card: (590 - 300) / 2 = 145.
    EXPECT_FLOAT_EQ(bubble->startButton()->x(), (590 - 300) / 2.0f);
    EXPECT_FLOAT_EQ(bubble->startButton()->y(), 530);
    // Works out at 525, so a button 80 wide ends at 605, which is 15 beyond the card's right edge.
    EXPECT_FLOAT_EQ(bubble->closeButton()->x(), 590 - 80 + 15);
    EXPECT_FLOAT_EQ(bubble->closeButton()->y(), -20);
    EXPECT_EQ(bubble->blink()->parent(), bubble->startButton());
    EXPECT_FLOAT_EQ(bubble->blink()->x(), 25);
    EXPECT_FLOAT_EQ(bubble->blink()->y(), 25);
    EXPECT_FLOAT_EQ(bubble->openingEffect()->scaleX(), 2.5f);
    EXPECT_FLOAT_EQ(bubble->openingEffect()->x(), -25);
    EXPECT_FLOAT_EQ(bubble->openingEffect()->y(), -150);
    EXPECT_FLOAT_EQ(bubble->blink()->fps(), 24);
    EXPECT_FALSE(bubble->openingEffect()->loop() || bubble->blink()->loop());
    EXPECT_FALSE(bubble->openingEffect()->touchable() || bubble->background()->touchable() ||
                 bubble->blink()->touchable());
    EXPECT_TRUE(bubble->startButton()->touchable() && bubble->closeButton()->touchable());
    EXPECT_TRUE(engine::juggler().contains(bubble->openingEffect()));
    EXPECT_TRUE(engine::juggler().contains(bubble->blink()));
}

TEST_F(MapFixture, ShowingPlaysTheBurstAndRevealsTheCardWithTheLevelsText300MsLater) {
    // The default font is global, so it is set before the bubble is made and reset at the end of
    // the test.
    dressup::TTFFont::defaultFont.fontName = "default";
    auto bubble = runtime::make<Bubble>(intros());
    stage_->addChild(bubble);
    frames(60);  // the burst of the load-time show has ended
    ASSERT_TRUE(bubble->openingEffect()->isComplete());

    bubble->show(3);
    EXPECT_EQ(bubble->introIndex(), 3);
    EXPECT_EQ(bubble->openingEffect()->currentFrame(), 0);
    EXPECT_TRUE(bubble->openingEffect()->isPlaying());
    EXPECT_FALSE(bubble->background()->visible() || bubble->startButton()->visible() ||
                 bubble->closeButton()->visible() || bubble->textField().visible());
    // Seventeen frames stop one frame short of the 300 ms delay; the eighteenth reaches it. The
    // pair of checks pins the reveal to a single frame.
    run(1000.0 / 60 * 17);  // 283 ms
    EXPECT_FALSE(cardShown(*bubble));
    run(1000.0 / 60);  // 300 ms
    EXPECT_TRUE(cardShown(*bubble));

    const engine::TextField& text = bubble->textField();
    EXPECT_EQ(text.text(), introOf(4));
    EXPECT_EQ(text.fontName(), "default");
    EXPECT_EQ(text.color(), 0xED3A7Bu);
    EXPECT_FLOAT_EQ(text.fontSize(), 56);
    EXPECT_TRUE(text.autoScale());
    EXPECT_FLOAT_EQ(text.x(), 70);
    EXPECT_FLOAT_EQ(text.y(), 180);
    EXPECT_FLOAT_EQ(text.boxWidth(), 450);
    EXPECT_FLOAT_EQ(text.boxHeight(), 240);

    // Centred on the stage at 0.6.
    EXPECT_FLOAT_EQ(bubble->scaleX(), 0.6f);
    // The card is 590 * 0.6 = 354 wide at this scale, which leaves (480 - 354) / 2 = 63 on either
    // side.
    EXPECT_FLOAT_EQ(bubble->x(), (480 - 590 * 0.6f) / 2);
    EXPECT_FLOAT_EQ(bubble->y(), 100);

    bubble->show();  // keeps the index
    EXPECT_EQ(bubble->textField().text(), introOf(4));
    dressup::TTFFont::defaultFont = {};
}

TEST_F(MapFixture, OffTheStageShowingLeavesTheBubblesPlaceAndScaleAndHideTakesItOff) {
    auto bubble = runtime::make<Bubble>(intros());
    bubble->setPosition(5, 6);
    // Without a stage there is nothing to centre on, so the text changes while position and scale
    // stay as they were.
    bubble->show(1);
    EXPECT_FLOAT_EQ(bubble->scaleX(), Bubble::INITIAL_SCALE);
    EXPECT_FLOAT_EQ(bubble->x(), 5);
    EXPECT_EQ(bubble->textField().text(), introOf(2));

    stage_->addChild(bubble);
    bubble->hide();
    EXPECT_EQ(bubble->parent(), nullptr);
}

TEST_F(MapFixture, TheStartButtonGlintsOnceEvery2500Ms) {
    auto bubble = runtime::make<Bubble>(intros());
    engine::MovieClip& blink = *bubble->blink();
    frames(30);
    EXPECT_TRUE(blink.isComplete());
    // The 30 frames above took 500 ms and this adds 1983.3, which makes 2483.3 ms: one frame
    // before the glint is due.
    run(2500 - 1000.0 / 60 * 31);
    EXPECT_TRUE(blink.isComplete());
    frames(2);  // the 2500 ms mark passed
    EXPECT_FALSE(blink.isComplete());
    EXPECT_LE(blink.currentFrame(), 1);
    frames(30);
    EXPECT_TRUE(blink.isComplete());
    // The clock stood at about 3016.7 ms, so this takes it to 5016.7, just after the second glint
    // has begun.
    run(2000);  // past the 5000 ms mark
    EXPECT_FALSE(blink.isComplete());
}

TEST_F(MapFixture, ABubbleWithoutItsPicturesStaysEmptyButCanBeShownAndHidden) {
    // Must come before the bubble is made, because the pictures are looked up during construction.
    runtime::EmbeddedAssets::clear();
    auto bubble = runtime::make<Bubble>(intros());
    EXPECT_FALSE(bubble->isLoaded());
    EXPECT_TRUE(logged("the bubble's asset \"bubbleUI\" is not embedded"));
    stage_->addChild(bubble);
    bubble->show(2);
    EXPECT_EQ(bubble->introIndex(), 2);
    EXPECT_EQ(bubble->numChildren(), 0);
    // The reported width is a constant rather than a measurement, so it holds even with no
    // children.
    EXPECT_FLOAT_EQ(bubble->width(), Bubble::REPORTED_WIDTH);
    bubble->hide();
    EXPECT_EQ(bubble->parent(), nullptr);
}

}  // namespace
}  // namespace maptest
