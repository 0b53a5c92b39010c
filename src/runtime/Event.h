// Events carried by EventDispatcher: a type, an optional payload, bubbling and the two propagation stops.
#pragma once

#include <any>
#include <string>

#include "runtime/Ref.h"

namespace runtime {

class EventDispatcher;

class Event : public RefCounted {
public:
    enum class Phase { None = 0, Capturing = 1, AtTarget = 2, Bubbling = 3 };

    /// Names several dispatchers share; each class names the ones it dispatches after these.
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* CHANGE = "change";
    static constexpr const char* CLOSE = "close";
    static constexpr const char* RESIZE = "resize";
    static constexpr const char* TRIGGERED = "triggered";
    static constexpr const char* IO_ERROR = "ioError";
    static constexpr const char* SECURITY_ERROR = "securityError";

    explicit Event(std::string type, bool bubbles = false, std::any data = {})
        : type_(std::move(type)), bubbles_(bubbles), data_(std::move(data)) {}

    const std::string& type() const { return type_; }
    bool bubbles() const { return bubbles_; }
    const std::any& data() const { return data_; }
    void setData(std::any d) { data_ = std::move(d); }
    /// The payload as a T, or the fallback when it holds something else.
    template <class T>
    T dataAs(T fallback = T()) const {
        if (auto p = std::any_cast<T>(&data_)) return *p;
        return fallback;
    }

    EventDispatcher* target() const { return target_; }
    EventDispatcher* currentTarget() const { return currentTarget_; }
    Phase eventPhase() const { return phase_; }

    /// Listeners on further dispatchers are skipped; the rest of the current one still run.
    void stopPropagation() { stopped_ = true; }
    /// No further listener runs, not even on the current dispatcher.
    void stopImmediatePropagation() { stopped_ = stoppedNow_ = true; }
    bool isPropagationStopped() const { return stopped_; }
    bool isImmediatePropagationStopped() const { return stoppedNow_; }

    /// Cancellable default actions (a key event's, for instance).
    void preventDefault() { defaultPrevented_ = true; }
    bool isDefaultPrevented() const { return defaultPrevented_; }

private:
    friend class EventDispatcher;
    std::string type_;
    bool bubbles_;
    std::any data_;
    EventDispatcher* target_ = nullptr;
    EventDispatcher* currentTarget_ = nullptr;
    Phase phase_ = Phase::None;
    bool stopped_ = false;
    bool stoppedNow_ = false;
    bool defaultPrevented_ = false;
};

}  // namespace runtime
