// The twin of LevelRoot for a build that holds one level and no map: it loads the level bundle and then the
// GUI package with the GUI library's own settings, loads no pictures of the level and builds the game
// screen from four pictures embedded in the main module (splash, background, title, hint), without a head
// mask; after "gameReady" the screen enters its game mode with the default scenario. The compilation
// itself never creates one. UI thread only.
#pragma once

#include "scenes/level/LevelRoot.h"

namespace dressup {

class StandaloneRoot : public LevelRoot {
public:
    /// The embedded pictures, by their names in the main module.
    static constexpr const char* SPLASH = "standalone/splash";
    static constexpr const char* BACKGROUND = "standalone/background";
    static constexpr const char* TITLE = "standalone/title";
    static constexpr const char* HINT = "standalone/hint";

    explicit StandaloneRoot(std::string resPath = {}, std::string qdrPath = {}, std::string assetPath = {});

    const char* typeName() const override { return "StandaloneRoot"; }

protected:
    std::vector<Step> loadSteps() override;
    Ref<GameScreen> buildScreen() override;
    void startGame(GameScreen& screen) override;
};

/// Decodes a picture embedded in the program or its main module. Throws std::runtime_error naming it when
/// it is missing or cannot be decoded.
Ref<engine::BitmapData> embeddedPicture(const std::string& name);

}  // namespace dressup
