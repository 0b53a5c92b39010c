// The single finger drag: scale, bounds, inverted bounds, objects off the stage and a second drag.
#include <gtest/gtest.h>

#include "engine/Quad.h"
#include "engine/Stage.h"
#include "skin/DragHelper.h"

using namespace dressup;
using engine::TouchPhase;
using runtime::Ref;

namespace {

// Puts a 20 x 20 box at 50, 50 on the stage and moves it through a real touch processor, with
// finger 0 unless a test says otherwise.
struct DragFixture : ::testing::Test {
    Ref<engine::Stage> stage = runtime::make<engine::Stage>(480, 800);
    engine::TouchProcessor touches{*stage};
    Ref<engine::Quad> box = runtime::make<engine::Quad>(20, 20);

    void SetUp() override {
        box->setPosition(50, 50);
        stage->addChild(box);
    }
    // The drag is global state, so one left running would reach into the next test with this one's
    // box.
    void TearDown() override { DragHelper::stopDrag(); }

    // Presses the finger and returns a matching Touch. As an argument of startDrag() it runs
    // first, so the finger is already down when the drag begins.
    engine::Touch began(float x, float y) {
        touches.enqueue(0, TouchPhase::Began, x, y, 0);
        engine::Touch t;
        t.globalX = x;
        t.globalY = y;
        return t;
    }
    void moveTo(float x, float y) { touches.enqueue(0, TouchPhase::Moved, x, y, 1); }
};

}  // namespace

TEST_F(DragFixture, FollowsTheFingerDividedByTheScale) {
    DragHelper::startDrag(box.get(), std::nullopt, began(55, 55), 2);
    moveTo(65, 75);
    // The finger went 10 right and 20 down; divided by 2, the box moves 5 and 10.
    EXPECT_FLOAT_EQ(box->x(), 55);
    EXPECT_FLOAT_EQ(box->y(), 60);
}

TEST_F(DragFixture, BoundsClampInOrder) {
    struct Case {
        engine::Rectangle bounds;
        float toX, toY, wantX, wantY;
    };
    const Case cases[] = {
        {{0, 0, 100, 0}, 500, 300, 100, 0},  // horizontal track: y pinned to 0
        {{0, 0, 100, 0}, -500, 300, 0, 0},
        {{80, 90, -40, -40}, 500, 500, 80, 90},  // left right of right, top below bottom: left and top win
    };
    // In the last case the right edge is 80 - 40 = 40. The box wants 50 + 445 = 495, is cut to 40
    // and then raised to the left edge 80, so the order of the two limits decides.
    for (const auto& c : cases) {
        box->setPosition(50, 50);
        DragHelper::startDrag(box.get(), c.bounds, began(55, 55));
        moveTo(c.toX, c.toY);
        EXPECT_FLOAT_EQ(box->x(), c.wantX);
        EXPECT_FLOAT_EQ(box->y(), c.wantY);
        touches.enqueue(0, TouchPhase::Ended, c.toX, c.toY, 2);
        DragHelper::stopDrag(box.get());
    }
}

TEST_F(DragFixture, OffStageObjectsStayAndASecondDragReplacesTheFirst) {
    auto loose = runtime::make<engine::Quad>(5, 5);
    DragHelper::startDrag(loose.get(), std::nullopt, began(0, 0));
    moveTo(30, 30);
    EXPECT_EQ(loose->x(), 0);
    EXPECT_EQ(DragHelper::dragged(), nullptr);

    auto other = runtime::make<engine::Quad>(20, 20);
    stage->addChild(other);
    touches.enqueue(0, TouchPhase::Ended, 30, 30, 2);
    DragHelper::startDrag(box.get(), std::nullopt, began(55, 55));
    // Finger 0 is already down, so this Touch is only described and not pressed a second time.
    DragHelper::startDrag(other.get(), std::nullopt, engine::Touch{0, TouchPhase::Began, 55, 55});
    moveTo(65, 65);
    EXPECT_FLOAT_EQ(box->x(), 50) << "the first object no longer follows";
    EXPECT_FLOAT_EQ(other->x(), 10);
    DragHelper::stopDrag();
    moveTo(100, 100);
    EXPECT_FLOAT_EQ(other->x(), 10) << "stopped";
}

// Two fingers down: the object follows the finger that started its drag and never jumps to the other one.
TEST_F(DragFixture, OnlyTheStartingFingerMovesTheObject) {
    touches.setMultitouchEnabled(true);
    DragHelper::startDrag(box.get(), std::nullopt, began(55, 55));
    touches.enqueue(1, TouchPhase::Began, 300, 300, 1);
    touches.enqueue(1, TouchPhase::Moved, 400, 420, 2);
    EXPECT_FLOAT_EQ(box->x(), 50) << "the second finger moved it";
    EXPECT_FLOAT_EQ(box->y(), 50);
    touches.enqueue(0, TouchPhase::Moved, 65, 60, 3);
    // From 55, 55 the finger moved by 10 and 5; the other finger's 100 and 120 leave no trace.
    EXPECT_FLOAT_EQ(box->x(), 60);
    EXPECT_FLOAT_EQ(box->y(), 55);
    touches.enqueue(1, TouchPhase::Ended, 400, 420, 4);
    touches.enqueue(0, TouchPhase::Ended, 65, 60, 5);
}
