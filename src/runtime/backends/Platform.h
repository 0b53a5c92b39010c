// The runtime's platform back ends, one folder per platform beside this file:
//   headless/  the ones every build has: silent sound, synthetic cameras (the dummy driver)
//   sdl/       the ones every SDL platform shares: SDL2_mixer sound
//   desktop/   the desktop's own: V4L2 webcams
// and web/, android/, ios/ for those platforms. The build compiles headless/, sdl/ and the folder of its one
// device platform (cmake/Backends.cmake); startPlatform() chooses between headless and the device, once, at
// start-up. UI thread only.
#pragma once

#include <string_view>
#include <vector>

#include "runtime/Camera.h"

namespace runtime {

/// What one platform brings to a run.
struct PlatformBackends {
    std::string_view name;
    /// Opens the platform's output devices for the run (sound); a device that cannot be opened leaves the
    /// run silent, with a console line.
    void (*start)();
    /// The cameras of the device, numbered from `firstIndex`; empty where it has none. Asked only when the
    /// webcam setting allows them.
    std::vector<Ref<Camera>> (*findCameras)(int firstIndex);
};

/// The headless platform: nothing reaches a device (backends/headless/).
const PlatformBackends& headlessPlatform();
/// The device platform this program was built for (defined by that platform's folder).
const PlatformBackends& devicePlatform();

/// Chooses the back ends of this run: the headless platform for a headless run, else the device's, and
/// starts them. Called once by the program's start-up.
void startPlatform(bool headless);
/// The platform chosen by startPlatform(); the headless one before (as in tests).
const PlatformBackends& platform();

}  // namespace runtime
