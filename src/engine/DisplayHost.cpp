#include "engine/DisplayHost.h"

#include <stdexcept>

#include "engine/Fonts.h"
#include "engine/Painter.h"
#include "engine/Texture.h"
#include "runtime/Clock.h"
#include "runtime/Frame.h"

namespace engine {
namespace {
DisplayHost* currentHost = nullptr;
}  // namespace

DisplayHost::DisplayHost(runtime::Application& app, Ref<NativeStage> nativeStage)
    : app_(app), native_(std::move(nativeStage)), previous_(currentHost) {
    if (!native_) throw std::invalid_argument("DisplayHost: null native stage");
    setRenderContext(app_.renderer());
    app_.setInputHandler([this](const runtime::InputEvent& e) { native_->handleInput(e); });
    rendererId_ = app_.addRenderer([this](SDL_Renderer* r) {
        if (engine_) engine_->render(r);
        native_->render(r);
        // After the frame's own drawing, so that it never waits for a picture of a later screen.
        uploadQueued(r, UPLOAD_AHEAD_MS);
    });
    runtime::EventDispatcher& frames = runtime::frameEvents();
    frameListener_ =
        runtime::listenScoped(frames, runtime::ENTER_FRAME, [this](runtime::Event&) { onFrame(); });
    resetListener_ = runtime::listenScoped(frames, runtime::RENDER_RESET, [this](runtime::Event&) {
        ConcreteTexture::forgetDeviceTextures();
        if (engine_) engine_->setViewPort(engine_->viewPort());  // the cached layer is gone too
        native_->markRedraw();
    });
    // The window's new size reaches the native stage, whose "resize" the application frame follows.
    resizeListener_ = runtime::listenScoped(frames, runtime::WINDOW_RESIZE, [this](runtime::Event& e) {
        const auto size = e.dataAs<runtime::WindowSize>();
        native_->setWindowSize(size.width, size.height);
    });
    currentHost = this;
}

DisplayHost::~DisplayHost() {
    frameListener_.reset();
    resetListener_.reset();
    resizeListener_.reset();
    app_.removeRenderer(rendererId_);
    app_.setInputHandler(nullptr);
    releaseOffscreenTarget(app_.renderer());  // the application may destroy its renderer next
    if (currentHost == this) currentHost = previous_;
    if (!currentHost) Fonts::clearCache();  // the last display goes: nothing draws text any more
}

DisplayHost* DisplayHost::current() {
    return currentHost;
}

void DisplayHost::setEngine(Engine* engine) {
    if (engine && &engine->nativeStage() != native_.get())
        throw std::invalid_argument("DisplayHost: the engine is on another native stage");
    engine_ = engine;
}

int DisplayHost::lastDrawCalls() const {
    return (engine_ ? engine_->drawCalls() : 0) + native_->lastDrawCalls();
}

void DisplayHost::onFrame() {
    const double now = runtime::getTimer();
    const double elapsed = lastTime_ < 0 ? runtime::Application::FRAME_MS : now - lastTime_;
    lastTime_ = now;
    if (engine_) engine_->advanceTime(elapsed);
}

}  // namespace engine
