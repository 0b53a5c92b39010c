// Platform, runtime version and device language as the runtime's capabilities report them, and whether
// the application is active (calls can wait for the next activation). Filled on first use. UI thread only.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace dressup {

class SystemUtil {
public:
    SystemUtil() = delete;

    /// Reads the capabilities once and, when the native application exists, follows its "activate" and
    /// "deactivate". Every getter runs it first.
    static void initialize();

    /// The platform code: the version string's first three characters ("AND", "IOS", "WIN", "MAC", "LNX").
    static const std::string& platform();
    /// The version string from its fifth character on ("20,0,0,204").
    static const std::string& version();
    /// The device language in lower case ("zh-cn", "en-us").
    static const std::string& language();
    /// Whether the native application object existed at initialisation.
    static bool isAIR();
    static bool isApplicationActive();
    /// Whether the platform code is one of the desktop ones (WIN, MAC, LNX).
    static bool isDesktop();
    /// Whether the device language is simplified Chinese: the program's Chinese/international switch.
    static bool isCN();
    /// Whether the first run of digits of the version is 15 or more.
    static bool supportsRelaxedTargetClearRequirement();

    /// Runs the call now while the application is active; otherwise keeps it for the next "activate",
    /// which runs the kept calls in the order given.
    static void executeWhenApplicationIsActive(std::function<void()> call);
    template <class F, class... Args>
    static void executeWhenApplicationIsActive(F&& call, Args&&... args) {
        executeWhenApplicationIsActive(
            std::function<void()>(std::bind_front(std::forward<F>(call), std::forward<Args>(args)...)));
    }

    /// Test support only: forgets what was read and stops following the native application, so that the
    /// next getter reads the (changed) capabilities again.
    static void resetForTests();
};

}  // namespace dressup
