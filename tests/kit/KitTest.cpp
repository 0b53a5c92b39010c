#include <gtest/gtest.h>

#include <vector>

#include "engine/Juggler.h"
#include "engine/Quad.h"
#include "engine/Stage.h"
#include "engine/TouchEvent.h"
#include "kit/Button.h"
#include "kit/Layout.h"
#include "kit/ScrollContainer.h"
#include "kit/ToggleButton.h"

namespace {

using engine::TouchPhase;
using runtime::make;
using runtime::Ref;

class KitTest : public ::testing::Test {
protected:
    void TearDown() override { engine::juggler().purge(); }

    // A finger's path: down at the first point, a move per point after it (one frame apart), up at the last
    // after holding still for holdMs.
    void drag(std::vector<engine::Point> path, double holdMs = 0, int id = 0) {
        touches.enqueue(id, TouchPhase::Began, path.front().x, path.front().y, now);
        for (std::size_t i = 1; i < path.size(); ++i) {
            now += 1000.0 / 60;
            touches.enqueue(id, TouchPhase::Moved, path[i].x, path[i].y, now);
        }
        now += holdMs;
        touches.enqueue(id, TouchPhase::Ended, path.back().x, path.back().y, now);
    }
    void tap(float x, float y) { drag({{x, y}}); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            now += 1000.0 / 60;
            engine::juggler().advanceTime(1.0 / 60);
        }
    }
    static Ref<engine::Quad> square(float size, std::uint32_t color = 0x0000FF) {
        return make<engine::Quad>(size, size, color);
    }

    Ref<engine::Stage> stage = make<engine::Stage>(400, 600);
    engine::TouchProcessor touches{*stage};
    double now = 0;
};

TEST_F(KitTest, ButtonTriggersOnCompletedTapOnly) {
    auto up = square(100), down = square(100, 0xFF0000);
    auto button = make<kit::Button>(up);
    button->setSkin(kit::Button::State::Down, down);
    button->setPosition(50, 50);
    stage->addChild(button);
    int triggered = 0;
    stage->addEventListener(kit::Button::TRIGGERED, [&](runtime::Event&) { ++triggered; });  // it bubbles

    touches.enqueue(0, TouchPhase::Began, 100, 100, 0);
    EXPECT_EQ(button->currentSkin(), down.get());
    touches.enqueue(0, TouchPhase::Moved, 120, 110, 10);  // still on it
    touches.enqueue(0, TouchPhase::Ended, 120, 110, 20);
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(button->currentSkin(), up.get());

    // Dragged off and let go outside: no trigger; the up skin shows as soon as the finger leaves.
    touches.enqueue(0, TouchPhase::Began, 100, 100, 30);
    touches.enqueue(0, TouchPhase::Moved, 300, 300, 40);
    EXPECT_EQ(button->currentSkin(), up.get());
    touches.enqueue(0, TouchPhase::Ended, 300, 300, 50);
    EXPECT_EQ(triggered, 1);

    // Off and back on before letting go still counts; a touch that began elsewhere never does.
    drag({{100, 100}, {300, 300}, {110, 110}});
    drag({{300, 300}, {100, 100}});
    EXPECT_EQ(triggered, 2);

    // Disabled: no touches, the disabled skin (or the default) shows.
    button->setEnabled(false);
    tap(100, 100);
    EXPECT_EQ(triggered, 2);
}

TEST_F(KitTest, ToggleGroupSelectionWithNoneAllowed) {
    auto group = make<kit::ToggleGroup>();
    std::vector<int> changes;
    group->addEventListener(kit::ToggleGroup::CHANGE,
                            [&](runtime::Event&) { changes.push_back(group->selectedIndex()); });
    std::vector<Ref<kit::Radio>> radios;
    for (int i = 0; i < 3; ++i) {
        radios.push_back(make<kit::Radio>(square(50)));
        radios.back()->setPosition(float(i * 60), 0);
        stage->addChild(radios.back());
        group->addItem(radios.back());
    }
    EXPECT_EQ(group->selectedIndex(), -1);  // selection is not required by default
    EXPECT_TRUE(changes.empty());

    tap(70, 10);
    EXPECT_EQ(group->selectedIndex(), 1);
    EXPECT_TRUE(radios[1]->isSelected());
    tap(70, 10);  // tapping the selected radio keeps it
    EXPECT_EQ(group->selectedIndex(), 1);
    tap(130, 10);
    EXPECT_FALSE(radios[1]->isSelected());
    EXPECT_TRUE(radios[2]->isSelected());

    group->setSelectedIndex(-1);
    EXPECT_EQ(group->selectedItem(), nullptr);
    EXPECT_FALSE(radios[2]->isSelected());
    group->setSelectedIndex(-1);   // no change, no event
    radios[0]->setSelected(true);  // selecting an item selects it in the group
    EXPECT_EQ(changes, (std::vector<int>{1, 2, -1, 0}));
    EXPECT_THROW(group->setSelectedIndex(3), std::out_of_range);

    // Removing an item before the selection keeps the same item selected.
    group->setSelectedIndex(2);
    group->removeItem(radios[0].get());
    EXPECT_EQ(group->selectedIndex(), 1);
    EXPECT_EQ(group->selectedItem(), radios[2].get());

    // With a selection required, none cannot be chosen and a fresh group selects its first item.
    auto required = make<kit::ToggleGroup>();
    required->setSelectionRequired(true);
    auto a = make<kit::Radio>(), b = make<kit::Radio>();
    required->addItem(a);
    required->addItem(b);
    EXPECT_EQ(required->selectedIndex(), 0);
    required->setSelectedIndex(-1);
    EXPECT_EQ(required->selectedIndex(), 0);
    a->setSelected(false);
    EXPECT_TRUE(a->isSelected());
}

TEST_F(KitTest, ToggleButtonSwitchesAndUsesSelectedSkins) {
    auto off = square(50), on = square(50, 0x00FF00);
    auto toggle = make<kit::ToggleButton>(off);
    toggle->setSelectedSkin(kit::Button::State::Up, on);
    stage->addChild(toggle);
    int changes = 0;
    toggle->addEventListener(kit::ToggleButton::CHANGE, [&](runtime::Event&) { ++changes; });
    tap(10, 10);
    EXPECT_TRUE(toggle->isSelected());
    EXPECT_EQ(toggle->currentSkin(), on.get());
    tap(10, 10);
    EXPECT_FALSE(toggle->isSelected());
    EXPECT_EQ(toggle->currentSkin(), off.get());
    EXPECT_EQ(changes, 2);
}

// A 200 x 300 view over ten 200 x 100 radios stacked in a toggle group: 1000 units of content.
class ScrollTest : public KitTest {
protected:
    void SetUp() override {
        scroller = make<kit::ScrollContainer>(200, 300);
        scroller->setPosition(100, 100);
        scroller->setHorizontalScrollPolicy(kit::ScrollPolicy::Off);
        group = make<kit::ToggleGroup>();
        for (int i = 0; i < 10; ++i) {
            auto radio = make<kit::Radio>(make<engine::Quad>(200, 100));
            radio->setName("radio" + std::to_string(i));
            scroller->addChild(radio);
            group->addItem(radio);
        }
        stage->addChild(scroller);
    }
    Ref<kit::ScrollContainer> scroller;
    Ref<kit::ToggleGroup> group;
};

TEST_F(ScrollTest, LayoutClipsAndScrollsWithoutAnimation) {
    EXPECT_FLOAT_EQ(scroller->maxVerticalScrollPosition(), 700);
    EXPECT_FLOAT_EQ(scroller->getChildAt(3)->y(), 300);
    EXPECT_FLOAT_EQ(scroller->width(), 200);
    EXPECT_FLOAT_EQ(scroller->height(), 300);
    scroller->setVerticalScrollPosition(250);
    EXPECT_FALSE(scroller->isScrolling());
    EXPECT_FLOAT_EQ(scroller->getChildAt(3)->y(), 50);
    // The point at the view's top now shows radio 2; below the view nothing of the container is hit.
    EXPECT_EQ(stage->hitTest({150, 110}), scroller->getChildAt(2));
    EXPECT_NE(stage->hitTest({150, 450}), scroller->getChildAt(6));
    scroller->setVerticalScrollPosition(5000);
    EXPECT_FLOAT_EQ(scroller->verticalScrollPosition(), 700);
    scroller->setHorizontalScrollPosition(50);
    EXPECT_FLOAT_EQ(scroller->horizontalScrollPosition(), 0);

    scroller->scrollToPosition(0, 100, 0.5);
    frames(15);
    EXPECT_TRUE(scroller->isScrolling());
    frames(30);
    EXPECT_FLOAT_EQ(scroller->verticalScrollPosition(), 100);
    EXPECT_FALSE(scroller->isScrolling());
}

TEST_F(ScrollTest, TapSelectsTheRadioUnderTheFingerAndADragScrollsInstead) {
    tap(150, 250);  // radio 1 (units 100..200 of the view)
    EXPECT_EQ(group->selectedIndex(), 1);
    group->setSelectedIndex(-1);

    // A small wobble below the threshold is still a tap.
    drag({{150, 250}, {152, 245}, {150, 248}});
    EXPECT_EQ(group->selectedIndex(), 1);
    group->setSelectedIndex(-1);

    // A drag up by 60 units, held still before letting go, scrolls by 60 and selects nothing.
    drag({{150, 350}, {150, 340}, {150, 320}, {150, 300}, {150, 290}}, 200);
    EXPECT_EQ(group->selectedIndex(), -1);
    EXPECT_FLOAT_EQ(scroller->verticalScrollPosition(), 60);
    EXPECT_FALSE(static_cast<kit::Button*>(scroller->getChildAt(2))->isPressed());
    frames(60);
    EXPECT_NEAR(scroller->verticalScrollPosition(), 60, 2);  // no flick: it stays about there
}

TEST_F(ScrollTest, FlickCoastsSlowsDownAndStopsAtTheEnd) {
    int completes = 0;
    scroller->addEventListener(kit::ScrollContainer::SCROLL_COMPLETE, [&](runtime::Event&) { ++completes; });
    drag({{150, 380}, {150, 365}, {150, 350}, {150, 335}});  // 15 units a frame
    const float released = scroller->verticalScrollPosition();
    EXPECT_FLOAT_EQ(released, 45);
    frames(1);
    const float step1 = scroller->verticalScrollPosition() - released;
    frames(20);
    const float before = scroller->verticalScrollPosition();
    frames(1);
    const float step2 = scroller->verticalScrollPosition() - before;
    EXPECT_GT(step1, 10);
    EXPECT_GT(step2, 0);
    EXPECT_LT(step2, step1);  // it slows down
    frames(600);
    EXPECT_FALSE(scroller->isScrolling());
    EXPECT_LE(scroller->verticalScrollPosition(), 700);
    EXPECT_EQ(completes, 1);

    // A hard flick towards the end stops exactly at it.
    scroller->setVerticalScrollPosition(600);
    drag({{150, 390}, {150, 330}, {150, 270}, {150, 210}});
    frames(300);
    EXPECT_FLOAT_EQ(scroller->verticalScrollPosition(), 700);
}

TEST_F(ScrollTest, ContentDraggedPastTheTopSpringsBack) {
    drag({{150, 120},
          {150, 150},
          {150, 210},
          {150, 270},
          {150, 270},
          {150, 270},
          {150, 270},
          {150, 270},
          {150, 270},
          {150, 270}});
    EXPECT_LT(scroller->verticalScrollPosition(), 0);
    EXPECT_GT(scroller->verticalScrollPosition(), -150);  // it follows the finger only part of the way
    EXPECT_EQ(group->selectedIndex(), -1);
    frames(30);
    EXPECT_FLOAT_EQ(scroller->verticalScrollPosition(), 0);

    // Without elastic edges the content stops at the end while dragged.
    scroller->setElasticEdges(false);
    drag({{150, 120}, {150, 200}});
    EXPECT_FLOAT_EQ(scroller->verticalScrollPosition(), 0);
}

TEST_F(ScrollTest, FingerOnCoastingContentStopsItWithoutSelecting) {
    drag({{150, 380}, {150, 340}, {150, 300}, {150, 260}});
    frames(3);
    ASSERT_TRUE(scroller->isScrolling());
    const float caught = scroller->verticalScrollPosition();
    tap(150, 250);
    frames(10);
    EXPECT_FLOAT_EQ(scroller->verticalScrollPosition(), caught);
    EXPECT_EQ(group->selectedIndex(), -1);
}

TEST_F(KitTest, LayoutGroupMeasuresItsGivenSize) {
    auto group = make<kit::LayoutGroup>(614, 3069);
    auto a = square(100), b = square(50);
    group->addChild(a);
    group->addChild(b);
    EXPECT_FLOAT_EQ(group->width(), 614);
    EXPECT_FLOAT_EQ(group->height(), 3069);
    group->setLayout(kit::VerticalLayout{.gap = 10, .paddingTop = 5});
    EXPECT_FLOAT_EQ(a->y(), 5);
    EXPECT_FLOAT_EQ(b->y(), 115);
}

}  // namespace
