// The scene stack. A scene is a full-screen container living in the engine root beside the others; a scene
// pushes at most one child scene on top of itself (hiding itself) and pops it again, and a scene can be
// replaced by a newly built one behind a pixelating transition, with the replaced scene's type and
// parameters kept in a history that a back button rebuilds from. UI thread only.
//
// Declaring a scene type: derive from BaseScene (or DeferedScene), take `const SceneParams&` when the scene
// has parameters, and register it with `SceneTypes::add<MyScene>("MyScene")` (SceneTypes.h). Push a built
// scene with `pushScene(SceneTypes::create("MyScene"))` or `pushScene(runtime::make<MyScene>())`; replace
// with `replaceClass("MyScene", {params...})`.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/DisplayObjectContainer.h"
#include "runtime/Timers.h"
#include "scenes/SceneTypes.h"

namespace dressup {

using runtime::Ref;

class BaseSceneLoading;

class BaseScene : public engine::Sprite {
public:
    /// Sent by a scene built by replacement once it may be shown.
    static constexpr const char* EVENT_BULIDERCOMPLETE = "EVENT_BULIDERCOMPLETE";
    /// The message of the error raised when a scene without a display parent is replaced.
    static constexpr const char* NO_PARENT_ERROR = "没有父级，不能替换";
    static constexpr float BACK_BUTTON_X = 14;
    static constexpr float BACK_BUTTON_Y = 7.5f;
    /// The default back button's side, when there is no back-button texture.
    static constexpr float DEFAULT_BACK_BUTTON_SIZE = 40;

    /// How a scene arrived where it is.
    enum class Arrival { Replaced = 0, Pushed = 1 };

    using SceneCallback = std::function<void(BaseScene&)>;

    /// Stores the back-button texture (null: the default black square) and the replacement overlay (null:
    /// a new one). Called once by the application root before the first scene is made.
    static void initBaseScene(Ref<engine::Texture> backButtonTexture, Ref<BaseSceneLoading> overlay);

    /// The first scene ever constructed, then the scene each replacement shows; null once that scene is
    /// destroyed. Pushing does not change it.
    static BaseScene* currentScene();
    /// Number of the newest scene in the history chain.
    static int sceneNumberQueue();
    /// The history, oldest first: scene type names and their parameter lists, in step.
    static const std::vector<std::string>& sceneClassNameQueue();
    static const std::vector<SceneParams>& sceneParamsQueue();
    /// The replacement overlay (made on first use when initBaseScene gave none).
    static BaseSceneLoading& overlay();
    static engine::Texture* backButtonTexture();
    /// Tests: forgets the history, the current scene, the texture and the overlay.
    static void resetForTests();

    /// Stores the parameters; becomes currentScene when there is none yet.
    explicit BaseScene(SceneParams params = {});
    ~BaseScene() override;

    const SceneParams& params() const { return _params; }
    int sceneNumber() const { return _sceneNumber; }
    Arrival arrival() const { return _arrival; }
    BaseScene* parentScene() const { return _parentScene; }
    BaseScene* childScene() const { return _childScene.get(); }
    /// Null until the stack first asks for one.
    engine::Button* backButton() const { return _backButton.get(); }

    /// Adds `scene` on top of this scene's display parent as this scene's child (hiding this one when
    /// asked). Ignored while a child scene is shown.
    void pushScene(Ref<BaseScene> scene, bool hideSelf = true);
    /// Removes the child scene (disposing it when asked) and shows this scene again. Ignored without one.
    virtual void popScene(bool dispose = true);
    /// Starts what this scene can do before it is shown, while the scene before it still animates its
    /// way out (loading its files). Nothing by default.
    virtual void prefetch() {}

    /// Replaces this scene by a new scene of a registered type behind the overlay's transition, recording
    /// this scene in the history; `callback` receives the new scene when it is shown. Throws
    /// std::invalid_argument for an unknown type (nothing changed), std::logic_error with NO_PARENT_ERROR
    /// when this scene has no display parent (it then takes no touches, nothing else changed).
    void replaceClass(const std::string& sceneType, SceneParams params, SceneCallback callback = {});
    /// The same, but clears the history first: the new scene is number 0 and gets no back button.
    void replaceClassBeRoot(const std::string& sceneType, SceneParams params, SceneCallback callback = {});

    /// For a scene built by replacement: announces, 1 ms later, that it may be shown.
    void dispatchBuliderComplete();

    /// Removes an object from its parent and disposes it; nothing for null.
    static void disposeDisplayObject(engine::DisplayObject* object);

    /// Disposes the back button, then the container; unlinks the parent and child scenes.
    void dispose() override;

protected:
    /// Makes the back button when there is none and wires it: back in the history for a replaced scene,
    /// back to the parent for a pushed one.
    virtual void addBackFunction();
    /// Goes back in the replacement history (nothing when it is empty).
    void backFunction(runtime::Event& event);
    /// Asks the parent scene to pop this one.
    void backToParentScene(runtime::Event& event);
    /// Removes this scene from `parent` and disposes it (the end of a replacement).
    void replaceTweenOver(engine::DisplayObjectContainer* parent);
    /// This scene's registered type name. Throws std::logic_error for an unregistered class.
    std::string getSelfClass() const;

    SceneParams _params;
    Ref<engine::Button> _backButton;
    int _sceneNumber = 0;
    Arrival _arrival = Arrival::Replaced;
    BaseScene* _parentScene = nullptr;
    Ref<BaseScene> _childScene;

private:
    void replace(const std::string& sceneType, SceneParams params, SceneCallback callback, bool beRoot);
    void unlinkScenes();

    runtime::TimerId builderTimer_ = 0;
};

/// The default back button: a black square of DEFAULT_BACK_BUTTON_SIZE with the text "<-".
Ref<engine::Button> makeDefaultBackButton();

}  // namespace dressup
