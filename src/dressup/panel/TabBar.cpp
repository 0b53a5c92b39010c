// Tab bar: selection and member touches.
#include "dressup/panel/TabBar.h"

#include <algorithm>

namespace dressup {

TabBar::TabBar(std::vector<Ref<PushButton>> members, bool disable, bool noSelected)
    : disableSelected(disable), noSelectedState(noSelected) {
    for (auto& button : members) add(std::move(button));
    // Settles the selection on the members: with none it becomes -1.
    select(selectedIndex);
}

void TabBar::add(Ref<PushButton> button) {
    if (!button) return;
    // The constructor's select(0) finds index 0 already current and skips the toggles, so the
    // first member gets its flag here; the others get it when select moves to them.
    if (buttons.empty())
        if (auto* toggle = dynamic_cast<ToggleButton*>(button.get()))
            toggle->disableWhenSelected = disableSelected;
    // The entry in buttons keeps the member alive, so the pointer captured by the listener stays
    // valid while the bar lists it.
    PushButton* raw = button.get();
    listeners_.push_back(runtime::listenScoped<engine::TouchEvent>(
        *button, engine::TouchEvent::TOUCH, [this, raw](engine::TouchEvent& e) { onMemberTouch(raw, e); }));
    buttons.push_back(std::move(button));
}

bool TabBar::select(int index) {
    // With three members, 7 becomes 2 and -4 becomes 0.
    const int last = static_cast<int>(buttons.size()) - 1;
    if (index > last)
        index = last;
    else if (index < 0)
        index = 0;
    // A move updates each toggle, which keeps at most one shown as selected; members that are
    // plain buttons are skipped.
    if (index != selectedIndex) {
        selectedIndex = index;
        for (int i = 0; i <= last; ++i) {
            auto* toggle = dynamic_cast<ToggleButton*>(buttons[static_cast<std::size_t>(i)].get());
            if (!toggle) continue;
            if (i == index) {
                toggle->disableWhenSelected = disableSelected;
                toggle->setSelected(!noSelectedState);
            } else {
                toggle->setSelected(false);
            }
        }
        return true;
    }
    // Even when the index stays the same, the toggle is cleared again, so it does not keep a
    // selected look in this mode.
    if (noSelectedState && selectedIndex >= 0)
        if (auto* toggle =
                dynamic_cast<ToggleButton*>(buttons[static_cast<std::size_t>(selectedIndex)].get()))
            toggle->setSelected(false);
    return false;
}

void TabBar::onMemberTouch(PushButton* button, engine::TouchEvent& event) {
    if (!event.getTouch(button, engine::TouchPhase::Began)) return;
    auto it =
        std::find_if(buttons.begin(), buttons.end(), [button](const auto& b) { return b.get() == button; });
    if (it == buttons.end()) return;
    Ref<TabBar> keep(this);  // a "change" listener may drop the bar
    // Selecting comes before the event, so listeners read the new selectedIndex. The result is
    // ignored because a repeated touch is announced too.
    select(static_cast<int>(it - buttons.begin()));
    dispatchEventWith(CHANGE);
}

}  // namespace dressup
