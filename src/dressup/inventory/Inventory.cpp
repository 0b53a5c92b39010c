// Inventory: rows, layout, and the two row drags.
#include "dressup/inventory/Inventory.h"

#include <cmath>
#include <cstdlib>

#include "dressup/inventory/DragAgent.h"
#include "dressup/items/ItemEvent.h"
#include "engine/MovieClip.h"
#include "engine/Quad.h"
#include "publishing/Managed.h"
#include "skin/GuiLibrary.h"

namespace dressup {

using engine::TouchPhase;

// Shows the worn items as a column of rows whose child order mirrors the avatar's layers, the last
// child on top. updatePart, removeItem and updateOrder change the rows, and updateElements then
// lays them out and announces the order. A touch on a row is held until its movement picks a
// direction: leftwards takes the item off, up or down changes its layer, and no movement counts as
// a tap. Row touches start this, stage listeners carry it on and end it, and draggingMC, touchId_
// and blankIndex tie the steps together.
void Inventory::describeType(TypeBuilder<Inventory>& t) {
    t.variable("showButton", &Inventory::showButton, {"Skin"});
    t.variable("scrollPane", &Inventory::scrollPane, {"Skin"});
}

void Inventory::setUp() {
    elements = scrollPane->container;
    Ref<engine::MovieClip> giftBox = GiftBox::get();
    giftBox->setPosition(GIFT_BOX_X, GIFT_BOX_Y);
    giftBox->setScale(GIFT_BOX_SCALE);
    // Its picture is wider than the room left of the rows: it moves left until it no longer lies over
    // them, so a touch on a row always reaches the row.
    const float overlap = giftBox->x() + giftBox->width() - scrollPane->x();
    // A box ending at 130 beside a pane starting at 100 moves left by 30; one that ends before the
    // pane stays put.
    if (overlap > 0) giftBox->setX(giftBox->x() - overlap);
    addChild(giftBox);
}

// An index below zero, one without a row, or a missing container gives an empty name.
std::string Inventory::rowName(int index) const {
    engine::DisplayObject* row = elements && index >= 0 ? elements->getChildAt(index) : nullptr;
    return row ? row->name() : std::string();
}

Ref<engine::Sprite> Inventory::makeRow(const ItemRecord& item) {
    auto row = runtime::make<engine::Sprite>();
    row->setName(item.name);
    // The frame goes in before the picture because fitThumbnail takes child 0 as the frame and
    // child 1 as the picture.
    if (Ref<engine::DisplayObject> frame = GuiLibrary::create(FRAME_NAME)) row->addChild(frame);
    Ref<engine::Texture> texture = levelTexture(cardTexture(item.name));
    if (!texture) texture = levelTexture(item.name);
    if (texture) row->addChild(runtime::make<engine::Image>(texture));
    engine::Sprite* raw = row.get();  // the row owns its listener: no strong reference to itself
    row->on<engine::TouchEvent>(engine::TouchEvent::TOUCH,
                                [this, raw](engine::TouchEvent& e) { onRowTouch(raw, e); });
    return row;
}

// Puts an item in a slot, replacing the row that was there. The same item again changes nothing,
// so its row keeps its place; a new row is added as the last child and therefore appears at the
// top.
void Inventory::updatePart(const std::string& slotKey, const ItemRecord& item) {
    auto slot = partDic.find(slotKey);
    Ref<engine::Sprite> previous = slot != partDic.end() ? slot->second : nullptr;
    if (previous && previous->name() == item.name) return;
    Ref<engine::Sprite> row = makeRow(item);
    elements->addChild(row);
    partDic[slotKey] = row;
    // The old row may already have left the list, so its index is checked before removing it.
    if (previous && elements->getChildIndex(previous.get()) >= 0) elements->removeChild(previous.get(), true);
    updateElements();
}

void Inventory::removeItem(int index) {
    engine::DisplayObject* row = index >= 0 ? elements->getChildAt(index) : nullptr;
    if (!row) return;
    // Slots that point to the row are forgotten too, otherwise updatePart would take the item as
    // still worn and skip adding it again.
    for (auto it = partDic.begin(); it != partDic.end();)
        it = it->second.get() == row ? partDic.erase(it) : std::next(it);
    // A row still under the finger is only taken out: the drag's end puts it to rest.
    elements->removeChild(row, row != draggingMC.get());
    updateElements();
}

void Inventory::updateOrder(const LayeredModel& avatar) {
    const int rows = numRows();
    // Going upwards matters: placing a row at i leaves the rows already placed below i where they
    // are. Layers without a row are skipped.
    for (int i = 0; i < rows; ++i)
        if (engine::DisplayObject* row = elements->getChildByName(avatar.layerName(i)))
            elements->setChildIndex(row, i);
    blankIndex = -1;
    updateElements();
}

// Shrinks a picture that is too big for its frame, keeping its proportions, and centres it.
// Smaller pictures are not enlarged, and a row lacking frame or picture is left alone.
void Inventory::fitThumbnail(engine::Sprite& row) {
    if (row.numChildren() < 2) return;
    engine::DisplayObject* frame = row.getChildAt(0);
    engine::DisplayObject* picture = row.getChildAt(1);
    const engine::Rectangle box = frame->getBounds(&row);
    const float frameW = std::trunc(box.width), frameH = std::trunc(box.height);
    const float w = picture->width(), h = picture->height();
    if (w > frameW - FRAME_MARGIN || h > frameH - FRAME_MARGIN) {
        if (w < h) {
            picture->setHeight(frameH - FRAME_MARGIN);
            picture->setWidth(w * (frameH - FRAME_MARGIN) / h);
        } else {
            // The longer side sets the size: with 100 units of room, a 200 x 100 picture becomes
            // 100 x 50. w and h were read before resizing, so the ratio is the one from before.
            picture->setWidth(frameW - FRAME_MARGIN);
            picture->setHeight(h * (frameW - FRAME_MARGIN) / w);
        }
    }
    picture->setPosition(box.x + (frameW - picture->width()) / 2, box.y + (frameH - picture->height()) / 2);
}

void Inventory::updateElements() {
    int slot = 0;
    for (int i = numRows() - 1; i >= 0; --i) {
        // Leaves a gap where the dragged row would land. With four rows and child 2 dragged, child
        // 3 takes slot 0, slot 1 stays empty, and children 1 and 0 take slots 2 and 3.
        if (i == blankIndex) ++slot;
        auto* row = dynamic_cast<engine::Sprite*>(elements->getChildAt(i));
        if (!row || row == draggingMC.get()) continue;
        row->setY(static_cast<float>(slot) * ROW_PITCH);
        ++slot;
        fitThumbnail(*row);
    }
    ItemEvent::dispatch(*this, ItemEvent::ORDER_CHANGE, -1);
}

// The first touch only records the finger and its start point; later moves of that same finger
// decide the drag's direction. A second finger is ignored while a row is held.
void Inventory::onRowTouch(engine::Sprite* row, engine::TouchEvent& event) {
    if (const engine::Touch* began = event.getTouch(row, TouchPhase::Began)) {
        if (draggingMC) return;
        draggingMC = row;
        touchId_ = began->id;
        draggingStartPoint = began->getLocation(row);
        waitingForMove_ = true;
        stageEnd_.listen(stage(), [this](engine::TouchEvent& e) { onStageEnd(e); });
        return;
    }
    if (!waitingForMove_ || draggingMC.get() != row) return;
    const engine::Touch* moved = event.getTouch(row, TouchPhase::Moved, touchId_);
    if (!moved) return;
    const engine::Point p = moved->getLocation(row);
    const float dx = std::abs(p.x - draggingStartPoint.x), dy = std::abs(p.y - draggingStartPoint.y);
    const float leftwards = draggingStartPoint.x - p.x;
    // Needs clearly sideways movement to the left; an exact diagonal starts neither drag and waits
    // for the next move.
    if (dx > dy && leftwards > HORIZONTAL_START) {
        waitingForMove_ = false;
        draggingDir = HORIZONTAL;
        // The zero height pins the row to its own y, so it slides only between -TAKE_OFF_REACH and
        // 0.
        DragAgent::drag(row, *moved, engine::Rectangle{-TAKE_OFF_REACH, row->y(), TAKE_OFF_REACH, 0},
                        scaleX());
        scrollPane->setScrollEnabled(false);
    } else if (dy > dx && dy > VERTICAL_START) {
        waitingForMove_ = false;
        draggingDir = VERTICAL;
        DragAgent::drag(row, *moved, engine::Rectangle{0, 0, 0, elements->getViewportHeight()}, scaleX());
        elements->dragDir = SimpleViewport::INVERSE;
    } else {
        return;
    }
    // Listening after the drag helper, so the row has already followed the finger when this runs.
    stageMoves_.listen(stage(), [this](engine::TouchEvent& e) { onStageMove(e); });
}

void Inventory::onStageMove(engine::TouchEvent& event) {
    if (!draggingMC || !event.getTouch(nullptr, TouchPhase::Moved, touchId_)) return;
    engine::Sprite& row = *draggingMC;
    if (draggingDir == HORIZONTAL) {
        if (row.x() < TAKE_OFF_LINE) {
            // Alpha is written only when the row crosses the line, as a sign that letting go now
            // takes the item off.
            if (row.alpha() > 0.9f) row.setAlpha(0.6f);
        } else if (row.alpha() < 0.9f) {
            row.setAlpha(1);
        }
        return;
    }
    const int rows = numRows();
    // Rounds y to the nearest layer step k, counted from the top, while child indices count from
    // the bottom. With five rows, y at 1.4 steps gives k = 1 and target 5 - 1 - 1 = 3.
    const int k = static_cast<int>(std::floor(row.y() / LAYER_DIVISOR + 0.5f));
    const int target = rows - k - 1;
    const int current = elements->getChildIndex(&row);
    if (current < 0 || target == current || target < 0 || target > rows - 1) return;
    elements->setChildIndex(&row, target);
    blankIndex = target;
    updateElements();
}

void Inventory::onStageEnd(engine::TouchEvent& event) {
    // Only the finger that holds the row lets it go.
    if (!draggingMC || !event.getTouch(nullptr, TouchPhase::Ended, touchId_)) return;
    // Keeps the row alive to the end of this method, though a listener may remove it and
    // draggingMC is cleared below.
    Ref<engine::Sprite> row = draggingMC;
    const bool tapped = waitingForMove_;
    scrollPane->setScrollEnabled(true);
    elements->dragDir = SimpleViewport::NORMAL;
    // Must run before x is reset, and while draggingMC is still set, so that removeItem takes the
    // row out without disposing it.
    if (row->x() < TAKE_OFF_LINE) {
        const int index = elements->getChildIndex(row.get());
        if (index >= 0) ItemEvent::dispatch(*this, ItemEvent::REMOVE_ITEM, index);
    }
    row->setX(0);
    row->setAlpha(1);
    stageEnd_.remove();
    stageMoves_.remove();
    waitingForMove_ = false;
    touchId_ = -1;
    // A tap never started a drag, so the agent is stopped only when it holds this row.
    if (DragAgent::dragging() == row.get()) DragAgent::stopDrag(row.get());
    draggingMC.reset();
    blankIndex = -1;
    // With draggingMC and blankIndex cleared, the released row gets a regular slot again.
    updateElements();
    // Sent last, once the layout is settled. The index is looked up afresh because listeners may
    // have moved or removed the row.
    if (tapped)
        if (const int index = elements->getChildIndex(row.get()); index >= 0)
            ItemEvent::dispatch(*this, ItemEvent::ROW_TAP, index);
}

void Inventory::dispose() {
    // The stage listeners call into this object, so they are dropped before the base class tears
    // it down.
    stageEnd_.remove();
    stageMoves_.remove();
    SkinComponent::dispose();
}

}  // namespace dressup
