/*
 * Turns touches on a drawn direction pad and round buttons into key-down and key-up events. The
 * constructor registers the joypad in class-level state and restores the arrow key map, and the
 * first arrival on a stage runs build(), which makes the parts and listens to the stage's touches.
 * One finger may hold the pad and another the buttons: the pad finger moves a dot whose offset is
 * evaluated frame by frame, while the button finger presses once on touching. Both paths end in
 * pressControl() and releaseControl(), which keep the pressed flag in the shared key map and send
 * the events.
 */
#include "devaids/VirtualCrossController.h"

#include <cctype>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "devaids/JoypadArt.h"
#include "runtime/Frame.h"
#include "runtime/KeyCodes.h"
#include "runtime/KeyboardEvent.h"

namespace dressup {

using engine::Image;
using engine::NativePointerEvent;
using engine::NativeStage;
using engine::Point;
using runtime::Ref;

namespace {

// Class-level state. The stage is declared first so that it outlives the joypad when the program ends.
struct ControllerState {
    Ref<NativeStage> stage;
    Ref<VirtualCrossController> instance;
    std::map<std::string, VirtualCrossController::Key> keyMap;
    bool defaultEnabled = true;
};

ControllerState& state() {
    static ControllerState s;
    return s;
}

constexpr const char* BUTTON_CONTROLS[] = {"A", "B", "L1", "R1"};
constexpr const char* DIRECTIONS[] = {"up", "down", "left", "right"};

std::map<std::string, VirtualCrossController::Key> arrowMap() {
    // Parallel to CONTROLS: the code at index i belongs to the control at index i, so "A" (index
    // 4) gets 90. The two lists must keep the same length and order.
    const int codes[] = {38, 40, 37, 39, 90, 88, 67, 86, 13, 32};
    std::map<std::string, VirtualCrossController::Key> map;
    for (std::size_t i = 0; i < VirtualCrossController::CONTROLS.size(); ++i)
        map[VirtualCrossController::CONTROLS[i]] = {codes[i], 0, false};
    return map;
}

std::string trimmed(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// The character a key types, in lower case: the character whose code is the key code.
int charCodeOf(int keyCode) {
    return keyCode >= 'A' && keyCode <= 'Z' ? keyCode + ('a' - 'A') : keyCode;
}

}  // namespace

VirtualCrossController::VirtualCrossController() {
    setName("joypad");
    // The class-level reference keeps the joypad alive while it is off the stage, so that enable()
    // can put it back.
    state().instance = this;
    // This replaces whatever setupStyle() chose earlier; a custom key map has to be set after
    // construction and before the first attachment.
    state().keyMap = arrowMap();
    addEventListener(engine::DisplayObject::ADDED_TO_STAGE, [this](runtime::Event& e) {
        if (e.target() != this) return;
        if (!_built) build();
    });
    addEventListener(engine::DisplayObject::REMOVED_FROM_STAGE, [this](runtime::Event& e) {
        if (e.target() != this) return;
        // Nothing stays held while the joypad is away.
        endPad();
        endButtons();
    });
}

VirtualCrossController::~VirtualCrossController() {
    // The stage's listeners capture this object, so they must not outlive it. The pointer is null
    // when the joypad was never built.
    if (_listenedStage)
        for (runtime::ListenerId id : {_moveListener, _endListener}) _listenedStage->removeEventListener(id);
}

VirtualCrossController* VirtualCrossController::instance() {
    return state().instance.get();
}

const std::map<std::string, VirtualCrossController::Key>& VirtualCrossController::keyMap() {
    return state().keyMap;
}

bool VirtualCrossController::defaultEnabled() {
    return state().defaultEnabled;
}

void VirtualCrossController::setupStyle(const std::string& style) {
    auto& map = state().keyMap;
    if (style == ARROW) {
        map = arrowMap();
        return;
    }
    map.clear();
    std::stringstream list(style);
    std::string name;
    // Each name uses up one control even when it is not recognised: if the second name is unknown,
    // "down" gets no entry and the third name still goes to "left". Names beyond the tenth are not
    // read.
    for (std::size_t i = 0; i < CONTROLS.size() && std::getline(list, name, ','); ++i) {
        const int code = runtime::keyCodeFromName(trimmed(name));
        if (code != 0) map[CONTROLS[i]] = {code, charCodeOf(code), false};
    }
}

void VirtualCrossController::enable() {
    ControllerState& s = state();
    if (!s.instance) {
        s.defaultEnabled = true;
        return;
    }
    // Before build() there are no parts and perhaps no remembered stage, so the call changes
    // nothing.
    if (!s.instance->_built || !s.stage) return;
    s.instance->setVisible(true);
    s.instance->setTouchable(true);
    // On top again, whether it was on the stage or not.
    if (s.instance->parent() == s.stage.get())
        s.stage->setChildIndex(s.instance.get(), s.stage->numChildren() - 1);
    else
        s.stage->addChild(s.instance);
}

void VirtualCrossController::disable() {
    ControllerState& s = state();
    if (!s.instance) {
        s.defaultEnabled = false;
        return;
    }
    // Leaving the stage also fires the removal listener, which lets go of every held control.
    if (s.instance->_built && s.instance->stage()) {
        s.instance->removeFromParent();
        return;
    }
    // For a joypad that is not built yet, the invisible flag serves as the wish: build() finds it
    // and takes the joypad off the stage again.
    s.instance->setVisible(false);
    s.instance->setTouchable(false);
}

void VirtualCrossController::resetForTests() {
    ControllerState& s = state();
    // Removal comes first because its listener sends the key-ups of held controls, which needs the
    // stage and the key map still in place.
    if (s.instance) s.instance->removeFromParent();
    s.instance.reset();
    s.stage.reset();
    s.keyMap = arrowMap();
    s.defaultEnabled = true;
}

engine::Image* VirtualCrossController::button(const std::string& control) const {
    if (!_buttons) return nullptr;
    return dynamic_cast<Image*>(_buttons->getChildByName(control));
}

void VirtualCrossController::build() {
    auto* stage = dynamic_cast<NativeStage*>(this->stage());
    if (!stage) throw std::logic_error("VirtualCrossController: the joypad belongs on the native stage");
    // Set only after the stage check, so an attachment refused with the exception leaves the
    // joypad unbuilt.
    _built = true;
    ControllerState& s = state();
    if (!s.stage) s.stage = stage;
    stage->setMultitouchInputMode("touchPoint");

    _circle = runtime::make<Image>(JoypadArt::texture("circle"));
    _dot = runtime::make<Image>(JoypadArt::texture("dot"));
    _cross = runtime::make<Image>(JoypadArt::texture("cross"));
    _circle->setName("circle");
    _dot->setName("dot");
    _cross->setName("cross");
    // Half the circle gives the centre; taking off half the dot then gives the dot's travel, so
    // its edge stays inside the circle. With a circle 200 wide and a dot 80 wide, the centre is
    // (100, 100) and the radius 60.
    _r = _circle->width() / 2;
    _centre = {_r, _r};
    _r -= _dot->width() / 2;
    _cross->setPosition(_centre.x - _cross->width() / 2, _centre.y - _cross->height() / 2);
    // With the pivot in its middle, the dot's position is its centre and compares directly with
    // _centre.
    _dot->setPivot(_dot->width() / 2, _dot->height() / 2);
    _dotPos = _centre;
    _dot->setPosition(_dotPos.x, _dotPos.y);

    _pad = runtime::make<engine::Sprite>();
    _pad->setName("pad");
    _pad->addChild(_cross);
    addChild(_pad);
    const float W = stage->stageWidth(), H = stage->stageHeight();
    const float FW = float(stage->fullScreenWidth()), FH = float(stage->fullScreenHeight());
    // Stretched by the stage's scale mode, a pad this wide still shows as a circle on the screen.
    _pad->setHeight(H / 4);
    // Uses the height set just before. On an 800 x 600 stage filling a 1600 x 900 screen, the
    // height is 150 and the width 150 * 1.333 / 1.778 = 112.5; stretched 2 and 1.5 times, both
    // come to 225.
    _pad->setWidth(_pad->height() * (W / H) / (FW / FH));
    _pad->setPosition(10, H - 2 * _pad->height() - 10);
    // The buttons reuse these scales, so the pad must be sized before layoutButtons() runs.
    _padScaleX = _pad->scaleX();
    _padScaleY = _pad->scaleY();
    _pad->on<NativePointerEvent>(NativeStage::TOUCH_BEGIN, [this](NativePointerEvent& e) { onPadBegin(e); });

    _buttons = runtime::make<engine::Sprite>();
    _buttons->setName("buttons");
    std::vector<Image*> made;
    for (const char* control : BUTTON_CONTROLS) {
        // The key map is consulted only here for the choice of buttons; a later setupStyle() adds
        // or removes none.
        if (!s.keyMap.count(control)) continue;
        auto b = runtime::make<Image>(JoypadArt::texture("dot"));
        b->setName(control);
        _buttons->addChild(b);
        made.push_back(b.get());
    }
    layoutButtons(made, W, H);
    addChild(_buttons);
    _buttons->on<NativePointerEvent>(NativeStage::TOUCH_BEGIN,
                                     [this](NativePointerEvent& e) { onButtonsBegin(e); });

    _listenedStage = stage;
    // Move and end are heard on the stage, not on the pad, so a finger that slides off the pad
    // still steers and is still released.
    _moveListener = stage->on<NativePointerEvent>(NativeStage::TOUCH_MOVE,
                                                  [this](NativePointerEvent& e) { onStageMove(e); });
    _endListener = stage->on<NativePointerEvent>(NativeStage::TOUCH_END,
                                                 [this](NativePointerEvent& e) { onStageEnd(e); });

    if (!visible() || !s.defaultEnabled) disable();
}

// Places the buttons by how many there are, not by which: if only "B" and "R1" have keys, "B"
// takes the first of the two places. The scale shrinks from 1.2 for one button to 0.95 for four;
// SCALES has no entry for more.
void VirtualCrossController::layoutButtons(const std::vector<Image*>& buttons, float W, float H) {
    static const float SCALES[] = {1.2f, 1.1f, 1.0f, 0.95f};
    if (buttons.empty()) return;
    const float f = SCALES[buttons.size() - 1];
    for (Image* b : buttons) {
        b->setScaleX(f * _padScaleX);
        b->setScaleY(f * _padScaleY);
    }
    const float w = buttons[0]->width(), h = buttons[0]->height();
    std::vector<Point> at;
    switch (buttons.size()) {
        case 1:
            at = {{W - 150, H - 150}};
            break;
        case 2:
            at = {{W - 105, H - 175}, {W - 200, H - 130}};
            break;
        case 3:
            at = {{W - 220, H - 100}, {W - 150, H - 130}, {W - 80, H - 160}};
            break;
        default:  // a diamond: the first at the top, then left, bottom, right
            at = {{W - w - 90, H - h - 140},
                  {W - w - 150, H - h - 80},
                  {W - w - 90, H - h - 30},
                  {W - w - 30, H - h - 80}};
            break;
    }
    for (std::size_t i = 0; i < buttons.size(); ++i) buttons[i]->setPosition(at[i].x, at[i].y);
}

void VirtualCrossController::onPadBegin(NativePointerEvent& touch) {
    // A second finger on the pad is ignored until the first one lifts.
    if (_padFinger) return;
    _padFinger = touch.touchPointID();
    _cross->removeFromParent();
    // The circle goes in before the dot so that the dot is drawn over it.
    _pad->addChild(_circle);
    _pad->addChild(_dot);
    placeDot({touch.stageX(), touch.stageY()});
    // The directions are evaluated from the next frame on.
    _padBeganFrame = runtime::currentFrame();
    _frameListener =
        runtime::listenScoped(runtime::frameEvents(), runtime::ENTER_FRAME, [this](runtime::Event&) {
            if (runtime::currentFrame() > _padBeganFrame) evaluateDirections();
        });
}

void VirtualCrossController::onStageMove(NativePointerEvent& touch) {
    if (_padFinger && *_padFinger == touch.touchPointID()) placeDot({touch.stageX(), touch.stageY()});
}

void VirtualCrossController::onStageEnd(NativePointerEvent& touch) {
    if (_padFinger && *_padFinger == touch.touchPointID()) endPad();
    if (_buttonFinger && *_buttonFinger == touch.touchPointID()) endButtons();
}

// Also called when the joypad leaves the stage, so it does nothing when no finger holds the pad.
void VirtualCrossController::endPad() {
    if (!_padFinger) return;
    _padFinger.reset();
    // The frame step is stopped before the releases; otherwise a later frame would press the
    // directions again.
    _frameListener.reset();
    _circle->removeFromParent();
    _dot->removeFromParent();
    _pad->addChild(_cross);
    for (const char* d : DIRECTIONS) releaseControl(d);
}

void VirtualCrossController::placeDot(Point stagePoint) {
    _dotPos = _pad->globalToLocal(stagePoint);
    clampDot();
}

void VirtualCrossController::clampDot() {
    const float dx = _dotPos.x - _centre.x, dy = _dotPos.y - _centre.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // Pulls the dot back onto the rim along the same direction. With centre (100, 100) and radius
    // 60, a touch at (180, 160) is 100 away and ends at (148, 136). The division is reached only
    // when the distance is above the radius, so it is not zero.
    if (distance > _r) _dotPos = {_centre.x + dx * _r / distance, _centre.y + dy * _r / distance};
    _dot->setPosition(_dotPos.x, _dotPos.y);
}

void VirtualCrossController::evaluateDirections() {
    // Half the travel is a dead zone on each axis. With a radius of 60, an offset of (48, 36)
    // exceeds 30 on both axes and presses "right" and "down" together, which gives diagonals.
    const float t = _r / 2;
    const float dx = _dotPos.x - _centre.x, dy = _dotPos.y - _centre.y;
    if (dx > t) {
        pressControl("right");
    } else {
        releaseControl("right");
        if (dx < -t)
            pressControl("left");
        else
            releaseControl("left");
    }
    if (dy > t) {
        pressControl("down");
    } else {
        releaseControl("down");
        if (dy < -t)
            pressControl("up");
        else
            releaseControl("up");
    }
}

void VirtualCrossController::onButtonsBegin(NativePointerEvent& touch) {
    if (_buttonFinger) return;
    // The finger is recorded before a button is found, so until it lifts no other finger can press
    // one. Its moves are not followed: sliding to a neighbour does not change the button.
    _buttonFinger = touch.touchPointID();
    for (const char* control : BUTTON_CONTROLS) {
        Image* b = button(control);
        // The bounds are taken in stage coordinates to match the touch. At most one button is
        // pressed, the first in list order that contains the point.
        if (b && b->getBounds(stage()).contains(touch.stageX(), touch.stageY())) {
            pressControl(control);
            break;
        }
    }
}

void VirtualCrossController::endButtons() {
    if (!_buttonFinger) return;
    _buttonFinger.reset();
    for (const char* control : BUTTON_CONTROLS) releaseControl(control);
}

void VirtualCrossController::dispatchKey(const char* type, const Key& key, engine::DisplayObject* to) {
    runtime::KeyboardEvent e(type, key.keyCode, key.charCode, {}, false);
    to->dispatchEvent(e);
}

// Does not test the pressed flag, so a held direction sends a key-down on every evaluated frame,
// like a repeating keyboard key. Buttons come here once per touch.
void VirtualCrossController::pressControl(const std::string& control) {
    auto& map = state().keyMap;
    auto it = map.find(control);
    if (it == map.end()) return;
    it->second.pressed = true;
    // A copy, because a listener may call setupStyle() and replace the map while the event is
    // being sent.
    const Key key = it->second;
    if (_focusObject) dispatchKey(runtime::KEY_DOWN, key, _focusObject.get());
    if (state().stage) dispatchKey(runtime::KEY_DOWN, key, state().stage.get());
}

void VirtualCrossController::releaseControl(const std::string& control) {
    auto& map = state().keyMap;
    auto it = map.find(control);
    if (it == map.end() || !it->second.pressed) return;
    // Cleared before sending, so a listener that triggers another release does not cause a second
    // key-up.
    it->second.pressed = false;
    const Key key = it->second;
    NativeStage* stage = state().stage.get();
    if (stage && stage->focus()) {
        _focusObject = stage->focus();
        dispatchKey(runtime::KEY_UP, key, _focusObject.get());
    }
    if (stage) dispatchKey(runtime::KEY_UP, key, stage);
}

}  // namespace dressup
