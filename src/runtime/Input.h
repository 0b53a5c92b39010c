// Raw input as the application loop hands it to the layer above (the native stage): pointer presses, moves
// and releases in window pixels with a finger id, and keys with the runtime's key codes. Real SDL events and
// the headless runner's injected ones take the same path.
#pragma once

#include "runtime/KeyboardEvent.h"

namespace runtime {

struct InputEvent {
    enum class Type { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp };
    Type type = Type::PointerMove;

    // Pointer events.
    float x = 0;  ///< window pixels
    float y = 0;
    int pointerId = 0;     ///< the mouse is 0; a finger has its own id, stable from down to up
    bool primary = true;   ///< the mouse, or the first finger down while no other was
    bool mouse = true;     ///< from the mouse (or injected as the mouse) rather than a touch screen
    bool pressed = false;  ///< PointerMove only: a button or finger is down (false: a hover move)

    // Key events.
    int keyCode = 0;
    int charCode = 0;
    KeyModifiers modifiers;

    bool isPointer() const { return type <= Type::PointerUp; }
};

}  // namespace runtime
