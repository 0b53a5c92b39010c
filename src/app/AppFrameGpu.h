// The frame layer that runs the display engine: it starts the engine with the root type on the viewport
// once attached, stops it (rendering suspended) on "deactivate" and starts it again on "activate", when it
// also re-announces the GPU context 600 ms later unless the engine announced a new one meanwhile. Its
// screenshot is the engine layer alone. UI thread only.
#pragma once

#include <memory>

#include "app/AppFrameBase.h"
#include "engine/Engine.h"
#include "runtime/Timers.h"
#include "system/Screen.h"

namespace dressup {

class AppFrameGpu : public AppFrameBase {
public:
    static constexpr const char* CONTEXT3D_CREATE = "context3DCreate";
    static constexpr double CONTEXT_REANNOUNCE_MS = 600;
    static constexpr int ANTI_ALIASING = 2;

    /// The engine will make its root with rootType and show it in `port` (screen pixels).
    AppFrameGpu(engine::Engine::RootFactory rootType, Rect port);
    ~AppFrameGpu() override;

    /// Null until attached.
    engine::Engine* engine() const { return engine_.get(); }
    const Rect& port() const { return port_; }
    /// The pending synthetic "context3DCreate" (0 for none).
    runtime::TimerId context3DCreateTid() const { return context3DCreateTid_; }

    const char* typeName() const override { return "AppFrameGpu"; }

protected:
    void addedToStageHandler() override;
    void onActive() override;
    void onDeactive() override;
    /// The engine's viewport and stage size follow the measured screen; the stage tells its parts.
    void onScreenResize() override;
    /// The engine layer copied into an opaque black bitmap of the full-screen size.
    Ref<engine::BitmapData> getScreenBmpdata() override;
    virtual void initializeSound() {}
    /// Runs when the engine has made its root.
    virtual void engineRootCreated() {}

    /// Whether the engine takes every finger (the game's frame turns it on).
    bool multitouch_ = false;

private:
    void startEngine();
    std::string contextDescription() const;

    std::unique_ptr<engine::Engine> engine_;
    engine::Engine::RootFactory rootType_;
    Rect port_;
    runtime::TimerId context3DCreateTid_ = 0;
    runtime::ListenerId contextListener_ = 0;
};

}  // namespace dressup
