// The display engine's root: prepares the scene stack (the back-button texture from the embedded
// "returnbutton" and the replacement overlay), waits for the shared title and map assets, then adds the
// title scene and announces "gameReady" on the native stage. UI thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/DisplayObjectContainer.h"
#include "runtime/Ref.h"

namespace dressup {

class Index;

class App : public engine::Sprite {
public:
    /// The embedded picture of the scenes' back button.
    static constexpr const char* BACK_BUTTON_ASSET = "returnbutton";
    static constexpr const char* GAME_READY = "gameReady";

    App();
    ~App() override;

    /// The title scene, once the assets have loaded.
    Index* index() const { return index_; }

    const char* typeName() const override { return "App"; }

private:
    void showTitle();
    /// Opens a level directly (the --level option), above the world map.
    void openLevel(const std::string& folder);

    Index* index_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace dressup
