// Cameras: the list of the machine's cameras and the camera objects that deliver frames. Two back ends fill
// the list: the device platform's cameras, V4L2 webcams on desktop (only where the machine has one, the run
// has a window and the setting "camera.webcams" allows them; backends/Platform.h), and
// synthetic cameras (a moving test picture), whose number comes from --cameras N or the setting
// "camera.synthetic". A machine with neither lists no cameras. Frames are pulled on the UI thread's frame
// tick by the video surfaces a camera is attached to (CameraVideoSurface.h); a camera runs only while
// attached.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Ref.h"

namespace runtime {

/// Setting that allows the V4L2 webcams of the machine (a flag, off unless set).
inline constexpr const char* CAMERA_WEBCAMS_SETTING = "camera.webcams";
/// Setting giving the number of synthetic cameras when --cameras does not.
inline constexpr const char* CAMERA_SYNTHETIC_SETTING = "camera.synthetic";

/// One camera picture: width * height opaque ARGB8888 words (0xFFRRGGBB), row by row from the top.
struct CameraFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    /// Counts the frames delivered; 0 while no frame has arrived.
    std::uint64_t serial = 0;
};

class Camera : public RefCounted {
public:
    /// Whether any camera is listed. UI thread.
    static bool isSupported();
    /// Display names of the listed cameras, in index order. UI thread.
    static std::vector<std::string> names();
    /// The camera at an index given as text ("0", "1", ...; empty: the first), the same object at every
    /// call; null when there is no such camera. UI thread.
    static Ref<Camera> getCamera(const std::string& name = "");
    /// Builds the list again from --cameras, the settings and the machine (after they changed). Cameras
    /// handed out earlier keep working but are no longer listed. UI thread.
    static void refresh();

    ~Camera() override = default;
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    /// The display name.
    const std::string& name() const { return name_; }
    /// The position in the list ("0" is index 0).
    int index() const { return index_; }

    /// Asks for frames of width x height pixels at fps frames per second. The camera delivers what it can
    /// nearest to that: width(), height() and fps() report it. Sizes are kept within 1..4096, rates within
    /// 1..120. Takes effect at once, also while running.
    void setMode(int width, int height, double fps);
    int width() const { return width_; }
    int height() const { return height_; }
    double fps() const { return fps_; }

    /// Whether a video surface is attached (the camera is running).
    bool active() const { return users_ > 0; }

    /// Takes a new picture into frame() when one is due; returns the latest frame (serial 0: none yet).
    /// Called by the video surfaces on the UI thread.
    const CameraFrame& update();
    const CameraFrame& frame() const { return frame_; }

protected:
    Camera(std::string name, int index);

    /// Starts delivering frames (the first surface was attached); false when the device cannot start
    /// (logged; the camera then delivers nothing).
    virtual bool start() = 0;
    /// Stops (the last surface was detached).
    virtual void stop() = 0;
    /// The requested mode, adjusted in place to what the back end delivers. Called while stopped and while
    /// running.
    virtual void applyMode(int& width, int& height, double& fps) = 0;
    /// Fills `frame` (pixels and size; the serial is the caller's) when a new picture is due; false when
    /// there is none yet.
    virtual bool capture(CameraFrame& frame) = 0;

private:
    friend class VideoSurface;
    void addUser();
    void removeUser();

    std::string name_;
    int index_;
    int width_ = 160, height_ = 120;
    double fps_ = 15;
    int users_ = 0;
    bool started_ = false;
    CameraFrame frame_;
};

}  // namespace runtime
