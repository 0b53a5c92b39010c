// The native utility extension: the system's alert dialog (never modal for the frame loop: the answer, the
// index of the pressed button, comes later on the UI thread) and the app-store page of an application.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/EventDispatcher.h"

namespace runtime {

class NativeUtilityExtension : public EventDispatcher {
public:
    virtual bool isSupported() const = 0;
    /// Shows a dialog with the buttons in order; `answer` (may be empty) gets the pressed button's index.
    virtual void alert(const std::string& title, const std::string& message,
                       const std::vector<std::string>& buttons, std::function<void(int)> answer) = 0;
    /// Opens the store page of an application id; false where the platform has no such page.
    virtual bool openStorePage(const std::string& applicationId) = 0;
};

}  // namespace runtime
