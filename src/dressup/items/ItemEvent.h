// The event types by which the dress-up parts talk to the game screen. They travel as plain,
// non-bubbling events with an integer as their data, so the screen listens on the sending part itself.
#pragma once

#include "runtime/EventDispatcher.h"

namespace dressup {

struct ItemEvent {
    /// Sent by the category panel; data: the category index, -1 while no tab is selected.
    static constexpr const char* CATEGORY_CHANGE = "categoryChange";
    /// Sent by the item list; data: the dropped item's index within the current category.
    static constexpr const char* ITEM_CHANGE = "itemChange";
    /// Sent by the item list for a tap on an icon (a touch that ended within TAP_SLOP of where it began);
    /// data: the item's index within the current category.
    static constexpr const char* ITEM_TAP = "itemTap";
    /// Sent by the avatar (data: the raised item's new layer) and the inventory after a layout (data: -1).
    static constexpr const char* ORDER_CHANGE = "orderChange";
    /// Sent by the inventory for a tap on a row (a touch that started no drag); data: the row index.
    static constexpr const char* ROW_TAP = "rowTap";
    /// Sent by the inventory; data: the row index of the item to take off.
    static constexpr const char* REMOVE_ITEM = "removeItem";

    /// Dispatches an item event of that type with its integer on the sender.
    static void dispatch(runtime::EventDispatcher& sender, const char* type, int data) {
        sender.dispatchEventWith(type, false, data);
    }
    /// The integer of an item event (-1 when it carries none).
    static int dataOf(const runtime::Event& event) { return event.dataAs<int>(-1); }
};

}  // namespace dressup
