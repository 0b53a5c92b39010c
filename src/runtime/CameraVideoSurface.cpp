/*
 * Holds at most one camera and counts as one of its users from attach to detach, so swapping or
 * destroying the surface releases the camera.
 */
#include "runtime/CameraVideoSurface.h"

#include <stdexcept>

namespace runtime {

VideoSurface::VideoSurface(int width, int height) : width_(width), height_(height) {
    if (width < 1 || height < 1 || width > 4096 || height > 4096)
        throw std::invalid_argument("VideoSurface: size " + std::to_string(width) + " x " +
                                    std::to_string(height) + " outside 1..4096");
}

VideoSurface::~VideoSurface() {
    attachCamera(nullptr);
}

void VideoSurface::attachCamera(Ref<Camera> camera) {
    // Attaching the same camera again must do nothing; a sole user leaving and rejoining would
    // stop and restart the device.
    if (camera == camera_) return;
    if (camera_) camera_->removeUser();
    camera_ = std::move(camera);
    if (camera_) camera_->addUser();
}

const CameraFrame* VideoSurface::currentFrame() {
    if (!camera_) return nullptr;
    const CameraFrame& frame = camera_->update();
    return frame.serial == 0 ? nullptr : &frame;
}

}  // namespace runtime
