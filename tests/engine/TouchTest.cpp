/*
 * Feeds scripted pointer input to a 400 x 400 stage and checks which objects hear of it, in which
 * phase and with how many touches. The fixture puts the same TOUCH listener on two quads and on
 * the stage, and each listener call adds to one shared list that the tests read right after the
 * input. Positions pick the target: at y 50, x 50 lies on the left quad and x 250 on the right
 * one. Two tests do without the fixture: one queries a hand-built event, the other presses a
 * button.
 */
#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/DisplayObjectContainer.h"
#include "engine/Quad.h"
#include "engine/Stage.h"
#include "engine/TouchEvent.h"

namespace {

using engine::TouchEvent;
using engine::TouchPhase;
using runtime::make;

// One listener call: the object listening, the touch found for it, and the size of the event's
// whole touch list, which may include touches on other objects.
struct Seen {
    engine::DisplayObject* current;
    TouchPhase phase;
    int id;
    int touches;
};

class TouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        stage = make<engine::Stage>(400, 400);
        left = make<engine::Quad>(100, 100);
        right = make<engine::Quad>(100, 100);
        right->setX(200);
        stage->addChild(left);
        stage->addChild(right);
        for (engine::DisplayObject* o : {static_cast<engine::DisplayObject*>(left.get()),
                                         static_cast<engine::DisplayObject*>(right.get()),
                                         static_cast<engine::DisplayObject*>(stage.get())})
            o->addEventListener(TouchEvent::TOUCH, [this, o](runtime::Event& e) {
                auto& te = static_cast<TouchEvent&>(e);
                // A touch counts for o when its target is o or something below it, so the stage
                // records touches on the quads. An event with no touch for o leaves no record.
                if (auto* t = te.getTouch(o))
                    seen.push_back({o, t->phase, t->id, static_cast<int>(te.touches().size())});
            });
    }

    runtime::Ref<engine::Stage> stage;
    runtime::Ref<engine::Quad> left, right;
    std::vector<Seen> seen;
};

TEST_F(TouchTest, PhasesBubbleAndTheTouchKeepsItsTarget) {
    engine::TouchProcessor p(*stage);
    p.enqueue(0, TouchPhase::Began, 50, 50, 0);
    p.enqueue(0, TouchPhase::Moved, 250, 50, 10);  // onto the other quad: still the left one's touch
    p.enqueue(0, TouchPhase::Ended, 250, 50, 20);
    ASSERT_EQ(seen.size(), 6u);  // each event reaches the quad and bubbles to the stage
    const TouchPhase phases[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended};
    for (int i = 0; i < 3; ++i) {
        // The quad's listener runs before the stage's, so event i fills entries 2i and 2i + 1.
        EXPECT_EQ(seen[i * 2].current, left.get());
        EXPECT_EQ(seen[i * 2].phase, phases[i]);
        EXPECT_EQ(seen[i * 2 + 1].current, stage.get());
    }
    EXPECT_EQ(p.activeTouches(), 0);
}

TEST_F(TouchTest, HoverGoesToTheObjectUnderTheMouse) {
    engine::TouchProcessor p(*stage);
    p.enqueue(0, TouchPhase::Hover, 250, 50, 0);
    ASSERT_FALSE(seen.empty());
    // Only the first record is checked: it belongs to the target, and the stage's follows through
    // bubbling.
    EXPECT_EQ(seen[0].current, right.get());
    EXPECT_EQ(seen[0].phase, TouchPhase::Hover);
    seen.clear();
    p.enqueue(0, TouchPhase::Began, 50, 50, 5);  // pressing turns the hover into a touch
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].current, left.get());
    EXPECT_EQ(seen[0].phase, TouchPhase::Began);
}

TEST_F(TouchTest, SecondFingerOnlyWithMultitouch) {
    engine::TouchProcessor p(*stage);
    p.enqueue(0, TouchPhase::Began, 50, 50, 0);
    p.enqueue(1, TouchPhase::Began, 250, 50, 1);
    p.enqueue(1, TouchPhase::Ended, 250, 50, 2);
    // Multitouch has not been switched on yet, so neither the press nor the release of finger 1
    // may show at the right quad.
    for (const auto& s : seen) EXPECT_NE(s.current, right.get());
    // Lifts finger 0 so that the multitouch half starts with no touch left over.
    p.enqueue(0, TouchPhase::Ended, 50, 50, 3);

    seen.clear();
    p.setMultitouchEnabled(true);
    p.enqueue(0, TouchPhase::Began, 50, 50, 0);
    p.enqueue(1, TouchPhase::Began, 250, 50, 1);
    p.enqueue(1, TouchPhase::Moved, 260, 60, 2);
    ASSERT_EQ(p.activeTouches(), 2);
    // The right quad's events carry both touches: its own and the other finger as stationary.
    std::vector<Seen> onRight;
    for (const auto& s : seen)
        if (s.current == right.get()) onRight.push_back(s);
    // Finger 1's Began and Moved. Finger 0 went down before finger 1 and on the other quad, so its
    // press is not among them.
    ASSERT_EQ(onRight.size(), 2u);
    EXPECT_EQ(onRight[1].phase, TouchPhase::Moved);
    EXPECT_EQ(onRight[1].id, 1);
    EXPECT_EQ(onRight[1].touches, 2);
}

TEST(TouchEventHelpers, GetTouchByTargetPhaseAndId) {
    auto parent = make<engine::Sprite>();
    auto a = make<engine::Quad>(1, 1), b = make<engine::Quad>(1, 1);
    parent->addChild(a);
    parent->addChild(b);
    engine::Touch ta, tb;
    ta.id = 3, ta.phase = TouchPhase::Moved, ta.target = a, ta.globalX = 5, ta.previousGlobalX = 2;
    tb.id = 4, tb.phase = TouchPhase::Stationary, tb.target = b;
    TouchEvent e({ta, tb});
    // Neither touch has the parent as its target; both match through its children.
    EXPECT_EQ(e.getTouches(parent.get()).size(), 2u);
    EXPECT_EQ(e.getTouches(parent.get(), TouchPhase::Stationary).size(), 1u);
    EXPECT_EQ(e.getTouch(b.get())->id, 4);
    EXPECT_EQ(e.getTouch(a.get(), TouchPhase::Ended), nullptr);
    // An empty phase filters nothing, so the id alone picks the touch here.
    EXPECT_EQ(e.getTouch(parent.get(), std::nullopt, 4)->target.get(), b.get());
    // A touch that moves counts as interaction, one that merely rests does not.
    EXPECT_TRUE(e.interactsWith(a.get()));
    EXPECT_FALSE(e.interactsWith(b.get()));
    // Without a target space the movement is the difference of the global positions: 5 - 2 = 3.
    EXPECT_FLOAT_EQ(e.getTouch(a.get())->getMovement(nullptr).x, 3);
}

TEST_F(TouchTest, StopPropagationKeepsTheEventFromTheStage) {
    left->addEventListener(TouchEvent::TOUCH, [](runtime::Event& e) { e.stopPropagation(); });
    engine::TouchProcessor p(*stage);
    p.enqueue(0, TouchPhase::Began, 50, 50, 0);
    // The fixture's listener on the same quad must still record the touch. Only the way up to the
    // stage is cut, which leaves one record instead of two.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].current, left.get());
}

TEST(EngineButton, TriggersOnlyWhenReleasedOnIt) {
    auto stage = make<engine::Stage>(400, 400);
    auto button = make<engine::Button>(engine::Texture::fromColor(100, 50, 0xFFFF0000));
    // The button now covers x 100 to 200 and y 100 to 150, so 150,120 presses it and 390,390 is
    // well clear of it.
    button->setPosition(100, 100);
    stage->addChild(button);
    int triggered = 0;
    // Listening on the stage also checks that the event bubbles while its target stays the button.
    stage->addEventListener(engine::Button::TRIGGERED, [&](runtime::Event& e) {
        EXPECT_EQ(e.target(), button.get());
        ++triggered;
    });
    engine::TouchProcessor p(*stage);
    // The button is a touch group: its image is never the target.
    EXPECT_EQ(stage->hitTest({150, 120}), button.get());

    p.enqueue(0, TouchPhase::Began, 150, 120, 0);
    EXPECT_TRUE(button->isDown());
    EXPECT_LT(button->getBounds(nullptr).width, 100);  // drawn smaller while down
    p.enqueue(0, TouchPhase::Ended, 150, 120, 1);
    EXPECT_EQ(triggered, 1);
    EXPECT_FALSE(button->isDown());

    p.enqueue(0, TouchPhase::Began, 150, 120, 2);
    p.enqueue(0, TouchPhase::Moved, 390, 390, 3);  // dragged far away
    // Leaving the button ends the pressed state at once, before the finger lifts.
    EXPECT_FALSE(button->isDown());
    p.enqueue(0, TouchPhase::Ended, 390, 390, 4);
    EXPECT_EQ(triggered, 1);

    button->setEnabled(false);
    p.enqueue(0, TouchPhase::Began, 150, 120, 5);
    p.enqueue(0, TouchPhase::Ended, 150, 120, 6);
    // Still the 1 from the first tap: a complete press and release on a disabled button adds
    // nothing.
    EXPECT_EQ(triggered, 1);
}

}  // namespace
