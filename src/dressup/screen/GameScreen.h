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
#include "dressup/outfit/Outfit.h"
#include "dressup/outfit/OutfitHistory.h"
#include "dressup/panel/ItemCategoryPanel.h"
#include "dressup/screen/CatButton.h"
#include "dressup/screen/ClosetPanel.h"
#include "dressup/screen/DressHint.h"
#include "dressup/show/ShowScreen.h"
#include "engine/BitmapData.h"
#include "engine/Quad.h"
#include "resources/Res.h"
#include "runtime/Timers.h"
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
    /// The sizes the cat may take, largest first, where it finds no free place at its full size.
    static constexpr float CAT_SIZES[] = {1.0f, 0.95f, 0.9f, 0.85f, 0.8f};
    /// The least room between a control and the stage's edge or the banner, where a layout moves it.
    static constexpr float EDGE = 8;
    /// The frame picture ("window"): where its right rim is drawn, in its own units, and the room its rims
    /// keep from the picture's edges; the rim stays this far outside the worn-items column where it can.
    static constexpr float FRAME_RIM = 475, FRAME_MARGIN = 5, FRAME_GAP = 2;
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
    /// Selected: the sound, idea, reset and how-to-play buttons are shown.
    Ref<ToggleButton> settingsButton;
    /// Opens the how-to-play dialog (optional part).
    Ref<PushButton> helpButton;
    /// The first visit's hand that shows how to dress (optional part; see DressHint).
    Ref<engine::DisplayObject> dragHint;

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

    // --- outfits ----------------------------------------------------------------------------------------
    /// The level's folder name: the outfit worn is kept under it for the next visit. Empty: nothing kept.
    std::string levelId;
    /// A code a host hands over before the level starts (the web build's "?outfit=CODE"): the first entry
    /// into game mode puts that outfit on, as a step that can be undone. The next level to start takes it
    /// either way; one of another level (the code's own failed to load) drops it unused.
    static inline std::string codeForNextLevel;
    /// For a host that opens a level from an outfit code (the web build's "?outfit=CODE"): the folder among
    /// `levelFolders` that the code belongs to, whose next start then wears the code's outfit; empty (and
    /// nothing kept for later) when the code is of none of them or is no code.
    static std::string startWithOutfitCode(const std::string& code,
                                           const std::vector<std::string>& levelFolders);

    /// What the heroine wears now: her layers from the lowest up, with their palette colours.
    Outfit currentOutfit() const;
    /// Puts an outfit on as one change: removable items it does not name come off, its items are dressed
    /// in its order and colours (above fixed-slot items it does not name); items this level's catalogue
    /// does not have are skipped with a console line.
    void wearOutfit(const Outfit& outfit);
    /// Undoes or redoes the last change of the outfit; false when there is none.
    bool undo();
    bool redo();
    const OutfitHistory& history() const { return history_; }
    /// A tap on an item's icon: dresses it, or takes it off when it is worn and may come off.
    void onItemTap(int index);
    /// Shows a worn item in a palette entry's colours, as one change.
    void recolour(const std::string& name, int entry);

    /// Dresses a random item of every unlocked category (removable slots may come out empty).
    void dressMeUp();
    bool isLocked(int category) const;
    void setLocked(int category, bool locked);

    /// The code of the outfit worn now; empty when it cannot be written as one.
    std::string outfitCode() const;
    /// Puts on the outfit of a code; a bad or foreign code changes nothing and says why on screen.
    bool applyOutfitCode(const std::string& code);
    /// The outfit tools, made from the GUI package's "spr_outfitTools" (null when the package has none).
    Ref<PushButton> undoButton, redoButton, dressMeUpButton, closetButton;
    /// The show screen's button that copies the outfit code (null until the show mode first ran).
    Ref<PushButton> copyButton;
    /// The show screen's outfit code bar (null until the show mode first ran, or without its skin).
    engine::Sprite* codeBar() const { return codeBar_.get(); }
    /// How long a finger rests on a tab to lock or unlock its category.
    static constexpr double LOCK_PRESS_MS = 600;
    /// The worn item the palette recolours (empty: the palette is closed). A tap on its row selects it.
    const std::string& selectedItem() const { return selected_; }
    void selectItem(const std::string& name);
    /// The palette strip over the icon tray (null before it was first opened).
    engine::Sprite* palette() const { return palette_.get(); }
    /// The closet (null before it was first opened, or without its skin).
    ClosetPanel* closet() const { return closet_.get(); }
    /// The tools' column (null without tools).
    engine::Sprite* tools() const { return tools_.get(); }

    /// The short message shown last on the screen (empty when none is shown).
    std::string notice() const;
    /// Shows a short message over the play area for a few seconds.
    void showNotice(const std::string& text);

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
    /// Places every part, then slides the columns and the icon strip in from beyond the edges.
    void layout();
    /// Places every part where it comes to rest, without sliding (a banner that came or went).
    void placeParts();
    /// Where the fixed layout leaves controls off a stage of another shape or under the banner: the
    /// top-right buttons keep inside the right edge and below the banner, the category column starts
    /// below the banner, the icon strip shrinks to the width, the heroine stands between the columns.
    void fitToStage(float offset);
    /// The frame's width follows the stage, its height kept: its right rim at the stage's edge, outside the
    /// worn-items column. A narrower stage moves it left (its left part lies under the tab column), a wider
    /// one stretches it a little.
    void fitFrame(float stageWidth);
    /// The buttons of the top-right corner, which move as one block.
    std::vector<engine::DisplayObject*> cornerButtons() const;
    /// The tutorial cat at its usual place, or the nearest place that leaves her hands and feet visible.
    void placeCat(float offset);
    /// The stage changed size: measures, lays out and places the cover pictures anew, keeping the mode.
    void relayout();
    void placeCoverPictures();
    void slideIn();
    void applySettings();

    void onSettings();
    void onSound();
    void onIdea(engine::TouchEvent& event);
    void onReset();
    void onShowButton();
    void onHelp();
    /// On the first visit: the how-to-play dialog once, and the dressing hint until the first dressing.
    void teachOnFirstVisit();
    std::optional<DressHint::Path> dressHintPath();
    /// The player dressed an item (a drag or a tap): the hint ends, and never comes back.
    void endDressHint();
    void onFaceToggle();
    void onSnap();
    void onCategoryChange(int index);
    void onRemoveItem(int row);

    /// The catalogue place of an item name, or nothing.
    std::optional<ItemPosition> findItem(const std::string& name) const;
    const ItemRecord* itemAt(const ItemPosition& position) const;
    /// Dresses or takes off one item by name (no history step of its own).
    void dressItem(const ItemRecord& item);
    bool takeOff(const std::string& name);
    /// After a change of the outfit: a history step and the kept copy (nothing while a change is composed
    /// of several, or while the catalogue is read).
    void outfitChanged();
    void keepOutfit();
    /// Puts the outfit on without a history step.
    void putOn(const Outfit& outfit);
    /// Shows a worn item and its row's thumbnail in a palette entry's colours.
    void paint(const std::string& name, int entry);
    /// After the defaults are dressed: the kept outfit, then a code handed over by the host.
    void restoreOutfit();
    void listenForKeys();
    /// The slots that exclude a slot.
    std::vector<std::string> excludedBy(const std::string& slot) const;
    /// Whether an item of slot a and one of slot b cannot be worn together (a fixed slot at its default
    /// item is a base that the others sit on).
    bool clash(const std::string& a, const std::string& itemA, const std::string& b,
               const std::string& itemB) const;
    /// After the player dressed an item: what its slot excludes comes off, or back to its default.
    void applyExclusions(const std::string& slot, const std::string& item);
    /// The same rule on an outfit being put together (dress me up): each clash is settled for one side,
    /// never against a locked category's slot.
    void settleClashes(Outfit& outfit, const std::vector<std::string>& lockedSlots);
    void buildTools();
    void placeTools();
    void buildPalette();
    void placePalette();
    void onPanelTouch(engine::TouchEvent& event);
    void onUndoButton();
    void showCodeBar();
    void onCopyCode();
    void onRedoButton();
    /// Opens the closet (the saved outfits).
    void openCloset();
    void showLockMark(int category, bool shown);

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
    Ref<DressHint> dressHint_;
    bool gameListeners_ = false;
    runtime::ListenerId stageListener_ = 0;  // on itself: a handle would hold the screen alive
    runtime::ScopedListener bannerListener_;
    float snapshotStageWidth_ = 0;  // the stage's width when the snapshot was taken
    float avatarX_ = 0;             // the heroine's x as the catalogue placed her
    bool avatarPlaced_ = false;
    StageListener ideaCloser_;

    OutfitHistory history_;
    /// Changes made of several steps (reset, an outfit put on) count once: >0 while one runs.
    int composing_ = 0;
    std::vector<bool> locks_;
    Ref<engine::Sprite> notice_;
    runtime::TimerId noticeTimer_ = 0;
    /// The catalogue's slots that exclude each other, and the default item of each fixed slot.
    std::vector<std::pair<std::string, std::string>> exclusive_;
    std::map<std::string, std::string> defaults_;
    Ref<engine::Sprite> tools_, palette_, codeBar_;
    Ref<ClosetPanel> closet_;
    std::string selected_;
    runtime::TimerId lockTimer_ = 0;
    int lockTouch_ = -1;
    engine::Point lockPressedAt_;
    runtime::ScopedListener keyListener_;  // on the native stage
};

}  // namespace dressup
