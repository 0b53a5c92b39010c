// The game screen's outfit features: the outfit as a value (worn, kept, restored), undo and redo, tap to
// wear, dress me up with locked categories, recolouring and outfit codes.
#include <algorithm>

#include "dressup/items/ItemEvent.h"
#include "dressup/outfit/OutfitCode.h"
#include "dressup/outfit/OutfitStore.h"
#include "dressup/outfit/Palette.h"
#include "dressup/screen/GameScreen.h"
#include "engine/Engine.h"
#include "engine/NativeStage.h"
#include "engine/Quad.h"
#include "engine/Stage.h"
#include "engine/TextField.h"
#include "runtime/Console.h"
#include "runtime/KeyboardEvent.h"
#include "runtime/Random.h"
#include "skin/SoundManager.h"
#include "system/CallLater.h"
#include "system/Locale.h"
#include "system/TTFFont.h"

namespace dressup {

namespace {

// In milliseconds. Each new notice gets the full time, because showNotice clears the earlier timer
// before it starts its own.
constexpr double NOTICE_MS = 2500;
constexpr int KEY_Y = 89, KEY_Z = 90;

}  // namespace

// --- the outfit as a value --------------------------------------------------------------------------------

Outfit GameScreen::currentOutfit() const {
    // Layers are read from index 0 upward, so the order of items in the result is the stacking
    // order. putOn depends on this when it rebuilds the layers.
    Outfit outfit;
    for (int i = 0; i < model->numLayers(); ++i) {
        const std::string name = model->layerName(i);
        outfit.items.push_back({name, model->layerColour(name)});
    }
    return outfit;
}

// The first match in category order wins if a name occurs twice. The result holds indices into
// gameConfig, which itemAt turns back into a record.
std::optional<ItemPosition> GameScreen::findItem(const std::string& name) const {
    for (std::size_t c = 0; c < gameConfig.size(); ++c)
        for (std::size_t i = 0; i < gameConfig[c].data.size(); ++i)
            if (gameConfig[c].data[i].name == name) return ItemPosition{int(c), int(i)};
    return std::nullopt;
}

// The pointer leads straight into gameConfig, so it holds only as long as that category's data is
// not changed. An index out of range on either side gives null.
const ItemRecord* GameScreen::itemAt(const ItemPosition& p) const {
    if (p.category < 0 || p.category >= int(gameConfig.size())) return nullptr;
    const auto& items = gameConfig[std::size_t(p.category)].data;
    return p.item >= 0 && p.item < int(items.size()) ? &items[std::size_t(p.item)] : nullptr;
}

// Model and inventory are updated together under one slot key so that they keep showing the same
// items. An item with no slot is dropped without a message, which is why putOn tests slotKey
// itself before it calls this.
void GameScreen::dressItem(const ItemRecord& item) {
    const std::optional<std::string> key = slotKey(item.name);
    if (!key) return;
    model->updatePart(*key, item, false);
    inventory->updatePart(*key, item);
}

// The position is read before the removal because the inventory has to drop the entry at that same
// index. If the model refuses, the inventory is left alone and the two stay in step.
bool GameScreen::takeOff(const std::string& name) {
    const int position = model->layerOf(name);
    if (position < 0 || !model->removeItem(position)) return false;
    inventory->removeItem(position);
    return true;
}

// Changes only what differs from the target: takes off what is not named, dresses what is missing,
// then sets order and colours. It records nothing in the history and saves nothing. While
// composing_ is above zero outfitChanged returns at once, so half-built states never become undo
// steps, and callers decide what to do with the finished outfit.
void GameScreen::putOn(const Outfit& outfit) {
    ++composing_;
    // Runs from the top down because takeOff shortens the list: removing layer i moves only the
    // layers above it, which have been visited already.
    for (int i = model->numLayers() - 1; i >= 0; --i) {
        const std::string name = model->layerName(i);
        if (!outfit.contains(name)) takeOff(name);
    }
    std::vector<std::string> order;
    for (const WornItem& worn : outfit.items) {
        // An outfit can name an item that this level's gameConfig lacks or that has no slot. Such
        // an entry is logged and passed over, and the rest is still worn.
        const std::optional<ItemPosition> place = findItem(worn.name);
        const ItemRecord* item = place ? itemAt(*place) : nullptr;
        if (!item || !slotKey(worn.name)) {
            runtime::console("OUTFIT: this level has no item \"" + worn.name + "\"; skipped");
            continue;
        }
        if (model->layerOf(worn.name) < 0) dressItem(*item);
        // Asked again after dressing, so that only names which really have a layer enter the order
        // handed to orderLayers.
        if (model->layerOf(worn.name) >= 0) order.push_back(worn.name);
    }
    // Fixed-slot items the outfit does not name stay at the bottom, in their order.
    std::vector<std::string> layers;
    // With layers body, hat, dress and an outfit naming dress, hat, the order is dress, hat and
    // body is left over, so the final list is body, dress, hat.
    for (int i = 0; i < model->numLayers(); ++i)
        if (std::find(order.begin(), order.end(), model->layerName(i)) == order.end())
            layers.push_back(model->layerName(i));
    layers.insert(layers.end(), order.begin(), order.end());
    model->orderLayers(layers);
    inventory->updateOrder(*model);
    for (const std::string& name : layers) {
        // An item the outfit does not name falls back to entry 0, its own colours, so a tint from
        // the previous outfit does not stay on it.
        int colour = 0;
        for (const WornItem& worn : outfit.items)
            if (worn.name == name) colour = worn.colour;
        paint(name, colour);
    }
    // Must be reached before wearOutfit calls outfitChanged, or that call would be swallowed. A
    // return added anywhere above would leave changes suspended for good.
    --composing_;
}

// The whole outfit becomes one undo step, since putOn keeps the single changes quiet and the
// result is reported once.
void GameScreen::wearOutfit(const Outfit& outfit) {
    putOn(outfit);
    outfitChanged();
}

// The common end of a change to the worn items. It closes the palette if the selected item is no
// longer worn, then offers the outfit to the history, whose answer decides whether it is saved as
// well.
void GameScreen::outfitChanged() {
    if (composing_ > 0) return;
    if (!selected_.empty() && model->layerOf(selected_) < 0) selectItem({});
    if (history_.record(currentOutfit())) keepOutfit();
}

void GameScreen::keepOutfit() {
    OutfitStore::keep(levelId, currentOutfit());
}

void GameScreen::restoreOutfit() {
    // putOn rather than wearOutfit, because a restored outfit is a starting point and not a step.
    // The reset below then makes it the base of the history, also when nothing was kept and the
    // level opens with its initial outfit.
    if (std::optional<Outfit> kept = OutfitStore::kept(levelId)) putOn(*kept);
    history_.reset(currentOutfit());
    if (codeForNextLevel.empty()) return;
    // Emptied as it is read, so a code is tried on one level only, even if it turns out to belong
    // to another.
    const std::string code = std::exchange(codeForNextLevel, {});
    // The level a link opened may have failed to load; a level the player opens next is none of its business.
    if (!OutfitCode::belongsTo(code, levelId)) {
        runtime::console("OUTFIT: the link's code is of another level; this level opens as it was left");
        return;
    }
    // Recorded once the reading is over, so the code's outfit is a step that can be undone.
    Ref<GameScreen> keep(this);
    // The captured Ref keeps the screen in memory until the call runs, but the screen may have
    // been disposed by then, hence the check inside.
    callLater([keep, code] {
        if (!keep->isDisposed()) keep->applyOutfitCode(code);
    });
}

// --- undo and redo ----------------------------------------------------------------------------------------

bool GameScreen::undo() {
    // The history moves its own position, so the outfit is put on without being recorded; going
    // through outfitChanged would offer it as a new change. Saving is therefore done here by hand,
    // so that the level reopens as the player sees it now.
    std::optional<Outfit> previous = history_.undo();
    if (!previous) return false;
    putOn(*previous);
    keepOutfit();
    return true;
}

bool GameScreen::redo() {
    std::optional<Outfit> next = history_.redo();
    if (!next) return false;
    // As in undo, the outfit comes out of the history and must not be offered to it again.
    putOn(*next);
    keepOutfit();
    return true;
}

void GameScreen::listenForKeys() {
    engine::Engine* engine = engine::Engine::current();
    // Calling this again while the listener is active does nothing, so one key press cannot undo
    // two steps.
    if (!engine || keyListener_.active()) return;
    keyListener_ = runtime::listenScoped(engine->nativeStage(), runtime::KEY_DOWN, [this](runtime::Event& e) {
        auto* key = dynamic_cast<runtime::KeyboardEvent*>(&e);
        // Shortcuts need Ctrl and work in GAME mode only, so outfits do not change behind another
        // screen.
        if (!key || !key->ctrlKey() || mode_ != GAME) return;
        // Ctrl+Z undoes; Ctrl+Shift+Z and Ctrl+Y redo. Shift is not tested for Y, so Ctrl+Shift+Y
        // redoes too.
        if (key->keyCode() == KEY_Z && !key->shiftKey())
            undo();
        else if ((key->keyCode() == KEY_Z && key->shiftKey()) || key->keyCode() == KEY_Y)
            redo();
    });
}

// --- tap to wear ------------------------------------------------------------------------------------------

void GameScreen::onItemTap(int index) {
    // The index counts within the category now open, so it has a meaning only together with
    // currentCategory_.
    const ItemRecord* item = itemAt({currentCategory_, index});
    if (!item) return;
    const std::optional<std::string> key = slotKey(item->name);
    if (!key) return;
    // A worn item ends here whatever happens: tapping one in a fixed slot makes no sound and does
    // not dress it again.
    if (model->layerOf(item->name) >= 0) {
        // A second tap takes a worn item off, as a drag to the left does; fixed slots refuse.
        if (!model->isFixed(*key) && takeOff(item->name)) SoundManager::playGuiSound(SType::of<PushButton>());
        return;
    }
    currentIndex = index;
    updateAvatar();
    endDressHint();
}

// --- recolouring ------------------------------------------------------------------------------------------

void GameScreen::paint(const std::string& name, int entry) {
    // Sets the colour without reporting a change. putOn relies on that while it paints a whole
    // outfit; recolour adds the report for a single choice.
    model->setLayerColour(name, entry);
    // The worn-items column shows the item in the same colours.
    auto* row = dynamic_cast<engine::DisplayObjectContainer*>(inventory->elements->getChildByName(name));
    // The thumbnail is taken to be the second child of the item's row. Without a row or a second
    // child the model still keeps the new colour.
    engine::DisplayObject* thumbnail = row && row->numChildren() > 1 ? row->getChildAt(1) : nullptr;
    if (!thumbnail) return;
    // Read back from the model instead of using the argument, so the thumbnail shows what the
    // model really holds. Entry 0 means no filter at all.
    const int shown = model->layerColour(name);
    if (shown == 0)
        thumbnail->setFilter(nullptr);
    else
        thumbnail->setFilter(runtime::make<engine::ColorMatrixFilter>(Palette::matrix(shown)));
}

// The entry point for a player's choice: it ignores items that are not worn and makes the new
// colour an undo step of its own.
void GameScreen::recolour(const std::string& name, int entry) {
    if (model->layerOf(name) < 0) return;
    paint(name, entry);
    outfitChanged();
}

// --- dress me up ------------------------------------------------------------------------------------------

bool GameScreen::isLocked(int category) const {
    // Until setLocked has first sized locks_ the vector may be shorter than the category list;
    // categories beyond its end count as unlocked.
    return category >= 0 && category < int(locks_.size()) && locks_[std::size_t(category)];
}

void GameScreen::setLocked(int category, bool locked) {
    if (category < 0 || category >= int(gameConfig.size())) return;
    // Sized on first use. Growing fills with false and leaves locks already set as they are.
    if (locks_.size() < gameConfig.size()) locks_.resize(gameConfig.size(), false);
    locks_[std::size_t(category)] = locked;
    showLockMark(category, locked);
}

void GameScreen::dressMeUp() {
    // The choice is made on a copy and worn in one go at the end, so the player sees no states in
    // between and one undo brings the old outfit back.
    Outfit target = currentOutfit();
    for (std::size_t c = 0; c < gameConfig.size(); ++c) {
        const auto& items = gameConfig[c].data;
        if (isLocked(int(c)) || items.empty()) continue;
        // The category's slots: what it dresses replaces what they hold.
        std::vector<std::string> slots;
        bool fixed = false;
        for (const ItemRecord& item : items)
            if (auto key = slotKey(item.name)) {
                // Several items usually share a slot, so each key is listed once. One fixed slot
                // is enough to make the whole category count as fixed.
                if (std::find(slots.begin(), slots.end(), *key) == slots.end()) slots.push_back(*key);
                fixed = fixed || model->isFixed(*key);
            }
        if (slots.empty()) continue;
        // A removable category may come out empty: one more choice than it has items.
        const long long choices = static_cast<long long>(items.size()) + (fixed ? 0 : 1);
        // With five items a removable category has six choices, 0 to 5, and 5 means nothing is
        // worn. A fixed one has five, 0 to 4, and always gets an item.
        const long long pick = runtime::randomInt(0, choices - 1);
        // Goes by slot, not by category, so an item from elsewhere that holds one of these slots
        // makes room too. It has to come before the new item is added, or that would be erased as
        // well.
        std::erase_if(target.items, [&](const WornItem& worn) {
            const auto key = slotKey(worn.name);
            return key && std::find(slots.begin(), slots.end(), *key) != slots.end();
        });
        // The new item goes to the end of the list, so it lies above what was kept, and it starts
        // with entry 0, its own colours.
        if (pick < static_cast<long long>(items.size()))
            target.items.push_back({items[std::size_t(pick)].name, 0});
    }
    // Repeated keys do no harm here, as the list is only searched for membership.
    std::vector<std::string> lockedSlots;
    for (std::size_t c = 0; c < gameConfig.size(); ++c)
        if (isLocked(int(c)))
            for (const ItemRecord& item : gameConfig[c].data)
                if (auto key = slotKey(item.name)) lockedSlots.push_back(*key);
    settleClashes(target, lockedSlots);
    wearOutfit(target);
}

// --- slots that exclude each other ------------------------------------------------------------------------

std::vector<std::string> GameScreen::excludedBy(const std::string& slot) const {
    std::vector<std::string> others;
    // Each pair is stored once but holds both ways: from a pair (x, y), asking for x gives y and
    // asking for y gives x.
    for (const auto& [a, b] : exclusive_) {
        if (a == slot) others.push_back(b);
        if (b == slot) others.push_back(a);
    }
    return others;
}

// Two items clash only if neither is its slot's default. A slot still at its default gets along
// with anything, while in a slot without a default every item counts.
bool GameScreen::clash(const std::string& a, const std::string& itemA, const std::string& b,
                       const std::string& itemB) const {
    auto atDefault = [this](const std::string& slot, const std::string& item) {
        auto found = defaults_.find(slot);
        return found != defaults_.end() && found->second == item;
    };
    return !atDefault(a, itemA) && !atDefault(b, itemB);
}

// Works on the live model after one item was chosen: that item stays and the others give way.
// settleClashes does the same for an outfit that is not worn yet.
void GameScreen::applyExclusions(const std::string& slot, const std::string& item) {
    for (const std::string& other : excludedBy(slot)) {
        auto worn = model->partDic.find(other);
        if (worn == model->partDic.end() || !worn->second) continue;
        // The name is copied because takeOff may remove the very part it was read from.
        const std::string otherItem = worn->second->name();
        if (!clash(slot, item, other, otherItem)) continue;
        if (!model->isFixed(other)) {
            takeOff(otherItem);
            continue;
        }
        // A fixed slot cannot be emptied, so it goes back to its default, which by the rule in
        // clash ends the conflict. If gameConfig lacks that default, the slot is left as it is.
        auto base = defaults_.find(other);
        const std::optional<ItemPosition> place =
            base != defaults_.end() ? findItem(base->second) : std::nullopt;
        if (const ItemRecord* record = place ? itemAt(*place) : nullptr) dressItem(*record);
    }
}

// One pass over the pairs is enough, because the losing slot ends up empty or at its default and
// neither can start a new clash.
void GameScreen::settleClashes(Outfit& outfit, const std::vector<std::string>& lockedSlots) {
    auto slotOf = [](const WornItem& worn) { return slotKey(worn.name).value_or(std::string()); };
    auto locked = [&](const std::string& slot) {
        return std::find(lockedSlots.begin(), lockedSlots.end(), slot) != lockedSlots.end();
    };
    for (const auto& pair : exclusive_) {
        // Named references, not structured bindings: lambdas may not capture those in every compiler.
        const auto& a = pair.first;
        const auto& b = pair.second;
        auto itemA = std::find_if(outfit.items.begin(), outfit.items.end(),
                                  [&](const WornItem& w) { return slotOf(w) == a; });
        auto itemB = std::find_if(outfit.items.begin(), outfit.items.end(),
                                  [&](const WornItem& w) { return slotOf(w) == b; });
        if (itemA == outfit.items.end() || itemB == outfit.items.end() ||
            !clash(a, itemA->name, b, itemB->name))
            continue;
        // The side that gives way: never a locked one, otherwise either, at random.
        const bool aGives = locked(b) || (!locked(a) && runtime::randomInt(0, 1) == 0);
        auto loser = aGives ? itemA : itemB;
        const std::string slot = aGives ? a : b;
        // A default takes the loser's place in the list, so the stacking order is kept and the
        // colour returns to entry 0. Otherwise the item is simply dropped.
        if (auto base = defaults_.find(slot); base != defaults_.end() && model->isFixed(slot))
            *loser = {base->second, 0};
        else
            outfit.items.erase(loser);
    }
}

// --- outfit codes -----------------------------------------------------------------------------------------

std::string GameScreen::startWithOutfitCode(const std::string& code,
                                            const std::vector<std::string>& levelFolders) {
    // Only asks which level the code belongs to; its content is decoded later, when restoreOutfit
    // of that level picks up codeForNextLevel. The returned folder is the level to open, and an
    // empty string means no level matched.
    for (const std::string& folder : levelFolders)
        if (OutfitCode::belongsTo(code, folder)) {
            codeForNextLevel = code;
            return folder;
        }
    runtime::console("OUTFIT: the code \"" + code + "\" is of no level; the game starts as usual");
    return {};
}

std::string GameScreen::outfitCode() const {
    // An empty string stands for an outfit that cannot be encoded; showCodeBar and onCopyCode both
    // test for it.
    return OutfitCode::encode(currentOutfit(), levelId, gameConfig, Palette::SIZE).value_or(std::string());
}

bool GameScreen::applyOutfitCode(const std::string& code) {
    // Level, configuration and palette size must be the same as in outfitCode, or a code would not
    // read back as the outfit it was made from.
    auto decoded = OutfitCode::decode(code, levelId, gameConfig, Palette::SIZE);
    if (auto* error = std::get_if<OutfitCode::Error>(&decoded)) {
        runtime::console(std::string("OUTFIT: code refused: ") + OutfitCode::describe(*error));
        showNotice(i18n(*error == OutfitCode::Error::OtherLevel ? "这是别的关卡的搭配码"
                                                                : "搭配码不对，请检查一下"));
        return false;
    }
    // Worn as a normal change, so an applied code can be undone and is saved. A refused code
    // returns above and leaves the outfit untouched.
    wearOutfit(std::get<Outfit>(decoded));
    return true;
}

// --- notices ----------------------------------------------------------------------------------------------

std::string GameScreen::notice() const {
    // The notice object is kept after it disappears, so only a parent shows that it is on screen
    // now.
    if (!notice_ || !notice_->parent() || notice_->numChildren() < 2) return {};
    auto* field = dynamic_cast<engine::TextField*>(notice_->getChildAt(1));
    return field ? field->text() : std::string();
}

void GameScreen::showNotice(const std::string& text) {
    constexpr float W = 300, H = 56;
    if (!notice_) {
        notice_ = runtime::make<engine::Sprite>();
        notice_->setName("notice");
        // Taps go through the notice to whatever lies under it.
        notice_->setTouchable(false);
        auto card = runtime::make<engine::Quad>(W, H, 0x4A3B47);
        card->setAlpha(0.85f);
        notice_->addChild(card);
        auto field =
            runtime::make<engine::TextField>(W - 20, H, "", TTFFont::defaultFont.fontName, 20, 0xFFFFFF);
        field->setX(10);
        field->setAutoScale(true);
        notice_->addChild(field);
    }
    // Child 1 is the text because the card was added first; notice() counts on the same order.
    if (auto* field = dynamic_cast<engine::TextField*>(notice_->getChildAt(1))) field->setText(text);
    const float stageW = stage() ? stage()->stageWidth() : 480;
    // Centred across: on a stage 480 wide x is 90. Half of hOffset moves it down or up, so an
    // offset of -100 gives y 250.
    notice_->setPosition((stageW - W) / 2, 300 + static_cast<float>(hOffset) / 2);
    addChild(notice_);
    // Without this the timer of an earlier notice would take the new one away too soon, as both
    // use the same sprite.
    runtime::clearTimer(noticeTimer_);
    Ref<engine::Sprite> shown = notice_;
    noticeTimer_ = runtime::setTimeout(NOTICE_MS, [this, shown] {
        noticeTimer_ = 0;
        shown->removeFromParent();
    });
}

}  // namespace dressup
