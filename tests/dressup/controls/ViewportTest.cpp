#include <gtest/gtest.h>

#include "dressup/controls/ControlsFixture.h"
#include "dressup/viewports/DraggableViewport.h"
#include "dressup/viewports/ScrollPane.h"
#include "dressup/viewports/Scrollbar.h"
#include "engine/Quad.h"

namespace {

using dressup::DraggableViewport;
using dressup::SimpleViewport;
using runtime::make;
using runtime::Ref;

/// A viewport with a window of 100 x 200 and content of `contentHeight` (one quad).
Ref<DraggableViewport> viewportOver(float contentHeight) {
    auto v = make<DraggableViewport>();
    v->setViewport({0, 0, 100, 200});
    v->addChild(make<engine::Quad>(100, contentHeight));
    return v;
}

/// A scrollbar skin: a track of 10 x 100 and a thumb of 10 x 20.
Ref<engine::Sprite> scrollbarSkin() {
    auto skin = make<engine::Sprite>();
    auto track = make<engine::Quad>(10, 100);
    track->setName("track");
    auto thumb = make<engine::Quad>(10, 20);
    thumb->setName("thumb");
    skin->addChild(track);
    skin->addChild(thumb);
    return skin;
}

TEST(SimpleViewport, WindowIsWidenedLeftAndUpdateClampsIt) {
    auto v = viewportOver(300);
    EXPECT_EQ(v->x(), 400);
    EXPECT_EQ(v->window(), (engine::Rectangle{-400, 0, 500, 200}));
    EXPECT_EQ(v->getContentHeight(), 300);
    EXPECT_EQ(v->getViewportHeight(), 200);
    const std::vector<std::pair<int, float>> cases = {{150, 100}, {-5, 0}, {50, 50}, {100, 100}, {0, 0}};
    for (auto [asked, applied] : cases) {
        EXPECT_EQ(v->update(asked), applied) << asked;
        EXPECT_EQ(v->getContentY(), applied);
    }
    // The window stays where it is and the content scrolls under it: what lay at 80 is at the window's top.
    v->update(80);
    EXPECT_EQ(v->window(), (engine::Rectangle{-400, 0, 500, 200}));
    EXPECT_EQ(v->getChildAt(0)->y(), 0);
    EXPECT_EQ(v->content().localToGlobal({0, 80}).y, v->localToGlobal({0, 0}).y);

    auto fits = viewportOver(200);
    EXPECT_EQ(fits->update(40), 0);
    EXPECT_EQ(fits->update(-1), 0);
}

TEST(SimpleViewport, ChildOperationsGoToTheContent) {
    auto v = make<SimpleViewport>();
    auto a = make<engine::Quad>(1, 1), b = make<engine::Quad>(1, 1);
    a->setName("a");
    v->addChild(a);
    v->addChildAt(b, 0);
    EXPECT_EQ(v->numChildren(), 2);
    EXPECT_EQ(v->content().numChildren(), 2);
    EXPECT_EQ(v->getChildIndex(a.get()), 1);
    EXPECT_EQ(v->getChildByName("a"), a.get());
    v->setChildIndex(a.get(), 0);
    EXPECT_EQ(v->getChildAt(0), a.get());
    v->removeChildAt(0);
    v->removeChild(b.get());
    EXPECT_EQ(v->numChildren(), 0);
    EXPECT_EQ(v->engine::Sprite::numChildren(), 1);  // only the content sprite itself
}

TEST(Scrollbars, ThumbFollowsTheWindowAndHidesWhenTheContentFits) {
    auto v = viewportOver(400);  // window 200: the thumb has 80 of travel, the window 200
    auto bar = dressup::make<dressup::Scrollbar>(scrollbarSkin());
    auto inv = dressup::make<dressup::InvScrollbar>(scrollbarSkin());
    v->update(50);
    v->setScrollBar(bar);
    EXPECT_TRUE(bar->thumb->visible());
    EXPECT_FLOAT_EQ(bar->thumb->height(), 50);  // 200 / 400 of the track
    EXPECT_FLOAT_EQ(bar->thumb->y(), 20);       // 50 of 200 -> 20 of 80
    inv->accept(v.get());
    EXPECT_FLOAT_EQ(inv->thumb->y(), 60);

    // Back from the thumb: with the thumb resized to 50 the travel is 50.
    bar->thumb->setY(25);
    bar->updateViewport();
    EXPECT_EQ(v->getContentY(), 100);
    inv->thumb->setY(50);
    inv->updateViewport();
    EXPECT_EQ(v->getContentY(), 0);

    auto fits = viewportOver(150);
    auto hidden = dressup::make<dressup::Scrollbar>(scrollbarSkin());
    fits->setScrollBar(hidden);
    EXPECT_FALSE(hidden->thumb->visible());
}

TEST(Scrollbars, AddingAndRemovingUpdateTheScrollbarButASilentUpdateDoesNot) {
    auto v = viewportOver(150);
    auto bar = dressup::make<dressup::Scrollbar>(scrollbarSkin());
    v->setScrollBar(bar);
    EXPECT_FALSE(bar->thumb->visible());
    auto tall = make<engine::Quad>(100, 400);
    v->addChild(tall);
    EXPECT_TRUE(bar->thumb->visible());
    const float thumbY = bar->thumb->y();
    v->update(200, true);
    EXPECT_EQ(bar->thumb->y(), thumbY);
    v->update(200);
    EXPECT_GT(bar->thumb->y(), thumbY);
    v->removeChild(tall.get());
    EXPECT_FALSE(bar->thumb->visible());
}

class DraggableViewportTest : public controlstest::ControlsTest {};

TEST_F(DraggableViewportTest, DragMovesTheWindowByTheWholeDisplacementAtEveryMove) {
    auto v = viewportOver(300);
    v->setX(0);
    root->addChild(v);
    v->scrollEnabled = true;
    down(50, 100);
    EXPECT_EQ(v->dragStartY, 100);
    move(50, 70);  // 30 up: the window moves down 30
    EXPECT_EQ(v->getContentY(), 30);
    move(50, 69);  // 31 up from the start, added again to the current top
    EXPECT_EQ(v->getContentY(), 61);
    move(50, 68);
    EXPECT_EQ(v->getContentY(), 93);
    move(50, 67);  // runs into the bottom of the content
    EXPECT_EQ(v->getContentY(), 100);
    up(50, 67);
    EXPECT_EQ(v->dragStartY, 67);
    EXPECT_FALSE(v->isDragging());

    // dragDir INVERSE: the window moves with the finger.
    v->dragDir = SimpleViewport::INVERSE;
    down(50, 100);
    move(50, 60);
    EXPECT_EQ(v->getContentY(), 60);
    up(50, 60);
}

// A second finger on the screen neither scrolls the content nor ends the first finger's drag.
TEST_F(DraggableViewportTest, OnlyTheFingerThatBeganScrolls) {
    engine_->setMultitouchEnabled(true);
    auto v = viewportOver(300);
    v->setX(0);
    root->addChild(v);
    v->scrollEnabled = true;
    fingerDown(0, 50, 100);
    fingerDown(1, 300, 300);
    fingerMove(1, 300, 200);
    EXPECT_EQ(v->getContentY(), 0) << "the other finger scrolled";
    fingerUp(1, 300, 200);
    EXPECT_TRUE(v->isDragging()) << "the other finger ended the drag";
    fingerMove(0, 50, 80);
    EXPECT_EQ(v->getContentY(), 20);
    fingerUp(0, 50, 80);
    EXPECT_FALSE(v->isDragging());
}

TEST_F(DraggableViewportTest, NoDragWhenTheContentFitsOrScrollingIsOff) {
    auto fits = viewportOver(200);
    fits->setX(0);
    fits->scrollEnabled = true;
    root->addChild(fits);
    down(50, 100);
    EXPECT_FALSE(fits->isDragging());
    move(50, 20);
    EXPECT_EQ(fits->getContentY(), 0);
    up(50, 20);

    auto off = viewportOver(300);
    off->setX(0);
    root->addChild(off);
    down(50, 100);
    move(50, 20);
    EXPECT_EQ(off->getContentY(), 0);
    up(50, 20);

    // Switched off during a drag: the next move ends the drag where the finger is.
    off->scrollEnabled = true;
    down(50, 100);
    move(50, 90);
    EXPECT_EQ(off->getContentY(), 10);
    off->scrollEnabled = false;
    move(50, 50);
    EXPECT_EQ(off->getContentY(), 10);
    EXPECT_FALSE(off->isDragging());
    EXPECT_EQ(off->dragStartY, 50);
    up(50, 50);
}

TEST_F(DraggableViewportTest, ScrollPaneReplacesItsPlaceholderAndHidesItsScrollbar) {
    auto skin = make<engine::Sprite>();
    auto placeholder = make<engine::Quad>(64, 338);
    placeholder->setName("content");
    auto bar = scrollbarSkin();
    bar->setName("scrollBar");
    bar->setX(62);
    skin->addChild(placeholder);
    skin->addChild(bar);
    skin->setPosition(3, 8);
    auto pane = dressup::make<dressup::ScrollPane>(skin);
    ASSERT_TRUE(pane->container);
    EXPECT_EQ(pane->container->x(), 0);
    EXPECT_EQ(pane->container->parent(), pane.get());
    EXPECT_EQ(pane->container->window(), (engine::Rectangle{-400, 0, 464, 338}));
    EXPECT_EQ(pane->container->scrollBar(), pane->scrollBar.get());
    EXPECT_FALSE(pane->scrollBar->visible());
    EXPECT_FALSE(pane->scrollEnabled());
    pane->setScrollEnabled(true);
    EXPECT_TRUE(pane->container->scrollEnabled);
    EXPECT_EQ(pane->x(), 3);
}

}  // namespace
