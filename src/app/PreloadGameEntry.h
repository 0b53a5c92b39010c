// The entry layer that loads the main module file while the preload animation plays (requested with the
// animation's own decoding, so that a slow network has the whole animation to deliver it), then the title's
// pictures and music, and starts the boot when the module, the animation and the font (where it arrives
// after the start) are there, whichever comes last. UI thread only.
#pragma once

#include "app/VaskGameEntry.h"

namespace dressup {

class PreloadGameEntry : public VaskGameEntry {
public:
    /// The main module file of the application folder.
    static constexpr const char* MAIN_MODULE = "main.dmod";

    explicit PreloadGameEntry(PreloadVideoClass videoClass) : VaskGameEntry(videoClass) {}

    bool frame01Loaded() const { return frame01Loaded_; }

    const char* typeName() const override { return "PreloadGameEntry"; }

protected:
    void onPreloadVideoStarted() override;
    void onVideoLastFrame() override;
    void onFontReady() override;

private:
    void requestBoot();

    bool frame01Loaded_ = false;
    bool animationEnd_ = false;
};

}  // namespace dressup
