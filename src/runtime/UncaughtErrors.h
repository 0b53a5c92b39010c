// Errors that escape a callback the runtime dispatches (events, timers, completions, frames). They are
// caught, reported as an "uncaughtError" event on uncaughtErrorEvents(), and the loop goes on.
#pragma once

#include <exception>
#include <string>
#include <utility>

#include "runtime/EventDispatcher.h"

namespace runtime {

inline constexpr const char* UNCAUGHT_ERROR = "uncaughtError";

/// The data of an "uncaughtError" event.
struct UncaughtError {
    std::string message;  ///< what() of the exception, or a description of a non-standard one
    std::string source;   ///< where it was caught: "timer", "enterFrame", "completion", "input", ...
    int errorId = 0;      ///< 0 for exceptions; an error id for error notifications
};

/// The dispatcher of "uncaughtError" (data: UncaughtError). When no listener calls preventDefault the
/// runtime writes the console line "Uncaught error in SOURCE: MESSAGE". UI thread.
EventDispatcher& uncaughtErrorEvents();

/// Reports a caught exception as an uncaught error. UI thread.
void reportUncaught(const std::string& source, std::exception_ptr error);
void reportUncaught(const UncaughtError& error);

/// Runs fn; an exception escaping it is reported as an uncaught error from `source`. Returns false then.
template <class F>
bool guarded(const char* source, F&& fn) {
    try {
        std::forward<F>(fn)();
        return true;
    } catch (...) {
        reportUncaught(source, std::current_exception());
        return false;
    }
}

}  // namespace runtime
