// The controls' click mappings.
#include "dressup/controls/GuiSounds.h"

#include "dressup/controls/CatToggle.h"
#include "skin/SoundManager.h"

namespace dressup {

// Builds one list entry per click name and nests them into one spec. ToggleButton's empty spec
// overrides the clicks it would inherit from PushButton, so CatToggle, itself a ToggleButton, must
// be mapped to them again.
void GuiSounds::mapControls() {
    SoundSpec::List clicks;
    for (const char* name : CLICKS)
        clicks.push_back(SoundSpec::list(
            {SoundSpec(SoundType{name}), SoundSpec(0.0), SoundSpec(0.0), SoundSpec(CLICK_VOLUME)}));
    const SoundSpec anyClick = SoundSpec::list(clicks);
    SoundManager::mapGUI(SType::of<PushButton>(), anyClick);
    SoundManager::mapGUI(SType::of<ToggleButton>(), SoundSpec());
    SoundManager::mapGUI(SType::of<CatToggle>(), anyClick);
}

}  // namespace dressup
