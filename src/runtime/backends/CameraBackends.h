// The camera back ends, as the camera list sees them: the synthetic camera (backends/headless/) on every
// platform, and the device's cameras, which the platform's table (backends/Platform.h) lists.
#pragma once

#include <vector>

#include "runtime/Camera.h"

namespace runtime::camera_backends {

/// A synthetic camera: a moving test picture (a face and a running clock) drawn for each frame from the
/// program's clock, so headless runs get the same frames every time. Odd indices stand for a front camera:
/// their picture is laid out in the sensor's other orientation (see CameraSynthetic.cpp).
Ref<Camera> makeSynthetic(int index);

/// The V4L2 capture devices of the machine (/dev/video*), listed from `firstIndex`; none when the machine
/// has no capture device (backends/desktop/).
std::vector<Ref<Camera>> findWebcams(int firstIndex);

}  // namespace runtime::camera_backends
