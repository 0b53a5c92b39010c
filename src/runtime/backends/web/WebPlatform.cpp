// The browser page as a device: sound through SDL2_mixer over the page's Web Audio, and no capture device
// the program could open itself.
#include "runtime/Sound.h"
#include "runtime/backends/CameraBackends.h"
#include "runtime/backends/Platform.h"

namespace runtime {

const PlatformBackends& devicePlatform() {
    static const PlatformBackends backends{"web", [] { useMixerSound(); }, camera_backends::findWebcams};
    return backends;
}

}  // namespace runtime
