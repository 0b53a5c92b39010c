// The camera video view: a surface of a fixed size that shows the frames of the camera attached to it. It is
// never drawn by itself; its owner pulls the current frame and draws it at the surface's size (the engine
// wraps the frame's pixels). Attaching starts the camera, detaching (or destroying the surface) stops it once
// no other surface uses it. UI thread only.
#pragma once

#include "runtime/Camera.h"

namespace runtime {

class VideoSurface {
public:
    /// Throws std::invalid_argument for sizes outside 1..4096.
    VideoSurface(int width, int height);
    ~VideoSurface();
    VideoSurface(const VideoSurface&) = delete;
    VideoSurface& operator=(const VideoSurface&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }

    /// Connects a camera (null disconnects); the previous one is disconnected first.
    void attachCamera(Ref<Camera> camera);
    Camera* camera() const { return camera_.get(); }

    /// The attached camera's latest frame, pulled now; null without a camera or before its first frame.
    /// The frame has the camera's size: drawing it at the surface's size scales it by width() / frame width
    /// and height() / frame height.
    const CameraFrame* currentFrame();

private:
    int width_, height_;
    Ref<Camera> camera_;
};

}  // namespace runtime
