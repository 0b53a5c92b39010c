// The display engine: a stage of its own size in units shown in a viewport of window pixels, a root made
// by a factory when the engine starts, touches taken from the native stage, and the frame drawn through one
// painter. A frame where something changed is drawn straight into the window; once nothing changes the tree
// is drawn one more time into a cached layer, and the frames after that cost one copy. UI thread only.
#pragma once

#include <SDL.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "engine/BitmapData.h"
#include "engine/NativeStage.h"
#include "engine/Stage.h"
#include "engine/TouchEvent.h"
#include "runtime/EventDispatcher.h"

namespace engine {

class Engine : public runtime::EventDispatcher {
public:
    static constexpr const char* ROOT_CREATED = "rootCreated";
    using RootFactory = std::function<Ref<DisplayObject>()>;

    /// An engine drawing into viewPort (window pixels) of the native stage's window, its stage measuring the
    /// viewport's size in units until setStageSize. Becomes the current engine. The root is made by start().
    Engine(RootFactory rootFactory, Ref<NativeStage> nativeStage, Rectangle viewPort);
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The most recently made engine still alive, or null.
    static Engine* current();

    Stage& stage() const { return *stage_; }
    NativeStage& nativeStage() const { return *native_; }
    /// Null until start() made it.
    DisplayObject* root() const { return root_.get(); }

    const Rectangle& viewPort() const { return viewPort_; }
    /// What the window shows beside a viewport that does not cover it (a portrait game in a landscape
    /// window): a display object in window pixels, drawn before the stage; null for the plain background.
    void setBackdrop(Ref<DisplayObject> backdrop);
    DisplayObject* backdrop() const { return backdrop_.get(); }
    /// A viewport that changes (the window resized) ends the touches in progress, as lifting the fingers.
    void setViewPort(const Rectangle& viewPort);
    /// Window pixels per stage unit, horizontally (the density text is drawn at).
    float contentScaleFactor() const;
    Point windowToStage(Point window) const;
    Point stageToWindow(Point stagePoint) const;

    /// Makes the root on the first call (adding it to the stage and dispatching "rootCreated" with the root
    /// as data), then runs frames and takes touches.
    void start();
    /// Stops frames and touches; with suspendRendering the layer is not drawn either until start().
    void stop(bool suspendRendering = false);
    bool isStarted() const { return started_; }
    bool isRenderingSuspended() const { return suspended_; }

    /// 0 draws textures with nearest filtering by default, anything higher with linear filtering.
    int antiAliasing() const { return antiAliasing_; }
    void setAntiAliasing(int level) { antiAliasing_ = level; }
    bool multitouchEnabled() const { return touches_.multitouchEnabled(); }
    /// Also switches the native stage's touch points on or off.
    void setMultitouchEnabled(bool on);

    /// Dispatches "enterFrame" (data: elapsed ms) on the engine and on every stage object listening for it.
    void advanceTime(double ms);
    /// Draws the layer: the tree when something changed since the last frame, else the cached picture.
    void render(SDL_Renderer* renderer);
    /// Whether the next render must draw the tree.
    bool needsRedraw() const;
    /// Draw calls of the last tree drawn, and frames drawn from the tree so far.
    int drawCalls() const { return drawCalls_; }
    std::uint64_t framesDrawn() const { return framesDrawn_; }

    /// The stage as the viewport shows it (viewport size in pixels, stage colour behind), read back from an
    /// offscreen target of the render context. Drawn into `into` and returned as it when that is an opaque
    /// bitmap of the viewport's size (a picture taken again keeps its memory), else into a new bitmap.
    /// Throws std::runtime_error without a render context.
    /// With `area` (window pixels), only that part of the viewport: what the player sees of it, where the
    /// rounding of a stage size pushes a viewport a pixel past the window.
    Ref<BitmapData> drawToBitmapData(Ref<BitmapData> into = nullptr,
                                     std::optional<Rectangle> area = std::nullopt) const;
    /// The viewport's part inside `area` (window pixels; none: the whole viewport), in whole pixels.
    SDL_Rect viewPortPart(std::optional<Rectangle> area) const;

    TouchProcessor& touchProcessor() { return touches_; }

private:
    void onNativePointer(NativePointerEvent& e);
    Matrix stageMatrix() const;
    void releaseLayer();
    void drawTree(SDL_Renderer* renderer, const SDL_Rect& dest, bool intoLayer);
    void drawBackdrop(SDL_Renderer* renderer);

    RootFactory factory_;
    Ref<NativeStage> native_;
    Ref<Stage> stage_;
    Ref<DisplayObject> root_;
    Ref<DisplayObject> backdrop_;
    Rectangle viewPort_;
    TouchProcessor touches_;
    std::map<int, int>
        nativeTouchIds_;  // native touch point id -> engine touch id of presses the engine took
    std::vector<runtime::ScopedListener> nativeListeners_;
    bool started_ = false, suspended_ = false;
    int antiAliasing_ = 1;
    int drawCalls_ = 0;
    std::uint64_t framesDrawn_ = 0;
    double time_ = 0;
    SDL_Texture* layer_ = nullptr;
    SDL_Renderer* layerRenderer_ = nullptr;
    int layerW_ = 0, layerH_ = 0;
    bool layerValid_ = false;
    Engine* previousCurrent_ = nullptr;
};

}  // namespace engine
