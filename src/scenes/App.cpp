#include "scenes/App.h"

#include <algorithm>

#include "dressup/screen/GameScreen.h"
#include "engine/EmbeddedPictures.h"
#include "engine/Engine.h"
#include "engine/Quad.h"
#include "resources/WorldMapAssets.h"
#include "runtime/Config.h"
#include "runtime/Console.h"
#include "runtime/EmbeddedAssets.h"
#include "runtime/Notifications.h"
#include "runtime/Sound.h"
#include "scenes/BaseSceneLoading.h"
#include "scenes/DeferedScene.h"
#include "scenes/Index.h"
#include "scenes/level/DressupScene.h"
#include "scenes/map/MapData.h"
#include "system/CallLater.h"

namespace dressup {

namespace {

Ref<engine::Texture> backButtonTexture() {
    auto asset = runtime::EmbeddedAssets::get(App::BACK_BUTTON_ASSET);
    if (!asset || !asset->bytes) {
        runtime::console(std::string("SCENES: \"") + App::BACK_BUTTON_ASSET +
                         "\" is not embedded; back buttons are drawn plain");
        return nullptr;
    }
    return engine::Texture::fromEncodedBytes(*asset->bytes);
}

}  // namespace

void App::prepare() {
    // Played at once, each track would hold up its first frame for tens of milliseconds.
    for (const char* music : {Index::MUSIC, mapassets::MUSIC}) runtime::Sound::prefetchEmbedded(music);
    WorldMapAssets::getInstance();
    // What Play shows besides the set: the scene change's picture and the map's clouds.
    for (const char* picture : {DeferedScene::ENTERING_ASSET, mapassets::CLOUD_ATLAS})
        engine::EmbeddedPictures::prefetch(picture);
}

App::App() {
    setName("app");
    prepare();
    registerGameSceneTypes();
    BaseScene::initBaseScene(backButtonTexture(), runtime::make<BaseSceneLoading>());
    // The shared set outlives the root; the handler must not call into a root that is gone.
    auto show = [this, alive = std::weak_ptr<bool>(alive_)] {
        if (!alive.expired()) showTitle();
    };
    // Loaded while the preload animation played: the title comes on the next frame, when the root is on
    // the stage, as it would after a load.
    if (WorldMapAssets::getInstance().isLoaded())
        callLater(show);
    else
        WorldMapAssets::getInstance().onLoaded(show);
}

App::~App() = default;

void App::placeBackdrop() {
    engine::Engine* engine = engine::Engine::current();
    if (!engine) return;
    auto texture = WorldMapAssets::getInstance().getTexture(BACKDROP_TEXTURE);
    if (!texture) return;
    // The title's sky and town, faded towards cream, covering the window beside the play area.
    const float w = float(engine->nativeStage().fullScreenWidth()),
                h = float(engine->nativeStage().fullScreenHeight());
    auto backdrop = runtime::make<engine::Sprite>();
    backdrop->addChild(runtime::make<engine::Quad>(w, h, BACKDROP_COLOUR));
    auto picture = runtime::make<engine::Image>(texture);
    const float scale = std::max(w / picture->width(), h / picture->height());
    picture->setScale(scale);
    picture->setPosition((w - picture->width()) / 2, (h - picture->height()) / 2);
    picture->setAlpha(BACKDROP_ALPHA);
    backdrop->addChild(picture);
    engine->setBackdrop(backdrop);
}

void App::showTitle() {
    placeBackdrop();
    if (auto* engine = engine::Engine::current()) {
        native_ = runtime::Ref<engine::NativeStage>(&engine->nativeStage());
        resizeListener_ = runtime::listenScoped(*native_, engine::NativeStage::RESIZE,
                                                [this](runtime::Event&) { placeBackdrop(); });
    }
    auto index = runtime::make<Index>();
    index_ = index.get();
    addChild(index);
    if (auto* engine = engine::Engine::current())
        engine->nativeStage().dispatchEventWith(runtime::GAME_READY);
    else
        runtime::nativeNotifications().dispatchEventWith(runtime::GAME_READY);
    if (!runtime::config().outfit.empty()) {
        openOutfit(runtime::config().outfit);
    } else if (!runtime::config().level.empty()) {
        openLevel(runtime::config().level);
    }
}

void App::openOutfit(const std::string& code) {
    std::vector<std::string> folders;
    for (const MapLevel& level : readMapLevels()) folders.push_back(level.res);
    // A code of no level leaves the title as it is (the code's check says why on the console).
    if (const std::string folder = GameScreen::startWithOutfitCode(code, folders); !folder.empty())
        openLevel(folder);
}

void App::openLevel(const std::string& folder) {
    if (!DressupScene::isFolderName(folder)) {
        runtime::console("SCENES: --level needs a level folder name, not \"" + folder + "\"");
        return;
    }
    // The level opens on top of the world map, as Play and a building would open it, so that leaving it
    // returns to the map. The map's entering image passes to the level, which uncovers itself when ready.
    BaseScene* host = index_;
    if (SceneTypes::has(Index::WORLD_MAP_SCENE)) {
        index_->pushScene(SceneTypes::create(Index::WORLD_MAP_SCENE));
        host = index_->childScene();
    }
    host->pushScene(SceneTypes::create(DressupScene::TYPE_NAME, {folder}));
}

}  // namespace dressup
