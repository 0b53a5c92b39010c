// A deferred scene covers itself with the full-screen entering picture (the main module's "entering") while
// its content is being built. One picture serves every deferred scene: building a second one takes it
// away from the first. The picture goes when the subclass calls removeLoading(), or, for a pushed deferred
// scene that keeps this class's back-button behaviour, 1000 ms after the game announces "gameReady" on the
// native stage. Such a scene never shows its back button. UI thread only.
#pragma once

#include "engine/Quad.h"
#include "scenes/BaseScene.h"

namespace dressup {

class DeferedScene : public BaseScene {
public:
    /// The embedded picture the entering image is made of.
    static constexpr const char* ENTERING_ASSET = "entering";
    /// How long the image stays after "gameReady".
    static constexpr double REMOVE_DELAY_MS = 1000;

    explicit DeferedScene(SceneParams params = {});
    ~DeferedScene() override;

    /// The process-wide entering image, made on first use; null when the picture is not embedded (logged).
    static engine::Image* enteringImage();
    /// Whether this scene holds the entering image now.
    bool showsLoading() const;
    /// Tests: forgets the shared image so that the next scene makes a new one.
    static void resetForTests();

    void dispose() override;

protected:
    /// Removes the entering image when this scene holds it.
    void removeLoading();
    /// The base behaviour, then hides the back button and waits for "gameReady" to remove the image.
    void addBackFunction() override;

private:
    void stopWaiting();

    runtime::ScopedListener readyListener_;
    runtime::TimerId removeTimer_ = 0;
};

}  // namespace dressup
