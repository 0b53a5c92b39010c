/*
 * Pushes and pops a child scene, or replaces a scene through the overlay with a history to go back
 * by. A replacement runs in four steps: replace() checks and starts the first half of the
 * transition, its callback updates the history and builds the next scene, that scene's completion
 * event puts it on the host, and the end of the second half removes the old scene. The history,
 * current scene, texture and overlay sit in one process-wide state. A scene built by replacement
 * stays unseen until EVENT_BULIDERCOMPLETE is sent on it, normally through
 * dispatchBuliderComplete().
 */
#include "scenes/BaseScene.h"

#include <stdexcept>

#include "engine/TextField.h"
#include "scenes/BaseSceneLoading.h"

namespace dressup {

namespace {

struct StackState {
    BaseScene* currentScene = nullptr;
    Ref<engine::Texture> backButtonTexture;
    Ref<BaseSceneLoading> overlay;
    // Equals the length of both vectors below; whatever changes one of the three must change the
    // others.
    int sceneNumberQueue = 0;
    std::vector<std::string> sceneClassNameQueue;
    std::vector<SceneParams> sceneParamsQueue;
};

StackState& state() {
    static StackState s;
    return s;
}

}  // namespace

void BaseScene::initBaseScene(Ref<engine::Texture> backButtonTexture, Ref<BaseSceneLoading> overlay) {
    state().backButtonTexture = std::move(backButtonTexture);
    state().overlay = overlay ? std::move(overlay) : runtime::make<BaseSceneLoading>();
}

BaseScene* BaseScene::currentScene() {
    return state().currentScene;
}
int BaseScene::sceneNumberQueue() {
    return state().sceneNumberQueue;
}
const std::vector<std::string>& BaseScene::sceneClassNameQueue() {
    return state().sceneClassNameQueue;
}
const std::vector<SceneParams>& BaseScene::sceneParamsQueue() {
    return state().sceneParamsQueue;
}
engine::Texture* BaseScene::backButtonTexture() {
    return state().backButtonTexture.get();
}

BaseSceneLoading& BaseScene::overlay() {
    if (!state().overlay) state().overlay = runtime::make<BaseSceneLoading>();
    return *state().overlay;
}

void BaseScene::resetForTests() {
    state() = StackState{};
}

BaseScene::BaseScene(SceneParams params) : _params(std::move(params)) {
    if (!state().currentScene) state().currentScene = this;
}

BaseScene::~BaseScene() {
    // The state holds a plain pointer, so it would dangle if it were not cleared here. Another
    // scene that has since become current is left in place.
    if (state().currentScene == this) state().currentScene = nullptr;
    if (builderTimer_) runtime::clearTimer(builderTimer_);
}

Ref<engine::Button> makeDefaultBackButton() {
    const float side = BaseScene::DEFAULT_BACK_BUTTON_SIZE;
    auto button = runtime::make<engine::Button>(engine::Texture::fromColor(side, side, 0xFF000000));
    auto label = runtime::make<engine::TextField>(side, side, "<-", "", 24.0f, 0xFFFFFF, true);
    label->setName("label");
    button->addChild(label);
    return button;
}

void BaseScene::addBackFunction() {
    if (!_backButton) {
        if (auto* texture = backButtonTexture())
            _backButton = runtime::make<engine::Button>(Ref<engine::Texture>(texture));
        else
            _backButton = makeDefaultBackButton();
        _backButton->setName("backButton");
        _backButton->setPosition(BACK_BUTTON_X, BACK_BUTTON_Y);
        addChild(_backButton);
    }
    // Clearing first lets this run again on an existing button without a tap firing two actions.
    _backButton->removeEventListeners(engine::Button::TRIGGERED);
    if (_arrival == Arrival::Replaced)
        _backButton->addEventListener(engine::Button::TRIGGERED,
                                      [this](runtime::Event& e) { backFunction(e); });
    else
        _backButton->addEventListener(engine::Button::TRIGGERED,
                                      [this](runtime::Event& e) { backToParentScene(e); });
}

void BaseScene::backFunction(runtime::Event&) {
    StackState& s = state();
    if (s.sceneClassNameQueue.empty()) return;
    // The count drops before replaceClass() so that replace() sees it differ from this scene's
    // number and does not record the scene being left.
    --s.sceneNumberQueue;
    std::string type = std::move(s.sceneClassNameQueue.back());
    SceneParams params = std::move(s.sceneParamsQueue.back());
    s.sceneClassNameQueue.pop_back();
    s.sceneParamsQueue.pop_back();
    replaceClass(type, std::move(params));
}

void BaseScene::backToParentScene(runtime::Event&) {
    if (_parentScene) _parentScene->popScene();
}

void BaseScene::pushScene(Ref<BaseScene> scene, bool hideSelf) {
    if (!scene || _childScene) return;
    scene->_parentScene = this;
    _childScene = scene;
    // The arrival must be set before addBackFunction(), which picks the button's action by it.
    scene->_arrival = Arrival::Pushed;
    scene->addBackFunction();
    // The child becomes a sibling in the same host, not a display child, so hiding this scene
    // leaves it visible.
    if (auto* host = parent()) host->addChild(scene);
    if (hideSelf) setVisible(false);
}

void BaseScene::popScene(bool dispose) {
    if (!_childScene) return;
    // The local reference keeps the child alive through its removal and disposal.
    Ref<BaseScene> child = std::move(_childScene);
    child->_parentScene = nullptr;
    child->removeFromParent();
    if (dispose) child->dispose();
    setVisible(true);
}

void BaseScene::replaceClass(const std::string& sceneType, SceneParams params, SceneCallback callback) {
    replace(sceneType, std::move(params), std::move(callback), false);
}

void BaseScene::replaceClassBeRoot(const std::string& sceneType, SceneParams params, SceneCallback callback) {
    replace(sceneType, std::move(params), std::move(callback), true);
}

void BaseScene::replace(const std::string& sceneType, SceneParams params, SceneCallback callback,
                        bool beRoot) {
    // Checked before anything changes: a type nobody registered could never be built after the first half.
    if (!SceneTypes::has(sceneType)) throw std::invalid_argument("SCENES: unknown scene type " + sceneType);
    // Further taps during the transition could start a second replacement of the same scene.
    setTouchable(false);
    Ref<engine::DisplayObjectContainer> host(parent());
    if (!host) throw std::logic_error(NO_PARENT_ERROR);

    // The callbacks below carry this counted reference, so the old scene outlives the whole
    // transition even if its host lets it go.
    Ref<BaseScene> self(this);
    BaseSceneLoading& loading = overlay();
    loading.setReplaceScene(self);
    loading.show([self, host, sceneType, params = std::move(params), callback = std::move(callback), beRoot] {
        StackState& s = state();
        BaseSceneLoading& loading = overlay();
        loading.setReplaceScene(nullptr);
        // A scene is recorded only when its number equals the count. Going forward from scene 0
        // records it and makes the count 1, the new scene's number. Going back from scene 2 has
        // already lowered the count to 1, so scene 2 is not recorded and the rebuilt scene gets
        // number 1.
        if (beRoot) {
            s.sceneClassNameQueue.clear();
            s.sceneParamsQueue.clear();
            s.sceneNumberQueue = 0;
        } else if (s.sceneNumberQueue == self->_sceneNumber) {
            s.sceneClassNameQueue.push_back(self->getSelfClass());
            s.sceneParamsQueue.push_back(self->_params);
            ++s.sceneNumberQueue;
        }
        Ref<BaseScene> scene = SceneTypes::create(sceneType, params);
        // The overlay's reference keeps the new scene alive until the host takes it. The listener
        // below holds only a plain pointer, because a counted one stored in the scene's own
        // listener would be a cycle.
        loading.setTargetScene(scene);
        scene->_sceneNumber = s.sceneNumberQueue;
        scene->_arrival = Arrival::Replaced;
        scene->addEventListener(
            EVENT_BULIDERCOMPLETE,
            [self, host, scene = scene.get(), callback](runtime::Event&) {
                StackState& s = state();
                // Going back to the first scene gives number 0 and an empty history, so it gets no
                // button; going back to scene 1 still leaves one entry, so it does.
                if (scene->_sceneNumber > self->_sceneNumber || !s.sceneClassNameQueue.empty())
                    scene->addBackFunction();
                s.currentScene = scene;
                host->addChild(Ref<engine::DisplayObject>(scene));
                if (callback) callback(*scene);
                // The old scene stays in the host while the new one sharpens, and is removed only
                // when this half ends.
                overlay().hide([self, host] {
                    self->replaceTweenOver(host.get());
                    overlay().setTargetScene(nullptr);
                });
            },
            {.once = true});
    });
}

void BaseScene::dispatchBuliderComplete() {
    // A repeated call restarts the wait, so one announcement is sent rather than two.
    if (builderTimer_) runtime::clearTimer(builderTimer_);
    // A scene may call this from its constructor, before replace() has attached its listener; the
    // delay lets that happen first.
    builderTimer_ = runtime::setTimeout(1, [this] {
        builderTimer_ = 0;
        // A listener may drop the last other reference to this scene, and the lines below still
        // use it.
        Ref<BaseScene> keep(this);
        dispatchEventWith(EVENT_BULIDERCOMPLETE);
        removeEventListeners(EVENT_BULIDERCOMPLETE);
    });
}

void BaseScene::replaceTweenOver(engine::DisplayObjectContainer* host) {
    Ref<BaseScene> keep(this);
    if (host && parent() == host) host->removeChild(this);
    dispose();
}

std::string BaseScene::getSelfClass() const {
    // typeid on the object yields the derived class, which is the type a later step back must
    // rebuild.
    if (auto name = SceneTypes::nameOf(typeid(*this))) return *name;
    throw std::logic_error(std::string("SCENES: scene class not registered: ") + typeid(*this).name());
}

void BaseScene::disposeDisplayObject(engine::DisplayObject* object) {
    if (!object) return;
    Ref<engine::DisplayObject> keep(object);
    object->removeFromParent();
    object->dispose();
}

// Cuts both directions, since the parent link is a plain pointer. The child is only let go here,
// not disposed or taken off the display as popScene() does.
void BaseScene::unlinkScenes() {
    if (_parentScene && _parentScene->_childScene.get() == this) _parentScene->_childScene.reset();
    _parentScene = nullptr;
    if (_childScene) {
        _childScene->_parentScene = nullptr;
        _childScene.reset();
    }
}

void BaseScene::dispose() {
    // Unlinking may release the parent's reference, which can be the last one.
    Ref<BaseScene> keep(this);
    if (builderTimer_) runtime::clearTimer(builderTimer_);
    builderTimer_ = 0;
    unlinkScenes();
    disposeDisplayObject(_backButton.get());
    _backButton.reset();
    engine::Sprite::dispose();
}

}  // namespace dressup
