// The native layer: a display list of the engine's classes drawn above the engine, with its own scale mode
// and alignment (content units to window pixels) and DOM-like pointer events: a capture phase from the root
// down, the target, a bubble phase back up. The engine takes its touches from this stage's root.
#pragma once

#include <SDL.h>

#include <map>
#include <string>

#include "engine/Stage.h"
#include "runtime/Frame.h"
#include "runtime/Input.h"
#include "runtime/StageMetrics.h"

namespace engine {

/// "mouseDown", "mouseMove", "mouseUp", "click" (primary pointer) and "touchBegin", "touchMove", "touchEnd"
/// (every finger). Bubbles.
class NativePointerEvent : public runtime::Event {
public:
    NativePointerEvent(std::string type, int touchPointID, bool isPrimary, Point stage, Point window,
                       bool buttonDown)
        : Event(std::move(type), true),
          touchPointID_(touchPointID),
          primary_(isPrimary),
          stage_(stage),
          window_(window),
          buttonDown_(buttonDown) {}

    int touchPointID() const { return touchPointID_; }
    bool isPrimaryTouchPoint() const { return primary_; }
    /// Position in the native stage's content units.
    float stageX() const { return stage_.x; }
    float stageY() const { return stage_.y; }
    /// Position in window pixels.
    float windowX() const { return window_.x; }
    float windowY() const { return window_.y; }
    /// For moves: whether a button or finger is down.
    bool buttonDown() const { return buttonDown_; }

private:
    int touchPointID_;
    bool primary_;
    Point stage_, window_;
    bool buttonDown_;
};

class NativeStage : public Stage {
public:
    static constexpr const char* MOUSE_DOWN = "mouseDown";
    static constexpr const char* MOUSE_MOVE = "mouseMove";
    static constexpr const char* MOUSE_UP = "mouseUp";
    static constexpr const char* CLICK = "click";
    static constexpr const char* TOUCH_BEGIN = "touchBegin";
    static constexpr const char* TOUCH_MOVE = "touchMove";
    static constexpr const char* TOUCH_END = "touchEnd";
    /// Dispatched on the stage after the window changed size (its "resize" follows every scale-mode change).
    static constexpr const char* RESIZE = runtime::WINDOW_RESIZE;

    /// A stage for content of contentWidth x contentHeight units in a window of windowWidth x windowHeight
    /// pixels; scale mode "noScale", align "TL" until set.
    NativeStage(int contentWidth, int contentHeight, int windowWidth, int windowHeight);

    /// "exactFit", "noBorder", "showAll", "noScale"; throws std::invalid_argument for others.
    void setScaleMode(const std::string& mode);
    const std::string& scaleMode() const { return scaleMode_; }
    /// "TL", "T", "TR", "L", "R", "BL", "B", "BR" or "" (centre); throws std::invalid_argument for others.
    void setAlign(const std::string& align);
    const std::string& align() const { return align_; }
    /// Follows the window's size; a change dispatches "resize".
    void setWindowSize(int width, int height);
    int windowWidth() const { return windowWidth_; }
    int windowHeight() const { return windowHeight_; }
    int contentWidth() const { return contentWidth_; }
    int contentHeight() const { return contentHeight_; }
    int fullScreenWidth() const { return windowWidth_; }
    int fullScreenHeight() const { return windowHeight_; }
    /// Content units to window pixels.
    const Matrix& contentMatrix() const { return content_; }
    Point windowToStage(Point window) const { return content_.inverted().transform(window); }

    /// "none" (touch events only for the primary pointer) or "touchPoint" (every finger).
    const std::string& multitouchInputMode() const { return multitouchMode_; }
    void setMultitouchInputMode(const std::string& mode);

    /// The object with keyboard focus (key events go to it and bubble), or null for the stage.
    DisplayObject* focus() const { return focus_.get(); }
    void setFocus(DisplayObject* object) { focus_ = object == this ? nullptr : object; }

    /// Dispatches pointer and key input given in window pixels.
    void handleInput(const runtime::InputEvent& input);
    /// Draws the native layer over what the renderer holds.
    void render(SDL_Renderer* renderer);
    using Stage::render;  // the display list's drawing stays reachable beside the renderer's
    int lastDrawCalls() const { return drawCalls_; }

    /// The measurements of this stage for the screen metrics.
    runtime::StageMetrics& metrics() { return metrics_; }

    const char* typeName() const override { return "NativeStage"; }

private:
    class Metrics : public runtime::StageMetrics {
    public:
        explicit Metrics(NativeStage& s) : stage_(s) {}
        void setScaleMode(const std::string& mode) override { stage_.setScaleMode(mode); }
        void setAlign(const std::string& align) override { stage_.setAlign(align); }
        std::string scaleMode() const override { return stage_.scaleMode(); }
        std::string align() const override { return stage_.align(); }
        int stageWidth() const override { return static_cast<int>(stage_.stageWidth()); }
        int stageHeight() const override { return static_cast<int>(stage_.stageHeight()); }
        int fullScreenWidth() const override { return stage_.fullScreenWidth(); }
        int fullScreenHeight() const override { return stage_.fullScreenHeight(); }

    private:
        NativeStage& stage_;
    };

    void layout();
    DisplayObject* targetAt(Point stagePoint);
    void dispatchPointer(DisplayObject* target, const char* type, const runtime::InputEvent& input,
                         Point stagePoint);

    int contentWidth_, contentHeight_, windowWidth_, windowHeight_;
    std::string scaleMode_ = "noScale", align_ = "TL", multitouchMode_ = "none";
    Matrix content_;
    Ref<DisplayObject> focus_;
    Ref<DisplayObject> mouseDownTarget_;  // null while the press is on the stage itself (no self-reference)
    bool mouseDownOnStage_ = false;
    int drawCalls_ = 0;
    Metrics metrics_{*this};
};

}  // namespace engine
