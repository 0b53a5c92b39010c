// The category tab: a toggle that carries the category's icon, a level texture.
#pragma once

#include <string>

#include "dressup/controls/ToggleButton.h"
#include "engine/Quad.h"

namespace dressup {

class CatToggle : public ToggleButton {
    DRESSUP_COMPONENT(CatToggle, ToggleButton)

public:
    /// How far the icon sits up and left of the toggle's centre.
    static constexpr float ICON_OFFSET = -4;

    Ref<engine::Image> icon;

    /// Removes the previous icon; for a name ending in ".png", shows the texture of the name without it,
    /// centred on the toggle and moved by (-4, -4). Any other name leaves the tab without an icon.
    void addIcon(const std::string& name);

protected:
    explicit CatToggle(SkinSource source) : ToggleButton(std::move(source)) {}
};

}  // namespace dressup
