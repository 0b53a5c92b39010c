/*
 * Overrides the points at which LevelRoot asks what to load, how to build the screen and how to
 * start the game. The screen's pictures are decoded from memory by embeddedPicture at the moment
 * buildScreen needs them, so they have no load step of their own.
 */
#include "scenes/level/StandaloneRoot.h"

#include <stdexcept>

#include "dressup/screen/GameScreen.h"
#include "runtime/EmbeddedAssets.h"
#include "runtime/ImageCodec.h"

namespace dressup {

Ref<engine::BitmapData> embeddedPicture(const std::string& name) {
    auto asset = runtime::EmbeddedAssets::get(name);
    if (!asset || !asset->bytes) throw std::runtime_error("the picture \"" + name + "\" is not embedded");
    auto decoded = runtime::decodeImage(*asset->bytes);
    // Decoding failures arrive as a result value; turning them into an exception means a caller
    // never receives a null picture.
    if (!decoded.ok())
        throw std::runtime_error("the picture \"" + name + "\" cannot be decoded: " + decoded.error);
    return runtime::make<engine::BitmapData>(std::move(decoded.image));
}

StandaloneRoot::StandaloneRoot(std::string resPath, std::string qdrPath, std::string assetPath)
    : LevelRoot(std::move(resPath), std::move(qdrPath), std::move(assetPath)) {
    setName("standaloneRoot");
}

std::vector<LevelRoot::Step> StandaloneRoot::loadSteps() {
    return {resourceStep(qdrPath()), guiStep(resPath())};
}

Ref<GameScreen> StandaloneRoot::buildScreen() {
    return make<GameScreen>(SkinSource(packageObject(GAME_SKIN)), embeddedPicture(SPLASH),
                            embeddedPicture(BACKGROUND), embeddedPicture(TITLE), embeddedPicture(HINT),
                            nullptr);
}

void StandaloneRoot::startGame(GameScreen& screen) {
    screen.setMode(GameScreen::GAME);
}

}  // namespace dressup
