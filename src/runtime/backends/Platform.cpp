// The one place that chooses the runtime's back ends for a run.
#include "runtime/backends/Platform.h"

namespace runtime {

namespace {
const PlatformBackends* chosen = nullptr;
}  // namespace

void startPlatform(bool headless) {
    chosen = headless ? &headlessPlatform() : &devicePlatform();
    chosen->start();
}

const PlatformBackends& platform() {
    return chosen ? *chosen : headlessPlatform();
}

}  // namespace runtime
