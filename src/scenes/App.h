// The display engine's root: prepares the scene stack (the back-button texture from the embedded
// "returnbutton" and the replacement overlay), waits for the shared title and map assets (or takes them on
// the next frame when they loaded before it), then adds the title scene and announces "gameReady" on the
// native stage. UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/DisplayObjectContainer.h"
#include "engine/NativeStage.h"
#include "runtime/Ref.h"

namespace dressup {

class Index;

class App : public engine::Sprite {
public:
    /// The embedded picture of the scenes' back button.
    static constexpr const char* BACK_BUTTON_ASSET = "returnbutton";
    /// The backdrop beside a narrower play area: the title's picture, faded over the cream of the GUI.
    static constexpr const char* BACKDROP_TEXTURE = "indexBackground";
    static constexpr std::uint32_t BACKDROP_COLOUR = 0xFFF6EC;
    static constexpr float BACKDROP_ALPHA = 0.55f;

    App();
    ~App() override;

    /// Starts decoding, on the workers, what the title and Play show and play: the shared title and map
    /// pictures, the entering picture, the map's clouds and the title's and the map's music. The boot calls
    /// it once the main module has loaded, so that the work overlaps the preload animation; the root calls it
    /// again (doing nothing twice).
    static void prepare();

    /// The title scene, once the assets have loaded.
    Index* index() const { return index_; }

    const char* typeName() const override { return "App"; }

private:
    void showTitle();
    /// The backdrop the window shows beside a play area narrower than it (landscape windows).
    void placeBackdrop();
    /// Opens a level directly (the --level option), above the world map.
    void openLevel(const std::string& folder);
    /// Opens the level of an outfit code (the --outfit option) wearing its outfit; the title stays for a
    /// code of no level.
    void openOutfit(const std::string& code);

    Index* index_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    runtime::Ref<engine::NativeStage> native_;
    runtime::ScopedListener resizeListener_;
};

}  // namespace dressup
