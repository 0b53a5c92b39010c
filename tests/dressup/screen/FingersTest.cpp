// Several fingers on the game screen: every drag (an icon, a worn-items row, the cat) belongs to the finger
// that started it. Another finger moving or lifting elsewhere never moves, ends or drops it, and a list
// cleared under a dragged icon ends that drag.
#include <gtest/gtest.h>

#include "dressup/screen/GameScreenFixture.h"

namespace {

using dressup::DragAgent;
using dressup::GameScreen;
using screentest::GameScreenTest;

class FingersTest : public GameScreenTest {
protected:
    void hostWithFingers() {
        host();
        if (IsSkipped() || HasFatalFailure()) return;
        engine_->setMultitouchEnabled(true);
    }
    /// Finger 0 presses at p and moves by (dx, dy) over six frames, staying down.
    void pressAndMove(engine::Point p, float dx, float dy) {
        fingerDown(0, p.x, p.y);
        step();
        for (int i = 1; i <= 6; ++i) {
            fingerMove(0, p.x + dx * i / 6, p.y + dy * i / 6);
            step();
        }
    }
    void fingerTap(int id, engine::Point p) {
        fingerDown(id, p.x, p.y);
        step();
        fingerUp(id, p.x, p.y);
        step();
    }
    engine::Point tabCentre(int category) {
        return centreOf(*screen->itemPanel->buttonPlaceHolder->getChildAt(category));
    }
    /// A spot of the screen where a finger touches nothing that reacts (the frame's top edge).
    engine::Point idleSpot() const { return {150, 6}; }
};

// Finger 0 lifts hair icon 2 above the line, finger 1 taps the third tab (the list is refilled with tops),
// finger 0 lets go: nothing is dressed, and the drag ended with the list it belonged to.
TEST_F(FingersTest, ATabTappedByAnotherFingerEndsTheIconDragAndDressesNothing) {
    hostWithFingers();
    if (IsSkipped() || HasFatalFailure()) return;
    const std::vector<std::string> before = layers();
    const engine::Point hair = centreOf(icon(2));
    pressAndMove(hair, 0, -250);
    ASSERT_EQ(DragAgent::dragging(), &icon(2));
    fingerTap(1, tabCentre(2));
    EXPECT_EQ(screen->currentCategory(), 2);
    EXPECT_EQ(DragAgent::dragging(), nullptr) << "the cleared list's drag still runs";
    fingerUp(0, hair.x, hair.y - 250);
    settle();
    EXPECT_EQ(layers(), before);
    EXPECT_EQ(rows(), before);
}

// While finger 0 drags an icon, finger 1 moves and lifts elsewhere: the icon neither jumps to it nor drops;
// finger 0's release above the line dresses the item.
TEST_F(FingersTest, AnotherFingerNeitherMovesNorDropsADraggedIcon) {
    hostWithFingers();
    if (IsSkipped() || HasFatalFailure()) return;
    const engine::Point hair = centreOf(icon(2));
    pressAndMove(hair, 0, -120);
    engine::DisplayObject& dragged = icon(2);
    const float x = dragged.x(), y = dragged.y();
    fingerDown(1, idleSpot().x, idleSpot().y);
    step();
    fingerMove(1, idleSpot().x + 80, idleSpot().y + 90);
    step();
    EXPECT_FLOAT_EQ(dragged.x(), x) << "the icon jumped to the other finger";
    EXPECT_FLOAT_EQ(dragged.y(), y);
    fingerUp(1, idleSpot().x + 80, idleSpot().y + 90);
    step();
    EXPECT_EQ(DragAgent::dragging(), &dragged) << "the other finger's lift ended the drag";
    fingerMove(0, hair.x, hair.y - 250);
    step();
    fingerUp(0, hair.x, hair.y - 250);
    settle();
    EXPECT_EQ(layers().back(), GameScreen::gameConfig[0].data[2].name);
}

// The cat and a worn-items row follow only their own finger; a row taken off by finger 0 is not let go by
// finger 1 lifting on the way.
TEST_F(FingersTest, TheCatAndARowFollowOnlyTheirOwnFinger) {
    hostWithFingers();
    if (IsSkipped() || HasFatalFailure()) return;
    dressup::CatButton& cat = *screen->cat;
    pressAndMove(centreOf(cat), 30, -30);
    ASSERT_TRUE(cat.isDragging());
    const float catX = cat.x(), catY = cat.y();
    fingerDown(1, idleSpot().x, idleSpot().y);
    step();
    fingerMove(1, idleSpot().x + 100, idleSpot().y + 100);
    step();
    EXPECT_FLOAT_EQ(cat.x(), catX) << "the cat jumped to the other finger";
    EXPECT_FLOAT_EQ(cat.y(), catY);
    fingerUp(1, idleSpot().x + 100, idleSpot().y + 100);
    step();
    EXPECT_TRUE(cat.isDragging());
    fingerUp(0, lastFingerX, lastFingerY);
    settle();
    EXPECT_FALSE(cat.isDragging());
    EXPECT_EQ(goBacks, 0);

    dressByDrag(2, 0);
    ASSERT_EQ(rows().back(), GameScreen::gameConfig[2].data[0].name);
    const engine::Point top = centreOf(row(screen->inventory->numRows() - 1));
    pressAndMove(top, -150 * screen->inventory->scaleX(), 0);
    fingerTap(1, idleSpot());
    EXPECT_LT(row(screen->inventory->numRows() - 1).x(), dressup::Inventory::TAKE_OFF_LINE)
        << "the other finger let the row go";
    fingerUp(0, lastFingerX, lastFingerY);
    settle();
    EXPECT_NE(rows().back(), GameScreen::gameConfig[2].data[0].name);
    EXPECT_EQ(layers(), rows());
}

}  // namespace
