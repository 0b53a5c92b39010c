#include "scenes/App.h"

#include "engine/Engine.h"
#include "resources/WorldMapAssets.h"
#include "runtime/Console.h"
#include "runtime/EmbeddedAssets.h"
#include "runtime/Notifications.h"
#include "scenes/BaseSceneLoading.h"
#include "scenes/Index.h"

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

App::App() {
    setName("app");
    registerGameSceneTypes();
    BaseScene::initBaseScene(backButtonTexture(), runtime::make<BaseSceneLoading>());
    // The shared set outlives the root; the handler must not call into a root that is gone.
    WorldMapAssets::getInstance().onLoaded([this, alive = std::weak_ptr<bool>(alive_)] {
        if (!alive.expired()) showTitle();
    });
}

App::~App() = default;

void App::showTitle() {
    auto index = runtime::make<Index>();
    index_ = index.get();
    addChild(index);
    if (auto* engine = engine::Engine::current())
        engine->nativeStage().dispatchEventWith(GAME_READY);
    else
        runtime::nativeNotifications().dispatchEventWith(GAME_READY);
}

}  // namespace dressup
