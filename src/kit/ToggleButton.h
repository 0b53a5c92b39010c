// Buttons with a selected state: a toggle button switches on every completed tap; a radio only selects
// itself and is meant to sit in a ToggleGroup, which keeps one (or none) of its radios selected. Each
// dispatches "change" when its selection changes. UI thread only.
#pragma once

#include <vector>

#include "kit/Button.h"

namespace kit {

class ToggleGroup;

class ToggleButton : public Button {
public:
    static constexpr const char* CHANGE = runtime::Event::CHANGE;

    explicit ToggleButton(Ref<engine::DisplayObject> defaultSkin = nullptr);

    bool isSelected() const { return selected_; }
    /// Changes the selection and dispatches "change" when it differs.
    void setSelected(bool on);
    /// Skins used while selected, per state (null: the unselected state's skin).
    void setSelectedSkin(State state, Ref<engine::DisplayObject> skin);
    /// Whether a completed tap switches the selection (true by default).
    bool isToggle() const { return toggle_; }
    void setToggle(bool on) { toggle_ = on; }

    /// The group it belongs to, or null.
    ToggleGroup* toggleGroup() const { return group_; }
    /// Joins a group (leaving any other); null leaves.
    void setToggleGroup(ToggleGroup* group);

    const char* typeName() const override { return "ToggleButton"; }

protected:
    void onTriggered() override;
    engine::DisplayObject* chooseSkin() const override;

private:
    friend class ToggleGroup;
    bool selected_ = false, toggle_ = true;
    std::array<Ref<engine::DisplayObject>, 3> selectedSkins_;
    ToggleGroup* group_ = nullptr;
};

class Radio : public ToggleButton {
public:
    explicit Radio(Ref<engine::DisplayObject> defaultSkin = nullptr);
    const char* typeName() const override { return "Radio"; }

protected:
    /// A tap selects a radio; it never unselects it.
    void onTriggered() override;
};

class ToggleGroup : public runtime::EventDispatcher {
public:
    static constexpr const char* CHANGE = "change";

    ToggleGroup() = default;
    ~ToggleGroup() override;

    /// Adds an item at the end (ignored when it is in the group already). With a selection required and
    /// none made yet, the item becomes selected; a selected item joining unselects the previous one.
    void addItem(const Ref<ToggleButton>& item);
    void removeItem(ToggleButton* item);
    void removeAllItems();
    int numItems() const { return static_cast<int>(items_.size()); }
    ToggleButton* getItemAt(int index) const;
    int getItemIndex(const ToggleButton* item) const;

    /// -1 when nothing is selected.
    int selectedIndex() const { return selected_; }
    /// Selects the item at the index (-1: none, refused while a selection is required). Dispatches
    /// "change" when the index changes. Throws std::out_of_range for other indices.
    void setSelectedIndex(int index);
    ToggleButton* selectedItem() const { return getItemAt(selected_); }
    void setSelectedItem(ToggleButton* item);

    /// Whether one item must always be selected. Off by default: a fresh group selects nothing on its own,
    /// which a menu of places that opens a panel on selection relies on.
    bool isSelectionRequired() const { return required_; }
    void setSelectionRequired(bool on);

private:
    friend class ToggleButton;
    void itemChanged(ToggleButton* item);
    void apply(int index);

    std::vector<Ref<ToggleButton>> items_;
    int selected_ = -1;
    bool required_ = false, applying_ = false;
};

}  // namespace kit
