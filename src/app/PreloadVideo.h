// The entry's preload animation: a zip of frames (animation.json, frames.xml, frames.png; see
// docs/assets.md) decoded off the UI thread into a movie clip that stops on its last frame. The clip plays
// on a juggler of its own, advanced by the runtime's frames: the engine, whose juggler drives the game's
// animations, does not run yet while the preload animation plays. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "engine/Juggler.h"
#include "engine/MovieClip.h"
#include "runtime/EventDispatcher.h"

namespace dressup {

/// The bytes of an embedded preload animation; empty for none.
using PreloadVideoClass = std::span<const std::uint8_t>;

class PreloadVideo {
public:
    using Decoded = std::function<void(runtime::Ref<engine::MovieClip> clip, const std::string& error)>;
    /// Decodes the animation on a worker; `done` runs on the UI thread, with the clip (on its first frame,
    /// not looping) or with null and the reason.
    static void decode(PreloadVideoClass video, Decoded done);
};

/// Plays a clip from its first frame and calls the last-frame action once, when the clip shows its last
/// frame. Stops advancing (and listening to frames) when stopped or destroyed.
class PreloadPlayer {
public:
    PreloadPlayer(runtime::Ref<engine::MovieClip> clip, std::function<void()> lastFrameAction);
    ~PreloadPlayer();
    PreloadPlayer(const PreloadPlayer&) = delete;
    PreloadPlayer& operator=(const PreloadPlayer&) = delete;

    /// Stops the clip where it stands.
    void stop();
    bool playing() const { return frameListener_.active(); }

private:
    void onFrame();

    runtime::Ref<engine::MovieClip> clip_;
    runtime::Ref<engine::Juggler> juggler_;
    std::function<void()> lastFrameAction_;
    runtime::ScopedListener frameListener_;
    double lastTime_ = 0;
    bool lastFrameSeen_ = false;
};

}  // namespace dressup
