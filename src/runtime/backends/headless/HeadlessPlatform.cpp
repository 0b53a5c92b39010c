// The headless platform: silent sound whose channels follow the program's clock, and no device cameras
// (synthetic cameras come from the --cameras option or the camera.synthetic setting on every platform).
#include "runtime/Sound.h"
#include "runtime/backends/Platform.h"

namespace runtime {

const PlatformBackends& headlessPlatform() {
    static const PlatformBackends backends{"headless", [] { useSilentSound(); },
                                           [](int) { return std::vector<Ref<Camera>>{}; }};
    return backends;
}

}  // namespace runtime
