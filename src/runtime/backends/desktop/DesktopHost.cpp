/*
 * Runs the program by handing control to Application::run and returning its result; the other
 * hooks do nothing or give fixed answers.
 */
#include "runtime/PlatformHost.h"

#include "runtime/Application.h"

namespace runtime::host {

void attach(Application&) {}

int runLoop(Application& app) {
    return app.run();
}

bool loopOutlivesCaller() {
    return false;
}

void storageChanged() {}

void offerSavedFile(const std::filesystem::path&, std::span<const std::uint8_t>, const std::string&) {}

bool hasSockets() {
    return true;
}

}  // namespace runtime::host
