// The desktop's own extensions: a desktop has no ad networks, store, or phone sharing, so every one says
// "not supported" and the callers take their "not supported" paths.
#include "publishing/backends/Extensions.h"
#include "publishing/backends/UnsupportedExtensions.h"

namespace dressup {

runtime::ExtensionSet deviceExtensions() {
    return unsupportedExtensions();
}

}  // namespace dressup
