// The desktop platform: the sound card through SDL2_mixer, the machine's V4L2 webcams (CameraV4L2.cpp).
#include "runtime/Sound.h"
#include "runtime/backends/CameraBackends.h"
#include "runtime/backends/Platform.h"

namespace runtime {

#ifdef DRESSUP_NO_WEBCAM
// Built without libv4l2 (DRESSUP_WEBCAM=OFF): the desktop lists no webcams.
std::vector<Ref<Camera>> camera_backends::findWebcams(int) {
    return {};
}
#endif

const PlatformBackends& devicePlatform() {
    static const PlatformBackends backends{"desktop", [] { useMixerSound(); }, camera_backends::findWebcams};
    return backends;
}

}  // namespace runtime
