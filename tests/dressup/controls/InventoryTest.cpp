#include <gtest/gtest.h>

#include <algorithm>

#include "dressup/catalogue/Catalogue.h"
#include "dressup/controls/ControlsFixture.h"
#include "dressup/inventory/DragAgent.h"
#include "dressup/inventory/Inventory.h"
#include "dressup/items/ItemEvent.h"
#include "engine/Quad.h"

namespace {

using dressup::Inventory;
using dressup::ItemEvent;
using runtime::make;
using runtime::Ref;

/// Stands in for the heroine: her layers follow the rows after every layout, and she takes items off
/// unless their slot is fixed, as the game screen wires the two.
struct FakeAvatar : dressup::LayeredModel {
    std::vector<std::string> layers;
    // Whole item names, compared with the row's name rather than with its slot key: "cat02_01"
    // here would not hold a row named "cat02_02".
    std::vector<std::string> fixed;
    int numLayers() const override { return static_cast<int>(layers.size()); }
    std::string layerName(int i) const override {
        // The signed range check comes before the cast, so -1 gives an empty name instead of
        // turning into a huge index.
        return i >= 0 && i < numLayers() ? layers[static_cast<std::size_t>(i)] : std::string();
    }
};

class InventoryTest : public controlstest::ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        loadFixtureLevel();
        loadGuiPackage();
        // GTEST_SKIP inside the helper returns from the helper alone. Without this check the
        // set-up would go on to build the inventory from a package that was not loaded.
        if (IsSkipped()) return;
        auto skin = guiPart("gui_lumo/spr_game", "inventory");
        ASSERT_TRUE(skin);
        inventory = dressup::make<Inventory>(skin);
        inventory->setPosition(300, 100);
        root->addChild(inventory);
        inventory->addEventListener(ItemEvent::ORDER_CHANGE, [this](runtime::Event&) {
            ++orderChanges;
            avatar.layers.clear();
            for (int i = 0; i < inventory->numRows(); ++i) avatar.layers.push_back(inventory->rowName(i));
        });
        inventory->addEventListener(ItemEvent::REMOVE_ITEM, [this](runtime::Event& e) {
            const int index = ItemEvent::dataOf(e);
            // Recorded before the decision, so a refused request is listed as well. The index is
            // the row's position at the time of the event.
            removals.push_back(index);
            const std::string name = inventory->rowName(index);
            if (std::find(avatar.fixed.begin(), avatar.fixed.end(), name) == avatar.fixed.end())
                inventory->removeItem(index);
        });
    }

    // The name must yield a slot key, since the result is dereferenced unchecked; "cat01_02"
    // belongs to slot "cat01". Two names with the same key compete for one row.
    void wear(const std::string& name) {
        dressup::ItemRecord item;
        item.name = name;
        inventory->updatePart(*dressup::slotKey(name), item);
    }
    // Looks the row up by its current position, so the same index can mean another row after a
    // removal, replacement or reorder. Hold a Ref to follow one row through such a change.
    engine::Sprite* row(int index) {
        return dynamic_cast<engine::Sprite*>(inventory->elements->getChildAt(index));
    }
    // Listed from the bottom layer up, so the values fall. With n rows 65 apart, row i rests at (n
    // - 1 - i) * 65: for three rows 130, 65, 0.
    std::vector<float> rowYs() {
        std::vector<float> ys;
        for (int i = 0; i < inventory->numRows(); ++i) ys.push_back(row(i)->y());
        return ys;
    }
    // Leaves the pointer down for the moves that follow. The centre is measured afresh, so it fits
    // the layout of the moment.
    void press(int index) {
        const engine::Point c = centreOf(*row(index));
        down(c.x, c.y);
    }

    Ref<Inventory> inventory;
    FakeAvatar avatar;
    int orderChanges = 0;
    std::vector<int> removals;
};

TEST_F(InventoryTest, RowsStackTopLayerFirstAndASlotKeepsOneRow) {
    EXPECT_EQ(inventory->elements.get(), inventory->scrollPane->container.get());
    EXPECT_TRUE(inventory->showButton);
    auto* giftBox = inventory->getChildByName("giftbox");
    ASSERT_NE(giftBox, nullptr);
    EXPECT_EQ(giftBox->x(), -70);
    EXPECT_EQ(giftBox->y(), 28);
    EXPECT_FLOAT_EQ(giftBox->scaleX(), 0.6f);

    for (const char* name : {"cat01_01", "cat02_01", "cat03_01"}) wear(name);
    EXPECT_EQ(rowYs(), (std::vector<float>{130, 65, 0}));
    EXPECT_EQ(inventory->rowName(2), "cat03_01");
    EXPECT_EQ(orderChanges, 3);
    EXPECT_EQ(avatar.layers, (std::vector<std::string>{"cat01_01", "cat02_01", "cat03_01"}));

    wear("cat02_01");  // the slot already shows it: nothing at all
    EXPECT_EQ(orderChanges, 3);
    EXPECT_EQ(inventory->numRows(), 3);

    wear("cat01_02");  // an occupied slot: its row is replaced by a new row at the top
    EXPECT_EQ(inventory->numRows(), 3);
    EXPECT_EQ(avatar.layers, (std::vector<std::string>{"cat02_01", "cat03_01", "cat01_02"}));
    EXPECT_EQ(inventory->partDic.at("cat01")->name(), "cat01_02");
    EXPECT_EQ(rowYs(), (std::vector<float>{130, 65, 0}));

    // The thumbnail of 200 x 100 fitted into the package's frame (63 x 60 whole units) less 10.
    wear("cat01_01");
    ASSERT_EQ(inventory->rowName(2), "cat01_01");
    engine::DisplayObject* thumb = row(2)->getChildAt(1);
    // The room is 53 x 50 and the smaller ratio wins: min(53 / 200, 50 / 100) = 0.265, which gives
    // 53 x 26.5.
    EXPECT_FLOAT_EQ(thumb->width(), 53);
    EXPECT_FLOAT_EQ(thumb->height(), 26.5f);

    // The two replacements have left the order cat02_01, cat03_01, cat01_01, so index 1 is the row
    // of slot cat03.
    inventory->removeItem(1);  // the rest close up at once
    EXPECT_EQ(rowYs(), (std::vector<float>{65, 0}));
    EXPECT_EQ(inventory->partDic.count("cat03"), 0u);
}

// A row shows the item's card picture where the level has one (a held thing without the hand that holds
// it), its worn picture otherwise.
TEST_F(InventoryTest, ARowShowsTheCardPictureWhereTheLevelHasOne) {
    wear("cat04_01");
    wear("cat03_01");
    auto pictureOf = [&](int index) {
        auto* image = dynamic_cast<engine::Image*>(row(index)->getChildAt(1));
        return image ? image->texture() : nullptr;
    };
    ASSERT_EQ(inventory->rowName(0), "cat04_01");
    EXPECT_EQ(pictureOf(0), dressup::levelTexture("card_cat04_01").get());
    EXPECT_EQ(pictureOf(1), dressup::levelTexture("cat03_01").get());
    // Without this, a missing card texture and a row without a picture would both be null and pass
    // as equal.
    EXPECT_NE(pictureOf(0), nullptr);
}

TEST(InventoryThumbnail, PictureIsFittedIntoTheFrameLessTenAndCentred) {
    struct Case {
        float w, h, fitW, fitH;
    };
    // A 70 x 60 frame leaves 60 x 50. The second picture is bound by its height, 50 / 100 = 0.5,
    // giving 15 x 50. The third already fits and keeps its size, so pictures are shrunk but not
    // enlarged.
    const Case cases[] = {{200, 100, 60, 30}, {30, 100, 15, 50}, {40, 30, 40, 30}};
    for (const auto& c : cases) {
        auto row = make<engine::Sprite>();
        row->addChild(make<engine::Quad>(70, 60));
        auto picture = make<engine::Quad>(c.w, c.h);
        row->addChild(picture);
        Inventory::fitThumbnail(*row);
        EXPECT_FLOAT_EQ(picture->width(), c.fitW) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(picture->height(), c.fitH);
        // Centring uses the full frame, not the reduced room: a fitted width of 60 starts at (70 -
        // 60) / 2 = 5.
        EXPECT_FLOAT_EQ(picture->x(), (70 - c.fitW) / 2);
        EXPECT_FLOAT_EQ(picture->y(), (60 - c.fitH) / 2);
    }
}

TEST_F(InventoryTest, SidewaysDragStartsPast10AndTakesOffPastTheLine) {
    for (const char* name : {"cat01_01", "cat02_01", "cat03_01"}) wear(name);
    avatar.fixed = {"cat02_01"};

    // 9 to the left is no drag; 11 (more than vertically) starts the take-off drag without a jump.
    press(2);
    moveBy(-9, 1, 1);
    EXPECT_EQ(dressup::DragAgent::dragging(), nullptr);
    EXPECT_EQ(row(2)->x(), 0);
    moveBy(-2, 0, 1);
    EXPECT_EQ(dressup::DragAgent::dragging(), row(2));
    EXPECT_FALSE(inventory->scrollPane->scrollEnabled());
    // The row's offset counts from where the drag began, so the 11 units spent on starting it are
    // not included: x is -75, not -86.
    moveBy(-75, 0);  // at -75: not beyond the line
    EXPECT_EQ(row(2)->x(), -75);
    EXPECT_FLOAT_EQ(row(2)->alpha(), 1);
    up(lastX, lastY);
    EXPECT_TRUE(removals.empty());
    EXPECT_EQ(row(2)->x(), 0);
    EXPECT_TRUE(inventory->scrollPane->scrollEnabled());
    EXPECT_EQ(dressup::DragAgent::dragging(), nullptr);

    press(2);
    moveBy(-11, 0, 1);
    moveBy(-76, 0);
    EXPECT_EQ(row(2)->x(), -76);
    EXPECT_FLOAT_EQ(row(2)->alpha(), 0.6f);
    moveBy(-500, 0);  // never further than 200
    EXPECT_EQ(row(2)->x(), -200);
    up(lastX, lastY);
    // The request goes out on release, not when the line is crossed. The listener removes the row
    // within the event, so the layout below is already closed up without another frame.
    EXPECT_EQ(removals, (std::vector<int>{2}));
    EXPECT_EQ(inventory->numRows(), 2);
    EXPECT_EQ(rowYs(), (std::vector<float>{65, 0}));
    EXPECT_EQ(avatar.layers, (std::vector<std::string>{"cat01_01", "cat02_01"}));

    // A refused take-off (fixed slot) slides back with full alpha.
    press(1);
    moveBy(-11, 0, 1);
    moveBy(-100, 0);
    up(lastX, lastY);
    EXPECT_EQ(removals, (std::vector<int>{2, 1}));
    EXPECT_EQ(inventory->rowName(1), "cat02_01");
    EXPECT_EQ(row(1)->x(), 0);
    EXPECT_FLOAT_EQ(row(1)->alpha(), 1);

    // A move to the right never starts the take-off drag.
    press(1);
    moveBy(30, 0);
    EXPECT_EQ(dressup::DragAgent::dragging(), nullptr);
    up(lastX, lastY);
}

TEST_F(InventoryTest, DraggingTheTopRowDown120InFourRowsMovesItToPosition1AtOnce) {
    for (const char* name : {"cat01_01", "cat02_01", "cat03_01", "cat04_01"}) wear(name);
    press(3);
    moveBy(0, 15, 1);  // 15 is not yet a drag
    EXPECT_EQ(dressup::DragAgent::dragging(), nullptr);
    moveBy(0, 1, 1);  // 16 starts the layer drag
    ASSERT_EQ(dressup::DragAgent::dragging(), row(3));
    EXPECT_EQ(inventory->elements->dragDir, dressup::SimpleViewport::INVERSE);
    // Keeps hold of the row itself, because the move changes its index and row(3) then returns a
    // different one.
    Ref<engine::DisplayObject> dragged(row(3));
    moveBy(0, 120, 4);  // y 30, 60, 90, 120: 120 / 80 = 1.5 rounds to 2
    // Two places down from the top index 3 is index 1. The three other rows keep their order
    // around it.
    EXPECT_EQ(inventory->elements->getChildIndex(dragged.get()), 1);
    EXPECT_EQ(inventory->blankIndex, 1);
    EXPECT_EQ(avatar.layers, (std::vector<std::string>{"cat01_01", "cat04_01", "cat02_01", "cat03_01"}))
        << "the avatar follows while the finger is down";
    // The other rows leave the dragged row's slot free: 0, 65, (130), 195.
    EXPECT_EQ(row(3)->y(), 0);
    EXPECT_EQ(row(2)->y(), 65);
    EXPECT_EQ(row(0)->y(), 195);
    up(lastX, lastY);
    // Release snaps the row from the finger's 120 to the resting place of index 1 among four rows:
    // (4 - 1 - 1) * 65 = 130.
    EXPECT_EQ(dragged->y(), 130);
    EXPECT_EQ(inventory->blankIndex, -1);
    EXPECT_EQ(inventory->elements->dragDir, dressup::SimpleViewport::NORMAL);
}

TEST_F(InventoryTest, RowsFollowTheAvatarsLayerOrder) {
    for (const char* name : {"cat01_01", "cat02_01", "cat03_01"}) wear(name);
    // A model apart from the member avatar, whose layers the listener clears and refills on the
    // order change. The wanted order thus stays intact for the comparison below.
    FakeAvatar other;
    other.layers = {"cat03_01", "cat01_01", "cat02_01"};
    const int before = orderChanges;
    inventory->updateOrder(other);
    // One event for the whole reorder, although all three rows change places.
    EXPECT_EQ(orderChanges, before + 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(inventory->rowName(i), other.layers[static_cast<std::size_t>(i)]);
    EXPECT_EQ(rowYs(), (std::vector<float>{130, 65, 0}));
}

}  // namespace
