// The first visit's hint: a hand that carries the strip's first item up onto the heroine, over and over,
// until the player dresses an item. The local store remembers that the player has dressed one ("vask.qd",
// flag "dressed"), so the hint shows on the first visit only, however many levels are opened before the
// first dressing. UI thread only.
#pragma once

#include <functional>
#include <optional>

#include "engine/DisplayObjectContainer.h"
#include "engine/Geometry.h"
#include "engine/Juggler.h"

namespace dressup {

using runtime::Ref;

class DressHint : public runtime::RefCounted, public engine::Animatable {
public:
    static constexpr const char* STORE = "vask.qd";
    static constexpr const char* DRESSED = "dressed";
    /// One showing: fade in at the item, carry it up, press, fade out, pause (seconds from its start).
    static constexpr double FADE_IN = 0.3, MOVE_END = 1.4, PRESS_END = 1.8, FADE_END = 2.1, CYCLE = 2.6;
    /// Where the hand picture's fingertip is, in its own units.
    static constexpr float TIP_X = 30, TIP_Y = 8;

    /// Whether the player has never dressed an item.
    static bool isNeeded();
    /// Remembers (and writes) that the player has dressed an item.
    static void markDone();

    /// Where one showing goes: the fingertip from `from` to `to` (layer units), carrying `item` (a picture of
    /// the item, may be null); nothing while there is no item to show.
    struct Path {
        engine::Point from, to;
        Ref<engine::DisplayObject> item;
    };
    using PathFinder = std::function<std::optional<Path>()>;

    /// The hand picture and the layer both move on (the hand and the item are added to it); the path is
    /// asked for at the start of every showing, so it follows the layout.
    DressHint(Ref<engine::DisplayObject> hand, engine::DisplayObjectContainer& layer, PathFinder findPath);
    ~DressHint() override;

    /// Starts the showings after `delaySeconds` (while the parts slide in).
    void start(double delaySeconds);
    /// Hides the hand and the item and stops.
    void stop();
    bool isRunning() const { return running_; }

    void advanceTime(double seconds) override;

private:
    void beginShowing();
    void place();

    Ref<engine::DisplayObject> hand_;
    engine::DisplayObjectContainer& layer_;
    PathFinder findPath_;
    std::optional<Path> path_;
    double time_ = 0;
    bool running_ = false;
};

}  // namespace dressup
