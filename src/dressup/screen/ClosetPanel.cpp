// The closet's slots: saving with a thumbnail, putting on, deleting with a confirmation, pasting a code.
#include "dressup/screen/ClosetPanel.h"

#include <algorithm>

#include "dressup/dialogs/CustomAlert.h"
#include "dressup/outfit/OutfitStore.h"
#include "dressup/screen/GameScreen.h"
#include "engine/BitmapData.h"
#include "engine/Stage.h"
#include "runtime/Clipboard.h"
#include "runtime/Console.h"
#include "runtime/Files.h"
#include "runtime/ImageCodec.h"
#include "system/Locale.h"

namespace dressup {

using engine::TouchEvent;
using engine::TouchPhase;

namespace {

/// Thumbnails are drawn at this many pixels per unit in their slot.
constexpr float THUMB_SCALE = 2;

/// The heroine as a PNG of at most w x h pixels, her whole figure fitted in; empty when she cannot be drawn.
std::vector<std::uint8_t> thumbnailOf(Avatar& avatar, int w, int h) {
    // Measured in her own units, so her place and scale on the screen do not affect the picture.
    const engine::Rectangle box = avatar.getBounds(&avatar);
    if (box.width <= 0 || box.height <= 0) return {};
    // The smaller ratio wins, so both sides fit: a figure of 196 x 544 in 196 x 272 gives min(1,
    // 0.5) = 0.5 and a bitmap of 98 x 272.
    const float scale = std::min(float(w) / box.width, float(h) / box.height);
    engine::ParticleSystem* sparkle = avatar.sparkle();
    const bool sparkleShown = sparkle && sparkle->visible();
    // The sparkle is hidden for the drawing alone. Its earlier visibility is put back after the
    // catch, so a failed drawing restores it too.
    if (sparkle) sparkle->setVisible(false);
    std::vector<std::uint8_t> png;
    try {
        auto bitmap = runtime::make<engine::BitmapData>(std::max(1, int(box.width * scale)),
                                                        std::max(1, int(box.height * scale)), true, 0);
        // The translation brings the top left corner of her bounds to pixel 0,0; without it,
        // whatever lies at negative coordinates would fall outside the bitmap.
        bitmap->draw(avatar, engine::Matrix{scale, 0, 0, scale, -box.x * scale, -box.y * scale});
        png = bitmap->encodePng();
    } catch (const std::exception& e) {
        runtime::console(std::string("OUTFIT: no thumbnail: ") + e.what());
    }
    if (sparkle) sparkle->setVisible(sparkleShown);
    return png;
}

}  // namespace

void ClosetPanel::describeType(TypeBuilder<ClosetPanel>& t) {
    t.variable("titleField", &ClosetPanel::titleField, {"Skin"});
    // Declared optional, which is why setUp tests hintField for null while it uses the other three
    // directly.
    t.variable("hintField", &ClosetPanel::hintField, {"Skin(optional)"});
    t.variable("pasteButton", &ClosetPanel::pasteButton, {"Skin"});
    t.variable("closeButton", &ClosetPanel::closeButton, {"Skin"});
}

void ClosetPanel::setUp() {
    setName("closet");
    titleField->setText(i18n("我的衣橱"));
    if (hintField) hintField->setText(i18n("点空格子保存当前搭配"));
    pasteButton->setLabel(i18n("粘贴搭配码"));
    closeButton->setLabel(i18n("关闭"));
    // The skin has to provide sprites named "slot0" to "slot5". A missing one stops the set-up
    // with an error, so later code may use the entries of slots_ without a null test.
    for (int i = 0; i < SLOTS; ++i) {
        slots_[std::size_t(i)] = runtime::dynamicRef<engine::Sprite>(
            Ref<engine::DisplayObject>(getChildByName("slot" + std::to_string(i))));
        engine::Sprite* slot = slots_[std::size_t(i)].get();
        if (!slot) throw ReferenceError("ClosetPanel: the skin has no \"slot" + std::to_string(i) + "\"");
        engine::DisplayObject* remove = slot->getChildByName("deleteButton");
        slot->on<TouchEvent>(TouchEvent::TOUCH, [this, slot, remove, i](TouchEvent& touch) {
            if (!touch.getTouch(slot, TouchPhase::Began)) return;
            // A touch on the delete button is also a touch on the slot around it, so the button is
            // asked first. A slot without such a button treats every new touch as a tap.
            if (remove && touch.getTouch(remove, TouchPhase::Began))
                deleteSlot(i);
            else
                tapSlot(i);
        });
    }
    engine::DisplayObject* paste = pasteButton.get();
    pasteButton->on<TouchEvent>(TouchEvent::TOUCH, [this, paste](TouchEvent& e) {
        if (e.getTouch(paste, TouchPhase::Began)) onPaste();
    });
    engine::DisplayObject* closer = closeButton.get();
    closeButton->on<TouchEvent>(TouchEvent::TOUCH, [this, closer](TouchEvent& e) {
        if (e.getTouch(closer, TouchPhase::Began)) close();
    });
    // A window resized or a device turned while the wardrobe is open fits it to the new stage.
    addEventListener(engine::Stage::STAGE_RESIZE, [this](runtime::Event&) { fitStage(); });
}

engine::Sprite* ClosetPanel::slot(int index) const {
    return index >= 0 && index < SLOTS ? slots_[std::size_t(index)].get() : nullptr;
}

// The order matters: refresh reads the level from screen_, and fitStage returns early until the
// panel has a parent and a stage.
void ClosetPanel::open(GameScreen& screen) {
    screen_ = &screen;
    refresh();
    screen.addChild(Ref<engine::DisplayObject>(this));
    fitStage();
}

void ClosetPanel::fitStage() {
    engine::Stage* stage = this->stage();
    if (!stage || !parent()) return;
    // The card and its controls, without the backdrop, fitted into the stage and centred on it.
    engine::DisplayObject* backdrop = getChildByName(BACKDROP);
    setScale(1);
    setPosition(0, 0);
    engine::Rectangle card;
    bool first = true;
    for (int i = 0; i < numChildren(); ++i) {
        engine::DisplayObject* child = getChildAt(i);
        // The backdrop is left out of the measurement, or its size would decide the scale of the
        // card.
        if (child == backdrop) continue;
        const engine::Rectangle b = child->getBounds(this);
        card = first ? b : card.unionWith(b);
        first = false;
    }
    if (first || card.width <= 0 || card.height <= 0) return;
    const float stageW = stage->stageWidth(), stageH = stage->stageHeight();
    // The limit of 1 means the card is shrunk but not enlarged. With a margin of 8, a 600 x 480
    // card on an 800 x 400 stage gets min(1, 784 / 600, 384 / 480) = 0.8 and stands 480 x 384,
    // leaving 160 at each side and 8 above and below.
    const float s = std::min({1.0f, (stageW - 2 * MARGIN) / card.width, (stageH - 2 * MARGIN) / card.height});
    setScale(s);
    // The game screen stands at the stage's origin, unscaled: its units are the stage's.
    setPosition((stageW - card.width * s) / 2 - card.x * s, (stageH - card.height * s) / 2 - card.y * s);
    if (backdrop) {
        // The backdrop is a child of the scaled panel, so stage measures are divided by s. The
        // panel's own offset is taken back to put the backdrop at the stage's origin.
        backdrop->setPosition(-x() / s, -y() / s);
        // Scale 1 first, because width() and height() below include the current scale; otherwise a
        // second fit would build on the result of the first.
        backdrop->setScaleX(1);
        backdrop->setScaleY(1);
        backdrop->setScaleX(stageW / s / backdrop->width());
        backdrop->setScaleY(stageH / s / backdrop->height());
    }
}

void ClosetPanel::close() {
    // The panel leaves the display list and keeps screen_, so a delete confirmed after closing
    // still finds its level.
    removeFromParent();
}

// Brings the slots in line with the store: marks first, then the old picture is thrown away and a
// new one is read from its file. A slot whose picture is missing or unreadable still counts as
// filled and just shows no thumbnail.
void ClosetPanel::refresh() {
    if (!screen_) return;
    for (int i = 0; i < SLOTS; ++i) {
        engine::Sprite& slot = *slots_[std::size_t(i)];
        const bool filled = OutfitStore::holds(screen_->levelId, i);
        if (auto* empty = slot.getChildByName("empty")) empty->setVisible(!filled);
        if (auto* remove = slot.getChildByName("deleteButton")) remove->setVisible(filled);
        auto* holder = dynamic_cast<engine::Sprite*>(slot.getChildByName("thumbnail"));
        if (!holder) continue;
        while (holder->numChildren() > 0) {
            Ref<engine::DisplayObject> old = holder->removeChildAt(0);
            // The texture was made for this one thumbnail below, so it is disposed along with the
            // image; otherwise each refresh would leave textures behind.
            if (auto* image = dynamic_cast<engine::Image*>(old.get()); image && image->texture())
                image->texture()->dispose();
            old->dispose();
        }
        if (!filled) continue;
        const runtime::ReadResult png =
            runtime::Files::readStorage(OutfitStore::thumbnailPath(screen_->levelId, i));
        if (!png.ok()) continue;
        runtime::ImageResult decoded = runtime::decodeImage(png.bytes);
        if (!decoded.ok()) {
            runtime::console("OUTFIT: thumbnail of slot " + std::to_string(i) + ": " + decoded.error);
            continue;
        }
        auto bitmap = runtime::make<engine::BitmapData>(std::move(decoded.image));
        auto picture = runtime::make<engine::Image>(engine::Texture::fromBitmapData(bitmap, THUMB_SCALE));
        picture->setTouchable(false);
        // Centres a narrow picture in the holder, which is 196 / 2 = 98 units wide: a 98 pixel
        // picture is 49 units wide and gets x = 24.5.
        picture->setX((float(THUMB_W) / THUMB_SCALE - picture->width()) / 2);
        holder->addChild(picture);
    }
}

// Three cases in a fixed order: a readable outfit is put on, one that is held but unreadable is
// left alone with a notice, and a slot that holds nothing receives the current outfit. Saving
// before the second test would overwrite the unreadable one.
void ClosetPanel::tapSlot(int index) {
    if (!screen_ || index < 0 || index >= SLOTS) return;
    const std::string& level = screen_->levelId;
    if (std::optional<Outfit> saved = OutfitStore::saved(level, index)) {
        close();
        screen_->wearOutfit(*saved);
        screen_->showNotice(i18n("换上了搭配"));
        return;
    }
    // An outfit this version cannot read stays until the player deletes it.
    if (OutfitStore::holds(level, index)) {
        screen_->showNotice(i18n("这套搭配打不开"));
        return;
    }
    const bool ok = OutfitStore::save(level, index, screen_->currentOutfit(),
                                      thumbnailOf(*screen_->model, THUMB_W, THUMB_H));
    screen_->showNotice(i18n(ok ? "搭配已保存" : "保存失败"));
    refresh();
}

void ClosetPanel::deleteSlot(int index) {
    if (!screen_ || !OutfitStore::holds(screen_->levelId, index)) return;
    // The answer comes later, when the closet may have been closed or disposed. The reference
    // keeps the object itself alive, and the callback tests its state again before touching the
    // store.
    Ref<ClosetPanel> keep(this);
    CustomAlert::show("删除这套搭配？", "删除", [keep, index](CustomAlert&) {
        if (keep->isDisposed() || !keep->screen_) return;
        OutfitStore::remove(keep->screen_->levelId, index);
        keep->refresh();
    });
}

void ClosetPanel::onPaste() {
    if (!screen_) return;
    const std::string code = runtime::clipboardText();
    if (code.empty()) {
        screen_->showNotice(i18n("剪贴板里没有搭配码"));
        return;
    }
    // The closet closes when the code was accepted; after a refusal it stays open for another try.
    if (screen_->applyOutfitCode(code)) close();
}

}  // namespace dressup
