// The camera list and the frame pulling shared by every back end.
#include "runtime/Camera.h"

#include <algorithm>
#include <charconv>

#include "runtime/Config.h"
#include "runtime/Settings.h"
#include "runtime/backends/CameraBackends.h"
#include "runtime/backends/Platform.h"

namespace runtime {

namespace {

struct CameraList {
    bool built = false;
    std::vector<Ref<Camera>> cameras;
};

CameraList& list() {
    static CameraList l;
    return l;
}

const std::vector<Ref<Camera>>& cameras() {
    CameraList& l = list();
    if (l.built) return l.cameras;
    // Marks even an empty result as built, so a machine without cameras is not searched again at
    // each call.
    l.built = true;
    if (Settings::getBool(CAMERA_WEBCAMS_SETTING, false)) l.cameras = platform().findCameras(0);
    // A positive count in the configuration outranks the setting. At most 16 are made, and a
    // negative setting makes none.
    const long long synthetic =
        config().cameras > 0 ? config().cameras : Settings::getInt(CAMERA_SYNTHETIC_SETTING, 0);
    for (long long i = 0; i < std::min(synthetic, 16LL); ++i)
        l.cameras.push_back(camera_backends::makeSynthetic(int(l.cameras.size())));
    return l.cameras;
}

}  // namespace

bool Camera::isSupported() {
    return !cameras().empty();
}

std::vector<std::string> Camera::names() {
    std::vector<std::string> out;
    for (const Ref<Camera>& c : cameras()) out.push_back(c->name());
    return out;
}

Ref<Camera> Camera::getCamera(const std::string& name) {
    const auto& all = cameras();
    if (name.empty()) return all.empty() ? nullptr : all.front();
    int index = -1;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), index);
    // The whole text must be a number within the list: "1x", "-1" and an index equal to the size
    // all give null.
    if (ec != std::errc() || end != name.data() + name.size() || index < 0 || index >= int(all.size()))
        return nullptr;
    return all[std::size_t(index)];
}

void Camera::refresh() {
    // Only empties the list; the next query rebuilds it. Cameras still referenced elsewhere live
    // on through their Ref.
    list() = CameraList{};
}

Camera::Camera(std::string name, int index) : name_(std::move(name)), index_(index) {}

void Camera::setMode(int width, int height, double fps) {
    width_ = std::clamp(width, 1, 4096);
    height_ = std::clamp(height, 1, 4096);
    fps_ = std::clamp(fps, 1.0, 120.0);
    // The back end receives the members by reference, so its adjustments are what width(),
    // height() and fps() report afterwards.
    applyMode(width_, height_, fps_);
}

const CameraFrame& Camera::update() {
    // The serial moves only when a picture arrived, so an unchanged serial means an unchanged
    // frame.
    if (started_ && capture(frame_)) ++frame_.serial;
    return frame_;
}

void Camera::addUser() {
    // Only the first user starts the device. After a failed start the users are still counted, but
    // started_ stays false, so update() captures nothing and removeUser() skips stop(); the next
    // try comes once the count has returned to zero.
    if (users_++ == 0) started_ = start();
}

void Camera::removeUser() {
    if (--users_ == 0 && started_) {
        stop();
        started_ = false;
    }
}

}  // namespace runtime
