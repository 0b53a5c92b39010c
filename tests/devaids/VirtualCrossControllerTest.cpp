/*
 * Exercises the on-screen joypad as a player's fingers would: touches go in through the native
 * stage, and the tests read back the key events, the layout and the joypad's place on the stage.
 * Directions and buttons follow different rules. A held direction sends a key-down on each frame
 * after the touch, while a button sends one on touching and one key-up on release. The key map and
 * the enabled state are static and outlive a single joypad, so the fixture resets them around each
 * test.
 */
#include "devaids/VirtualCrossController.h"

#include <cmath>

#include "JoypadFixture.h"
#include "engine/Engine.h"
#include "engine/TouchEvent.h"

using devaidstest::JoypadTest;
using dressup::VirtualCrossController;
using Key = VirtualCrossController::Key;

namespace {

// Reduces the map to pairs of key code and character code that can be compared. A control without
// a key has no entry at all, rather than a pair of zeros.
std::map<std::string, std::pair<int, int>> codes() {
    std::map<std::string, std::pair<int, int>> out;
    for (const auto& [control, key] : VirtualCrossController::keyMap())
        out[control] = {key.keyCode, key.charCode};
    return out;
}

}  // namespace

// A style lists keys by position: up, down, left, right, A, B, L1, R1, start, select. An unknown
// name leaves its own slot empty without shifting the rest, so in "W,S,NOTAKEY,D" the D is still
// right. Letters carry the lower-case character code, W giving 87 and 119, while ARROW gives 0
// throughout.
TEST_F(JoypadTest, KeyMapsFromStylesAndKeyNames) {
    using Map = std::map<std::string, std::pair<int, int>>;
    struct Case {
        const char* style;
        Map expected;
    };
    const std::vector<Case> cases = {
        {"ARROW",
         {{"up", {38, 0}},
          {"down", {40, 0}},
          {"left", {37, 0}},
          {"right", {39, 0}},
          {"A", {90, 0}},
          {"B", {88, 0}},
          {"L1", {67, 0}},
          {"R1", {86, 0}},
          {"start", {13, 0}},
          {"select", {32, 0}}}},
        {"W,S,A,D,K,J,U,I,ENTER,SPACE",  // the build settings' default
         {{"up", {87, 119}},
          {"down", {83, 115}},
          {"left", {65, 97}},
          {"right", {68, 100}},
          {"A", {75, 107}},
          {"B", {74, 106}},
          {"L1", {85, 117}},
          {"R1", {73, 105}},
          {"start", {13, 13}},
          {"select", {32, 32}}}},
        {"W,S", {{"up", {87, 119}}, {"down", {83, 115}}}},
        {"W,S,NOTAKEY,D", {{"up", {87, 119}}, {"down", {83, 115}}, {"right", {68, 100}}}},
        {"", {}},
    };
    auto joypad = runtime::make<VirtualCrossController>();
    EXPECT_EQ(codes(), cases[0].expected) << "a new joypad starts with ARROW";
    for (const Case& c : cases) {
        // Each style replaces the whole map: "W,S" leaves two entries although the style before it
        // filled ten.
        VirtualCrossController::setupStyle(c.style);
        EXPECT_EQ(codes(), c.expected) << c.style;
    }
}

TEST_F(JoypadTest, PadIsBuiltOnFirstAttachmentAndStaysRoundOnAStretchedStage) {
    makeStage(600, 800);  // exact fit: 1.25 pixels a unit across, 1 down
    auto joypad = runtime::make<VirtualCrossController>();
    EXPECT_EQ(joypad->pad(), nullptr);
    stage->addChild(joypad);
    ASSERT_NE(joypad->pad(), nullptr);
    EXPECT_EQ(stage->multitouchInputMode(), "touchPoint");
    // Half the circle's 160 less half the dot's 64 is 48, so the dot's edge just meets the
    // circle's when it is dragged to the limit.
    EXPECT_FLOAT_EQ(joypad->radius(), 80 - 32);
    EXPECT_EQ(joypad->centre(), (engine::Point{80, 80}));

    engine::Sprite* pad = joypad->pad();
    EXPECT_FLOAT_EQ(pad->height(), 200);                // stage height / 4
    // The stage's aspect is 480 / 800 = 0.6 and the window's 600 / 800 = 0.75, so the width is 160
    // units. At 1.25 pixels a unit that is 200 pixels, the same as the height.
    EXPECT_FLOAT_EQ(pad->width(), 200 * 0.6f / 0.75f);  // height x stage aspect / screen aspect
    EXPECT_FLOAT_EQ(pad->x(), 10);
    EXPECT_FLOAT_EQ(pad->y(), 800 - 400 - 10);
    const engine::Rectangle onScreen = pad->getBounds(nullptr);
    EXPECT_NEAR(onScreen.width * 1.25f, onScreen.height * 1.0f, 0.01f) << "as wide as high in pixels";
}

// Scale and places depend on how many of A, B, L1 and R1 have keys, and an empty slot in the style
// leaves its button out. With four they form a diamond: A at the top, B left, L1 at the bottom and
// R1 right.
TEST_F(JoypadTest, ButtonLayoutsForOneToFourButtons) {
    makeStage(600, 1000);  // the content's own aspect: the pad scales alike both ways
    const float W = 480, H = 800;
    const float padScale = 200.0f / 140;  // pad height 200 over the cross's 140
    struct Case {
        const char* style;
        // Stays unread when there are no buttons, as the loop over the places is then empty.
        float scale;
        std::vector<std::pair<std::string, engine::Point>> at;  // w, h: filled in below for four buttons
    };
    // A button's drawn width with four buttons, about 86.86 units. It puts A at x = 480 - 86.86 -
    // 90 = 303.14 and B at 243.14, so the two overlap by about 27 units.
    const float w4 = 64 * 0.95f * padScale;
    const std::vector<Case> cases = {
        {"W,S,A,D", 0, {}},
        {"W,S,A,D,K", 1.2f, {{"A", {W - 150, H - 150}}}},
        {"W,S,A,D,,J,U", 1.1f, {{"B", {W - 105, H - 175}}, {"L1", {W - 200, H - 130}}}},
        {"W,S,A,D,K,J,,I",
         1.0f,
         {{"A", {W - 220, H - 100}}, {"B", {W - 150, H - 130}}, {"R1", {W - 80, H - 160}}}},
        {"W,S,A,D,K,J,U,I",
         0.95f,
         {{"A", {W - w4 - 90, H - w4 - 140}},
          {"B", {W - w4 - 150, H - w4 - 80}},
          {"L1", {W - w4 - 90, H - w4 - 30}},
          {"R1", {W - w4 - 30, H - w4 - 80}}}},
    };
    for (const Case& c : cases) {
        VirtualCrossController::resetForTests();
        auto* joypad = attach(c.style);
        // Counted over all four names, so a button that should be missing is caught as well as one
        // that should exist.
        int made = 0;
        for (const char* control : {"A", "B", "L1", "R1"})
            if (joypad->button(control)) ++made;
        ASSERT_EQ(made, int(c.at.size())) << c.style;
        for (const auto& [control, p] : c.at) {
            engine::Image* b = joypad->button(control);
            ASSERT_NE(b, nullptr) << c.style << " " << control;
            EXPECT_FLOAT_EQ(b->scaleX(), c.scale * padScale) << c.style << " " << control;
            EXPECT_FLOAT_EQ(b->scaleY(), c.scale * padScale) << c.style << " " << control;
            EXPECT_NEAR(b->x(), p.x, 1e-3) << c.style << " " << control;
            EXPECT_NEAR(b->y(), p.y, 1e-3) << c.style << " " << control;
        }
    }
}

TEST_F(JoypadTest, HoldingRightRepeatsKeyDownEachFrameAndReleasesOnceAtTheEnd) {
    auto* joypad = attach();
    // An offset of 40 is beyond the dead zone's 24 and still within the radius of 48.
    const engine::Point right = onPad(joypad, {80 + 40, 80});  // past the dead zone of R / 2 = 24
    down(right, 3);
    EXPECT_TRUE(joypad->padHeld());
    EXPECT_EQ(joypad->pad()->getChildByName("cross"), nullptr);
    EXPECT_NE(joypad->pad()->getChildByName("dot"), nullptr);
    EXPECT_TRUE(keys.empty()) << "directions are evaluated by the frames after the touch";
    frames(4);
    // One key-down for each of the four frames; the touch itself has added none.
    EXPECT_EQ(keys, std::vector<std::string>(4, "down 39"));
    up(right, 3);
    EXPECT_EQ(keys.back(), "up 39");
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "up 39"), 1);
    EXPECT_NE(joypad->pad()->getChildByName("cross"), nullptr);
    EXPECT_EQ(joypad->pad()->getChildByName("dot"), nullptr);
    frames(3);
    EXPECT_EQ(keys.size(), 5u) << "nothing after the touch end";

    // Dragging up-left past both dead zones gives both directions; the dead zone itself gives none.
    keys.clear();
    down(onPad(joypad, {80, 80}), 3);
    frames(3);
    EXPECT_TRUE(keys.empty());
    // Each axis is tested by itself: 30 exceeds 24 both ways. The distance is about 42.4, still
    // inside the radius of 48, so the dot is not held back.
    move(onPad(joypad, {80 - 30, 80 - 30}), 3);
    frames(1);
    EXPECT_EQ(keys, (std::vector<std::string>{"down 37", "down 38"}));
    up(onPad(joypad, {0, 0}), 3);
    // The horizontal key goes down first, but the vertical one is released first.
    EXPECT_EQ(keys, (std::vector<std::string>{"down 37", "down 38", "up 38", "up 37"}));
}

TEST_F(JoypadTest, DotStaysOnTheCircleWhenDraggedFarOutside) {
    auto* joypad = attach();
    // The offset (20, -10) is about 22.4 long, well inside the radius, so the position is kept as
    // it is.
    down(onPad(joypad, {100, 70}));
    EXPECT_EQ(joypad->dotPosition(), (engine::Point{100, 70})) << "inside: the dot sits under the finger";
    move(engine::Point{470, 790});  // far outside the pad, down and to the right
    const engine::Point d = joypad->dotPosition(), c = joypad->centre();
    // Angles are compared in the pad's own space. The pad is scaled differently across and down on
    // this stretched stage, so an angle taken in stage units would not match.
    const engine::Point target = joypad->pad()->globalToLocal({470, 790});
    EXPECT_NEAR(std::hypot(d.x - c.x, d.y - c.y), joypad->radius(), 1e-3);
    EXPECT_NEAR(std::atan2(d.y - c.y, d.x - c.x), std::atan2(target.y - c.y, target.x - c.x), 1e-4);
    EXPECT_EQ(joypad->pad()->getChildByName("dot")->x(), d.x);
}

TEST_F(JoypadTest, MissingDirectionsSendNothing) {
    auto* joypad = attach("W,S");
    EXPECT_EQ(joypad->button("A"), nullptr);
    // Right is past the dead zone but has no key in "W,S", so neither the frames nor the release
    // may send anything.
    down(onPad(joypad, {80 + 45, 80}));
    frames(3);
    up(onPad(joypad, {80 + 45, 80}));
    EXPECT_TRUE(keys.empty());
    down(onPad(joypad, {80, 80 - 45}));
    frames(2);
    up(onPad(joypad, {80, 80 - 45}));
    // Two frames held give two key-downs and the release one key-up, so the missing directions do
    // not disturb those that exist.
    EXPECT_EQ(keys, (std::vector<std::string>{"down 87", "down 87", "up 87"}));
}

TEST_F(JoypadTest, ButtonsPressOncePerTouchInOrderWhereTheyOverlap) {
    auto* joypad = attach("W,S,A,D,K,J,U,I");
    const engine::Rectangle a = joypad->button("A")->getBounds(nullptr);
    const engine::Rectangle b = joypad->button("B")->getBounds(nullptr);
    const engine::Rectangle l1 = joypad->button("L1")->getBounds(nullptr);

    // Where A and B overlap, A (earlier in A, B, L1, R1) wins, although B is drawn on top.
    const engine::Point both{(a.x + b.x + b.width) / 2, (b.y + a.y + a.height) / 2};
    ASSERT_TRUE(a.contains(both.x, both.y) && b.contains(both.x, both.y));
    down(both, 1);
    // The button is held over three frames and still sends a single key-down.
    frames(3);
    up(both, 1);
    EXPECT_EQ(keys, (std::vector<std::string>{"down 75", "up 75"}));

    // The middle of the diamond lies between all four buttons: nothing is pressed.
    keys.clear();
    // Level with A's centre across, and halfway between A's bottom edge and L1's top edge.
    const engine::Point middle{a.x + a.width / 2, (a.y + a.height + l1.y) / 2};
    down(middle, 1);
    up(middle, 1);
    EXPECT_TRUE(keys.empty());

    // A second finger ending elsewhere does not release the pad.
    down(onPad(joypad, {80 + 45, 80}), 2);
    // Near B's lower left corner, away from its overlap with A at the upper right, so B alone is
    // hit.
    down({b.x + 5, b.y + b.height - 5}, 4);
    frames(1);
    up({b.x + 5, b.y + b.height - 5}, 4);
    frames(1);
    EXPECT_TRUE(joypad->padHeld());
    // Button keys are sent within the touch call, so 74 comes before the pad's first 68 although
    // the pad was touched earlier. The last 68 shows the direction still repeating after the other
    // finger has gone.
    EXPECT_EQ(keys, (std::vector<std::string>{"down 74", "down 68", "up 74", "down 68"}));
}

TEST_F(JoypadTest, KeysGoToTheFocusObjectRecordedAtARelease) {
    auto* joypad = attach();
    auto field = runtime::make<engine::Quad>(10, 10);
    stage->addChild(field);
    std::vector<std::string> heard;
    for (const char* type : {runtime::KEY_DOWN, runtime::KEY_UP})
        field->addEventListener(type, [&](runtime::Event& e) {
            // The stage hears each key by an event of its own. If the field's event bubbled, it
            // would be logged there a second time.
            EXPECT_FALSE(e.bubbles());
            heard.push_back(e.type() + " " +
                            std::to_string(static_cast<runtime::KeyboardEvent&>(e).keyCode()));
        });
    // (32, 32) is the middle of the button's 64-unit picture.
    const engine::Point a = joypad->button("A")->localToGlobal({32, 32});
    stage->setFocus(field.get());
    down(a, 1);  // no focus object recorded yet: the key-down goes to the stage only
    up(a, 1);
    down(a, 1);
    up(a, 1);
    // The first release records the field as focus object and already reaches it, so the field
    // misses just the first key-down while the stage hears all four events.
    EXPECT_EQ(heard, (std::vector<std::string>{"keyUp 90", "keyDown 90", "keyUp 90"}));
    EXPECT_EQ(keys, (std::vector<std::string>{"down 90", "up 90", "down 90", "up 90"}));
}

TEST_F(JoypadTest, EnableAndDisableBeforeAndAfterCreation) {
    VirtualCrossController::disable();  // no joypad yet: remembered
    EXPECT_FALSE(VirtualCrossController::defaultEnabled());
    auto joypad = runtime::make<VirtualCrossController>();
    // It does not cancel the earlier disable either, as the joypad is still taken off the stage
    // when it is added below.
    VirtualCrossController::enable();  // never attached: nothing
    stage->addChild(joypad);
    EXPECT_EQ(joypad->parent(), nullptr) << "taken off the stage at once";
    // The pad has been built even so, which lets a later enable() show it.
    ASSERT_NE(joypad->pad(), nullptr);

    auto banner = runtime::make<engine::Quad>(480, 60);
    stage->addChild(banner);
    VirtualCrossController::enable();
    EXPECT_EQ(stage->getChildIndex(joypad.get()), stage->numChildren() - 1) << "back on top";
    EXPECT_TRUE(joypad->visible() && joypad->touchable());

    stage->addChild(runtime::make<engine::Quad>(480, 60));  // above the joypad, which is on the stage now
    VirtualCrossController::enable();
    EXPECT_EQ(stage->getChildIndex(joypad.get()), stage->numChildren() - 1) << "moved on top";

    // Held keys are let go when the joypad leaves the stage.
    down(onPad(joypad.get(), {80 + 45, 80}), 2);
    frames(1);
    VirtualCrossController::disable();
    EXPECT_EQ(joypad->parent(), nullptr);
    // The key-up comes from leaving the stage, as finger 2 has not been lifted. Without it the
    // game would go on seeing the key as held.
    EXPECT_EQ(keys, (std::vector<std::string>{"down 39", "up 39"}));
}

TEST_F(JoypadTest, TouchesOnThePadDoNotReachTheEngine) {
    auto engineRoot = runtime::make<engine::Quad>(480, 800);
    // The engine gets the same root object that carries the listener below, and the root covers
    // the whole stage, so a touch let through at the pad would be counted.
    engine::Engine e([&] { return engineRoot; }, stage, {0, 0, 540, 960});
    e.stage().setStageSize(480, 800);
    int engineTouches = 0;
    engineRoot->addEventListener(engine::TouchEvent::TOUCH, [&](runtime::Event&) { ++engineTouches; });
    e.start();
    auto* joypad = attach();
    down(onPad(joypad, {80, 80}), 0);
    up(onPad(joypad, {80, 80}), 0);
    EXPECT_EQ(engineTouches, 0);
    // The counterpart to the zero above: it shows that the listener works and that touches
    // elsewhere still get through.
    down({240, 100}, 0);  // away from the joypad
    up({240, 100}, 0);
    EXPECT_GT(engineTouches, 0);
}
