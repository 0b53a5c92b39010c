#include <gtest/gtest.h>

#include "dressup/catalogue/Catalogue.h"
#include "dressup/controls/ControlsFixture.h"
#include "dressup/inventory/DragAgent.h"
#include "dressup/items/ItemEvent.h"
#include "dressup/items/ItemList.h"
#include "engine/Quad.h"

namespace {

using dressup::ItemList;
using runtime::make;
using runtime::Ref;

class ItemListTest : public controlstest::ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        loadFixtureLevel();
        const std::string text = controlstest::fixtureCatalogue();
        catalogue = dressup::Catalogue::read(runtime::Bytes(text.begin(), text.end()));
        auto skin = make<engine::Sprite>();
        skin->addChild(make<engine::Quad>(480, 110));  // the skin's own children are dropped
        skin->setY(690);
        list = dressup::make<ItemList>(skin);
        root->addChild(list);
        list->addEventListener(dressup::ItemEvent::ITEM_CHANGE, [this](runtime::Event& e) {
            dressed.push_back(dressup::ItemEvent::dataOf(e));
        });
        list->addEventListener(dressup::ItemEvent::ITEM_TAP, [this](runtime::Event& e) {
            tapped.push_back(dressup::ItemEvent::dataOf(e));
        });
    }

    /// Fills the list with a category, as the game screen does on a category change.
    void show(int category) {
        list->clear();
        const auto& cat = catalogue.game[static_cast<std::size_t>(category)];
        list->updateThreshold(cat.threshold);
        for (std::size_t i = 0; i < cat.data.size(); ++i)
            list->setItem(&cat.data[i], static_cast<int>(i), cat.data[i].mx, cat.data[i].my);
    }
    engine::DisplayObject* icon(int index) { return list->getChildByName(std::to_string(index)); }

    /// Drags an icon by dy through real touches and lets it go. The first move only starts the drag (the
    /// icon follows the finger from there), so it is a small one.
    void dragIcon(int index, float dy) {
        const engine::Point c = centreOf(*icon(index));
        down(c.x, c.y);
        move(c.x, c.y - 1);
        moveBy(0, dy);
        up(lastX, lastY);
    }

    dressup::Catalogue catalogue;
    Ref<ItemList> list;
    std::vector<int> dressed;
    std::vector<int> tapped;
};

TEST_F(ItemListTest, StartsEmptyAndFitsLargeIconsInto76) {
    EXPECT_EQ(list->numChildren(), 0);
    show(0);
    ASSERT_EQ(list->numChildren(), 3);
    struct Expected {
        float w, h;
    };
    const Expected sizes[] = {{76, 38}, {76 * 40 / 120.0f, 76}, {80, 80}};  // 100x50, 40x120, 80x80
    for (int i = 0; i < 3; ++i) {
        auto* sprite = dynamic_cast<engine::Sprite*>(icon(i));
        ASSERT_NE(sprite, nullptr);
        EXPECT_NEAR(sprite->width(), sizes[i].w, 1e-3) << i;
        EXPECT_NEAR(sprite->height(), sizes[i].h, 1e-3) << i;
        EXPECT_EQ(sprite->getChildAt(0)->x(), 0);
    }
    EXPECT_EQ(icon(1)->x(), 90);
    EXPECT_EQ(icon(1)->y(), 10);
    EXPECT_EQ(list->setItem(nullptr, 7, 0, 0), nullptr);
    EXPECT_EQ(list->numChildren(), 3);
}

TEST_F(ItemListTest, DropLineOf150DressesAt151AndGlidesBackAt150) {
    show(0);            // threshold 150; icon 1 rests at y 10
    dragIcon(1, -161);  // top edge at -151
    EXPECT_EQ(dressed, (std::vector<int>{1}));
    EXPECT_EQ(icon(1)->y(), 10) << "back home at once";
    EXPECT_EQ(dressup::DragAgent::dragging(), nullptr);

    dragIcon(1, -160);  // top edge at -150: not above the line
    EXPECT_EQ(dressed.size(), 1u);
    EXPECT_EQ(icon(1)->y(), -150);
    frames(6);  // 0.1 s of the 0.2 s glide
    EXPECT_GT(icon(1)->y(), -150);
    EXPECT_LT(icon(1)->y(), 10);
    frames(7);
    EXPECT_EQ(icon(1)->y(), 10);
    EXPECT_EQ(icon(1)->x(), 90);
}

TEST_F(ItemListTest, IconCaughtWhileGlidingKeepsItsHome) {
    show(0);
    dragIcon(2, -100);
    frames(3);
    dragIcon(2, 40);  // grabbed mid-glide and dropped low again
    frames(20);
    EXPECT_EQ(icon(2)->y(), 10);
    EXPECT_EQ(icon(2)->x(), 170);
    EXPECT_TRUE(dressed.empty());
}

// A touch that stays within the tap slop (10 units from where it began, over its whole way) is a tap: it
// announces "itemTap" and leaves the icon at home; one that went further is a drag, whatever its end.
TEST_F(ItemListTest, ATouchWithinTheSlopIsATapAndOneBeyondItADrag) {
    show(0);
    list->updateThreshold(0);
    struct Case {
        const char* what;
        std::vector<engine::Point> way;  // moves relative to the press, in order
        bool tap;
    };
    const Case cases[] = {
        {"no movement", {}, true},
        {"a wobble of 6", {{4, -3}, {6, 0}, {0, 0}}, true},
        {"exactly 10", {{0, -10}}, true},
        {"11 up", {{0, -11}}, false},
        {"out 30 and back", {{0, -30}, {0, 0}}, false},
    };
    for (const Case& c : cases) {
        tapped.clear();
        const engine::Point p = centreOf(*icon(1));
        down(p.x, p.y);
        frames(1);
        for (const engine::Point& d : c.way) {
            move(p.x + d.x, p.y + d.y);
            frames(1);
        }
        up(lastX, lastY);
        frames(20);
        EXPECT_EQ(tapped, c.tap ? std::vector<int>{1} : std::vector<int>{}) << c.what;
        EXPECT_TRUE(dressed.empty()) << c.what;
        EXPECT_EQ(icon(1)->y(), 10) << c.what;
    }
}

TEST_F(ItemListTest, TouchWithoutMovementOrEmptyCategorySendsNothing) {
    show(0);
    list->updateThreshold(0);
    const engine::Point c = centreOf(*icon(0));
    tap(c.x, c.y);
    frames(20);
    EXPECT_TRUE(dressed.empty());
    EXPECT_EQ(icon(0)->y(), 10);

    show(1);  // a category with an empty "data"
    EXPECT_EQ(list->numChildren(), 0);
    tap(100, 720);
    EXPECT_TRUE(dressed.empty());
}

TEST_F(ItemListTest, OneDragAtATimeThroughTheGate) {
    show(0);
    const engine::Point c = centreOf(*icon(0));
    down(c.x, c.y);
    moveBy(0, -20, 2);
    ASSERT_EQ(dressup::DragAgent::dragging(), icon(0));
    engine::Touch touch;
    touch.globalX = 10, touch.globalY = 10;
    EXPECT_FALSE(dressup::DragAgent::drag(icon(1), touch, std::nullopt));
    moveBy(0, -20, 2);
    EXPECT_EQ(icon(1)->y(), 10) << "the refused drag moves nothing";
    up(lastX, lastY);
    EXPECT_EQ(dressup::DragAgent::dragging(), nullptr);
}

}  // namespace
