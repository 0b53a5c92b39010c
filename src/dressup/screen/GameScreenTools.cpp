// The game screen's outfit controls: the tools' column (undo, redo, dress me up, the closet), locking a
// category by resting a finger on its tab, and the palette strip that recolours the selected worn item.
#include <cmath>

#include "dressup/items/ItemEvent.h"
#include "dressup/landing/HowToPlay.h"
#include "dressup/outfit/Palette.h"
#include "dressup/screen/GameScreen.h"
#include "engine/Quad.h"
#include "engine/Stage.h"
#include "engine/TextField.h"
#include "runtime/Clipboard.h"
#include "runtime/Console.h"
#include "skin/GuiLibrary.h"
#include "skin/SoundManager.h"
#include "system/Locale.h"
#include "system/TTFFont.h"

namespace dressup {

using engine::TouchEvent;
using engine::TouchPhase;

namespace {

// These names are passed to GuiLibrary::create. Its result is tested at each use, and a missing
// picture costs only the control or mark it belongs to.
constexpr const char* TOOLS = "spr_outfitTools";
constexpr const char* LOCK_MARK = "img_lockMark";
constexpr const char* SWATCH = "img_swatch";
constexpr const char* SWATCH_RING = "img_swatchRing";
/// Tools' column: right of the heroine, left of the worn-items column (whose parts reach 12 units left of
/// its x), ending on the icon tray.
constexpr float TOOLS_RIGHT_MARGIN = GameScreen::INVENTORY_ROOM + 12 + 4;
// Before hOffset is added; placeTools shifts it to the actual screen height.
constexpr float TRAY_TOP = 688;
/// On screens whose play area is much shorter than 800 the tools form a 2 x 2 block instead, below the
/// gift box.
constexpr int SHORT_SCREEN = -100;
/// Palette strip: a caption at the left, then two rows of swatches.
constexpr float PALETTE_H = 110, SWATCH_PITCH = 48, SWATCH_X = 84, SWATCH_Y = 8, ROW_PITCH = 50;
constexpr int SWATCHES_PER_ROW = 6;
// How far a resting finger may move, in global coordinates, before the press on a tab stops
// counting.
constexpr float LOCK_SLOP = 12;
constexpr const char* CODE_BAR = "spr_codeBar";
/// The code bar over the foot of the photo (show screen units: the photo spans x 58 .. 422, y 12 .. 609).
constexpr float CODE_BAR_X = 58, CODE_BAR_Y = 560;

void playClick() {
    SoundManager::playGuiSound(SType::of<PushButton>());
}

// Turns a drawn part of a library sprite into a button that wears this part as its skin. Gives
// null if the sprite has no such part, so callers test the result before they attach a listener.
Ref<PushButton> wrapTool(engine::DisplayObjectContainer& tools, const char* name,
                         const std::string& caption) {
    engine::DisplayObject* part = tools.getChildByName(name);
    if (!part) return nullptr;
    // Read before the part is removed, so that the button can take over its exact depth among the
    // other children.
    const int index = tools.getChildIndex(part);
    // This reference keeps the part alive once its parent lets go of it, until the button has it
    // as a skin.
    Ref<engine::DisplayObject> skin(part);
    part->removeFromParent();
    Ref<PushButton> button = make<PushButton>(SkinSource(skin));
    // The button inherits the part's name, so a lookup by name now finds the button.
    button->setName(name);
    button->setLabel(i18n(caption));
    tools.addChildAt(button, index);
    return button;
}

}  // namespace

// --- tools ------------------------------------------------------------------------------------------------

void GameScreen::buildTools() {
    // If the library has no such sprite tools_ stays empty, and placeTools and selectItem simply
    // pass it over.
    auto tools = runtime::dynamicRef<engine::Sprite>(GuiLibrary::create(TOOLS));
    if (!tools) return;
    tools_ = tools;
    tools_->setName("outfitTools");
    undoButton = wrapTool(*tools_, "undoButton", "撤销");
    redoButton = wrapTool(*tools_, "redoButton", "重做");
    dressMeUpButton = wrapTool(*tools_, "dressMeUpButton", "随机");
    closetButton = wrapTool(*tools_, "closetButton", "衣橱");
    // Each button reacts when the finger goes down. Undo and redo go through small handlers that
    // drop the bool result, while the other two methods are attached directly.
    if (undoButton) onTouchBegan(*undoButton, &GameScreen::onUndoButton);
    if (redoButton) onTouchBegan(*redoButton, &GameScreen::onRedoButton);
    if (dressMeUpButton) onTouchBegan(*dressMeUpButton, &GameScreen::dressMeUp);
    if (closetButton) onTouchBegan(*closetButton, &GameScreen::openCloset);
    addChild(tools_);
}

void GameScreen::placeTools() {
    if (!tools_) return;
    const float stageW = stage() ? stage()->stageWidth() : 480;
    std::vector<PushButton*> buttons;
    // Only buttons that exist are laid out, so a missing one leaves no gap in the column.
    for (PushButton* b : {undoButton.get(), redoButton.get(), dressMeUpButton.get(), closetButton.get()})
        if (b) buttons.push_back(b);
    if (buttons.empty()) return;
    // The first button's size is used for the whole grid, so the buttons need to be of one size.
    const float w = buttons[0]->width(), h = buttons[0]->height(), gap = 4;
    const float trayTop = TRAY_TOP + static_cast<float>(hOffset);
    // A column that would reach up to the worn-items column's gift box becomes the lower 2 x 2 block too.
    const float columnTop = trayTop - static_cast<float>(buttons.size()) * (h + gap) + gap;
    // The gift box is a child of the inventory, so its bounds are asked for in this screen's
    // coordinates, where they can be compared with columnTop.
    const engine::DisplayObject* giftBox = inventory->getChildByName("giftbox");
    const bool underGiftBox =
        giftBox && giftBox->visible() && columnTop < giftBox->getBounds(this).bottom() + gap;
    const bool block = hOffset < SHORT_SCREEN || underGiftBox;
    const int columns = block ? 2 : 1;
    // Rounded up: three buttons in two columns give (3 + 2 - 1) / 2 = 2 rows.
    const int rows = (static_cast<int>(buttons.size()) + columns - 1) / columns;
    // Filled row by row: in the 2 x 2 block button 2 goes to column 0 of row 1 and button 3 to
    // column 1 of row 1.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setPosition(static_cast<float>(int(i) % columns) * (w + gap),
                                static_cast<float>(int(i) / columns) * (h + gap));
    // Each column brings a gap with it, and the one after the last is taken off again.
    const float totalW = static_cast<float>(columns) * (w + gap) - gap;
    const float totalH = static_cast<float>(rows) * (h + gap) - gap;
    // Anchored at the lower right corner: the right edge keeps its margin and the bottom rests on
    // the tray, however many rows there are.
    tools_->setPosition(stageW - TOOLS_RIGHT_MARGIN - totalW, trayTop - totalH);
    // The order of these moves is the stacking order. Each one goes to the very top, so the dialog
    // raised last ends above the closet, and the closet above the tools.
    setChildIndex(tools_.get(), numChildren() - 1);
    // Above the level's controls, but still beneath an open wardrobe or how-to-play dialog.
    if (closet_ && closet_->parent() == this) setChildIndex(closet_.get(), numChildren() - 1);
    if (HowToPlay::instance && HowToPlay::instance->parent() == this)
        setChildIndex(HowToPlay::instance.get(), numChildren() - 1);
}

// With nothing to undo the press has no effect, so the result is not needed.
void GameScreen::onUndoButton() {
    undo();
}

void GameScreen::onRedoButton() {
    redo();
}

// The panel is made on first use and kept for later. If its skin is missing the button does
// nothing, and the selection stays as it was.
void GameScreen::openCloset() {
    if (!closet_) {
        Ref<engine::DisplayObject> skin = GuiLibrary::create(ClosetPanel::SKIN);
        if (!skin) return;
        closet_ = make<ClosetPanel>(SkinSource(skin));
    }
    // Clears the selection first, so the palette strip is not left open with the closet.
    selectItem({});
    closet_->open(*this);
}

// --- the show screen's outfit code ------------------------------------------------------------------------

void GameScreen::showCodeBar() {
    // The bar and its button are made once, while the code is worked out anew on every call
    // because the outfit may have changed since.
    if (!codeBar_) {
        auto bar = runtime::dynamicRef<engine::Sprite>(GuiLibrary::create(CODE_BAR));
        if (!bar) return;
        codeBar_ = bar;
        codeBar_->setName("codeBar");
        copyButton = wrapTool(*codeBar_, "copyButton", "复制");
        if (copyButton) onTouchBegan(*copyButton, &GameScreen::onCopyCode);
    }
    const std::string code = outfitCode();
    if (auto* field = dynamic_cast<engine::TextField*>(codeBar_->getChildByName("codeField"))) {
        field->setAutoScale(true);
        field->setText(code);
    }
    // Over the foot of the photo, inside its frame.
    codeBar_->setPosition(CODE_BAR_X, CODE_BAR_Y);
    // Without a code the bar is still added to the show screen but hidden, so no empty field or
    // useless copy button is seen.
    codeBar_->setVisible(!code.empty());
    showScreen->addChild(codeBar_);
}

void GameScreen::onCopyCode() {
    // Encoded afresh instead of being read from the text field, so copying works without the
    // field. With no code the clipboard keeps what it had.
    const std::string code = outfitCode();
    if (code.empty()) return;
    runtime::setClipboardText(code);
    runtime::console("OUTFIT: code " + code + " copied");
    showNotice(i18n("已复制搭配码"));
}

// --- locks ------------------------------------------------------------------------------------------------

void GameScreen::onPanelTouch(TouchEvent& event) {
    // Resting a finger on a tab toggles the category's lock. The first touch starts a timer; later
    // events can only cancel it, by lifting the finger or moving it too far.
    if (const engine::Touch* began = event.getTouch(itemPanel.get(), TouchPhase::Began)) {
        // One finger at a time: while lockTouch_ holds an id further touches are ignored, and -1
        // means that none is followed.
        if (lockTouch_ >= 0) return;
        // The selected tab takes no touches, so the tab is found by where the finger is.
        auto* tabs = itemPanel->buttonPlaceHolder.get();
        int category = -1;
        // Both the bounds and the finger are in global coordinates. The loop does not stop at a
        // hit, so where tabs overlap the later one wins.
        for (int i = 0; i < tabs->numChildren(); ++i)
            if (tabs->getChildAt(i)->getBounds(nullptr).contains(began->globalX, began->globalY))
                category = i;
        if (category < 0) return;
        lockTouch_ = began->id;
        lockPressedAt_ = {began->globalX, began->globalY};
        runtime::clearTimer(lockTimer_);
        // The category is captured by value, so the tab under the finger at the start is the one
        // toggled.
        lockTimer_ = runtime::setTimeout(LOCK_PRESS_MS, [this, category] {
            lockTimer_ = 0;
            // Forgetting the finger here makes its later events, including the lift, stop at the
            // check on lockTouch_.
            lockTouch_ = -1;
            setLocked(category, !isLocked(category));
            playClick();
            // Asked after the toggle, so the message names the new state.
            showNotice(i18n(isLocked(category) ? "已锁定" : "已解锁"));
        });
        return;
    }
    if (lockTouch_ < 0) return;
    // The finger is followed by its id, so another finger moving or lifting cannot cancel the
    // press.
    const engine::Touch* touch = event.getTouch(nullptr, std::nullopt, lockTouch_);
    if (!touch) return;
    // Measured in a straight line from the start: 8 right and 8 down is about 11.3 and still
    // counts, 9 and 9 is about 12.7 and cancels.
    const bool wandered =
        std::hypot(touch->globalX - lockPressedAt_.x, touch->globalY - lockPressedAt_.y) > LOCK_SLOP;
    if (touch->phase == TouchPhase::Ended || wandered) {
        runtime::clearTimer(lockTimer_);
        lockTimer_ = 0;
        lockTouch_ = -1;
    }
}

void GameScreen::showLockMark(int category, bool shown) {
    // The category number is used as the child index, so the tabs must stand in the order of
    // gameConfig.
    auto* tab =
        dynamic_cast<engine::DisplayObjectContainer*>(itemPanel->buttonPlaceHolder->getChildAt(category));
    if (!tab) return;
    engine::DisplayObject* mark = tab->getChildByName("lockMark");
    // Compared with the mark that is there already, so repeated calls neither stack marks nor
    // fail. If the picture is missing, the lock itself still holds in locks_.
    if (shown && !mark) {
        Ref<engine::DisplayObject> picture = GuiLibrary::create(LOCK_MARK);
        if (!picture) return;
        picture->setName("lockMark");
        picture->setTouchable(false);
        // The tab's bounds in its own coordinates, taken before the mark is added. With a right
        // edge at 80 and a mark 16 wide, x becomes 62.
        const engine::Rectangle box = tab->getBounds(tab);
        picture->setPosition(box.right() - picture->width() - 2, box.top() + 2);
        tab->addChild(picture);
    } else if (!shown && mark) {
        mark->removeFromParent();
    }
}

// --- palette ----------------------------------------------------------------------------------------------

void GameScreen::buildPalette() {
    // Built once and shared by all items: the swatches stay the same, and only the ring and
    // selected_ change between uses.
    if (palette_) return;
    palette_ = runtime::make<engine::Sprite>();
    palette_->setName("palette");
    const float stageW = stage() ? stage()->stageWidth() : 480;
    auto tray = runtime::make<engine::Quad>(stageW, PALETTE_H, 0xFFE8EF);
    palette_->addChild(tray);  // it also keeps touches from the icons under it
    auto caption = runtime::make<engine::TextField>(72, PALETTE_H - 16, i18n("换颜色"),
                                                    TTFFont::defaultFont.fontName, 20, 0xED3A7B);
    caption->setName("captionField");
    caption->setPosition(6, 8);
    caption->setAutoScale(true);
    caption->setTouchable(false);
    palette_->addChild(caption);
    for (int entry = 0; entry < Palette::SIZE; ++entry) {
        Ref<engine::DisplayObject> swatch = GuiLibrary::create(SWATCH);
        // A plain square stands in if the library has no swatch, so the colours can still be
        // chosen.
        if (!swatch) swatch = runtime::make<engine::Quad>(40, 40);
        if (auto* quad = dynamic_cast<engine::Quad*>(swatch.get())) quad->setColor(Palette::swatch(entry));
        auto cell = runtime::make<engine::Sprite>();
        // placePalette finds the chosen swatch by this name, so the number has to be the palette
        // entry.
        cell->setName("swatch" + std::to_string(entry));
        cell->addChild(swatch);
        // Entry 0 brings back the item's own colours, so it carries a caption that says so.
        if (entry == 0) {
            auto own = runtime::make<engine::TextField>(swatch->width(), swatch->height(), i18n("原色"),
                                                        TTFFont::defaultFont.fontName, 13, 0x4A3B47);
            own->setAutoScale(true);
            own->setTouchable(false);
            cell->addChild(own);
        }
        // Entry 8, for example, is column 2 of row 1: x = 84 + 2 * 48 = 180 and y = 8 + 50 = 58.
        cell->setPosition(SWATCH_X + static_cast<float>(entry % SWATCHES_PER_ROW) * SWATCH_PITCH,
                          SWATCH_Y + static_cast<float>(entry / SWATCHES_PER_ROW) * ROW_PITCH);
        // A plain pointer, because a Ref held by the cell's own listener would keep the cell alive
        // in a circle.
        engine::Sprite* target = cell.get();
        cell->on<TouchEvent>(TouchEvent::TOUCH, [this, target, entry](TouchEvent& e) {
            // selected_ is read at the moment of the tap, so the handler serves whichever item is
            // selected then.
            if (!e.getTouch(target, TouchPhase::Began) || selected_.empty()) return;
            playClick();
            recolour(selected_, entry);
            // Comes after recolour, since the ring is placed by the colour the model now holds.
            placePalette();
        });
        palette_->addChild(cell);
    }
    // Added last so that it lies over the swatches, and made untouchable so that the swatch inside
    // it can still be tapped.
    if (Ref<engine::DisplayObject> ring = GuiLibrary::create(SWATCH_RING)) {
        ring->setName("ring");
        ring->setTouchable(false);
        palette_->addChild(ring);
    }
}

void GameScreen::placePalette() {
    if (!palette_) return;
    // Lies where the icon list starts, moved by hOffset like the rest of the lower controls.
    palette_->setPosition(0, snapshotOf(itemList.get()).y + static_cast<float>(hOffset));
    if (engine::DisplayObject* ring = palette_->getChildByName("ring")) {
        // Needs selected_ to be set already, as selectItem does before it calls this.
        const engine::DisplayObject* chosen =
            palette_->getChildByName("swatch" + std::to_string(model->layerColour(selected_)));
        if (chosen)
            ring->setPosition(chosen->x() + (chosen->width() - ring->width()) / 2,
                              chosen->y() + (chosen->height() - ring->height()) / 2);
    }
}

void GameScreen::selectItem(const std::string& name) {
    // Works as a switch: naming the selected item again closes the palette, as does an empty name
    // or an item that is not worn.
    const bool open = !name.empty() && name != selected_ && model->layerOf(name) >= 0;
    selected_ = open ? name : std::string();
    // Goes over all rows, so the row dimmed before returns to full opacity while the new one is
    // dimmed.
    for (int i = 0; i < inventory->numRows(); ++i)
        if (engine::DisplayObject* row = inventory->elements->getChildAt(i))
            row->setAlpha(open && row->name() == name ? 0.75f : 1);
    if (!open) {
        if (palette_) palette_->removeFromParent();
        return;
    }
    // The order matters: the palette has to exist before it can be placed, and it is placed before
    // it is shown so that it does not appear at an old position.
    buildPalette();
    placePalette();
    addChild(palette_);
    // Adding the palette can put it above the tools, so they are raised again and stay in reach
    // while it is open.
    if (tools_) setChildIndex(tools_.get(), numChildren() - 1);
}

}  // namespace dressup
