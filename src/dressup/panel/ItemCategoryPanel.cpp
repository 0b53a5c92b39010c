// Category panel: tabs, their sparkle and the category announcement.
#include "dressup/panel/ItemCategoryPanel.h"

#include "dressup/items/ItemEvent.h"
#include "resources/WorldMapAssets.h"
#include "runtime/Camera.h"
#include "runtime/Console.h"

namespace dressup {

void ItemCategoryPanel::describeType(TypeBuilder<ItemCategoryPanel>& t) {
    t.variable("faceToggle", &ItemCategoryPanel::faceToggle, {"Skin"});
    t.variable("snapButton", &ItemCategoryPanel::snapButton, {"Skin"});
    t.variable("buttonPlaceHolder", &ItemCategoryPanel::buttonPlaceHolder, {"Skin"});
}

// The skin members must be bound before this runs, as they are used without a null test. The tab
// bar starts without buttons, so the updateItems call here announces -1.
void ItemCategoryPanel::setUp() {
    buttonPlaceHolder->removeChildren(0, -1, true);
    tabBar = runtime::make<TabBar>(std::vector<Ref<PushButton>>{}, true, false);
    tabBarListener_ = runtime::listenScoped(*tabBar, TabBar::CHANGE, [this](runtime::Event&) {
        playSparkle();
        updateItems();
    });
    updateItems();
    if (!runtime::Camera::isSupported())
        faceToggle->removeFromParent();
    else
        faceToggle->setVisible(true);
    // Taken off the display, the button still lives through the snapButton member.
    snapButton->setVisible(false);
    snapButton->removeFromParent();
}

void ItemCategoryPanel::setup(const std::vector<CategoryRecord>& game) {
    if (!tabBar->buttons.empty()) return;
    // The height is read before the tabs are added, so they cannot stretch the column they are
    // centred in.
    const float h = getBounds(this).height;
    for (std::size_t i = 0; i < game.size(); ++i) {
        Ref<CatToggle> tab = make<CatToggle>(std::string(TAB_SKIN));
        buttonPlaceHolder->addChild(tab);
        tabBar->add(tab);
        tab->addIcon(game[i].icon);
        tab->setY(TAB_PITCH * static_cast<float>(i));
    }
    // The holder is measured once it has its tabs: a panel 600 high with 450 of tabs puts it at
    // 75.
    buttonPlaceHolder->setY((h - buttonPlaceHolder->getBounds(this).height) / 2);
}

// The field is set before the event goes out, so a listener that reads selectedIndex sees the
// announced value.
void ItemCategoryPanel::updateItems() {
    selectedIndex = tabBar->selectedIndex;
    ItemEvent::dispatch(*this, ItemEvent::CATEGORY_CHANGE, selectedIndex);
}

void ItemCategoryPanel::playSparkle() {
    if (tabBar->selectedIndex < 0) return;
    if (!sparkle_) {
        try {
            // If this throws, sparkle_ stays null, so the next tab change tries again; the tabs
            // work without the animation.
            sparkle_ = WorldMapAssets::getInstance().createAnimation(SPARKLE_FRAMES, SPARKLE_FPS);
        } catch (const std::exception& e) {
            runtime::console(std::string("PANEL: no tab sparkle: ") + e.what());
            return;
        }
        sparkle_->setScale(SPARKLE_SCALE);
        sparkle_->setLoop(false);
        sparkle_->setTouchable(false);
        // The listener belongs to the clip, so it captures a plain pointer; a Ref there would make
        // the clip hold itself alive.
        engine::MovieClip* raw = sparkle_.get();
        sparkle_->addEventListener(engine::MovieClip::COMPLETE, [raw](runtime::Event&) {
            raw->setVisible(false);
            raw->removeFromParent();
            // Rewound and paused: off the display it has nothing to play until the next tab change.
            raw->stop();
        });
    }
    const PushButton& tab = *tabBar->buttons[static_cast<std::size_t>(tabBar->selectedIndex)];
    sparkle_->setVisible(true);
    // Rewinding restarts the sparkle when another tab is touched while it is still playing.
    sparkle_->setCurrentFrame(0);
    sparkle_->play();
    addChild(sparkle_);
    // The tab's own coordinates, taken as the panel's: the sparkle is placed that way on purpose.
    sparkle_->setPosition(tab.x() + SPARKLE_DX, tab.y() + SPARKLE_DY);
}

// The listener goes first, so tab changes no longer reach a panel being torn down. A finished
// sparkle has left the display and is no longer a child of the panel, which is why it is disposed
// explicitly.
void ItemCategoryPanel::dispose() {
    tabBarListener_.reset();
    if (sparkle_ && !sparkle_->isDisposed()) sparkle_->dispose();
    SkinComponent::dispose();
}

}  // namespace dressup
