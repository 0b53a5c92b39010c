#include "app/AppBase.h"

#include "system/Log.h"

namespace dressup {

AppBase::AppBase() {
    trace2(FIRST_LOG_LINE);
    try {
        uncaughtListener_ = runtime::listenScoped(
            runtime::uncaughtErrorEvents(), runtime::UNCAUGHT_ERROR, [](runtime::Event& e) {
                e.preventDefault();  // logged here instead of the runtime's own console line
                trace2(describeUncaught(e.dataAs<runtime::UncaughtError>()));
            });
    } catch (...) {
        // Without the handler the runtime still reports uncaught errors on the console.
    }
}

AppBase::~AppBase() = default;

std::string AppBase::describeUncaught(const runtime::UncaughtError& error) {
    if (error.errorId != 0)
        return "error occured: [" + std::to_string(error.errorId) + "] ,[UncaughtErrorEvent type=\"" +
               runtime::UNCAUGHT_ERROR + "\" source=\"" + error.source + "\" text=\"" + error.message + "\"]";
    return "Error: " + error.message + " at " + error.source;
}

}  // namespace dressup
