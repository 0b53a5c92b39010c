// The dress-up level: one skinned screen holding the heroine, the category column, the icon strip, the
// worn-items column, the landing and show overlays, the frame picture, four small buttons (settings, sound,
// idea, reset) and the tutorial cat. It wires the parts together through the item events, switches between
// its modes "landing", "game" and "show", reads the level catalogue on its first entry into game mode and
// fits its layout to screens wider than 480:800 (the visible area is then hOffset units shorter).
//
// Hosts build it from the GUI package's "spr_game" and the level's pictures, add it to the display and at
// once switch it to game mode:
//
//     auto screen = dressup::make<GameScreen>(GuiLibrary::create("spr_game"), bg, bg, bg, idea, headmask);
//     root->addChild(screen);
//     screen->setMode(GameScreen::GAME, "module");
//
// The tutorial cat's tap dispatches "goBack" (bubbling) for the host. UI thread only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dressup/avatar/Avatar.h"
#include "dressup/catalogue/Catalogue.h"
#include "dressup/controls/PushButton.h"
#include "dressup/controls/StageListener.h"
#include "dressup/controls/ToggleButton.h"
#include "dressup/inventory/Inventory.h"
#include "dressup/items/ItemList.h"
#include "dressup/landing/LandingScreen.h"
#include "dressup/panel/ItemCategoryPanel.h"
#include "dressup/screen/CatButton.h"
#include "dressup/show/ShowScreen.h"
#include "engine/BitmapData.h"
#include "engine/Quad.h"
#include "resources/Res.h"
#include "skin/SkinComponent.h"

namespace dressup {

class GameScreen : public SkinComponent {
    DRESSUP_COMPONENT(GameScreen, SkinComponent)

public:
    /// The modes.
    static constexpr const char* LANDING = "landing";
    static constexpr const char* GAME = "game";
    static constexpr const char* SHOW = "show";
    /// Host kinds given with a mode switch (kept, nothing depends on them).
    static constexpr const char* STANDALONE = "standalone";
    static constexpr const char* MODULE = "module";
    /// Events the screen dispatches (bubbling, no data).
    static constexpr const char* BEFORE_SCREENSHOT = "beforeScreenshot";
    static constexpr const char* AFTER_SCREENSHOT = "afterScreenshot";
    static constexpr const char* GO_BACK = "goBack";
    /// The catalogue's resource name.
    static constexpr const char* CATALOGUE = "_g";
    /// Level pictures are made at this many pixels per unit.
    static constexpr float PICTURE_SCALE = 1.6f;
    /// The worn-items column keeps this much room at the stage's right edge.
    static constexpr float INVENTORY_ROOM = 70;
    /// The slide-in: its length and the extra distance the parts start outside their places.
    static constexpr double SLIDE_SECONDS = 0.3;
    static constexpr float SLIDE_MARGIN = 30, LIST_SLIDE_MARGIN = 100;
    /// Where the tutorial cat sits (its y moves with hOffset).
    static constexpr float CAT_X = 125, CAT_Y = 500;
    /// How long after the reset and show buttons the full-screen advertisement is asked for.
    static constexpr double AD_DELAY_MS = 1000;

    // Skin parts.
    Ref<ItemCategoryPanel> itemPanel;
    Ref<ItemList> itemList;
    Ref<LandingScreen> landingScreen;
    Ref<Avatar> model;
    Ref<Inventory> inventory;
    Ref<engine::DisplayObject> window;
    Ref<ShowScreen> showScreen;
    Ref<PushButton> ideaButton;
    Ref<PushButton> resetButton;
    /// Selected: sound muted.
    Ref<ToggleButton> soundToggle;
    /// Selected: the sound, idea and reset buttons are shown.
    Ref<ToggleButton> settingsButton;

    /// The catalogue's categories, read on the first entry into game mode of any game screen.
    static inline std::vector<CategoryRecord> gameConfig;

    /// The lowest child: holds the background picture once the catalogue is read.
    Ref<engine::Sprite> bgGround;
    /// How much shorter than 800 the visible area is on screens wider than 480:800 (0 or negative).
    int hOffset = 0;
    /// The catalogue's head-mask place, handed to the avatar at every face switch.
    std::optional<engine::Point> headmask;
    /// The last item index handled.
    int currentIndex = 0;
    /// The catalogue has been read; the avatar's size has been adapted.
    bool initialized = false;
    bool modelPositioned = false;
    /// The host kind of the last mode switch.
    std::string scenario = STANDALONE;
    /// The tutorial cat.
    Ref<CatButton> cat;

    /// Switches to "landing", "game" or "show"; any other mode only records the scenario.
    void setMode(const std::string& mode, const std::string& scenario = STANDALONE);
    /// The mode shown (empty before the screen first reached the stage).
    const std::string& mode() const { return mode_; }

    int currentCategory() const { return currentCategory_; }
    /// Negative values are stored as 0.
    void setCurrentCategory(int index) { currentCategory_ = index < 0 ? 0 : index; }

    /// Dresses item currentIndex of category currentCategory (fig: its slot becomes fixed) and lists it in
    /// the inventory. Nothing for an item outside the catalogue or one whose name has no slot key.
    void updateAvatar(bool fig = false);
    /// Fills the item list with the current category's icons.
    void updateItemList();

    /// The pictures made from the constructor's bitmaps (null for a bitmap not given).
    engine::Image* bg() const { return bg_.get(); }
    engine::Image* idea() const { return idea_.get(); }
    engine::Image* splash() const { return splash_.get(); }
    engine::Image* title() const { return title_.get(); }
    /// The scale that makes the splash picture cover the design area; the background, the idea picture
    /// and the frame take it too.
    float coverScale() const { return coverScale_; }
    /// Whether the idea picture is shown now.
    bool isIdeaShown() const { return idea_ && idea_->parent() == this; }

    /// The base disposal, then the pictures' textures are released.
    void dispose() override;

protected:
    /// skin: "spr_game" of the GUI package; the four pictures at 1.6 pixels per unit; a head mask for the
    /// camera face (none: the avatar keeps its built-in one).
    GameScreen(SkinSource skin, Ref<engine::BitmapData> splash, Ref<engine::BitmapData> background,
               Ref<engine::BitmapData> title, Ref<engine::BitmapData> idea,
               Ref<engine::BitmapData> faceMask = nullptr);
    void setUp();

private:
    /// One child's place and size when the screen first reached the stage.
    struct Snapshot {
        float x = 0, y = 0, width = 0, height = 0, scaleX = 1, scaleY = 1;
    };

    void onFirstStage();
    void landingMode();
    void showMode();
    void gameMode();
    void listenInGame();
    /// The catalogue's reading steps; true when they all ran, so the entry may lay out.
    bool readCatalogue(const Res& catalogue);
    void dressDefault(const Catalogue& catalogue, const std::string& name);
    void layout();
    void slideIn();
    void applySettings();

    void onSettings();
    void onSound();
    void onIdea(engine::TouchEvent& event);
    void onReset();
    void onShowButton();
    void onFaceToggle();
    void onSnap();
    void onCategoryChange(int index);
    void onRemoveItem(int row);

    /// Listens for touch-began on a control, calling `handler` with the event.
    void onTouchBegan(engine::DisplayObject& control, void (GameScreen::*handler)());
    Ref<engine::Image> picture(const Ref<engine::BitmapData>& bitmap) const;
    Snapshot snapshotOf(const engine::DisplayObject* child) const;
    bool isSnapShown() const;
    void hideSnap();

    Ref<engine::BitmapData> splashBitmap_, bgBitmap_, titleBitmap_, ideaBitmap_, faceMask_;
    Ref<engine::Image> bg_, idea_, splash_, title_;
    float coverScale_ = 1;
    int currentCategory_ = 0;
    std::string mode_;
    std::map<const engine::DisplayObject*, Snapshot> snapshot_;
    bool gameListeners_ = false;
    runtime::ListenerId stageListener_ = 0;
    StageListener ideaCloser_;
};

}  // namespace dressup
