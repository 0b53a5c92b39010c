// The native application: the program as the operating system sees it. Events: "activate" and "deactivate"
// (window focus, moving to the background and back), "keyDown" / "keyUp" (a KeyboardEvent whose default
// action can be cancelled: the back key's default ends the application with code 0), "exiting" before the
// run ends. The application loop creates the instance; tests may create their own.
#pragma once

#include <functional>
#include <string>

#include "runtime/ApplicationDescriptor.h"
#include "runtime/EventDispatcher.h"
#include "runtime/KeyboardEvent.h"

namespace runtime {

inline constexpr const char* ACTIVATE = "activate";
inline constexpr const char* DEACTIVATE = "deactivate";
inline constexpr const char* EXITING = "exiting";

class NativeApplication : public EventDispatcher {
public:
    /// Becomes the instance (replacing any earlier one until it is destroyed).
    NativeApplication();
    ~NativeApplication() override;

    /// The current instance, or null before the runtime (or a test) created one. UI thread.
    static NativeApplication* instance();

    /// Ends the run with this exit code after the current frame ("exiting" is dispatched first).
    void exit(int code = 0);
    bool exitRequested() const { return exitRequested_; }
    int exitCode() const { return exitCode_; }
    /// Called by exit(); the application loop installs its quit here.
    void setExitHandler(std::function<void(int)> handler) { exitHandler_ = std::move(handler); }

    /// "normal" (the screen may sleep) or "keepAwake". Other values are ignored with a console line.
    const std::string& systemIdleMode() const { return idleMode_; }
    void setSystemIdleMode(const std::string& mode);

    /// The descriptor read from application.xml on first use.
    const ApplicationDescriptor& applicationDescriptor();

    /// Whether the application is in the foreground with focus (true until a "deactivate").
    bool isActive() const { return active_; }

    /// Called by the application loop: dispatch "activate" / "deactivate" when the state changes (a
    /// repeated notification of the same state dispatches nothing).
    void setActive(bool active);
    /// Called by the application loop: dispatch a key event, then run its default action unless a listener
    /// prevented it. Returns whether the default ran.
    bool dispatchKey(KeyboardEvent& event);

private:
    std::function<void(int)> exitHandler_;
    std::string idleMode_ = "normal";
    ApplicationDescriptor descriptor_;
    bool descriptorLoaded_ = false;
    bool active_ = true;
    bool activeKnown_ = false;
    bool exitRequested_ = false;
    int exitCode_ = 0;
};

}  // namespace runtime
