/*
 * Runs the display engine inside the frame's life cycle: attachment creates and starts it, and
 * activation events start and stop it. Deactivation arms a one-shot context listener and
 * activation arms a timer; whichever context event comes first, real or synthetic, uses up the
 * listener and clears the timer. Handlers check engine_ because the base frame's events can arrive
 * before it exists.
 */
#include "app/AppFrameGpu.h"

#include "engine/DisplayHost.h"
#include "runtime/NativeApplication.h"
#include "system/CallLater.h"
#include "system/Log.h"

namespace dressup {

AppFrameGpu::AppFrameGpu(engine::Engine::RootFactory rootType, Rect port)
    : rootType_(std::move(rootType)), port_(port) {}

AppFrameGpu::~AppFrameGpu() {
    // The timer's callback uses this and engine_, so it must not outlive the frame.
    runtime::clearTimer(context3DCreateTid_);
    // The host is detached only if it still shows this engine; one set by someone else is left
    // alone.
    if (auto* host = engine::DisplayHost::current(); host && host->engine() == engine_.get())
        host->setEngine(nullptr);
}

void AppFrameGpu::addedToStageHandler() {
    AppFrameBase::addedToStageHandler();
    // The entry object lies at the bottom of the native stage; it goes once this frame has settled.
    Ref<engine::NativeStage> native(&nativeStage());
    // The callback holds the native stage rather than the frame, so it stays valid even if the
    // frame is destroyed first.
    callLater([native] {
        if (native->numChildren() > 0) native->removeChildAt(0);
    });
    startEngine();
    initializeSound();
}

void AppFrameGpu::startEngine() {
    const engine::Rectangle viewPort{float(port_.x), float(port_.y), float(port_.width), float(port_.height)};
    engine_ = std::make_unique<engine::Engine>(rootType_, Ref<engine::NativeStage>(&nativeStage()), viewPort);
    engine_->stage().setStageSize(float(Screen::designW), float(Screen::designH));
    engine_->setAntiAliasing(ANTI_ALIASING);
    engine_->setMultitouchEnabled(multitouch_);
    // Registered before start, so the root's creation cannot be missed.
    engine_->addEventListener(engine::Engine::ROOT_CREATED, [this](runtime::Event&) { engineRootCreated(); });
    if (auto* host = engine::DisplayHost::current()) host->setEngine(engine_.get());
    engine_->start();
}

void AppFrameGpu::onScreenResize() {
    AppFrameBase::onScreenResize();
    if (!Screen::noBorderPort) return;
    // Stored even without an engine, so startEngine later uses the measured port instead of the
    // constructor's.
    port_ = *Screen::noBorderPort;
    if (!engine_) return;
    engine_->setViewPort({float(port_.x), float(port_.y), float(port_.width), float(port_.height)});
    engine_->stage().setStageSize(float(Screen::designW), float(Screen::designH));
}

void AppFrameGpu::onDeactive() {
    AppFrameBase::onDeactive();
    auto* app = runtime::NativeApplication::instance();
    if (app) app->setSystemIdleMode("normal");
    if (!engine_) return;
    engine_->stop(true);
    // Drops a listener left from an earlier deactivation, so repeated ones do not pile up.
    engine_->removeEventListener(contextListener_);
    // If the engine announces a context 200 ms after activation, this cancels the timer and the
    // synthetic event due at 600 ms never fires.
    contextListener_ = engine_->addEventListener(CONTEXT3D_CREATE,
                                                 [this](runtime::Event&) {
                                                     contextListener_ = 0;
                                                     runtime::clearTimer(context3DCreateTid_);
                                                     context3DCreateTid_ = 0;
                                                 },
                                                 {.once = true});
    debug("lost", app ? app->systemIdleMode() : std::string("normal"));
}

void AppFrameGpu::onActive() {
    AppFrameBase::onActive();
    auto* app = runtime::NativeApplication::instance();
    if (app) app->setSystemIdleMode("keepAwake");
    if (!engine_) return;
    engine_->start();
    // Two activations in quick succession leave one pending announcement, timed from the later
    // one.
    runtime::clearTimer(context3DCreateTid_);
    context3DCreateTid_ = runtime::setTimeout(CONTEXT_REANNOUNCE_MS, [this] {
        context3DCreateTid_ = 0;
        engine_->dispatchEventWith(CONTEXT3D_CREATE);
    });
    debug("gain", contextDescription(), app ? app->systemIdleMode() : std::string("keepAwake"));
}

std::string AppFrameGpu::contextDescription() const {
    const auto& vp = engine_->viewPort();
    return "engine context " + std::to_string(int(vp.width)) + "x" + std::to_string(int(vp.height)) +
           (engine_->isStarted() ? " running" : " stopped");
}

Ref<engine::BitmapData> AppFrameGpu::getScreenBmpdata() {
    if (!engine_) return AppFrameBase::getScreenBmpdata();
    auto& native = nativeStage();
    auto bitmap = runtime::make<engine::BitmapData>(native.fullScreenWidth(), native.fullScreenHeight(),
                                                    false, 0xFF000000);
    const Rect& play = Screen::playArea;
    const engine::Rectangle shown{float(play.x), float(play.y), float(play.width), float(play.height)};
    Ref<engine::BitmapData> layer = engine_->drawToBitmapData(nullptr, shown);
    // The engine picture covers just the play area, so it is copied to where that area lies on the
    // screen; the rest of the bitmap stays black.
    const SDL_Rect at = engine_->viewPortPart(shown);
    bitmap->copyPixels(*layer, layer->rect(), {float(at.x), float(at.y)});
    return bitmap;
}

}  // namespace dressup
