/*
 * Covers a scene with one shared picture until its content is ready. The constructor moves the
 * picture onto the new scene, and removal first checks that this scene still holds it, since a
 * newer one may have taken it. addBackFunction() also starts a wait in two stages, the ready
 * announcement and then a timer, and stopWaiting() cancels either.
 */
#include "scenes/DeferedScene.h"

#include "engine/EmbeddedPictures.h"
#include "runtime/Console.h"
#include "runtime/EmbeddedAssets.h"
#include "runtime/Notifications.h"
#include "system/Screen.h"

namespace dressup {

namespace {

Ref<engine::Image>& sharedImage() {
    static Ref<engine::Image> image;
    return image;
}

}  // namespace

engine::Image* DeferedScene::enteringImage() {
    Ref<engine::Image>& image = sharedImage();
    if (!image) {
        auto asset = runtime::EmbeddedAssets::get(ENTERING_ASSET);
        if (!asset || !asset->bytes) {
            runtime::console(std::string("SCENES: the entering picture \"") + ENTERING_ASSET +
                             "\" is not embedded");
            // Nothing is stored on failure, so the next deferred scene tries again and this one
            // goes uncovered.
            return nullptr;
        }
        auto texture = engine::EmbeddedPictures::take(ENTERING_ASSET);
        if (!texture) return nullptr;
        image = runtime::make<engine::Image>(texture);
        image->setName("entering");
    }
    return image.get();
}

void DeferedScene::resetForTests() {
    sharedImage().reset();
}

DeferedScene::DeferedScene(SceneParams params) : BaseScene(std::move(params)) {
    if (auto* image = enteringImage()) {
        addChild(Ref<engine::DisplayObject>(image));
        Screen::fitBackground(*image, static_cast<double>(Screen::STAGE_WIDTH) / Screen::designW, 0, 0);
    }
}

DeferedScene::~DeferedScene() {
    // The listener and the timer both capture a plain this, so neither may outlive the scene.
    stopWaiting();
}

bool DeferedScene::showsLoading() const {
    const engine::Image* image = sharedImage().get();
    return image && image->parent() == this;
}

void DeferedScene::removeLoading() {
    if (showsLoading()) removeChild(sharedImage().get());
}

void DeferedScene::addBackFunction() {
    BaseScene::addBackFunction();
    _backButton->setVisible(false);
    stopWaiting();
    readyListener_ = runtime::listenScoped(runtime::nativeNotifications(), runtime::GAME_READY,
                                           [this](runtime::Event&) {
                                               readyListener_.reset();
                                               removeTimer_ = runtime::setTimeout(REMOVE_DELAY_MS, [this] {
                                                   removeTimer_ = 0;
                                                   removeLoading();
                                               });
                                           },
                                           {.once = true});
}

void DeferedScene::stopWaiting() {
    readyListener_.reset();
    if (removeTimer_) runtime::clearTimer(removeTimer_);
    removeTimer_ = 0;
}

void DeferedScene::dispose() {
    stopWaiting();
    // The shared picture must leave before the base class disposes the container, so that this
    // disposal cannot reach a picture other scenes reuse.
    removeLoading();
    BaseScene::dispose();
}

}  // namespace dressup
