/*
 * Builds small display trees and checks the geometry, hit testing, child handling, events and
 * redraw marks that come from them. Positions, scales and rotations add up along the parent chain,
 * and bounds or points can be asked for in the space of another object in the tree. Containers
 * hold counted references to their children, while stages learn of changes through the objects
 * attached to them.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "engine/DisplayObjectContainer.h"
#include "engine/Quad.h"
#include "engine/Stage.h"

namespace {

using engine::DisplayObject;
using engine::Quad;
using engine::Rectangle;
using engine::Sprite;
using runtime::make;
using runtime::Ref;

constexpr float PI = std::numbers::pi_v<float>;

// The tolerance absorbs the rounding that a float rotation by PI / 2 leaves in the corners.
void expectRect(const Rectangle& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3);
    EXPECT_NEAR(r.y, y, 1e-3);
    EXPECT_NEAR(r.width, w, 1e-3);
    EXPECT_NEAR(r.height, h, 1e-3);
}

TEST(DisplayList, BoundsUnderPivotScaleAndRotation) {
    auto stage = make<engine::Stage>(480, 800);
    auto parent = make<Sprite>();
    parent->setPosition(100, 50);
    parent->setScale(2);
    stage->addChild(parent);
    auto quad = make<Quad>(40, 20);
    quad->setPivot(20, 10);  // centre
    quad->setPosition(10, 10);
    parent->addChild(quad);

    // The pivot (20, 10) lies at (10, 10) in the parent, so the box begins at 10 - 20 = -10 and 10
    // - 10 = 0.
    expectRect(quad->getBounds(parent.get()), -10, 0, 40, 20);
    // A null target means global coordinates: the parent's scale and position give 100 + 2 * -10 =
    // 80 and 50 + 2 * 0 = 50, with the size doubled.
    expectRect(quad->getBounds(nullptr), 80, 50, 80, 40);
    expectRect(quad->getBounds(quad.get()), 0, 0, 40, 20);

    quad->setRotation(PI / 2);  // about the pivot: a 20 x 40 box around the same centre
    expectRect(quad->getBounds(parent.get()), 0, -10, 20, 40);
    expectRect(quad->getBounds(nullptr), 100, 30, 40, 80);
    // A container's bounds enclose its children's in the target space.
    auto other = make<Quad>(5, 5);
    other->setPosition(-20, -20);
    parent->addChild(other);
    // In the parent the two quads span -20..20 across and -20..30 down; scaled by 2 and moved by
    // (100, 50) that is 60..140 and 10..110.
    expectRect(parent->getBounds(stage.get()), 60, 10, 80, 100);
    // The bounds of a sibling, expressed in the rotated quad's space.
    expectRect(other->getBounds(quad.get()), -10, 35, 5, 5);
}

TEST(DisplayList, SettingWidthAndHeightSetsTheScale) {
    auto quad = make<Quad>(40, 20);
    quad->setWidth(100);
    quad->setHeight(10);
    // The new scale is the wanted size over the unscaled one: 100 / 40 = 2.5 and 10 / 20 = 0.5.
    EXPECT_FLOAT_EQ(quad->scaleX(), 2.5f);
    EXPECT_FLOAT_EQ(quad->scaleY(), 0.5f);
    quad->setScaleX(0);  // a zero scale is measured again at 1
    quad->setWidth(80);
    EXPECT_FLOAT_EQ(quad->scaleX(), 2.0f);
    // Under rotation the size is the bounds' size in the parent.
    auto rotated = make<Quad>(40, 20);
    rotated->setRotation(PI / 2);
    EXPECT_NEAR(rotated->width(), 20, 1e-3);
    EXPECT_NEAR(rotated->height(), 40, 1e-3);
}

TEST(DisplayList, HitTestFindsDeepestVisibleTouchableObject) {
    auto stage = make<engine::Stage>(480, 800);
    auto group = make<Sprite>();
    group->setPosition(100, 100);
    group->setRotation(PI / 4);
    stage->addChild(group);
    auto back = make<Quad>(100, 100);
    auto front = make<Quad>(50, 50);
    front->setPivot(25, 25);
    front->setPosition(50, 50);
    front->setScale(0.5f);  // covers 37.5..62.5 in the group's space
    group->addChild(back);
    group->addChild(front);

    // Takes points in the group's own space and turns them into stage points, so the expectations
    // need not allow for the 45 degree rotation.
    auto at = [&](float lx, float ly) { return stage->hitTest(group->localToGlobal({lx, ly})); };
    EXPECT_EQ(at(50, 50), front.get());
    EXPECT_EQ(at(30, 30), back.get());
    EXPECT_EQ(at(-5, 50), stage.get());            // outside every child: the stage itself
    EXPECT_EQ(stage->hitTest({-1, 10}), nullptr);  // outside the stage

    // An untouchable or invisible object does not block the touch: it falls through to whatever
    // lies behind.
    front->setTouchable(false);
    EXPECT_EQ(at(50, 50), back.get());
    front->setTouchable(true);
    front->setVisible(false);
    EXPECT_EQ(at(50, 50), back.get());
    front->setVisible(true);
    // Switching off the container takes its whole subtree out of the hit test, though both quads
    // are touchable themselves.
    group->setTouchable(false);
    EXPECT_EQ(at(50, 50), stage.get());
    group->setTouchable(true);

    // A touch group answers in place of its children, whichever of them was hit.
    group->setTouchGroup(true);
    EXPECT_EQ(at(50, 50), group.get());
    EXPECT_EQ(at(30, 30), group.get());

    // Local and global conversion are inverse of each other under the rotation.
    const engine::Point g = front->localToGlobal({10, 20});
    const engine::Point l = front->globalToLocal(g);
    EXPECT_NEAR(l.x, 10, 1e-3);
    EXPECT_NEAR(l.y, 20, 1e-3);
}

TEST(DisplayList, ClipRectLimitsHitsAndBounds) {
    auto sprite = make<Sprite>();
    sprite->addChild(make<Quad>(100, 100));
    sprite->setClipRect(Rectangle{0, 0, 50, 50});
    EXPECT_NE(sprite->hitTest({40, 40}), nullptr);
    EXPECT_EQ(sprite->hitTest({60, 40}), nullptr);
    // The content is 100 x 100, but the bounds shrink to the clip rectangle.
    expectRect(sprite->getBounds(sprite.get()), 0, 0, 50, 50);

    // Content clipped away entirely stays where it is inside a parent, away from the parent's origin.
    auto parent = make<Sprite>();
    auto empty = make<Sprite>();
    empty->setClipRect(Rectangle{-400, 0, 450, 50});
    empty->setPosition(300, 200);
    empty->addChild(make<Sprite>());
    parent->addChild(empty);
    auto quad = make<Quad>(10, 10);
    // The quad's lower right corner is (300, 200), where the empty sprite sits, so an empty box
    // there adds nothing to the union. One at the parent's origin would stretch the bounds to (0,
    // 0).
    quad->setPosition(290, 190);
    parent->addChild(quad);
    expectRect(parent->getBounds(parent.get()), 290, 190, 10, 10);
}

TEST(DisplayList, AddRemoveNotifiesAndKeepsRemovedChildrenAlive) {
    auto stage = make<engine::Stage>(480, 800);
    auto container = make<Sprite>();
    auto child = make<Quad>(10, 10);
    std::vector<std::string> log;
    for (const char* type : {"added", "addedToStage", "removed", "removedFromStage"})
        child->addEventListener(type, [&log, type](runtime::Event&) { log.push_back(type); });
    container->addChild(child);  // not on a stage yet
    EXPECT_EQ(log, (std::vector<std::string>{"added"}));
    // The child hears addedToStage when its ancestor joins the stage, but no second "added", since
    // its own parent did not change.
    stage->addChild(container);
    EXPECT_EQ(log, (std::vector<std::string>{"added", "addedToStage"}));
    EXPECT_EQ(child->stage(), stage.get());

    DisplayObject* raw = child.get();
    // With the local handle gone the container holds the last reference; removeChildAt must hand
    // over a handle or the child would be destroyed. The raw pointer serves for the identity check
    // alone.
    child.reset();
    Ref<DisplayObject> removed = container->removeChildAt(0);
    EXPECT_EQ(removed.get(), raw);
    EXPECT_EQ(removed->parent(), nullptr);
    EXPECT_EQ(removed->refCount(), 1);  // only our handle: the container gave up its reference
    EXPECT_EQ(log, (std::vector<std::string>{"added", "addedToStage", "removed", "removedFromStage"}));
    container->addChild(removed);  // can be added again
    EXPECT_EQ(removed->parent(), container.get());

    // A stage cannot be a child, a container cannot contain itself, and an index beyond the end is
    // refused instead of clamped.
    EXPECT_THROW(container->addChild(stage), std::invalid_argument);
    EXPECT_THROW(container->addChild(container), std::invalid_argument);
    EXPECT_THROW(container->addChildAt(make<Quad>(1, 1), 5), std::out_of_range);

    // Moving a child to another parent removes it from the first.
    auto second = make<Sprite>();
    second->addChild(removed);
    EXPECT_EQ(container->numChildren(), 0);
    EXPECT_EQ(second->getChildIndex(removed.get()), 0);
}

TEST(DisplayList, ChildOrderNamesAndBroadcast) {
    auto c = make<Sprite>();
    auto a = make<Quad>(1, 1), b = make<Quad>(1, 1), d = make<Quad>(1, 1);
    a->setName("a"), b->setName("b"), d->setName("d");
    c->addChild(a);
    c->addChild(b);
    c->addChildAt(d, 0);
    EXPECT_EQ(c->getChildAt(0), d.get());
    // Negative indices count from the end, so -1 is the last child.
    EXPECT_EQ(c->getChildAt(-1), b.get());
    EXPECT_EQ(c->getChildByName("a"), a.get());
    EXPECT_EQ(c->getChildByName("zz"), nullptr);
    // The order goes from d, a, b to a, b, d, and the swap below makes it b, a, d.
    c->setChildIndex(d.get(), 2);
    c->swapChildren(a.get(), b.get());
    EXPECT_EQ(c->getChildAt(0), b.get());
    EXPECT_EQ(c->getChildAt(1), a.get());
    EXPECT_EQ(c->getChildAt(2), d.get());

    int heard = 0;
    for (DisplayObject* o : std::vector<DisplayObject*>{a.get(), b.get(), d.get(), c.get()})
        o->addEventListener("ping", [&heard](runtime::Event&) { ++heard; });
    // The broadcast reaches the container itself as well as its three children, hence four calls.
    c->broadcastEventWith("ping");
    EXPECT_EQ(heard, 4);

    // Both ends of the range are included: children 0 and 1 go and d remains.
    c->removeChildren(0, 1);
    EXPECT_EQ(c->numChildren(), 1);
    EXPECT_EQ(c->getChildAt(0), d.get());
}

TEST(DisplayList, DisposeReleasesListenersOfTheWholeSubtree) {
    auto c = make<Sprite>();
    auto q = make<Quad>(1, 1);
    c->addChild(q);
    int heard = 0;
    q->addEventListener("x", [&heard](runtime::Event&) { ++heard; });
    // The container has no parent here; the argument still disposes it together with its children.
    c->removeFromParent(true);
    EXPECT_TRUE(c->isDisposed());
    EXPECT_TRUE(q->isDisposed());
    q->dispatchEventWith("x");
    EXPECT_EQ(heard, 0);
}

TEST(DisplayList, ChangesMarkTheStageForRedraw) {
    auto stage = make<engine::Stage>(100, 100);
    auto q = make<Quad>(10, 10);
    stage->addChild(q);
    // Adding the quad has already marked the stage, so the mark is cleared before each check.
    stage->clearRedraw();
    q->setX(q->x());  // no change
    EXPECT_FALSE(stage->requiresRedraw());
    q->setAlpha(0.5f);
    EXPECT_TRUE(stage->requiresRedraw());
    stage->clearRedraw();
    q->removeFromParent();
    EXPECT_TRUE(stage->requiresRedraw());
    stage->clearRedraw();
    q->setX(50);  // off the stage: nothing to redraw
    EXPECT_FALSE(stage->requiresRedraw());
}

}  // namespace
