// Connects the two display layers to the application loop: input goes to the native stage, each frame the
// engine layer is drawn and then the native layer above it (then a few pictures queued ahead are uploaded),
// "enterFrame" advances the engine, and a device reset drops the device textures so they are made again
// from their sources. UI thread only.
#pragma once

#include "engine/Engine.h"
#include "engine/NativeStage.h"
#include "runtime/Application.h"

namespace engine {

class DisplayHost {
public:
    /// How long a frame may spend, after drawing, on uploading pictures queued ahead (uploadAhead).
    static constexpr double UPLOAD_AHEAD_MS = 4;

    /// Attaches the native stage to the application (taking over its input handler and adding one renderer).
    /// Becomes the current host.
    DisplayHost(runtime::Application& app, Ref<NativeStage> nativeStage);
    ~DisplayHost();
    DisplayHost(const DisplayHost&) = delete;
    DisplayHost& operator=(const DisplayHost&) = delete;

    /// The most recently made host still alive, or null.
    static DisplayHost* current();

    NativeStage& nativeStage() const { return *native_; }
    /// The engine drawn beneath the native layer (not owned; null for none). It must use this native stage.
    void setEngine(Engine* engine);
    Engine* engine() const { return engine_; }
    /// Draw calls of the last frame over both layers.
    int lastDrawCalls() const;

private:
    void onFrame();

    runtime::Application& app_;
    Ref<NativeStage> native_;
    Engine* engine_ = nullptr;
    runtime::Application::RendererId rendererId_ = 0;
    runtime::ScopedListener frameListener_, resetListener_, resizeListener_;
    double lastTime_ = -1;
    DisplayHost* previous_ = nullptr;
};

}  // namespace engine
