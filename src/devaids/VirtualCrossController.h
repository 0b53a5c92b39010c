// The on-screen game pad of the native layer: a direction pad at the lower left and up to four round buttons
// at the lower right. Touching them sends ordinary "keyDown"/"keyUp" events (key codes from the key map) on
// the native stage and to the object that had keyboard focus, so keyboard-driven code runs on a touch
// screen. Touches on the joypad belong to it: the engine beneath never sees them.
//
// The key map and the wish to show or hide a joypad are class-level: setupStyle() before the joypad first
// reaches the stage decides its buttons; enable()/disable() before any joypad exists are remembered and
// applied when one is first attached. UI thread only.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/DisplayObjectContainer.h"
#include "engine/NativeStage.h"
#include "engine/Quad.h"

namespace dressup {

class VirtualCrossController : public engine::Sprite {
public:
    struct Key {
        int keyCode = 0;
        int charCode = 0;
        bool pressed = false;
    };
    /// The controls in configuration order.
    static constexpr std::array<const char*, 10> CONTROLS = {"up", "down", "left", "right", "A",
                                                             "B",  "L1",   "R1",   "start", "select"};
    static constexpr const char* ARROW = "ARROW";

    /// Becomes the instance and applies the key map "ARROW"; builds itself when it first reaches a stage,
    /// which must be the native stage.
    VirtualCrossController();
    ~VirtualCrossController() override;

    /// The joypad made last, or null.
    static VirtualCrossController* instance();
    /// "ARROW" (arrow keys, Z, X, C, V, ENTER, SPACE) or a comma-separated list of key names given to the
    /// controls in order; a name that is not a key name, and every control past the list's end, is absent.
    static void setupStyle(const std::string& style = ARROW);
    /// Control name -> key; a control without an entry is absent.
    static const std::map<std::string, Key>& keyMap();
    /// Shows the joypad (back on top of the stage) once it has been attached; before any joypad exists,
    /// remembers the wish.
    static void enable();
    /// Hides the joypad (off the stage, or invisible when it is not on it); before any joypad exists,
    /// remembers the wish.
    static void disable();
    static bool defaultEnabled();
    /// Test support: forgets the instance, the stage, the key map and the wish.
    static void resetForTests();

    /// Geometry, in the pad's own units: the dot's travel radius, the centre and the dot's position.
    float radius() const { return _r; }
    engine::Point centre() const { return _centre; }
    engine::Point dotPosition() const { return _dotPos; }
    /// The pad (cross while idle; circle and dot while held) and the buttons, once built; null before.
    engine::Sprite* pad() const { return _pad.get(); }
    bool padHeld() const { return _padFinger.has_value(); }
    /// The button of a control ("A", "B", "L1", "R1"), or null when that control has none.
    engine::Image* button(const std::string& control) const;

    const char* typeName() const override { return "VirtualCrossController"; }

private:
    void build();
    void layoutButtons(const std::vector<engine::Image*>& buttons, float stageWidth, float stageHeight);
    void onPadBegin(engine::NativePointerEvent& e);
    void onStageMove(engine::NativePointerEvent& e);
    void onStageEnd(engine::NativePointerEvent& e);
    void onButtonsBegin(engine::NativePointerEvent& e);
    void endPad();
    void endButtons();
    void placeDot(engine::Point stagePoint);
    void clampDot();
    void evaluateDirections();
    void pressControl(const std::string& control);
    void releaseControl(const std::string& control);
    void dispatchKey(const char* type, const Key& key, engine::DisplayObject* to);

    bool _built = false;
    engine::Ref<engine::Sprite> _pad;
    engine::Ref<engine::Sprite> _buttons;
    engine::Ref<engine::Image> _cross, _circle, _dot;
    float _r = 0;
    engine::Point _centre{0, 0}, _dotPos{0, 0};
    float _padScaleX = 1, _padScaleY = 1;
    engine::Ref<engine::DisplayObject> _focusObject;
    std::optional<int> _padFinger, _buttonFinger;  // the touch points holding the pad / a button
    std::uint64_t _padBeganFrame = 0;
    engine::NativeStage* _listenedStage = nullptr;  // kept alive by the class-level stage while we listen
    runtime::ListenerId _moveListener = 0, _endListener = 0;
    runtime::ScopedListener _frameListener;
};

}  // namespace dressup
