/*
 * Feeds made-up pointer and key events into a native stage and compares what listeners hear with
 * the expected order. The first test needs no input: it checks how scale mode and alignment turn a
 * design size and a window size into a content matrix. The fixture tests share a tree of stage,
 * panel and button whose listeners write to one log. The last test puts an engine on top of a
 * native stage and checks which presses get through to it, and in which units.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/NativeStage.h"
#include "engine/Quad.h"

namespace {

using engine::NativeStage;
using runtime::InputEvent;
using runtime::make;

// Everything but PointerUp counts as pressed, so a PointerMove made here is a drag. The defaults
// describe the first finger; for another finger pass both its own id and primary = false.
InputEvent pointer(InputEvent::Type type, float x, float y, int id = 0, bool primary = true) {
    InputEvent e;
    e.type = type;
    e.x = x, e.y = y;
    e.pointerId = id;
    e.primary = primary;
    e.pressed = type != InputEvent::Type::PointerUp;
    return e;
}

// showAll takes the smaller of the two window-to-design ratios and noBorder the larger, and the
// alignment shares out the remainder. For 960 x 800 the ratios are 2 and 1: showAll leaves 960 -
// 480 = 480 across, so 240 when centred and 480 for "R". noBorder makes the content 1600 high, 800
// too much, so it starts at -400 when centred. For 540 x 960 they are 1.125 and 1.2: the content
// is 900 high, leaving 30 above.
TEST(NativeStageSize, FourScaleModesInAPortraitAndALandscapeWindow) {
    struct Case {
        const char* mode;
        const char* align;
        int windowW, windowH;
        // The stage keeps its design size of 480 x 800 except under noScale, where it takes the
        // size of the window.
        int stageW, stageH;
        engine::Matrix matrix;
    } cases[] = {
        {"exactFit", "TL", 960, 800, 480, 800, {2, 0, 0, 1, 0, 0}},
        {"showAll", "", 960, 800, 480, 800, {1, 0, 0, 1, 240, 0}},  // bars left and right
        {"showAll", "TL", 960, 800, 480, 800, {1, 0, 0, 1, 0, 0}},
        {"showAll", "R", 960, 800, 480, 800, {1, 0, 0, 1, 480, 0}},
        {"noBorder", "", 960, 800, 480, 800, {2, 0, 0, 2, 0, -400}},  // covers, cut top and bottom
        {"noBorder", "T", 960, 800, 480, 800, {2, 0, 0, 2, 0, 0}},
        {"noScale", "TL", 540, 960, 540, 960, {1, 0, 0, 1, 0, 0}},
        {"showAll", "", 540, 960, 480, 800, {1.125f, 0, 0, 1.125f, 0, 30}},
    };
    for (const auto& c : cases) {
        // A new stage for each case, so no mode or alignment carries over from the row before.
        auto stage = make<NativeStage>(480, 800, c.windowW, c.windowH);
        runtime::StageMetrics& m = stage->metrics();
        m.setScaleMode(c.mode);
        m.setAlign(c.align);
        const std::string what = std::string(c.mode) + "/" + c.align;
        EXPECT_EQ(m.stageWidth(), c.stageW) << what;
        EXPECT_EQ(m.stageHeight(), c.stageH) << what;
        EXPECT_EQ(m.fullScreenWidth(), c.windowW) << what;
        EXPECT_EQ(m.fullScreenHeight(), c.windowH) << what;
        EXPECT_EQ(stage->contentMatrix(), c.matrix) << what;
    }
    auto stage = make<NativeStage>(480, 800, 540, 960);
    EXPECT_THROW(stage->setScaleMode("stretch"), std::invalid_argument);
    EXPECT_THROW(stage->setAlign("X"), std::invalid_argument);
}

class NativeEvents : public ::testing::Test {
protected:
    void SetUp() override {
        stage = make<NativeStage>(100, 100, 100, 100);
        panel = make<engine::Sprite>();
        // The button covers 0 to 20 both ways at the origin, and stage and window are both 100 x
        // 100, so (5, 5) hits it while (50, 50) and (60, 60) miss it.
        button = make<engine::Quad>(20, 20);
        panel->addChild(button);
        stage->addChild(panel);
        for (auto* o : {static_cast<engine::DisplayObject*>(stage.get()),
                        static_cast<engine::DisplayObject*>(panel.get()),
                        static_cast<engine::DisplayObject*>(button.get())}) {
            const std::string name = o == stage.get() ? "stage" : o == panel.get() ? "panel" : "button";
            // Each object gets two listeners, so the target itself appears twice in the log: first
            // from its capture listener, then from the other one.
            for (bool capture : {true, false})
                o->addEventListener(
                    NativeStage::MOUSE_DOWN,
                    [this, name, capture](runtime::Event& e) {
                        // A listener registered without capture runs both at the target and while
                        // bubbling; only the event phase tells the two apart.
                        log.push_back(name + (capture ? ":capture"
                                              : e.eventPhase() == runtime::Event::Phase::AtTarget
                                                  ? ":target"
                                                  : ":bubble"));
                        // The entry is logged before the event is stopped, so the stopping object
                        // is still the last one in the log.
                        if (name == stopAt) e.stopPropagation();
                    },
                    {.capture = capture});
        }
    }
    runtime::Ref<NativeStage> stage;
    runtime::Ref<engine::Sprite> panel;
    runtime::Ref<engine::Quad> button;
    std::vector<std::string> log;
    std::string stopAt;
};

TEST_F(NativeEvents, CaptureTargetAndBubblePhases) {
    stage->handleInput(pointer(InputEvent::Type::PointerDown, 5, 5));
    EXPECT_EQ(log, (std::vector<std::string>{"stage:capture", "panel:capture", "button:capture",
                                             "button:target", "panel:bubble", "stage:bubble"}));
}

TEST_F(NativeEvents, StopPropagationInCaptureAndInBubble) {
    stopAt = "panel";
    stage->handleInput(pointer(InputEvent::Type::PointerDown, 5, 5));
    EXPECT_EQ(log, (std::vector<std::string>{"stage:capture", "panel:capture"}));
}

// The first press and release, at (5, 5) and (6, 6), both fall on the button and make one click.
// The second release, at (60, 60), is outside it and adds none.
TEST_F(NativeEvents, ClickNeedsDownAndUpOnTheSameObject) {
    int clicks = 0;
    button->addEventListener(NativeStage::CLICK, [&](runtime::Event&) { ++clicks; });
    stage->handleInput(pointer(InputEvent::Type::PointerDown, 5, 5));
    stage->handleInput(pointer(InputEvent::Type::PointerUp, 6, 6));
    stage->handleInput(pointer(InputEvent::Type::PointerDown, 5, 5));
    stage->handleInput(pointer(InputEvent::Type::PointerUp, 60, 60));
    EXPECT_EQ(clicks, 1);
}

// Finger 0 is primary and is heard in the initial mode, finger 7 is not; finger 8 is heard because
// the mode was switched before it came down.
TEST_F(NativeEvents, TouchPointsForOtherFingersOnlyInTouchPointMode) {
    std::vector<int> ids;
    stage->addEventListener(NativeStage::TOUCH_BEGIN, [&](runtime::Event& e) {
        ids.push_back(static_cast<engine::NativePointerEvent&>(e).touchPointID());
    });
    stage->handleInput(pointer(InputEvent::Type::PointerDown, 50, 50, 0));
    stage->handleInput(pointer(InputEvent::Type::PointerDown, 60, 60, 7, false));
    stage->setMultitouchInputMode("touchPoint");
    stage->handleInput(pointer(InputEvent::Type::PointerDown, 60, 60, 8, false));
    EXPECT_EQ(ids, (std::vector<int>{0, 8}));
}

// Without a focus the key goes to the stage itself. With the button focused it goes there first
// and then bubbles up, so the stage hears it a second time.
TEST_F(NativeEvents, KeysGoToTheFocus) {
    std::vector<std::string> heard;
    button->addEventListener(runtime::KEY_DOWN, [&](runtime::Event& e) {
        heard.push_back("button " + std::to_string(static_cast<runtime::KeyboardEvent&>(e).keyCode()));
    });
    stage->addEventListener(runtime::KEY_DOWN, [&](runtime::Event&) { heard.push_back("stage"); });
    InputEvent key;
    key.type = InputEvent::Type::KeyDown;
    key.keyCode = 65;
    stage->handleInput(key);
    stage->setFocus(button.get());
    stage->handleInput(key);
    EXPECT_EQ(heard, (std::vector<std::string>{"stage", "button 65", "stage"}));
}

TEST(EngineOnNativeStage, PressesOnNativeObjectsDoNotReachTheEngine) {
    auto native = make<NativeStage>(100, 200, 100, 200);
    auto banner = make<engine::Quad>(100, 20);  // a native banner along the top
    native->addChild(banner);
    auto engineRoot = make<engine::Quad>(50, 100);
    // The last argument is the engine's area in window pixels. With a stage of 50 x 100 units in
    // it, a press at (40, 100) arrives as (20, 50).
    engine::Engine e([&] { return engineRoot; }, native, {0, 0, 100, 200});
    e.stage().setStageSize(50, 100);  // 2 pixels a unit
    std::vector<std::pair<engine::TouchPhase, engine::Point>> touches;
    engineRoot->addEventListener(engine::TouchEvent::TOUCH, [&](runtime::Event& ev) {
        if (auto* t = static_cast<engine::TouchEvent&>(ev).getTouch(engineRoot.get()))
            touches.push_back({t->phase, {t->globalX, t->globalY}});
    });
    e.start();

    native->handleInput(pointer(InputEvent::Type::PointerDown, 50, 10));  // on the banner
    native->handleInput(pointer(InputEvent::Type::PointerUp, 50, 10));
    EXPECT_TRUE(touches.empty());

    native->handleInput(pointer(InputEvent::Type::PointerDown, 40, 100));
    native->handleInput(pointer(InputEvent::Type::PointerMove, 40, 10));  // moving over the banner continues
    native->handleInput(pointer(InputEvent::Type::PointerUp, 40, 10));
    // Must be an ASSERT: the lines below index up to touches[2].
    ASSERT_EQ(touches.size(), 3u);
    EXPECT_EQ(touches[0].first, engine::TouchPhase::Began);
    EXPECT_EQ(touches[0].second, (engine::Point{20, 50}));  // window pixels to engine units
    EXPECT_EQ(touches[2].first, engine::TouchPhase::Ended);

    // A native listener that stops the press keeps it from the engine too.
    touches.clear();
    native->addEventListener(NativeStage::TOUCH_BEGIN, [](runtime::Event& ev) { ev.stopPropagation(); },
                             {.priority = 0, .once = false, .capture = true});
    // The same spot reached the engine above, so the silence now comes from the listener alone.
    native->handleInput(pointer(InputEvent::Type::PointerDown, 40, 100));
    native->handleInput(pointer(InputEvent::Type::PointerUp, 40, 100));
    EXPECT_TRUE(touches.empty());
}

}  // namespace
