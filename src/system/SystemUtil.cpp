/*
 * Caches what the runtime reports in one shared state record and tracks whether the application is
 * active. The getters fill the record on first use, and the helper checks go through the getters.
 * Two listeners on the native application keep the active flag current, and calls handed in while
 * it is inactive wait in a queue that the next activation empties.
 */
#include "system/SystemUtil.h"

#include "runtime/Capabilities.h"
#include "runtime/NativeApplication.h"
#include "system/TextUtil.h"

namespace dressup {
namespace {

struct State {
    bool initialized = false;
    std::string sPlatform, sVersion, sLang;
    bool sAIR = false;
    bool sApplicationActive = true;
    std::vector<std::function<void()>> sWaitingCalls;
    runtime::NativeApplication* application = nullptr;
    runtime::ListenerId activateListener = 0, deactivateListener = 0;
};

// A function-local static is built on the first call, so use during static initialisation does not
// depend on the order of source files.
State& state() {
    static State s;
    return s;
}

void onActivate() {
    State& s = state();
    s.sApplicationActive = true;
    // The flag is already set and the queue moved to a local, so a call that hands in another one
    // runs it at once and does not change the vector being walked.
    std::vector<std::function<void()>> calls = std::move(s.sWaitingCalls);
    s.sWaitingCalls.clear();
    for (auto& call : calls) call();
}

}  // namespace

void SystemUtil::initialize() {
    State& s = state();
    if (s.initialized) return;
    s.initialized = true;
    const runtime::Capabilities& caps = runtime::capabilities();
    s.sPlatform = caps.versionString.substr(0, 3);
    // "WIN 20,0,0,204" splits into "WIN" and "20,0,0,204". The size check matters because substr
    // throws when the start lies beyond the end.
    s.sVersion = caps.versionString.size() > 4 ? caps.versionString.substr(4) : std::string();
    s.sLang = text::toLower(caps.language);
    s.application = runtime::NativeApplication::instance();
    s.sAIR = s.application != nullptr;
    // Without a native application no listener is added, the active flag stays true, and nothing
    // is ever queued.
    if (s.application) {
        s.activateListener =
            s.application->addEventListener(runtime::ACTIVATE, [](runtime::Event&) { onActivate(); });
        s.deactivateListener = s.application->addEventListener(
            runtime::DEACTIVATE, [](runtime::Event&) { state().sApplicationActive = false; });
    }
}

const std::string& SystemUtil::platform() {
    initialize();
    return state().sPlatform;
}

const std::string& SystemUtil::version() {
    initialize();
    return state().sVersion;
}

const std::string& SystemUtil::language() {
    initialize();
    return state().sLang;
}

bool SystemUtil::isAIR() {
    initialize();
    return state().sAIR;
}

bool SystemUtil::isApplicationActive() {
    initialize();
    return state().sApplicationActive;
}

bool SystemUtil::isDesktop() {
    const std::string& code = platform();
    return code.find("WIN") != std::string::npos || code.find("MAC") != std::string::npos ||
           code.find("LNX") != std::string::npos;
}

bool SystemUtil::isCN() {
    return language() == "zh-cn";
}

bool SystemUtil::supportsRelaxedTargetClearRequirement() {
    const std::string& v = version();
    std::size_t start = v.find_first_of("0123456789");
    if (start == std::string::npos) return false;
    long long major = 0;
    for (std::size_t i = start; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) {
        major = major * 10 + (v[i] - '0');
        // Stopping here keeps a long run of digits from overflowing. "20,0,0,204" reaches 20 and
        // returns true; "11,2" stops at the comma with 11 and returns false.
        if (major >= 15) return true;
    }
    return false;
}

void SystemUtil::executeWhenApplicationIsActive(std::function<void()> call) {
    if (isApplicationActive())
        call();
    else
        state().sWaitingCalls.push_back(std::move(call));
}

void SystemUtil::resetForTests() {
    State& s = state();
    // The application may already be gone (a test's own instance); only a live one is touched.
    if (s.application && runtime::NativeApplication::instance() == s.application) {
        s.application->removeEventListener(s.activateListener);
        s.application->removeEventListener(s.deactivateListener);
    }
    // Also drops the calls still waiting, without running them.
    s = State();
}

}  // namespace dressup
