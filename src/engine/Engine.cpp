/*
 * Connects the native window to the stage: it maps window points to stage points, passes pointer
 * events on as touches, moves time forward and draws the stage into its viewport. A stage that
 * keeps changing is drawn directly each frame; once it is still, it is drawn into a cached texture
 * that later frames copy. Changes to the viewport or the renderer, and a new start, make that
 * layer stale. Pointer events and time count only between start and stop, while drawing goes on
 * after a stop unless it was told to suspend.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/ContextLoss.h"
#include "engine/Juggler.h"
#include "engine/Painter.h"
#include "engine/Texture.h"
#include "runtime/Clock.h"
#include "runtime/Frame.h"

namespace engine {
namespace {
Engine* currentEngine = nullptr;
}  // namespace

Engine::Engine(RootFactory rootFactory, Ref<NativeStage> nativeStage, Rectangle viewPort)
    : factory_(std::move(rootFactory)),
      native_(std::move(nativeStage)),
      stage_(runtime::make<Stage>(viewPort.width, viewPort.height)),
      viewPort_(viewPort),
      touches_(*stage_),
      previousCurrent_(currentEngine) {
    // Checked before the listeners below use native_, and before this engine becomes the current
    // one.
    if (!native_) throw std::invalid_argument("Engine: null native stage");
    for (const char* type :
         {NativeStage::TOUCH_BEGIN, NativeStage::TOUCH_MOVE, NativeStage::TOUCH_END, NativeStage::MOUSE_MOVE})
        nativeListeners_.push_back(runtime::listenScoped<NativePointerEvent>(
            *native_, type, [this](NativePointerEvent& e) { onNativePointer(e); }));
    // The engine that was current is already kept in previousCurrent_, so that the destructor can
    // put it back.
    currentEngine = this;
    watchContextResets();
}

Engine::~Engine() {
    // The listeners capture this, so they go before anything else is torn down.
    nativeListeners_.clear();
    releaseLayer();
    // If another engine has become current since, it stays so.
    if (currentEngine == this) currentEngine = previousCurrent_;
}

Engine* Engine::current() {
    return currentEngine;
}

void Engine::setViewPort(const Rectangle& viewPort) {
    if (!(viewPort == viewPort_)) {
        // Fingers down map to other stage points now: what they were doing (a drag) ends here.
        touches_.cancelTouches(runtime::getTimer());
        // With their ids forgotten, these fingers' later moves and ends are ignored until they
        // press again.
        nativeTouchIds_.clear();
    }
    viewPort_ = viewPort;
    layerValid_ = false;
}

float Engine::contentScaleFactor() const {
    // Window pixels per stage unit, measured on the width: a 640 wide viewport over a 320 wide
    // stage gives 2.
    return viewPort_.width / stage_->stageWidth();
}

Matrix Engine::stageMatrix() const {
    // Scales the stage to the viewport's size, then moves it to the viewport's corner. For a 640 x
    // 960 viewport at (10, 20) and a 320 x 480 stage, stage point (100, 50) lands at (210, 120) in
    // the window.
    return {viewPort_.width / stage_->stageWidth(),   0,           0,
            viewPort_.height / stage_->stageHeight(), viewPort_.x, viewPort_.y};
}

Point Engine::windowToStage(Point window) const {
    return stageMatrix().inverted().transform(window);
}
Point Engine::stageToWindow(Point p) const {
    return stageMatrix().transform(p);
}

void Engine::start() {
    started_ = true;
    suspended_ = false;
    layerValid_ = false;
    // The root is made on the first start only; a start after a stop goes on with the same one.
    if (!root_ && factory_) {
        root_ = factory_();
        if (!root_) throw std::runtime_error("Engine: the root factory made nothing");
        // Index 0 puts the root beneath anything already on the stage. ROOT_CREATED follows, so
        // its listeners find the root in place.
        stage_->addChildAt(root_, 0);
        dispatchEventWith(ROOT_CREATED, false, root_);
    }
}

void Engine::stop(bool suspendRendering) {
    started_ = false;
    suspended_ = suspendRendering;
    // A finger still down would otherwise stay pressed, because pointer events are ignored while
    // stopped.
    touches_.cancelTouches(runtime::getTimer());
    nativeTouchIds_.clear();
}

void Engine::setMultitouchEnabled(bool on) {
    touches_.setMultitouchEnabled(on);
    native_->setMultitouchInputMode(on ? "touchPoint" : "none");
}

void Engine::onNativePointer(NativePointerEvent& e) {
    if (!started_) return;
    const Point p = windowToStage({e.windowX(), e.windowY()});
    const double now = runtime::getTimer();
    // Only presses accepted below have an entry here. Moves and ends are matched by it and not by
    // target, so a drag that began on the stage goes on over native objects.
    const auto known = nativeTouchIds_.find(e.touchPointID());
    if (e.type() == NativeStage::TOUCH_BEGIN) {
        // A press on a touchable native object belongs to that object, not to the engine beneath it.
        if (e.target() != native_.get() || e.isPropagationStopped() || known != nativeTouchIds_.end()) return;
        nativeTouchIds_[e.touchPointID()] = e.touchPointID();
        touches_.enqueue(e.touchPointID(), TouchPhase::Began, p.x, p.y, now);
    } else if (e.type() == NativeStage::TOUCH_MOVE) {
        if (known != nativeTouchIds_.end()) touches_.enqueue(known->second, TouchPhase::Moved, p.x, p.y, now);
    } else if (e.type() == NativeStage::TOUCH_END) {
        if (known == nativeTouchIds_.end()) return;
        // The id is copied first, as erasing the entry invalidates the iterator.
        const int id = known->second;
        nativeTouchIds_.erase(known);
        touches_.enqueue(id, TouchPhase::Ended, p.x, p.y, now);
    } else if (!e.buttonDown() && e.target() == native_.get()) {
        touches_.enqueue(e.touchPointID(), TouchPhase::Hover, p.x, p.y, now);
    }
}

void Engine::advanceTime(double ms) {
    if (!started_) return;
    time_ += ms;
    // The animation clock moves first, so that listeners of this frame see tweens and clips already on it.
    juggler().advanceTime(ms / 1000.0);
    auto event = runtime::make<runtime::Event>(runtime::ENTER_FRAME, false, ms);
    dispatchEvent(*event);
    // All listening objects are gathered before the first one is called, since a listener may
    // change the tree. The references keep them alive, and an object removed by an earlier
    // listener still gets this frame's event.
    std::vector<Ref<DisplayObject>> listeners;
    std::vector<DisplayObject*> pending{stage_.get()};
    while (!pending.empty()) {
        // Taking from the end visits a parent before its children and siblings from the top down.
        DisplayObject* o = pending.back();
        pending.pop_back();
        if (o->hasEventListener(runtime::ENTER_FRAME)) listeners.emplace_back(o);
        if (auto* c = dynamic_cast<DisplayObjectContainer*>(o))
            for (auto& child : c->children()) pending.push_back(child.get());
    }
    for (auto& l : listeners) l->dispatchEvent(*event);
}

bool Engine::needsRedraw() const {
    return !layerValid_ || stage_->requiresRedraw();
}

void Engine::releaseLayer() {
    if (layer_) SDL_DestroyTexture(layer_);
    // The cleared fields let this be called again without destroying the texture twice.
    layer_ = nullptr;
    layerRenderer_ = nullptr;
    layerValid_ = false;
}

void Engine::setBackdrop(Ref<DisplayObject> backdrop) {
    backdrop_ = std::move(backdrop);
}

void Engine::drawBackdrop(SDL_Renderer* renderer) {
    if (!backdrop_) return;
    const float w = float(native_->fullScreenWidth()), h = float(native_->fullScreenHeight());
    // A viewport that covers the whole window leaves no margin where the backdrop could show.
    if (viewPort_.x <= 0 && viewPort_.y <= 0 && viewPort_.right() >= w && viewPort_.bottom() >= h) return;
    Painter painter(renderer);
    painter.setSmoothingAllowed(true);
    // The backdrop is placed in window coordinates by its own matrix; the stage's scale plays no
    // part.
    painter.begin(backdrop_->transformationMatrix());
    backdrop_->render(painter);
    painter.end();
}

void Engine::render(SDL_Renderer* renderer) {
    if (suspended_) return;
    drawBackdrop(renderer);
    const int w = static_cast<int>(std::lround(viewPort_.width)),
              h = static_cast<int>(std::lround(viewPort_.height));
    if (w <= 0 || h <= 0) return;
    const SDL_Rect dest{static_cast<int>(std::lround(viewPort_.x)),
                        static_cast<int>(std::lround(viewPort_.y)), w, h};
    // An SDL texture belongs to the renderer that made it, so a layer from another renderer cannot
    // be used.
    if (layerRenderer_ != renderer) releaseLayer();
    // After a single change, the first frame is drawn directly, the second goes into the layer and
    // is copied, and from the third on there is only the copy.
    if (stage_->requiresRedraw()) {
        // A changing frame is drawn straight into the frame: no extra copy while things move.
        drawTree(renderer, dest, false);
        layerValid_ = false;
        return;
    }
    if (!layerValid_) {
        // The first unchanged frame is drawn once more into the cached layer, which later frames copy.
        if (!layer_ || layerW_ != w || layerH_ != h) {
            // A layer of the right size is redrawn in place; a new texture is made only for a new
            // size or when there is none.
            releaseLayer();
            layer_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
            layerRenderer_ = renderer;
            layerW_ = w, layerH_ = h;
        }
        // layerValid_ stays false on this path, so the next frame tries to create the texture
        // again.
        if (!layer_) return drawTree(renderer, dest, false);  // no target textures: always draw
        // The caller may be drawing into a target of its own, which has to be restored before the
        // copy below.
        SDL_Texture* previous = SDL_GetRenderTarget(renderer);
        SDL_SetRenderTarget(renderer, layer_);
        drawTree(renderer, {0, 0, w, h}, true);
        SDL_SetRenderTarget(renderer, previous);
        layerValid_ = true;
    }
    // Without blending, the copy replaces the pixels beneath, just as a direct draw fills its
    // background first.
    SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer, layer_, nullptr, &dest);
}

void Engine::drawTree(SDL_Renderer* renderer, const SDL_Rect& dest, bool intoLayer) {
    const std::uint32_t c = stage_->color();
    // The colour is packed as 0xRRGGBB: 0x336699 gives red 0x33, green 0x66 and blue 0x99.
    SDL_SetRenderDrawColor(renderer, c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF, 255);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    // The layer is cleared whole, but in the window only the viewport may be filled, or the
    // backdrop around it would be lost.
    if (intoLayer)
        SDL_RenderClear(renderer);
    else
        SDL_RenderFillRect(renderer, &dest);
    Painter painter(renderer);
    painter.setSmoothingAllowed(antiAliasing_ > 0);
    Matrix m = stageMatrix();
    // Keeps the scale but takes the corner from dest: (0, 0) in the layer, the rounded viewport
    // corner in the window.
    m.tx = static_cast<float>(dest.x), m.ty = static_cast<float>(dest.y);
    painter.begin(m);
    // The viewport clips the layer: nothing of the stage spills into the window around it.
    if (painter.pushClipRect({0, 0, stage_->stageWidth(), stage_->stageHeight()})) {
        stage_->render(painter);
        painter.popClipRect();
    }
    painter.end();
    drawCalls_ = painter.drawCalls();
    ++framesDrawn_;
    // With the mark cleared, the next frame can use the layer if nothing changes before it.
    stage_->clearRedraw();
}

SDL_Rect Engine::viewPortPart(std::optional<Rectangle> area) const {
    if (!area) {
        const int w = static_cast<int>(std::lround(viewPort_.width)),
                  h = static_cast<int>(std::lround(viewPort_.height));
        return {static_cast<int>(std::lround(viewPort_.x)), static_cast<int>(std::lround(viewPort_.y)), w, h};
    }
    // The area is in window coordinates and is cut to the viewport. Edges are rounded, not sizes:
    // a viewport from x 0 to 100 and an area from 90 to 120 give left 90, right 100 and width 10.
    const int left = static_cast<int>(std::lround(std::max(viewPort_.x, area->x)));
    const int top = static_cast<int>(std::lround(std::max(viewPort_.y, area->y)));
    const int right = static_cast<int>(std::lround(std::min(viewPort_.right(), area->right())));
    const int bottom = static_cast<int>(std::lround(std::min(viewPort_.bottom(), area->bottom())));
    // An area wholly outside the viewport puts right before left; the size then becomes 0, not
    // negative.
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

Ref<BitmapData> Engine::drawToBitmapData(Ref<BitmapData> into, std::optional<Rectangle> area) const {
    const SDL_Rect visible = viewPortPart(area);
    const int w = visible.w, h = visible.h;
    Matrix m = stageMatrix();
    // Shifts the stage so that the part's corner falls on pixel (0, 0): a viewport at x 10 and a
    // part at x 60 give -50.
    m.tx = area ? viewPort_.x - float(visible.x) : 0;
    m.ty = area ? viewPort_.y - float(visible.y) : 0;
    const std::uint32_t background = 0xFF000000u | stage_->color();
    // The given bitmap is reused only if it is opaque and of the exact size. Otherwise it is left
    // as it was, so callers must go on with the returned one.
    if (into && !into->transparent() && into->width() == w && into->height() == h) {
        renderToPixels(*stage_, m, w, h, background, into->mutablePixels().data());
        return into;
    }
    // The read-back pixels become the bitmap's own: nothing is filled only to be overwritten.
    return runtime::make<BitmapData>(
        runtime::DecodedImage{w, h, false, renderToPixels(*stage_, m, w, h, background)});
}

}  // namespace engine
