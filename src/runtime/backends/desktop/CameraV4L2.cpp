// V4L2 webcams through libv4l2, which converts whatever the device delivers into RGB24. The device is opened
// non-blocking when the camera starts and closed when it stops, and frames are read on the frame tick: a
// read that finds no new frame returns at once.
#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/Console.h"
#include "runtime/backends/CameraBackends.h"

namespace runtime::camera_backends {

namespace {

// Paths /dev/video0 to /dev/video63 are tried.
constexpr int MAX_DEVICES = 64;

// Repeats the call while a signal interrupts it, so a result of -1 means a real failure, with the
// reason in errno.
int xioctl(int fd, unsigned long request, void* arg) {
    int r;
    do r = v4l2_ioctl(fd, request, arg);
    while (r == -1 && errno == EINTR);
    return r;
}

// The card name of a capture device, or empty when the path is no capture device.
std::string probeCaptureDevice(const std::string& path) {
    // Plain open and ioctl are enough here, since probing only asks for capabilities and converts
    // no frames.
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
    if (fd < 0) return {};
    v4l2_capability cap{};
    std::string name;
    if (::ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0) {
        // With V4L2_CAP_DEVICE_CAPS set, capabilities describes the whole physical device and
        // device_caps this one node. Without the distinction, a webcam's metadata node would pass
        // for a second camera.
        const std::uint32_t caps =
            (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
        if ((caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & (V4L2_CAP_READWRITE | V4L2_CAP_STREAMING)))
            name = reinterpret_cast<const char*>(cap.card);
    }
    ::close(fd);
    return name;
}

// The device is open exactly while fd_ is not negative. configure settles the frame layout, and
// capture depends on it to size its read and step through the rows.
class V4L2Camera : public Camera {
public:
    V4L2Camera(std::string path, std::string name, int index)
        : Camera(std::move(name), index), path_(std::move(path)) {}
    ~V4L2Camera() override { closeDevice(); }

protected:
    bool start() override {
        fd_ = v4l2_open(path_.c_str(), O_RDWR | O_NONBLOCK);
        if (fd_ < 0) {
            console("CAMERA: cannot open " + path_ + ": " + std::strerror(errno));
            return false;
        }
        // configure changes these copies to what the device took; capture works from frameWidth_
        // and frameHeight_ instead.
        int w = width(), h = height();
        double f = fps();
        configure(w, h, f);
        return true;
    }

    void stop() override { closeDevice(); }

    // On a closed camera the values stay as asked, and start configures the device from the
    // camera's own mode later.
    void applyMode(int& width, int& height, double& fps) override {
        if (fd_ >= 0) configure(width, height, fps);
    }

    bool capture(CameraFrame& frame) override {
        if (fd_ < 0 || bytesPerLine_ <= 0) return false;
        buffer_.resize(std::size_t(bytesPerLine_) * std::size_t(frameHeight_));
        const ssize_t got = v4l2_read(fd_, buffer_.data(), buffer_.size());
        // The size is cast to signed so that a result of -1 counts as smaller; compared as
        // unsigned it would look like a huge read.
        if (got < ssize_t(buffer_.size())) return false;  // no new frame yet (EAGAIN) or a short one
        frame.width = frameWidth_;
        frame.height = frameHeight_;
        frame.pixels.resize(std::size_t(frameWidth_) * std::size_t(frameHeight_));
        // Input rows advance by bytesPerLine_, which may include padding, while output rows are
        // packed. At 100 pixels and a stride of 304, the last 4 bytes of each row are skipped.
        for (int y = 0; y < frameHeight_; ++y) {
            const unsigned char* row = buffer_.data() + std::size_t(y) * std::size_t(bytesPerLine_);
            std::uint32_t* out = frame.pixels.data() + std::size_t(y) * std::size_t(frameWidth_);
            // Bytes R, G, B become opaque ARGB: 0x12, 0x34, 0x56 give 0xFF123456.
            for (int x = 0; x < frameWidth_; ++x)
                out[x] = 0xFF000000u | std::uint32_t(row[3 * x]) << 16 | std::uint32_t(row[3 * x + 1]) << 8 |
                         row[3 * x + 2];
        }
        return true;
    }

private:
    // Asks the device for the mode in RGB24 and reads back what it took.
    void configure(int& width, int& height, double& fps) {
        v4l2_format format{};
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        format.fmt.pix.width = std::uint32_t(width);
        format.fmt.pix.height = std::uint32_t(height);
        format.fmt.pix.pixelformat = V4L2_PIX_FMT_RGB24;
        format.fmt.pix.field = V4L2_FIELD_ANY;
        // A driver may accept the call yet substitute another format, so the format it wrote back
        // is checked too.
        if (xioctl(fd_, VIDIOC_S_FMT, &format) < 0 || format.fmt.pix.pixelformat != V4L2_PIX_FMT_RGB24) {
            console("CAMERA: " + path_ + " refuses RGB24 frames");
            bytesPerLine_ = 0;
            return;
        }
        frameWidth_ = int(format.fmt.pix.width);
        frameHeight_ = int(format.fmt.pix.height);
        // The stride is at least three bytes per pixel, even if the driver reports less: 640
        // pixels with a reported 0 give 1920.
        bytesPerLine_ = std::max(int(format.fmt.pix.bytesperline), 3 * frameWidth_);
        width = frameWidth_;
        height = frameHeight_;

        v4l2_streamparm parm{};
        parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        // V4L2 takes the time per frame as a fraction, so the rate is scaled by 1000 to keep three
        // decimals: 29.97 fps becomes 1000/29970.
        parm.parm.capture.timeperframe.numerator = 1000;
        parm.parm.capture.timeperframe.denominator = std::uint32_t(std::lround(fps * 1000));
        // The driver writes back the interval it chose, and 1/30 reads as 30 fps. If the call
        // fails or the numerator is 0, fps keeps the requested value.
        if (xioctl(fd_, VIDIOC_S_PARM, &parm) == 0 && parm.parm.capture.timeperframe.numerator > 0)
            fps =
                double(parm.parm.capture.timeperframe.denominator) / parm.parm.capture.timeperframe.numerator;
    }

    // May run repeatedly, as when stop is followed by the destructor: fd_ at -1 prevents a second
    // close.
    void closeDevice() {
        if (fd_ >= 0) v4l2_close(fd_);
        fd_ = -1;
        bytesPerLine_ = 0;
    }

    std::string path_;
    int fd_ = -1;
    // The layout last agreed with the device; bytesPerLine_ is 0 while there is none, and capture
    // then returns false.
    int frameWidth_ = 0, frameHeight_ = 0, bytesPerLine_ = 0;
    std::vector<unsigned char> buffer_;
};

}  // namespace

std::vector<Ref<Camera>> findWebcams(int firstIndex) {
    std::vector<Ref<Camera>> found;
    for (int i = 0; i < MAX_DEVICES; ++i) {
        const std::string path = "/dev/video" + std::to_string(i);
        // Node numbers can have gaps, so a missing path is skipped and does not end the search.
        if (::access(path.c_str(), F_OK) != 0) continue;
        const std::string name = probeCaptureDevice(path);
        // Cameras are numbered by position among those found, not by node: with firstIndex 0,
        // video0 and video2 get indices 0 and 1.
        if (!name.empty()) found.push_back(make<V4L2Camera>(path, name, firstIndex + int(found.size())));
    }
    return found;
}

}  // namespace runtime::camera_backends
