// The camera face: a live camera picture shown through the level's head mask, which the avatar lays over the
// heroine's face. The camera's landscape frame is turned a quarter turn (and, for the front camera, mirrored)
// into a face bitmap of the mask's size; the bitmap refreshes on every second application frame while live
// and keeps its last picture while paused. UI thread only.
#pragma once

#include <memory>

#include "engine/BitmapData.h"
#include "engine/Quad.h"
#include "engine/Texture.h"
#include "engine/filters/PixelMaskDisplayObject.h"
#include "runtime/Camera.h"
#include "runtime/CameraVideoSurface.h"
#include "runtime/EventDispatcher.h"

namespace dressup {

using runtime::Ref;

class CameraVideo : public engine::PixelMaskDisplayObject {
public:
    /// Capture rate asked of the camera.
    static constexpr double CAPTURE_FPS = 24;

    /// A camera face of width x height pixels (the mask's size); its video surface is height wide and width
    /// high. Throws std::invalid_argument for sizes outside 1..4096.
    CameraVideo(double width, double height);
    ~CameraVideo() override;

    /// A camera face sized to the mask bitmap, masked by it, with `source` attached mirrored when given.
    /// Throws std::invalid_argument for a null bitmap.
    static Ref<CameraVideo> createWithMask(Ref<engine::BitmapData> bitmapData,
                                           Ref<runtime::Camera> source = {});

    /// Shows the children only where the bitmap is opaque (null: everywhere).
    void setMask(Ref<engine::BitmapData> bitmap);

    /// Attaches a camera: direct 1 turns and mirrors its frames, any other value only turns them. Asks the
    /// camera for frames of 2h x 2w at 24 fps, creates the face picture on the first attach and resumes.
    /// A null camera detaches and pauses.
    void attachCamera(Ref<runtime::Camera> camera, int direct = 1);
    /// Disconnects the camera from the video surface and stops refreshing; the last picture stays.
    void pause();
    /// Connects the camera again and refreshes on every second frame.
    void resume();

    double w() const { return w_; }
    double h() const { return h_; }
    bool live() const { return frameListener_.active(); }
    runtime::Camera* camera() const { return camera_.get(); }
    const runtime::VideoSurface& videoSurface() const { return *surface_; }
    /// From the video surface (x in 0..h, y in 0..w) into the face bitmap.
    const engine::Matrix& mapping() const { return mapping_; }
    /// Null before the first attach.
    engine::BitmapData* faceBitmap() const { return faceBitmap_.get(); }
    engine::Image* faceImage() const { return faceImage_.get(); }
    engine::Texture* faceTexture() const { return faceTexture_.get(); }

    void dispose() override;
    const char* typeName() const override { return "CameraVideo"; }

private:
    void onFrame();
    void drawCurrentFrame();
    void stopRefreshing();

    double w_, h_;
    std::unique_ptr<runtime::VideoSurface> surface_;
    Ref<runtime::Camera> camera_;
    engine::Matrix mapping_;
    Ref<engine::BitmapData> faceBitmap_;
    Ref<engine::Texture> faceTexture_;
    Ref<engine::Image> faceImage_;
    Ref<engine::Image> maskImage_;
    std::uint64_t drawnSerial_ = 0;
    bool skipNext_ = true;
    runtime::ScopedListener frameListener_;
};

/// Draws an opaque camera frame under `matrix` (frame pixels to target pixels) into an opaque target,
/// bilinear, leaving target pixels that fall outside the frame as they are.
void drawCameraFrame(const runtime::CameraFrame& frame, const engine::Matrix& matrix,
                     engine::BitmapData& target);

}  // namespace dressup
