// The game's application frame: its resource types, its default font, the engine root type, the GUI
// sounds and no joypad; the banner is off at start (the publishing SDK's attachment switches it off, and the
// level scene turns it on). The boot creates it once the main module has loaded. UI thread only.
#pragma once

#include "app/AppFrameGpu.h"

namespace dressup {

class MainFrame : public AppFrameGpu {
public:
    /// The sound alias of the camera shutter.
    static constexpr const char* SHUTTER_ALIAS = "kodak";
    /// The main module's shutter sound.
    static constexpr const char* SHUTTER_SOUND = "sfx_kodak";

    MainFrame();

    /// The root the frame starts the engine with.
    static engine::Engine::RootFactory rootType();
    /// Starts loading what the root's first screen needs before the frame exists (the main module has
    /// loaded, the preload animation plays).
    static void prepareRoot();

    const char* typeName() const override { return "MainFrame"; }

protected:
    void initializeJoyPad() override {}
    void initializeSound() override;

private:
    /// Before the frame's own set-up: extension mappings and the joypad setting.
    static bool prepareType();
    void installDefaultFont();
};

}  // namespace dressup
