// The page's front camera. The browser asks the player for it (getUserMedia) only when the camera starts,
// that is when the game attaches a surface to it (the player turns the camera face on); a refusal leaves the
// camera delivering nothing, and the game plays on without it. Frames are the video's latest picture, scaled
// to cover the requested size, copied in as the surfaces pull them.
#include <emscripten.h>

#include <algorithm>

#include "runtime/Console.h"
#include "runtime/backends/CameraBackends.h"

namespace runtime::camera_backends {

namespace {

EM_JS(int, jsCameraAvailable, (), {
    return navigator.mediaDevices && navigator.mediaDevices.getUserMedia && Module.dressupPage ? 1 : 0;
});
EM_JS(void, jsCameraStart, (int width, int height), { Module.dressupPage.cameraStart(width, height); });
EM_JS(void, jsCameraStop, (), { Module.dressupPage.cameraStop(); });
EM_JS(int, jsCameraGrab, (std::uint8_t * rgba, int width, int height),
      { return Module.dressupPage.cameraGrab(rgba, width, height); });

class PageCamera : public Camera {
public:
    explicit PageCamera(int index) : Camera("Front camera", index) {}

protected:
    bool start() override {
        jsCameraStart(width(), height());
        return true;
    }
    void stop() override { jsCameraStop(); }
    void applyMode(int&, int&, double&) override {}
    bool capture(CameraFrame& frame) override {
        const int w = width(), h = height();
        rgba_.resize(static_cast<std::size_t>(w) * h * 4);
        if (!jsCameraGrab(rgba_.data(), w, h)) return false;
        frame.width = w;
        frame.height = h;
        frame.pixels.resize(static_cast<std::size_t>(w) * h);
        for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
            const std::uint8_t* p = &rgba_[i * 4];
            frame.pixels[i] = 0xFF000000u | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
        }
        return true;
    }

private:
    std::vector<std::uint8_t> rgba_;
};

}  // namespace

std::vector<Ref<Camera>> findWebcams(int firstIndex) {
    if (!jsCameraAvailable()) return {};
    return {make<PageCamera>(firstIndex)};
}

}  // namespace runtime::camera_backends
