// The game screen: construction, modes, layout and the handlers that wire the dress-up parts together.
#include "dressup/screen/GameScreen.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "dressup/controls/BannerRoom.h"
#include "dressup/items/ItemEvent.h"
#include "dressup/landing/HowToPlay.h"
#include "dressup/outfit/OutfitStore.h"
#include "engine/Engine.h"
#include "engine/NativeStage.h"
#include "engine/Stage.h"
#include "engine/TweenEngine.h"
#include "publishing/AdManager.h"
#include "publishing/SdkBridge.h"
#include "publishing/Tracker.h"
#include "resources/ResManager.h"
#include "runtime/Console.h"
#include "runtime/Notifications.h"
#include "runtime/SharedObject.h"
#include "runtime/Timers.h"
#include "skin/SoundManager.h"
#include "system/CallLater.h"
#include "system/GameInfo.h"
#include "system/Screen.h"

namespace dressup {

using engine::TouchEvent;
using engine::TouchPhase;

namespace {

// The timer's id is not kept, so the request goes out even if the player has left the screen by
// then. The id of the advertisement is read when the timer fires, not when it is set.
void requestAdLater(double ms) {
    runtime::setTimeout(ms, [] { showAD(GameInfo::managedID()); });
}

// Null entries are skipped, so callers can list parts that may not have been built.
void showAll(std::initializer_list<engine::DisplayObject*> objects, bool visible) {
    for (auto* object : objects)
        if (object) object->setVisible(visible);
}

}  // namespace

void GameScreen::describeType(TypeBuilder<GameScreen>& t) {
    t.variable("itemPanel", &GameScreen::itemPanel, {"Skin"});
    t.variable("itemList", &GameScreen::itemList, {"Skin"});
    t.variable("landingScreen", &GameScreen::landingScreen, {"Skin"});
    t.variable("model", &GameScreen::model, {"Skin"});
    t.variable("inventory", &GameScreen::inventory, {"Skin"});
    t.variable("window", &GameScreen::window, {"Skin"});
    t.variable("showScreen", &GameScreen::showScreen, {"Skin"});
    t.variable("ideaButton", &GameScreen::ideaButton, {"Skin"});
    t.variable("resetButton", &GameScreen::resetButton, {"Skin"});
    t.variable("soundToggle", &GameScreen::soundToggle, {"Skin"});
    t.variable("settingsButton", &GameScreen::settingsButton, {"Skin"});
    t.variable("helpButton", &GameScreen::helpButton, {"Skin(optional)"});
    t.variable("dragHint", &GameScreen::dragHint, {"Skin(optional)"});
}

GameScreen::GameScreen(SkinSource skin, Ref<engine::BitmapData> splash, Ref<engine::BitmapData> background,
                       Ref<engine::BitmapData> title, Ref<engine::BitmapData> idea,
                       Ref<engine::BitmapData> faceMask)
    : SkinComponent(std::move(skin)),
      splashBitmap_(std::move(splash)),
      bgBitmap_(std::move(background)),
      titleBitmap_(std::move(title)),
      ideaBitmap_(std::move(idea)),
      faceMask_(std::move(faceMask)) {}

// A missing bitmap gives a null picture, which is why the cover pictures are tested before each
// use.
Ref<engine::Image> GameScreen::picture(const Ref<engine::BitmapData>& bitmap) const {
    if (!bitmap) return nullptr;
    return runtime::make<engine::Image>(engine::Texture::fromBitmapData(bitmap, PICTURE_SCALE));
}

void GameScreen::setUp() {
    if (faceMask_) model->setMaskLayer(faceMask_);

    bgGround = runtime::make<engine::Sprite>();
    bgGround->setName("bgGround");
    addChildAt(bgGround, 0);

    // The (negative or zero) amount by which the design's 800 units of height exceed the room
    // there is. An aspect ratio of 0.75 gives 800 / 1.25 - 800 = -160, while 0.5 gives +160, which
    // is cut to 0, so a taller screen leaves the layout as it is.
    hOffset = std::min(0, static_cast<int>(1.0 / (Screen::aspectRatio * 1.6666666666666667) * 800 - 800));

    // A picture shown in several places (a level's background is also its splash and its title) is one
    // texture: one copy of its pixels on the device.
    std::vector<std::pair<const engine::BitmapData*, engine::Image*>> made;
    // Looks the bitmap up by address. When background and splash are the same bitmap, the second
    // call makes a new image around the first one's texture, so each place has its own display
    // object to move and scale.
    auto shown = [&](const Ref<engine::BitmapData>& bitmap) {
        for (const auto& [source, image] : made)
            if (source == bitmap.get())
                return runtime::make<engine::Image>(Ref<engine::Texture>(image->texture()));
        auto image = picture(bitmap);
        if (image) made.emplace_back(bitmap.get(), image.get());
        return image;
    };
    bg_ = shown(bgBitmap_);
    idea_ = shown(ideaBitmap_);
    splash_ = shown(splashBitmap_);
    title_ = shown(titleBitmap_);
    if (bg_) bg_->setName("bg");
    if (idea_) idea_->setName("idea");
    if (splash_) splash_->setName("splash");
    if (title_) title_->setName("title");

    placeCoverPictures();

    landingScreen->setVisible(false);
    // Both go in at index 0, so the splash, added last, ends up below the title. landingMode
    // relies on the cover pictures being the first children of the landing screen.
    if (title_) landingScreen->addChildAt(title_, 0);
    if (splash_) landingScreen->addChildAt(splash_, 0);

    landingScreen->addEventListener(LandingScreen::GAME, [this](runtime::Event&) {
        setMode(GAME, scenario);
        trackView("/gamestart");
    });
    onTouchBegan(*inventory->showButton, &GameScreen::onShowButton);
    showScreen->addEventListener(ShowScreen::CLOSE, [this](runtime::Event&) { setMode(GAME, scenario); });

    // Stacking is settled step by step from here on: the item strip on top of the skin's parts,
    // then the round buttons above the strip, and the cat, added further down, above those.
    setChildIndex(itemList.get(), numChildren() - 1);

    settingsButton->disableWhenSelected = false;
    soundToggle->disableWhenSelected = false;
    onTouchBegan(*settingsButton, &GameScreen::onSettings);
    onTouchBegan(*soundToggle, &GameScreen::onSound);
    engine::DisplayObject* ideaTarget = ideaButton.get();
    // The idea button has its own listener instead of onTouchBegan because its handler needs the
    // event itself to stop it from travelling on.
    ideaButton->on<TouchEvent>(TouchEvent::TOUCH, [this, ideaTarget](TouchEvent& touch) {
        if (touch.getTouch(ideaTarget, TouchPhase::Began)) onIdea(touch);
    });
    onTouchBegan(*resetButton, &GameScreen::onReset);
    if (helpButton) onTouchBegan(*helpButton, &GameScreen::onHelp);
    if (dragHint) dressHint_ = runtime::make<DressHint>(dragHint, *this, [this] { return dressHintPath(); });
    onTouchBegan(*itemPanel->snapButton, &GameScreen::onSnap);

    for (engine::DisplayObject* raised : {static_cast<engine::DisplayObject*>(ideaButton.get()),
                                          static_cast<engine::DisplayObject*>(resetButton.get()),
                                          static_cast<engine::DisplayObject*>(soundToggle.get()),
                                          static_cast<engine::DisplayObject*>(settingsButton.get()),
                                          static_cast<engine::DisplayObject*>(helpButton.get())})
        if (raised) setChildIndex(raised, numChildren() - 1);
    buildTools();
    cat = runtime::make<CatButton>();
    // The cat's button event ends here and GO_BACK is sent in its place, so listeners further up
    // see one request to leave and not a button's event as well.
    cat->addEventListener(kit::Button::TRIGGERED, [this](runtime::Event& e) {
        e.stopPropagation();
        dispatchEventWith(GO_BACK, true);
    });
    addChild(cat);

    addEventListener(BEFORE_SCREENSHOT, [this](runtime::Event&) { cat->setVisible(false); });
    addEventListener(AFTER_SCREENSHOT, [this](runtime::Event&) { cat->setVisible(true); });

    // Sizes and positions can be measured once there is a stage, so the rest of the set-up waits
    // for it. The listener removes itself first, so a later return to the stage does not repeat
    // that work.
    stageListener_ = addEventListener(engine::DisplayObject::ADDED_TO_STAGE, [this](runtime::Event&) {
        removeEventListener(stageListener_);
        stageListener_ = 0;
        onFirstStage();
    });
}

// One scale serves all the cover pictures, so they match each other. For a design area of 480 x
// 800, a 480 x 600 splash gets scaleX 1 and then scaleY 800 / 600 = 1.33; the larger of the two
// becomes coverScale_, and the splash ends at 640 x 800 without distortion. With no splash,
// coverScale_ keeps the value it had.
void GameScreen::placeCoverPictures() {
    // Cover: the splash as wide as the design area, and at least as high.
    if (splash_) {
        splash_->setScale(1);
        splash_->setWidth(static_cast<float>(Screen::designW));
        splash_->setScaleY(splash_->scaleX());
        if (splash_->height() < static_cast<float>(Screen::designH))
            splash_->setHeight(static_cast<float>(Screen::designH));
        coverScale_ = std::max(splash_->scaleX(), splash_->scaleY());
    }
    for (engine::DisplayObject* cover :
         {static_cast<engine::DisplayObject*>(splash_.get()), static_cast<engine::DisplayObject*>(bg_.get()),
          static_cast<engine::DisplayObject*>(idea_.get()), window.get()})
        if (cover) cover->setScale(coverScale_);
    if (idea_) idea_->setX(0);
    if (bg_) bg_->setY(static_cast<float>(hOffset));
}

// The photo mode is not laid out again here. Going back to the game calls layout, which picks up
// the new hOffset. The game mode has to wait for the catalogue, since before that no parts have
// been placed.
void GameScreen::relayout() {
    hOffset = std::min(0, static_cast<int>(1.0 / (Screen::aspectRatio * 1.6666666666666667) * 800 - 800));
    placeCoverPictures();
    if (mode_ == LANDING) landingMode();
    if (mode_ == GAME && initialized) layout();
}

void GameScreen::onTouchBegan(engine::DisplayObject& control, void (GameScreen::*handler)()) {
    engine::DisplayObject* target = &control;  // the control owns the listener: no strong reference
    control.on<TouchEvent>(TouchEvent::TOUCH, [this, target, handler](TouchEvent& e) {
        if (e.getTouch(target, TouchPhase::Began)) (this->*handler)();
    });
}

// A part that was not a child of the screen at the first stage has no entry and gets a default
// one. Code that divides by a measure therefore tests it first.
GameScreen::Snapshot GameScreen::snapshotOf(const engine::DisplayObject* child) const {
    auto found = snapshot_.find(child);
    return found != snapshot_.end() ? found->second : Snapshot{};
}

void GameScreen::onFirstStage() {
    // The column is put at the right edge before the snapshot is taken, so its recorded x belongs
    // to snapshotStageWidth_. fitToStage later adds the difference between that width and the
    // current one.
    inventory->setX(stage()->stageWidth() - INVENTORY_ROOM);
    listenForKeys();
    snapshotStageWidth_ = stage()->stageWidth();
    addEventListener(engine::Stage::STAGE_RESIZE, [this](runtime::Event&) { relayout(); });
    Ref<GameScreen> self(this);
    bannerListener_ = runtime::listenScoped(
        runtime::nativeNotifications(), AdManager::BANNER_CHANGE, [this](runtime::Event&) {
            // Banner news outside a laid-out game is ignored; entering the game lays out the parts
            // with the banner of that moment.
            if (mode_ != GAME || !initialized) return;
            // A banner coming or going moves the parts it touches straight to their new places.
            for (engine::DisplayObject* part : {static_cast<engine::DisplayObject*>(inventory.get()),
                                                static_cast<engine::DisplayObject*>(itemList.get()),
                                                static_cast<engine::DisplayObject*>(itemPanel.get())})
                engine::TweenEngine::killTweensOf(part);
            placeParts();
        });
    // The snapshot is the reference for every later layout: positions and scales are worked out
    // from it and not from the current values, so repeated layouts do not add up. It has to be
    // taken before the first setMode, which starts moving things.
    for (const auto& child : children()) {
        const engine::Rectangle bounds = child->getBounds(this);
        snapshot_[child.get()] = {child->x(),    child->y(),      bounds.width,
                                  bounds.height, child->scaleX(), child->scaleY()};
    }
    setMode(LANDING, scenario);
    trackView("/loadsuccess");
}

// The host is kept in any case, but a mode name other than these three leaves mode_ and the
// display unchanged.
void GameScreen::setMode(const std::string& mode, const std::string& host) {
    scenario = host;
    if (mode == LANDING) {
        mode_ = mode;
        landingMode();
    } else if (mode == GAME) {
        mode_ = mode;
        gameMode();
    } else if (mode == SHOW) {
        mode_ = mode;
        showMode();
    }
}

void GameScreen::landingMode() {
    if (engine::Stage* stage = this->stage()) landingScreen->layOut(stage->stageWidth());
    // Starts from the recorded y, so calling this again on a resize does not shift the screen
    // twice. With hOffset -160 the controls rise by 160, and the first two children are moved 160
    // down inside it to stay where they were.
    landingScreen->setY(snapshotOf(landingScreen.get()).y + static_cast<float>(hOffset));
    // The cover pictures keep their place on screen while the landing controls move up.
    for (int i = 0; i < 2 && i < landingScreen->numChildren(); ++i)
        landingScreen->getChildAt(i)->setY(static_cast<float>(-hOffset));
    showAll({landingScreen.get(), bgGround.get()}, true);
    showAll({model.get(), itemPanel.get(), itemList.get(), inventory.get(), showScreen.get(),
             settingsButton.get(), soundToggle.get(), ideaButton.get(), resetButton.get(), tools_.get()},
            false);
    if (helpButton) helpButton->setVisible(false);
    settingsButton->_selected = false;  // the flag only: the look stays
    // Both belong to the game: they come back with game mode.
    cat->setVisible(false);
    if (dressHint_) dressHint_->stop();
}

void GameScreen::showMode() {
    // The selection and the closet are cleared away before the picture is taken, since the photo
    // is made from the whole stage.
    selectItem({});
    if (closet_) closet_->close();
    showAll({window.get(), settingsButton.get(), ideaButton.get(), resetButton.get(), soundToggle.get(),
             itemPanel.get(), itemList.get(), inventory.get(), tools_.get()},
            false);
    showScreen->setVisible(true);

    soundToggle->setVisible(false);
    if (helpButton) helpButton->setVisible(false);
    // The photo shows her as dressed: no sparkle of the last dressing, no hint hand.
    model->endTransientEffects();
    if (dressHint_) dressHint_->stop();
    // setContent stands between the two events, so listeners can hide their parts for the picture
    // and show them again. The code bar is added after it and so is not in the picture.
    dispatchEventWith(BEFORE_SCREENSHOT, true);
    engine::Stage* stage = this->stage();
    const engine::Rectangle whole =
        stage ? engine::Rectangle{0, 0, stage->stageWidth(), stage->stageHeight()} : engine::Rectangle{};
    showScreen->setContent(stage, whole);
    dispatchEventWith(AFTER_SCREENSHOT, true);
    showCodeBar();
    // Needed although the cat was hidden for the picture: the AFTER_SCREENSHOT handler has just
    // made it visible again.
    cat->setVisible(false);
}

void GameScreen::listenInGame() {
    // gameMode runs at every entry to the game. Without this flag each return would add a second
    // set of handlers, and one tap would be handled twice.
    if (gameListeners_) return;
    gameListeners_ = true;
    itemPanel->addEventListener(ItemEvent::CATEGORY_CHANGE,
                                [this](runtime::Event& e) { onCategoryChange(ItemEvent::dataOf(e)); });
    itemList->addEventListener(ItemEvent::ITEM_CHANGE, [this](runtime::Event& e) {
        currentIndex = ItemEvent::dataOf(e);
        updateAvatar();
        endDressHint();
    });
    model->addEventListener(ItemEvent::ORDER_CHANGE,
                            [this](runtime::Event&) { inventory->updateOrder(*model); });
    // The drawing order has two editors. A change that starts at the model is copied to the column
    // by the handler above, and one that starts at the column is copied to the model here, so rows
    // and worn parts keep the same order.
    inventory->addEventListener(ItemEvent::ORDER_CHANGE, [this](runtime::Event&) {
        model->updateOrder(*inventory);
        // Layouts while a row is dragged are steps of one change, which ends when the row is let go.
        if (!inventory->draggingMC) outfitChanged();
    });
    itemList->addEventListener(ItemEvent::ITEM_TAP,
                               [this](runtime::Event& e) { onItemTap(ItemEvent::dataOf(e)); });
    inventory->addEventListener(ItemEvent::REMOVE_ITEM,
                                [this](runtime::Event& e) { onRemoveItem(ItemEvent::dataOf(e)); });
    onTouchBegan(*itemPanel->faceToggle, &GameScreen::onFaceToggle);
    itemPanel->on<TouchEvent>(TouchEvent::TOUCH, [this](TouchEvent& e) { onPanelTouch(e); });
    inventory->addEventListener(ItemEvent::ROW_TAP, [this](runtime::Event& e) {
        SoundManager::playGuiSound(SType::of<PushButton>());
        selectItem(inventory->rowName(ItemEvent::dataOf(e)));
    });
}

// Shows the game's parts and finishes the entry in one of two ways: at once when the catalogue has
// been read, otherwise after the resource has arrived. Both end in the same finishEntry, so the
// layout, the cat and the lessons come in the same order.
void GameScreen::gameMode() {
    listenInGame();
    showAll({model.get(), itemPanel.get(), itemList.get(), inventory.get(), window.get(), soundToggle.get(),
             tools_.get()},
            true);
    showAll({landingScreen.get(), showScreen.get()}, false);

    auto finishEntry = [this] {
        layout();
        cat->setVisible(true);
        teachOnFirstVisit();
    };
    if (initialized) {
        finishEntry();
        return;
    }
    // The bundle has registered the catalogue, so the answer comes at once; a missing one never answers,
    // and the next entry asks again.
    Ref<GameScreen> keep(this);
    ResManager::getResAsync(CATALOGUE, [keep, finishEntry](Ref<Res> res) {
        // Two entries may both have asked before an answer came, so the flag is tested again here
        // to keep the catalogue from being read twice. finishEntry uses the bare screen pointer,
        // which keep holds valid.
        if (!res || keep->isDisposed() || keep->initialized) return;
        if (keep->readCatalogue(*res)) finishEntry();
    });
}

bool GameScreen::readCatalogue(const Res& res) {
    // Set before anything is read, so a catalogue that stops early is not read again. This call
    // then returns false and skips the layout, while the next entry to the game lays out whatever
    // was set up.
    initialized = true;
    // The defaults and a kept outfit are where the visit starts, not changes of it.
    ++composing_;
    // Lowers composing_ again on every way out, including the early returns below. If one of them
    // left it raised, later changes would still count as part of the set-up.
    struct Done {
        int& composing;
        ~Done() { --composing; }
    } done{composing_};
    const Catalogue catalogue = Catalogue::read(res.data);
    if (!catalogue.allows(ReadingStep::KeepGame)) return false;
    gameConfig = catalogue.game;
    if (!catalogue.allows(ReadingStep::PlaceAvatar)) return false;
    model->setPosition(catalogue.avatar.x * static_cast<float>(Screen::a2nScaleFactor), catalogue.avatar.y);
    // Kept as the x for the unscaled heroine; placeParts works from it and not from the model's
    // current x, which it changes.
    avatarX_ = model->x();
    avatarPlaced_ = true;
    if (!catalogue.allows(ReadingStep::KeepHeadmask)) return false;
    headmask = catalogue.headmask;
    if (!catalogue.allows(ReadingStep::DressDefaults)) return false;
    exclusive_ = catalogue.exclusive;
    // The defaults go on first and the kept outfit afterwards, so the restored state has the last
    // word.
    dressDefault(catalogue, catalogue.defaultc);
    dressDefault(catalogue, catalogue.defaulth);
    restoreOutfit();
    if (!catalogue.allows(ReadingStep::BuildTabs)) return false;
    itemPanel->setup(gameConfig);
    // No tab is selected yet: the panel announces -1, which shows category 0.
    itemPanel->updateItems();
    if (!catalogue.allows(ReadingStep::PlaceBackground)) return false;
    if (bg_) bgGround->addChild(bg_);
    return true;
}

// Dresses an item through the same path as a tap: it sets the current category and index and lets
// updateAvatar read them, so both are left pointing at this item. A name the catalogue does not
// have is passed over. Passing true skips the exclusions, so one default does not take off
// another.
void GameScreen::dressDefault(const Catalogue& catalogue, const std::string& name) {
    const std::optional<ItemPosition> position = catalogue.findItem(name);
    if (!position) return;
    setCurrentCategory(position->category);
    currentIndex = position->item;
    if (const std::optional<std::string> key = slotKey(name)) defaults_[*key] = name;
    updateAvatar(true);
}

// The parts are put at rest first because slideIn reads those positions as the ends of its
// movements.
void GameScreen::layout() {
    placeParts();
    slideIn();
}

void GameScreen::placeParts() {
    const float offset = static_cast<float>(hOffset);
    // A button pressed just before a resize would bounce back to where the old layout had it.
    std::vector<engine::DisplayObject*> placed = cornerButtons();
    // Some of these buttons may be absent; the cast of a null pointer gives null, so they are
    // skipped in the loop.
    placed.insert(placed.end(),
                  {undoButton.get(), redoButton.get(), dressMeUpButton.get(), closetButton.get()});
    for (engine::DisplayObject* control : placed)
        if (auto* pressable = dynamic_cast<GUIControl*>(control)) pressable->settle();
    itemPanel->setX(0);
    for (engine::DisplayObject* moved : {window.get(), static_cast<engine::DisplayObject*>(itemList.get())})
        moved->setY(snapshotOf(moved).y + offset);
    for (engine::DisplayObject* moved : cornerButtons()) moved->setY(snapshotOf(moved).y + offset);

    // Heights shrink by hOffset keeping the proportions. Scales are taken relative to the snapshot, so
    // that what the parts gained since (tabs, worn items, a sparkle) never changes their size.
    const Snapshot panel = snapshotOf(itemPanel.get());
    if (panel.height > 0) {
        // A panel 640 high with an offset of -160 gets (640 - 160) / 640 = 0.75, and the same
        // ratio on both axes keeps its shape.
        const float ratio = (panel.height + offset) / panel.height;
        itemPanel->setScaleY(panel.scaleY * ratio);
        itemPanel->setScaleX(panel.scaleX * ratio);
    }

    const Snapshot column = snapshotOf(inventory.get());
    if (column.height > 0) {
        const float scaleY = column.scaleY * (column.height + offset) / column.height;
        const float scaleX = column.scaleX * (scaleY / column.scaleY);
        inventory->setScaleY(scaleY);
        inventory->setScaleX(scaleX);
        inventory->setX(column.x + column.width * (1 - scaleX / column.scaleX) * scaleX);
    }

    // Relative to the snapshot, so laying out again (a resize) gives the same heroine as the first time.
    modelPositioned = true;
    // Looking the entry up this way creates it if it is missing. A height or width recorded as
    // zero is filled in below from the current size, with the change of scale since the snapshot
    // divided out, so it stands for the size at the recorded scale.
    Snapshot& body = snapshot_[model.get()];
    if (body.height == 0) body.height = model->height() / (model->scaleY() / body.scaleY);
    if (body.width == 0) body.width = model->width() / (model->scaleX() / body.scaleX);
    if (body.height > 0) {
        const float scaleY = body.scaleY * (body.height + offset) / body.height;
        const float scaleX = body.scaleX * (scaleY / body.scaleY);
        model->setScaleY(scaleY);
        model->setScaleX(scaleX);
        const float newWidth = body.width * scaleX / body.scaleX;
        // Moves her right by half the width she lost, so she shrinks around her middle: from 400
        // to 300 wide means 50 to the right.
        if (avatarPlaced_) model->setX(avatarX_ + (body.width - newWidth) / 2);
    }

    // Has to follow the steps above, since it shifts the column and the heroine from where they
    // have just been put. Run alone a second time, it would add the change in stage width again.
    fitToStage(offset);

    settingsButton->setVisible(true);
    applySettings();
    if (bg_) bg_->setScale(coverScale_);
    // The tools and the cat keep clear of the columns where they come to rest: placed before any slide.
    placeTools();
    // The cat comes last because placeCat treats the tools as an obstacle and needs them in their
    // final place.
    placePalette();
    placeCat(offset);
}

// Stretches the frame sideways until its rim, at FRAME_RIM in its own units, stands at the wanted
// x. It is not made narrower than its height scale asks for; on a narrow stage the position turns
// negative instead and the left part hangs over the edge. The column must have its final x before
// this is called.
void GameScreen::fitFrame(float stageWidth) {
    const float scaleY = window->scaleY();
    const float column = inventory->getBounds(this).right();
    // Outside the column, yet on the stage: the widest stages leave the column no room for the whole margin.
    const float rim =
        std::max(stageWidth - FRAME_MARGIN * scaleY, std::min(column + FRAME_GAP, stageWidth - 1));
    const float scaleX = std::max(scaleY, rim / FRAME_RIM);
    window->setScaleX(scaleX);
    window->setX(rim - FRAME_RIM * scaleX);
}

std::vector<engine::DisplayObject*> GameScreen::cornerButtons() const {
    std::vector<engine::DisplayObject*> corner = {settingsButton.get(), soundToggle.get(), ideaButton.get(),
                                                  resetButton.get()};
    if (helpButton) corner.push_back(helpButton.get());
    return corner;
}

void GameScreen::fitToStage(float offset) {
    engine::Stage* stage = this->stage();
    if (!stage) return;
    const float width = stage->stageWidth(), height = stage->stageHeight();
    const BannerRoom room = bannerRoom();

    // The column of worn items stays at the right edge of a stage that changed width.
    inventory->setX(inventory->x() + (width - snapshotStageWidth_));
    fitFrame(width);

    // The category column starts below a banner at the top, keeping its proportions.
    const Snapshot panel = snapshotOf(itemPanel.get());
    if (room.top > 0 && panel.height > 0) {
        // The banner's height comes off as well: 640 high, offset -160 and a banner of 60 give 420
        // / 640, about 0.66.
        const float ratio = (panel.height + offset - room.top) / panel.height;
        itemPanel->setY(panel.y + room.top);
        itemPanel->setScaleY(panel.scaleY * ratio);
        itemPanel->setScaleX(panel.scaleX * ratio);
    } else {
        // Puts the panel back to its recorded height on the screen once a banner at the top has
        // gone.
        itemPanel->setY(panel.y);
    }

    // The top-right buttons: inside the right edge and below the banner, moved together.
    const std::vector<engine::DisplayObject*> corner = cornerButtons();
    // The extremes of the whole group are found first and one shift is applied to all, so the gaps
    // between the buttons stay as the skin has them.
    float right = 0, top = height;
    for (engine::DisplayObject* b : corner) {
        const Snapshot place = snapshotOf(b);
        right = std::max(right, place.x + place.width);
        top = std::min(top, place.y + offset);
    }
    // The group moves left when it sticks out and is otherwise left alone: with its right side at
    // 950 and the limit at 890, dx is -60. Likewise dy moves it down, and just when there is a
    // banner at the top.
    const float dx = std::min(0.0f, width - EDGE - right);
    const float dy = room.top > 0 ? std::max(0.0f, room.top + EDGE - top) : 0.0f;
    for (engine::DisplayObject* b : corner) {
        const Snapshot place = snapshotOf(b);
        b->setX(place.x + dx);
        b->setY(place.y + offset + dy);
    }

    // The icon strip shrinks to a stage too narrow for it, keeping its side margins and its foot.
    const Snapshot list = snapshotOf(itemList.get());
    const engine::Rectangle icons = itemList->getBounds(itemList.get());
    // With list.x 0 and icons reaching from 10 to 790 on a stage 640 wide, the scale is 640 / (790
    // + 10) = 0.8. The icons then reach from 8 to 632, with the same margin on both sides.
    const float listScale = icons.width > 0 && list.x + icons.right() > width
                                ? width / (icons.right() + icons.x + 2 * list.x)
                                : 1.0f;
    itemList->setScale(list.scaleX * listScale);
    itemList->setX(list.x);
    // Shrinking from the top edge would lift the foot, so the lost height is added to y. The
    // strip's lower edge stays where the unshrunk one would be, less the height of a banner at the
    // bottom.
    itemList->setY(list.y + offset + (1 - listScale) * icons.bottom() * list.scaleY - room.bottom);

    // The heroine between the two columns where she would stand under one of them.
    engine::DisplayObject* bodyPicture = model->heroC.get();
    engine::DisplayObject* columnPicture = inventory->numChildren() > 0 ? inventory->getChildAt(0) : nullptr;
    if (bodyPicture && columnPicture) {
        const engine::Rectangle her = bodyPicture->getBounds(this);
        const float left = itemPanel->getBounds(this).right();
        const float rightEdge = columnPicture->getBounds(this).x;
        // She is moved when either side of her reaches under a column, by the distance between her
        // middle and the middle of the gap. With the gap from 200 to 600 and her middle at 330,
        // she moves 70 to the right.
        if (her.width > 0 && (her.x < left || her.right() > rightEdge))
            model->setX(model->x() + (left + rightEdge) / 2 - (her.x + her.width / 2));
    }
}

void GameScreen::placeCat(float offset) {
    // Starts from the usual size and place at every layout, so the cat comes home again as soon as
    // there is room.
    cat->setScale(CatButton::SCALE);
    cat->setPosition(CAT_X, CAT_Y + offset);
    const engine::Rectangle home = cat->getBounds(this);
    if (home.width <= 0) return;
    std::vector<engine::Rectangle> avoid = model->handsAndFeet(this);
    for (engine::DisplayObject* control : {static_cast<engine::DisplayObject*>(itemPanel.get()),
                                           static_cast<engine::DisplayObject*>(itemList.get())})
        avoid.push_back(control->getBounds(this));
    // The worn-items column part by part: its gift box stands out to the left above the room beside it.
    for (int i = 0; i < inventory->numChildren(); ++i)
        if (engine::DisplayObject* part = inventory->getChildAt(i); part->visible())
            avoid.push_back(part->getBounds(this));
    if (tools_ && tools_->visible()) avoid.push_back(tools_->getBounds(this));
    // The round buttons and the camera's snap button come and go without a new layout: kept free always.
    for (engine::DisplayObject* button : cornerButtons()) avoid.push_back(button->getBounds(this));
    // The snap button may be off the panel at this moment, so its bounds cannot be asked for in
    // the screen's units. They are worked out as if it hung on the panel: its own matrix first,
    // then the panel's.
    if (PushButton* snap = itemPanel->snapButton.get())
        avoid.push_back(snap->transformationMatrix()
                            .concat(itemPanel->getTransformationMatrix(this))
                            .transformBounds(snap->getBounds(snap)));
    // Rectangles that just touch have an intersection of no width and count as free. The search
    // below depends on this, since it tries places exactly against the edges of the areas.
    auto clear = [&](const engine::Rectangle& at) {
        for (const engine::Rectangle& area : avoid)
            if (at.intersection(area).width > 0) return false;
        return true;
    };
    if (clear(home)) return;

    // Otherwise the nearest place right of the category column and inside the stage that leaves her hands
    // and feet and the controls free: near the floor (no higher than half its height above its usual place),
    // made a little smaller where the stage is too narrow for it beside her, else anywhere up to the top of
    // the stage below a banner. The nearest free place has each coordinate at home or against an edge, so
    // only those are tried.
    const float top = globalToLocal({0, bannerRoom().top}).y;
    const float stageRight = globalToLocal({stage() ? stage()->stageWidth() : home.right(), 0}).x;
    const float left = itemPanel->getBounds(this).right();
    auto nearest = [&](float size, bool nearFloor) -> std::optional<engine::Point> {
        const float w = home.width * size, h = home.height * size;
        // A smaller cat keeps the middle and the foot of the usual place: a home of 100 x 120 at
        // size 0.8 becomes 80 x 96, starts 10 further right and stands on the same floor. Near the
        // floor it may then rise by at most 48.
        const engine::Point from{home.x + (home.width - w) / 2, home.bottom() - h};
        const float highest = nearFloor ? from.y - h / 2 : top, right = stageRight - w;
        // The candidates are the home coordinates, the limits at left and right, and the two
        // positions beside each area, where the cat's edge meets the area's. Ten areas give 23 x
        // 21 = 483 pairs, each tested in full, which limits how long the list of areas should
        // grow.
        std::vector<float> xs{from.x, left, right}, ys{from.y};
        for (const engine::Rectangle& area : avoid) {
            xs.insert(xs.end(), {area.x - w, area.right()});
            ys.insert(ys.end(), {area.y - h, area.bottom()});
        }
        std::optional<engine::Point> found;
        float best = 0;
        for (float y : ys) {
            if (y > from.y || y < highest) continue;
            for (float x : xs) {
                if (x < left || x > right || !clear({x, y, w, h})) continue;
                const float d = std::hypot(x - from.x, y - from.y);
                // The first hit is taken as it is, and later ones have to be strictly nearer, so
                // equal distances keep the place found first.
                if (!found || d < best) {
                    best = d;
                    found = engine::Point{x, y};
                }
            }
        }
        return found;
    };
    // The sizes are all tried near the floor before a higher place is considered at all. When
    // nothing is free, the loops end without a change and the cat stays at home, overlapping
    // something.
    for (bool nearFloor : {true, false})
        for (float size : CAT_SIZES)
            if (const std::optional<engine::Point> place = nearest(size, nearFloor)) {
                cat->setScale(CatButton::SCALE * size);
                // Scaling shifts the drawn bounds relative to the cat's own position, so they are
                // measured again and the cat is moved by the remaining difference.
                const engine::Rectangle now = cat->getBounds(this);
                cat->setPosition(cat->x() + place->x - now.x, cat->y() + place->y - now.y);
                return;
            }
}

// Reads where the parts rest, puts them outside that place and lets tweens bring them back: the
// column from the right, the strip from below and the category panel from the left. It has to run
// after placeParts, or the parts would come to rest in outdated places.
void GameScreen::slideIn() {
    auto slide = [](engine::DisplayObject& part, const char* property, float from, float to) {
        if (std::string(property) == "x")
            part.setX(from);
        else
            part.setY(from);
        engine::TweenEngine::to(Ref<runtime::RefCounted>(&part), SLIDE_SECONDS, {{property, to}});
    };
    if (engine::DisplayObject* lowest = inventory->getChildAt(0)) {
        const float x = inventory->x();
        slide(*inventory, "x", x + lowest->getBounds(inventory.get()).width + SLIDE_MARGIN, x);
    }
    const float listY = itemList->y();
    slide(*itemList, "y", listY + itemList->getBounds(inventory.get()).height + LIST_SLIDE_MARGIN, listY);
    const float panelX = itemPanel->x();
    slide(*itemPanel, "x", panelX - (itemPanel->getBounds(itemPanel.get()).width + SLIDE_MARGIN), panelX);
}

void GameScreen::applySettings() {
    // The selected state of the settings button is the one record of whether the round buttons are
    // open; this method copies it to their visibility and can be called at any time.
    const bool shown = settingsButton->isSelected();
    showAll({soundToggle.get(), ideaButton.get(), resetButton.get()}, shown);
    if (helpButton) helpButton->setVisible(shown);
}

void GameScreen::onHelp() {
    trackView("/howtoplay");
    Ref<GameScreen> keep(this);
    // From the next frame on, so the touch that opened it does not reach the dialog.
    callLater([keep] {
        if (!keep->isDisposed() && HowToPlay::instance) HowToPlay::show(*keep);
    });
}

// Two lessons with separate flags. The dialog's flag is written before the dialog opens, so it is
// shown once even if the game ends while it is up. The hand starts after the slide is over and, as
// long as the dialog is open, gets no path and asks again each frame.
void GameScreen::teachOnFirstVisit() {
    Ref<runtime::SharedObject> store = runtime::SharedObject::getLocal(LandingScreen::STORE);
    if (!store->getBool(LandingScreen::FIRST)) {
        store->set(LandingScreen::FIRST, true);
        store->flush();
        onHelp();
    }
    if (dressHint_ && DressHint::isNeeded() && !dressHint_->isRunning())
        dressHint_->start(SLIDE_SECONDS + 0.2);
}

void GameScreen::endDressHint() {
    // The player has dressed an item: the hint has done its work, in this visit and for good.
    if (dressHint_) dressHint_->stop();
    DressHint::markDone();
}

std::optional<DressHint::Path> GameScreen::dressHintPath() {
    // The strip's children are looked up by name, and "0" is the first item of the current
    // category; an empty strip gives no path.
    auto* first = dynamic_cast<engine::DisplayObjectContainer*>(itemList->getChildByName("0"));
    // Not over the how-to-play dialog, which teaches the same, nor over the closet.
    const bool dialogOpen =
        (HowToPlay::instance && HowToPlay::instance->parent() == this) || (closet_ && closet_->isOpen());
    if (!first || mode_ != GAME || dialogOpen) return std::nullopt;
    const engine::Rectangle icon = first->getBounds(this);
    const engine::Rectangle body = model->getBounds(this);
    // The way goes from the middle of the icon to a point 35 percent down her height: with her top
    // at 100 and a height of 400, that is y = 240.
    DressHint::Path path{{icon.x + icon.width / 2, icon.y + icon.height / 2},
                         {body.x + body.width / 2, body.y + body.height * 0.35f},
                         nullptr};
    // A copy of the item's icon rides along under the finger.
    for (int i = 0; i < first->numChildren(); ++i)
        if (auto* picture = dynamic_cast<engine::Image*>(first->getChildAt(i))) {
            auto copy = runtime::make<engine::Image>(picture->texture());
            copy->setScale(picture->scaleX());
            path.item = copy;
            break;
        }
    return path;
}

void GameScreen::onSettings() {
    applySettings();
}

void GameScreen::onSound() {
    if (soundToggle->isSelected())
        SoundManager::mute();
    else
        SoundManager::recover();
}

void GameScreen::onIdea(TouchEvent& event) {
    event.stopPropagation();
    trackView("/tips");
    if (!idea_) return;
    // Adding the picture again puts it on top of the other children.
    addChild(idea_);
    // From the next frame on, so the touch that opened it does not close it.
    Ref<GameScreen> keep(this);
    callLater([keep] {
        // A frame has passed since the tap, so the screen may be gone or the picture closed; a
        // listener must not be set up for either.
        if (keep->isDisposed() || !keep->isIdeaShown()) return;
        GameScreen* self = keep.get();
        self->ideaCloser_.listen(self->stage(), [self](TouchEvent& e) {
            if (!e.getTouch(nullptr, TouchPhase::Began)) return;
            self->idea_->removeFromParent();
            self->ideaCloser_.remove();
        });
    });
}

void GameScreen::onReset() {
    trackView("/retry");
    ++composing_;
    int i = 0;
    // After a removal the next row moves up to the same index, so i advances just past the rows
    // the model refuses to give up. With rows A, B and C, where B must stay: A goes, B is refused
    // at 0, and C goes from 1.
    while (inventory->numRows() > i) {
        if (model->removeItem(i))
            inventory->removeItem(i);
        else
            ++i;
    }
    --composing_;
    // The removals ran inside composing_ and are reported here as one change.
    outfitChanged();
    // A reset level starts from its defaults next time.
    OutfitStore::forget(levelId);
    requestAdLater(AD_DELAY_MS);
}

void GameScreen::onShowButton() {
    trackView("/showclick");
    setMode(SHOW, scenario);
    requestAdLater(AD_DELAY_MS);
}

bool GameScreen::isSnapShown() const {
    const PushButton* snap = itemPanel->snapButton.get();
    return snap->parent() == itemPanel.get() && snap->visible();
}

void GameScreen::hideSnap() {
    itemPanel->snapButton->setVisible(false);
    itemPanel->snapButton->removeFromParent();
}

void GameScreen::onFaceToggle() {
    // The mask is positioned before the mode changes, so the new face mode starts with it in
    // place.
    model->updateMaskPosition(headmask);
    model->setNextFaceMode();
    if (model->faceMode() == Avatar::CAMERA) {
        trackView("/paizhao");
        // The button is added to the panel for camera mode and taken off again afterwards, so
        // isSnapShown has to test its parent as well as its visibility.
        itemPanel->addChild(itemPanel->snapButton);
        itemPanel->snapButton->setVisible(true);
    } else if (isSnapShown()) {
        hideSnap();
    }
}

void GameScreen::onSnap() {
    model->snapFace();
    if (!isSnapShown()) return;
    trackView("/paizhao_step2");
    hideSnap();
}

// Clears the selection of a worn row, then fills the strip for the new category. The threshold is
// set before the items are put in. The index is tested after setCurrentCategory, since that is the
// value used to read gameConfig.
void GameScreen::onCategoryChange(int index) {
    selectItem({});
    setCurrentCategory(index);
    if (currentCategory_ >= static_cast<int>(gameConfig.size())) return;
    itemList->updateThreshold(gameConfig[static_cast<std::size_t>(currentCategory_)].threshold);
    updateItemList();
}

void GameScreen::updateItemList() {
    // Emptied before the range test, so a category outside the catalogue shows an empty strip and
    // not the items of the last one.
    itemList->clear();
    if (currentCategory_ >= static_cast<int>(gameConfig.size())) return;
    // The strip is given pointers into gameConfig, so those records must stay where they are while
    // it shows them.
    const auto& items = gameConfig[static_cast<std::size_t>(currentCategory_)].data;
    for (std::size_t i = 0; i < items.size(); ++i)
        itemList->setItem(&items[i], static_cast<int>(i), items[i].mx, items[i].my);
}

// Puts on the item at currentCategory_ and currentIndex; both have to be set beforehand. An index
// outside the catalogue or a name without a slot changes nothing. With fig true the exclusions are
// skipped, as for the defaults.
void GameScreen::updateAvatar(bool fig) {
    if (currentCategory_ >= static_cast<int>(gameConfig.size())) return;
    const auto& items = gameConfig[static_cast<std::size_t>(currentCategory_)].data;
    if (currentIndex < 0 || currentIndex >= static_cast<int>(items.size())) return;
    const ItemRecord& item = items[static_cast<std::size_t>(currentIndex)];
    const std::optional<std::string> key = slotKey(item.name);
    if (!key) return;
    // The item and what it excludes make one change.
    ++composing_;
    // Model and column are updated under the same key, which keeps a row for each part she wears.
    model->updatePart(*key, item, fig);
    inventory->updatePart(*key, item);
    if (!fig) applyExclusions(*key, item.name);
    --composing_;
    outfitChanged();
}

void GameScreen::onRemoveItem(int row) {
    // The model decides first. The row goes when the part has really been taken off, so an item
    // that must stay on keeps its row and the row numbers still match on both sides.
    if (model->removeItem(row)) inventory->removeItem(row);
}

// Whatever could still call into the screen goes first: the stage listener, the hint on the
// juggler, the timers and the key and banner listeners. The skin's parts are disposed after that.
// The pictures come last, because setUp made their textures itself.
void GameScreen::dispose() {
    ideaCloser_.remove();
    if (dressHint_) dressHint_->stop();
    runtime::clearTimer(noticeTimer_);
    runtime::clearTimer(lockTimer_);
    noticeTimer_ = lockTimer_ = 0;
    if (closet_) closet_->dispose();
    closet_ = nullptr;
    keyListener_.reset();
    bannerListener_.reset();
    if (stageListener_) removeEventListener(stageListener_);
    stageListener_ = 0;
    SkinComponent::dispose();
    for (auto* image : {bg_.get(), idea_.get(), splash_.get(), title_.get()}) {
        if (!image) continue;
        if (engine::Texture* texture = image->texture()) texture->dispose();
        image->dispose();
    }
}

}  // namespace dressup
