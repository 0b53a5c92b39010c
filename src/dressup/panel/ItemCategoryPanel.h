// The category column at the left of the game screen: one tab per catalogue category, 75 apart and centred
// in the column, with the face toggle and the snap button above them. A touch on a tab plays a short sparkle
// over it and announces "categoryChange" with the selected index. The game screen handles the face toggle and
// the snap button itself. UI thread only.
#pragma once

#include <vector>

#include "dressup/catalogue/Catalogue.h"
#include "dressup/controls/CatToggle.h"
#include "dressup/panel/TabBar.h"
#include "engine/MovieClip.h"

namespace dressup {

class ItemCategoryPanel : public SkinComponent {
    DRESSUP_COMPONENT(ItemCategoryPanel, SkinComponent)

public:
    static constexpr const char* TAB_SKIN = "gui_lumo/spr_catbutton";
    static constexpr float TAB_PITCH = 75;
    /// The sparkle: world-map frames, their rate and scale, and where they go relative to the tab.
    static constexpr const char* SPARKLE_FRAMES = "crossbling";
    static constexpr float SPARKLE_FPS = 30, SPARKLE_SCALE = 3, SPARKLE_DX = -220, SPARKLE_DY = -170;

    Ref<PushButton> faceToggle;
    Ref<PushButton> snapButton;
    Ref<engine::Sprite> buttonPlaceHolder;

    /// The category index last announced (-1 before the first tab touch).
    int selectedIndex = -1;
    Ref<TabBar> tabBar;

    /// Builds one tab per category, in order; nothing when tabs exist already.
    void setup(const std::vector<CategoryRecord>& game);
    /// Takes the tab bar's selection and announces it ("categoryChange", data: the index).
    void updateItems();

    /// The sparkle animation (null before the first tab change).
    engine::MovieClip* sparkle() const { return sparkle_.get(); }

    void dispose() override;

protected:
    explicit ItemCategoryPanel(SkinSource source) : SkinComponent(std::move(source)) {}
    void setUp();

private:
    void playSparkle();

    Ref<engine::MovieClip> sparkle_;
    runtime::ScopedListener tabBarListener_;
};

}  // namespace dressup
