/*
 * Tracks the running program's focus, idle mode and exit request, and turns changes into events
 * for listeners. Key events go through dispatchKey, where an uncancelled back key leads into exit.
 * A file-level pointer makes the newest object reachable through instance().
 */
#include "runtime/NativeApplication.h"

#include <SDL.h>

#include "runtime/Console.h"
#include "runtime/KeyCodes.h"

namespace runtime {

namespace {
NativeApplication* current = nullptr;
}

NativeApplication::NativeApplication() {
    current = this;
}

NativeApplication::~NativeApplication() {
    // An older object destroyed after a newer one was created must leave the newer one in place.
    if (current == this) current = nullptr;
}

NativeApplication* NativeApplication::instance() {
    return current;
}

void NativeApplication::exit(int code) {
    if (!exitRequested_) {
        // Set before dispatching, so a listener that calls exit again neither repeats the event
        // nor changes exitCode_.
        exitRequested_ = true;
        exitCode_ = code;
        dispatchEventWith(EXITING);
    }
    if (exitHandler_) exitHandler_(code);
}

void NativeApplication::setSystemIdleMode(const std::string& mode) {
    if (mode != "normal" && mode != "keepAwake") {
        console("RUNTIME: unknown system idle mode \"" + mode + "\" ignored");
        return;
    }
    idleMode_ = mode;
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (mode == "keepAwake")
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    }
}

const ApplicationDescriptor& NativeApplication::applicationDescriptor() {
    if (!descriptorLoaded_) {
        descriptor_ = ApplicationDescriptor::load();
        descriptorLoaded_ = true;
    }
    return descriptor_;
}

void NativeApplication::setActive(bool active) {
    // active_ starts true, so without activeKnown_ a first setActive(true) would dispatch nothing.
    if (activeKnown_ && active_ == active) return;
    activeKnown_ = true;
    active_ = active;
    dispatchEventWith(active ? ACTIVATE : DEACTIVATE);
}

bool NativeApplication::dispatchKey(KeyboardEvent& event) {
    bool runDefault = dispatchEvent(event);
    if (!runDefault) return false;
    // The back key's default: the system closes the application.
    if (event.type() == KEY_DOWN && event.keyCode() == Keyboard::BACK) exit(0);
    return true;
}

}  // namespace runtime
