// "keyDown" / "keyUp": the event the native application (and the native stage) dispatch for a key. Its
// default action can be cancelled with preventDefault (the back key's default ends the application).
#pragma once

#include "runtime/Event.h"

namespace runtime {

inline constexpr const char* KEY_DOWN = "keyDown";
inline constexpr const char* KEY_UP = "keyUp";

struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

class KeyboardEvent : public Event {
public:
    KeyboardEvent(std::string type, int keyCode, int charCode, KeyModifiers mods = {}, bool bubbles = true)
        : Event(std::move(type), bubbles), keyCode_(keyCode), charCode_(charCode), mods_(mods) {}

    int keyCode() const { return keyCode_; }
    int charCode() const { return charCode_; }
    bool shiftKey() const { return mods_.shift; }
    bool ctrlKey() const { return mods_.ctrl; }
    bool altKey() const { return mods_.alt; }
    const KeyModifiers& modifiers() const { return mods_; }

private:
    int keyCode_;
    int charCode_;
    KeyModifiers mods_;
};

}  // namespace runtime
