// The click sounds of the game's controls by control type, which the application frame sets up once: push
// buttons (captioned ones included) and category tabs play one of three clicks at random at volume 65, plain
// toggles play nothing. Base types are mapped before their subtypes, so a subtype's mapping wins.
#pragma once

namespace dressup {

struct GuiSounds {
    static constexpr const char* CLICKS[] = {"sfx_click1", "sfx_click2", "sfx_click3"};
    static constexpr double CLICK_VOLUME = 65;

    /// Maps PushButton and CatToggle to the clicks and ToggleButton to silence (SoundManager must be
    /// initialised).
    static void mapControls();
};

}  // namespace dressup
