// The desktop platform: the sound card through SDL2_mixer, the machine's V4L2 webcams.
#include "runtime/Sound.h"
#include "runtime/backends/CameraBackends.h"
#include "runtime/backends/Platform.h"

namespace runtime {

const PlatformBackends& devicePlatform() {
    static const PlatformBackends backends{"desktop", [] { useMixerSound(); }, camera_backends::findWebcams};
    return backends;
}

}  // namespace runtime
