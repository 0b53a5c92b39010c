/*
 * Maps content units to window pixels and routes window input to display objects. Window size,
 * scale mode and alignment all feed layout(), which rebuilds the one matrix that drawing uses
 * forwards and pointer input uses inverted, so hits match what is on screen. Pointer input is
 * hit-tested, then sent as mouse events for the primary pointer and as touch events for the
 * pointers the multitouch mode admits.
 */
#include "engine/NativeStage.h"

#include <stdexcept>

#include "engine/Painter.h"
#include "runtime/KeyboardEvent.h"
#include "runtime/Notifications.h"

namespace engine {

NativeStage::NativeStage(int contentWidth, int contentHeight, int windowWidth, int windowHeight)
    : Stage(static_cast<float>(windowWidth), static_cast<float>(windowHeight)),
      contentWidth_(contentWidth),
      contentHeight_(contentHeight),
      windowWidth_(windowWidth),
      windowHeight_(windowHeight) {
    layout();
    // Program-wide notifications dispatched here are heard below the engine as well.
    for (const char* type : {runtime::GAME_READY, runtime::SHOW_CROSS_PROMOTION, runtime::SHOW_AD})
        addEventListener(type, [](runtime::Event& e) {
            if (e.target() != e.currentTarget()) return;  // bubbled up from a child: already seen
            // The original is still being dispatched here, so a separate event that does not
            // bubble carries its type and data on.
            runtime::Event copy(e.type(), false, e.data());
            runtime::nativeNotifications().dispatchEvent(copy);
        });
}

void NativeStage::setScaleMode(const std::string& mode) {
    if (mode != "exactFit" && mode != "noBorder" && mode != "showAll" && mode != "noScale")
        throw std::invalid_argument("unknown scale mode: " + mode);
    scaleMode_ = mode;
    layout();
}

void NativeStage::setAlign(const std::string& align) {
    static const char* const known[] = {"", "TL", "T", "TR", "L", "R", "BL", "B", "BR"};
    if (std::find(std::begin(known), std::end(known), align) == std::end(known))
        throw std::invalid_argument("unknown stage align: " + align);
    align_ = align;
    layout();
}

void NativeStage::setWindowSize(int width, int height) {
    const bool changed = width != windowWidth_ || height != windowHeight_;
    windowWidth_ = width, windowHeight_ = height;
    layout();
    // Sent after layout(), so listeners read the new stage size and matrix; setting the same size
    // again stays silent.
    if (changed) dispatchEventWith(RESIZE);
}

void NativeStage::setMultitouchInputMode(const std::string& mode) {
    if (mode != "none" && mode != "touchPoint")
        throw std::invalid_argument("unknown multitouch mode: " + mode);
    multitouchMode_ = mode;
}

void NativeStage::layout() {
    const float ww = float(windowWidth_), wh = float(windowHeight_);
    const float cw = float(contentWidth_), ch = float(contentHeight_);
    float sx = 1, sy = 1;
    // For 400x800 content in a 600x1000 window the ratios are 1.5 and 1.25: exactFit uses both and
    // distorts, showAll takes 1.25 and leaves 100 pixels of width spare, noBorder takes 1.5 and
    // overflows the height by 200.
    if (scaleMode_ == "exactFit") {
        sx = ww / cw, sy = wh / ch;
    } else if (scaleMode_ == "showAll") {
        sx = sy = std::min(ww / cw, wh / ch);
    } else if (scaleMode_ == "noBorder") {
        sx = sy = std::max(ww / cw, wh / ch);
    }
    // Where the content sits in the window: the alignment decides which side keeps the spare room.
    const bool left = align_.find('L') != std::string::npos, right = align_.find('R') != std::string::npos;
    const bool top = align_.find('T') != std::string::npos, bottom = align_.find('B') != std::string::npos;
    const float fx = left ? 0 : right ? 1 : 0.5f, fy = top ? 0 : bottom ? 1 : 0.5f;
    float ox = 0, oy = 0;
    // Under noBorder the spare room is negative and the same rule decides what is cropped: -200
    // centred gives an offset of -100, while T gives 0 and cuts only the bottom. Under noScale the
    // alignment moves nothing.
    if (scaleMode_ != "noScale") ox = (ww - cw * sx) * fx, oy = (wh - ch * sy) * fy;
    content_ = Matrix{sx, 0, 0, sy, ox, oy};
    if (scaleMode_ == "noScale")
        setStageSize(ww, wh);
    else
        setStageSize(cw, ch);
    markRedraw();
}

DisplayObject* NativeStage::targetAt(Point p) {
    DisplayObject* hit = hitTest(p);
    // Outside the content area the stage itself is the target, as on a device.
    return hit ? hit : this;
}

void NativeStage::dispatchPointer(DisplayObject* target, const char* type, const runtime::InputEvent& input,
                                  Point stagePoint) {
    // Only moves report the pressed state; down, up and the click made from an up carry true.
    NativePointerEvent e(type, input.pointerId, input.primary, stagePoint, {input.x, input.y},
                         input.type != runtime::InputEvent::Type::PointerMove || input.pressed);
    target->dispatchEvent(e);
}

void NativeStage::handleInput(const runtime::InputEvent& input) {
    using Type = runtime::InputEvent::Type;
    if (!input.isPointer()) {
        const char* type = input.type == Type::KeyDown ? runtime::KEY_DOWN : runtime::KEY_UP;
        runtime::KeyboardEvent e(type, input.keyCode, input.charCode, input.modifiers);
        // Focus on an object that is not on this stage is passed over but not cleared, so keys go
        // to the stage meanwhile.
        Ref<DisplayObject> target = focus_ && focus_->stage() == this ? focus_ : Ref<DisplayObject>(this);
        target->dispatchEvent(e);
        return;
    }
    const Point p = windowToStage({input.x, input.y});
    // One hit test serves both the mouse and touch events of this input, and the Ref holds the
    // target while listeners run.
    Ref<DisplayObject> target = targetAt(p);
    const bool touches = input.primary || multitouchMode_ == "touchPoint";
    switch (input.type) {
        case Type::PointerDown:
            if (input.primary) {
                mouseDownOnStage_ = target == this;
                mouseDownTarget_ = mouseDownOnStage_ ? nullptr : target;
                dispatchPointer(target.get(), MOUSE_DOWN, input, p);
            }
            if (touches) dispatchPointer(target.get(), TOUCH_BEGIN, input, p);
            break;
        case Type::PointerMove:
            if (input.primary) dispatchPointer(target.get(), MOUSE_MOVE, input, p);
            // A hovering mouse gives only mouseMove. Moves go to what lies under the pointer now,
            // not to the object first pressed.
            if (touches && input.pressed) dispatchPointer(target.get(), TOUCH_MOVE, input, p);
            break;
        case Type::PointerUp: {
            if (input.primary) dispatchPointer(target.get(), MOUSE_UP, input, p);
            if (touches) dispatchPointer(target.get(), TOUCH_END, input, p);
            if (input.primary) {
                Ref<DisplayObject> down = std::move(mouseDownTarget_);
                // A click needs press and release on the same object: dragging from a button onto
                // the bare stage gives none, and neither does a release with no press before it.
                const bool sameObject = mouseDownOnStage_ ? target == this : down && down == target;
                mouseDownOnStage_ = false;
                if (sameObject) dispatchPointer(target.get(), CLICK, input, p);
            }
            break;
        }
        default:
            break;
    }
}

void NativeStage::render(SDL_Renderer* renderer) {
    Painter painter(renderer);
    painter.begin(content_);
    renderChildren(painter);
    painter.end();
    // Read after end(), whose flush counts the last batch.
    drawCalls_ = painter.drawCalls();
    clearRedraw();
}

}  // namespace engine
