// The radio logic behind the category tabs: at most one selected member, the selected toggle optionally
// untouchable. Every touch that begins on a member selects it and then announces "change", whether or not
// the selection moved. Not a display object: the members live wherever their owner puts them. UI thread only.
#pragma once

#include <vector>

#include "dressup/controls/ToggleButton.h"
#include "engine/TouchEvent.h"
#include "runtime/EventDispatcher.h"

namespace dressup {

class TabBar : public runtime::EventDispatcher {
public:
    static constexpr const char* CHANGE = runtime::Event::CHANGE;

    /// Index of the selected member, -1 for none (a bar built without members starts at -1).
    int selectedIndex = 0;
    /// The selected toggle takes no touches.
    bool disableSelected = true;
    /// Selecting never shows a toggle as selected.
    bool noSelectedState = false;
    /// Members in tab order.
    std::vector<Ref<PushButton>> buttons;

    /// Adds the members, then selects selectedIndex among them.
    explicit TabBar(std::vector<Ref<PushButton>> members = {}, bool disableSelected = true,
                    bool noSelectedState = false);
    ~TabBar() override = default;
    TabBar(const TabBar&) = delete;
    TabBar& operator=(const TabBar&) = delete;

    /// Appends a member and listens to its touches; the first member, if a toggle, takes disableSelected.
    void add(Ref<PushButton> button);
    /// Selects the member at the index, clamped to the members (-1 with none). Returns whether the
    /// selection changed.
    bool select(int index);

private:
    void onMemberTouch(PushButton* button, engine::TouchEvent& event);

    std::vector<runtime::ScopedListener> listeners_;  // one per member, in order
};

}  // namespace dressup
