/*
 * Checks the column of category tabs on the item panel: how the tabs are laid out and centred,
 * when the camera controls appear, and what a tapped tab sets off. A tap selects the tab, the
 * panel announces its category and a sparkle plays beside it; the fixture's listener notes the
 * category and the tab's place at that moment for the tests to compare. The last test works on
 * TabBar alone, without a panel.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "dressup/avatar/AvatarFixture.h"
#include "dressup/items/ItemEvent.h"
#include "dressup/panel/ItemCategoryPanel.h"

namespace {

using dressup::ItemCategoryPanel;
using dressup::TabBar;
using dressup::ToggleButton;
using runtime::make;
using runtime::Ref;

class ItemCategoryPanelTest : public avatartest::AvatarFixture {
protected:
    void SetUp() override {
        AvatarFixture::SetUp();
        loadLevel();
        loadGuiPackage();
    }

    Ref<ItemCategoryPanel> makePanel() {
        auto panel = dressup::make<ItemCategoryPanel>(guiPart("spr_game", "itemPanel"));
        root->addChild(panel);
        // A plain pointer, because a Ref held by the panel's own listener would keep the panel
        // alive.
        ItemCategoryPanel* raw = panel.get();
        panel->addEventListener(dressup::ItemEvent::CATEGORY_CHANGE, [this, raw](runtime::Event& e) {
            announced.push_back(dressup::ItemEvent::dataOf(e));
            // Where the tab is at the change (its press moves it), which places the sparkle.
            if (raw->selectedIndex >= 0) {
                const auto& t = *raw->tabBar->buttons[std::size_t(raw->selectedIndex)];
                tabAtChange = {t.x(), t.y()};
            }
        });
        return panel;
    }

    // The records carry nothing but an icon name, which is enough for setup to build tabs from.
    static std::vector<dressup::CategoryRecord> categories(int n) {
        std::vector<dressup::CategoryRecord> game(static_cast<std::size_t>(n));
        for (auto& c : game) c.icon = "tab.png";
        return game;
    }

    ToggleButton& tab(ItemCategoryPanel& panel, int i) {
        // A wrong index or another kind of button throws here and fails the test, instead of
        // reading past the end.
        return dynamic_cast<ToggleButton&>(*panel.tabBar->buttons.at(static_cast<std::size_t>(i)));
    }

    void tapTab(ItemCategoryPanel& panel, int i) {
        const engine::Point p = centreOf(tab(panel, i));
        tap(p.x, p.y);
        frames(1);
    }

    std::vector<int> announced;
    engine::Point tabAtChange;
};

TEST_F(ItemCategoryPanelTest, TabsStandInCatalogueOrderCentredInTheColumnOnce) {
    Ref<ItemCategoryPanel> panel = makePanel();
    EXPECT_EQ(panel->selectedIndex, -1) << "no tab is selected at the start";
    EXPECT_EQ(panel->tabBar->selectedIndex, -1);
    EXPECT_EQ(panel->buttonPlaceHolder->numChildren(), 0) << "the skin's own children are dropped";
    // Measured before setup, so the tabs added later have no part in the height that they are
    // centred in.
    const float h = panel->getBounds(panel.get()).height;

    panel->setup(categories(8));
    ASSERT_EQ(panel->buttonPlaceHolder->numChildren(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(tab(*panel, i).y(), 75.0f * i);
        EXPECT_EQ(tab(*panel, i).parent(), panel->buttonPlaceHolder.get());
        EXPECT_NE(dynamic_cast<dressup::CatToggle&>(tab(*panel, i)).icon, nullptr);
        EXPECT_FALSE(tab(*panel, i).isSelected());
    }
    const float column = panel->buttonPlaceHolder->getBounds(panel.get()).height;
    // In a panel 700 high, a column of 600 would start at 50.
    EXPECT_FLOAT_EQ(panel->buttonPlaceHolder->y(), (h - column) / 2);

    panel->setup(categories(3));
    EXPECT_EQ(panel->buttonPlaceHolder->numChildren(), 8) << "a second setup adds no tabs";
    EXPECT_EQ(panel->tabBar->buttons.size(), 8u);
}

TEST_F(ItemCategoryPanelTest, FaceToggleOnlyWithACameraAndTheSnapButtonStartsOutside) {
    for (int cameras : {0, 1}) {
        SCOPED_TRACE(cameras);
        useCameras(cameras);
        Ref<ItemCategoryPanel> panel = makePanel();
        // The toggle exists in both rounds; without a camera it is just not a child of the panel.
        EXPECT_EQ(panel->faceToggle->parent() == panel.get(), cameras > 0);
        EXPECT_EQ(panel->snapButton->parent(), nullptr);
        EXPECT_FALSE(panel->snapButton->visible());
        panel->removeFromParent(true);
    }
}

TEST_F(ItemCategoryPanelTest, TouchedTabsAnnounceTheirCategoryWithASparkle) {
    auto& assets = dressup::WorldMapAssets::getInstance();
    ASSERT_GE(testsupport::framesUntil([&] { return assets.isLoaded(); }), 0);
    Ref<ItemCategoryPanel> panel = makePanel();
    panel->setup(categories(4));

    tapTab(*panel, 0);
    // The selection starts at -1, so tapping tab 0 counts as a change although it is the first
    // category.
    EXPECT_EQ(announced, (std::vector<int>{0})) << "tab 0 at the start shows category 0 again";
    EXPECT_TRUE(tab(*panel, 0).isSelected());
    EXPECT_FALSE(tab(*panel, 0).touchable());
    engine::MovieClip* sparkle = panel->sparkle();
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(panel->getChildAt(panel->numChildren() - 1), sparkle);
    EXPECT_TRUE(sparkle->visible());
    EXPECT_FALSE(sparkle->touchable());
    EXPECT_FLOAT_EQ(sparkle->scaleX(), 3);
    EXPECT_FLOAT_EQ(sparkle->x(), tabAtChange.x - 220);
    EXPECT_FLOAT_EQ(sparkle->y(), tabAtChange.y - 170);

    const int startFrame = sparkle->currentFrame();

    tapTab(*panel, 0);
    EXPECT_EQ(announced.size(), 1u) << "the selected tab takes no touches";

    // Lets the sparkle run past its first frame; otherwise the check for a restart further down
    // would hold even without one.
    frames(2);
    ASSERT_GT(sparkle->currentFrame(), startFrame);
    // The sparkle follows the tab where its press has just put it: shrunk about its centre, so moved down by
    // a tenth of its whole-unit resting height.
    const float restingHeight = std::trunc(tab(*panel, 2).height());
    tapTab(*panel, 2);
    EXPECT_EQ(announced, (std::vector<int>{0, 2}));
    EXPECT_EQ(sparkle->currentFrame(), startFrame) << "restarted from its first frame";
    EXPECT_FLOAT_EQ(sparkle->y(), tabAtChange.y - 170);
    // Tab 2 rests at 2 * 75 = 150. With a height of 70 and a press scale of 0.8 it would move down
    // by 70 * 0.2 / 2 = 7, to 157.
    EXPECT_FLOAT_EQ(tabAtChange.y, 150 + restingHeight * (1 - dressup::GUIControl::PRESS_SCALE) / 2)
        << "tab 2's place, moved by its press";
    EXPECT_FALSE(tab(*panel, 0).isSelected());
    EXPECT_TRUE(tab(*panel, 0).touchable());
    EXPECT_TRUE(tab(*panel, 2).isSelected());

    // Long enough for the sparkle to play out; it is then hidden, detached and rewound to frame 0.
    frames(30);
    EXPECT_FALSE(sparkle->visible());
    EXPECT_EQ(sparkle->parent(), nullptr);
    EXPECT_EQ(sparkle->currentFrame(), 0);
}

TEST_F(ItemCategoryPanelTest, TabBarSelectionIsClampedAndCanStayUnshown) {
    auto toggle = [] {
        return dressup::make<ToggleButton>(Ref<engine::DisplayObject>(make<engine::Sprite>()));
    };
    auto empty = make<TabBar>();
    EXPECT_EQ(empty->selectedIndex, -1);
    // With no buttons there is nothing to clamp to, so the request changes nothing.
    EXPECT_FALSE(empty->select(5));
    EXPECT_EQ(empty->selectedIndex, -1);

    std::vector<Ref<ToggleButton>> members{toggle(), toggle(), toggle()};
    auto bar = make<TabBar>();
    for (auto& m : members) bar->add(m);
    struct Case {
        int request, selected;
        bool changed;
    };
    // The cases build on each other: 7 is clamped to the last tab, 2; -4 moves from there to 0;
    // asking for 0 again is no change; 1 is taken as it is.
    for (const Case& c : {Case{7, 2, true}, Case{-4, 0, true}, Case{0, 0, false}, Case{1, 1, true}}) {
        EXPECT_EQ(bar->select(c.request), c.changed) << c.request;
        EXPECT_EQ(bar->selectedIndex, c.selected);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(members[std::size_t(i)]->isSelected(), i == c.selected);
    }

    std::vector<Ref<ToggleButton>> plain{toggle(), toggle()};
    // With both flags set the bar moves its index, but the toggle does not show as selected.
    auto unshown = make<TabBar>(std::vector<Ref<dressup::PushButton>>{plain[0], plain[1]}, true, true);
    EXPECT_TRUE(unshown->select(1));
    EXPECT_FALSE(plain[1]->isSelected());
    // Selected by hand, so that the next call has something to clear even though it reports no
    // change.
    plain[1]->setSelected(true);
    EXPECT_FALSE(unshown->select(1));
    EXPECT_FALSE(plain[1]->isSelected()) << "re-selecting clears the shown state";
}

}  // namespace
