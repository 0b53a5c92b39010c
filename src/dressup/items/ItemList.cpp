// Item list: icons and their drag.
#include "dressup/items/ItemList.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "dressup/inventory/DragAgent.h"
#include "dressup/items/ItemEvent.h"
#include "engine/Quad.h"
#include "engine/TweenEngine.h"

namespace dressup {

using engine::TouchPhase;

// Builds the icons of a category and runs the touch that picks one up, which ends as a tap, a drop
// or a glide home. A press records the icon and its home and starts listening on the stage. The
// first move hands the icon to DragAgent, while the stage listener measures the travel and settles
// the outcome once the same finger lifts. Both handlers take draggingMC as the mark of a touch in
// progress, and endDrag clears it together with the rest of that state.
void ItemList::describeType(TypeBuilder<ItemList>&) {}

void ItemList::setUp() {
    removeChildren();
}

Ref<engine::Sprite> ItemList::setItem(const ItemRecord* item, int index, int x, int y) {
    if (!item) return nullptr;
    auto icon = runtime::make<engine::Sprite>();
    // The name carries the index to the end of the touch, where std::stoi reads it back, so it
    // must stay a plain number.
    icon->setName(std::to_string(index));
    addChild(icon);
    engine::Sprite* raw = icon.get();  // the icon owns its listener: no strong reference to itself
    icon->on<engine::TouchEvent>(engine::TouchEvent::TOUCH,
                                 [this, raw](engine::TouchEvent& e) { onIconTouch(raw, e); });
    if (Ref<engine::Texture> texture = levelTexture(item->menu)) {
        auto picture = runtime::make<engine::Image>(texture);
        icon->addChild(picture);
        const float w = picture->width(), h = picture->height();
        // The longer side becomes ICON_FIT and the other follows: 160 x 100 turns into 76 x 47.5,
        // while 80 x 80 is left alone. Both sizes are read before the first resize, so the ratio
        // is that of the unscaled picture.
        if (w > ICON_LIMIT || h > ICON_LIMIT) {
            if (w < h) {
                picture->setHeight(ICON_FIT);
                picture->setWidth(ICON_FIT * w / h);
            } else {
                picture->setWidth(ICON_FIT);
                picture->setHeight(ICON_FIT * h / w);
            }
        }
    }
    icon->setPosition(static_cast<float>(x), static_cast<float>(y));
    icons_.push_back({icon, {static_cast<float>(x), static_cast<float>(y)}});
    return icon;
}

void ItemList::clear() {
    // The drag ends first, while draggingMC still names its icon; the glides are then stopped
    // before the list lets its icons go.
    endDrag();
    for (auto& icon : icons_) engine::TweenEngine::killTweensOf(icon.sprite.get());
    icons_.clear();
    removeChildren();
}

const ItemList::Icon* ItemList::iconOf(const engine::Sprite* sprite) const {
    for (const auto& icon : icons_)
        if (icon.sprite.get() == sprite) return &icon;
    return nullptr;
}

void ItemList::onIconTouch(engine::Sprite* icon, engine::TouchEvent& event) {
    if (event.getTouch(icon, TouchPhase::Began)) {
        const Icon* known = iconOf(icon);
        // One icon at a time: a second finger on another icon is ignored until the first touch is
        // over.
        if (!known || draggingMC) return;
        // An icon caught while gliding home is taken from its resting place, so it never loses its home.
        engine::TweenEngine::killTweensOf(icon);
        draggingMC = icon;
        draggingInfo = known->home;
        waitingForMove_ = true;
        const engine::Touch* began = event.getTouch(icon, TouchPhase::Began);
        touchId_ = began->id;
        pressedAt_ = {began->globalX, began->globalY};
        travel_ = 0;
        stageTouches_.listen(stage(), [this](engine::TouchEvent& e) { onStageTouch(e); });
        return;
    }
    if (!waitingForMove_ || draggingMC.get() != icon) return;
    if (const engine::Touch* moved = event.getTouch(icon, TouchPhase::Moved, touchId_)) {
        // Only the first move starts the drag; with the flag down, later moves of this touch pass
        // through here without effect.
        waitingForMove_ = false;
        DragAgent::drag(icon, *moved, std::nullopt, 1);
    }
}

void ItemList::endDrag() {
    stageTouches_.remove();
    waitingForMove_ = false;
    touchId_ = -1;
    // The gate is shared with the inventory and the cat: only this list's own drag is stopped.
    if (draggingMC && DragAgent::dragging() == draggingMC.get()) DragAgent::stopDrag(draggingMC.get());
    draggingMC.reset();
}

void ItemList::onStageTouch(engine::TouchEvent& event) {
    if (!draggingMC) return;
    if (const engine::Touch* moved = event.getTouch(nullptr, TouchPhase::Moved, touchId_)) {
        // The furthest distance counts, not the last one: a finger that strays 30 units and comes
        // back to its start has made no tap.
        travel_ = std::max(travel_, std::hypot(moved->globalX - pressedAt_.x, moved->globalY - pressedAt_.y));
        return;
    }
    // Only the finger that picked the icon up lets it go; another finger's tap elsewhere does not.
    const engine::Touch* ended = event.getTouch(nullptr, TouchPhase::Ended, touchId_);
    if (!ended) return;
    travel_ = std::max(travel_, std::hypot(ended->globalX - pressedAt_.x, ended->globalY - pressedAt_.y));
    // endDrag clears draggingMC, so this reference keeps the icon alive through the dispatch
    // below, even if a listener calls clear(). draggingInfo is left as it was and still gives the
    // home.
    Ref<engine::Sprite> icon = draggingMC;
    endDrag();
    if (travel_ <= TAP_SLOP) {
        icon->setPosition(draggingInfo.x, draggingInfo.y);
        ItemEvent::dispatch(*this, ItemEvent::ITEM_TAP, std::stoi(icon->name()));
    } else if (icon->y() < threshold) {
        // The event goes out before the icon jumps home, so listeners still find it where it was
        // dropped. With updateThreshold(120) the line is at -120: an icon at y -130 is dropped,
        // one at exactly -120 glides back.
        ItemEvent::dispatch(*this, ItemEvent::ITEM_CHANGE, std::stoi(icon->name()));
        icon->setPosition(draggingInfo.x, draggingInfo.y);
    } else {
        engine::TweenEngine::to(icon, GLIDE_SECONDS, {{"x", draggingInfo.x}, {"y", draggingInfo.y}});
    }
}

void ItemList::dispose() {
    clear();
    SkinComponent::dispose();
}

}  // namespace dressup
