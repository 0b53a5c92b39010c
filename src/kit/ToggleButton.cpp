/*
 * Keeps the selection in two places, a flag in each ToggleButton and an index in ToggleGroup, and
 * carries changes both ways. A button's setSelected() reports to itemChanged(), and the group's
 * apply() writes the flags of its items. The group owns its items through Refs, while a button's
 * group_ is a plain pointer that removeItem() and the group's destructor clear.
 */
#include "kit/ToggleButton.h"

#include <algorithm>
#include <stdexcept>

namespace kit {

ToggleButton::ToggleButton(Ref<engine::DisplayObject> defaultSkin) : Button(std::move(defaultSkin)) {}

void ToggleButton::setSelected(bool on) {
    if (selected_ == on) return;
    selected_ = on;
    refreshSkin();
    Ref<ToggleButton> keep(this);
    // Listeners run before the group is told, so for a change that did not come from the group
    // they still see its old index.
    dispatchEventWith(CHANGE);
    if (group_) group_->itemChanged(this);
}

void ToggleButton::setSelectedSkin(State state, Ref<engine::DisplayObject> skin) {
    selectedSkins_[static_cast<std::size_t>(state)] = std::move(skin);
    refreshSkin();
}

engine::DisplayObject* ToggleButton::chooseSkin() const {
    if (selected_)
        if (auto& s = selectedSkins_[static_cast<std::size_t>(currentState())]) return s.get();
    return Button::chooseSkin();
}

void ToggleButton::setToggleGroup(ToggleGroup* group) {
    if (group == group_) return;
    if (group_) group_->removeItem(this);
    if (group) group->addItem(Ref<ToggleButton>(this));
}

void ToggleButton::onTriggered() {
    if (toggle_) setSelected(!selected_);
}

Radio::Radio(Ref<engine::DisplayObject> defaultSkin) : ToggleButton(std::move(defaultSkin)) {}

void Radio::onTriggered() {
    // Tapping a selected radio changes nothing, so no "change" is dispatched.
    if (isToggle()) setSelected(true);
}

ToggleGroup::~ToggleGroup() {
    // Buttons may outlive the group and would otherwise keep a dangling pointer.
    for (auto& item : items_) item->group_ = nullptr;
}

void ToggleGroup::addItem(const Ref<ToggleButton>& item) {
    if (!item) throw std::invalid_argument("ToggleGroup::addItem: null item");
    if (item->group_ == this) return;
    if (item->group_) item->group_->removeItem(item.get());
    items_.push_back(item);
    item->group_ = this;
    const int index = numItems() - 1;
    if (item->isSelected() || (required_ && selected_ < 0)) apply(index);
}

void ToggleGroup::removeItem(ToggleButton* item) {
    const int index = getItemIndex(item);
    if (index < 0) return;
    // The group may hold the last reference, and the item is still used after the erase.
    Ref<ToggleButton> keep(item);
    items_.erase(items_.begin() + index);
    item->group_ = nullptr;
    if (index == selected_) {
        // With -1 here, apply() sees a change even when the replacement gets the same index, so
        // "change" is dispatched.
        selected_ = -1;
        // The item that moved into the freed place is selected, or the new last one: removing
        // index 2 of three selects 1.
        if (required_ && !items_.empty())
            apply(std::min(index, numItems() - 1));
        else
            dispatchEventWith(CHANGE);
    } else if (index < selected_) {
        --selected_;  // the same item stays selected at its new index
    }
}

void ToggleGroup::removeAllItems() {
    while (!items_.empty()) removeItem(items_.back().get());
}

ToggleButton* ToggleGroup::getItemAt(int index) const {
    if (index < 0 || index >= numItems()) return nullptr;
    return items_[static_cast<std::size_t>(index)].get();
}

int ToggleGroup::getItemIndex(const ToggleButton* item) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item) return static_cast<int>(i);
    return -1;
}

void ToggleGroup::setSelectedIndex(int index) {
    if (index < -1 || index >= numItems())
        throw std::out_of_range("ToggleGroup: selected index " + std::to_string(index) + " out of range");
    if (index == -1 && required_ && !items_.empty()) return;
    apply(index);
}

void ToggleGroup::setSelectedItem(ToggleButton* item) {
    // An item that is not in the group gives -1, which asks for no selection.
    setSelectedIndex(getItemIndex(item));
}

void ToggleGroup::setSelectionRequired(bool on) {
    required_ = on;
    if (on && selected_ < 0 && !items_.empty()) apply(0);
}

void ToggleGroup::apply(int index) {
    const bool changed = index != selected_;
    selected_ = index;
    // While this is set, itemChanged() ignores the reports that the setSelected() calls below send
    // back.
    applying_ = true;
    for (int i = 0; i < numItems(); ++i) items_[static_cast<std::size_t>(i)]->setSelected(i == index);
    applying_ = false;
    if (changed) {
        Ref<ToggleGroup> keep(this);
        dispatchEventWith(CHANGE);
    }
}

void ToggleGroup::itemChanged(ToggleButton* item) {
    if (applying_) return;
    const int index = getItemIndex(item);
    if (item->isSelected())
        apply(index);
    else if (index == selected_)
        required_ ? apply(index) : apply(-1);
}

}  // namespace kit
