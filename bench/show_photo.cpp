// Taking the show screen's photo (render the scene offscreen, read it back, hand a copy to sharing, fit into
// 720 x 1180, blur the 25 x 25 backdrop, upload both textures) on a 540 x 960 and a 1080 x 1920 screen,
// against the floor of one read-back plus one blur of the same size measured in the same run; and the camera
// face's per-frame cost at a 300 x 380 mask (turning a 760 x 600 frame into the face bitmap and uploading
// it) as a ratio to a plain copy of the same pixels. Software renderer.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "dressup/show/CameraVideo.h"
#include "dressup/show/ShowScreen.h"
#include "engine/Engine.h"
#include "engine/Painter.h"
#include "publishing/ShareUtil.h"
#include "runtime/Capabilities.h"
#include "runtime/EmbeddedAssets.h"
#include "runtime/Frame.h"
#include "runtime/ImageCodec.h"
#include "system/SystemUtil.h"

namespace {

using runtime::Ref;

void registerAtlas(const std::string& name, const std::string& frame) {
    std::vector<std::uint32_t> pixels(8 * 8, 0xFF3060A0u);
    const auto png = runtime::encodePng(pixels.data(), 8, 8, true);
    const std::string xml = "<TextureAtlas imagePath=\"" + name + ".png\"><SubTexture name=\"" + frame +
                            "\" x=\"0\" y=\"0\" width=\"8\" height=\"8\"/></TextureAtlas>";
    runtime::EmbeddedAssets::add({name, "image", std::make_shared<const runtime::Bytes>(png)});
    runtime::EmbeddedAssets::add(
        {name + ".xml", "xml", std::make_shared<const runtime::Bytes>(xml.begin(), xml.end())});
}

// A skin of the show screen's shape: the photo frame, the placeholder and the four buttons.
Ref<engine::DisplayObject> showSkin() {
    auto skin = runtime::make<engine::Sprite>();
    skin->addChild(runtime::make<engine::Quad>(392, 640, 0xF0E0D0));
    auto part = [&](const char* name, float x, float y, float w, float h) {
        auto s = runtime::make<engine::Sprite>();
        s->setName(name);
        s->setPosition(x, y);
        if (w > 0) s->addChild(runtime::make<engine::Quad>(w, h, 0x4080C0));
        skin->addChild(s);
    };
    part("contentPlaceHolder", 14, 12, 0, 0);
    part("saveButton", 0, 656, 120, 60);
    part("shareButton", 136, 656, 120, 60);
    part("moreGamesButton", 272, 656, 120, 60);
    part("closeButton", 362, -16, 56, 56);
    return skin;
}

// A scene of a screen's size: a full-screen picture and a few dozen items over it, and the show screen.
struct Scene {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    Ref<engine::NativeStage> native;
    std::unique_ptr<engine::Engine> engine;
    Ref<engine::Sprite> root = runtime::make<engine::Sprite>();
    Ref<dressup::ShowScreen> show;
    int width, height;

    Scene(int w, int h) : width(w), height(h) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        engine::setRenderContext(renderer);
        native = runtime::make<engine::NativeStage>(w, h, w, h);
        engine = std::make_unique<engine::Engine>([this] { return root; }, native,
                                                  engine::Rectangle{0, 0, float(w), float(h)});
        engine->stage().setStageSize(480, 480.0f * float(h) / float(w));
        engine->start();
        auto background = runtime::make<engine::BitmapData>(w, h, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                background->setPixel32(x, y, 0xFF000000u | (x & 0xFF) << 16 | (y & 0xFF));
        const float scale = float(w) / 480;
        root->addChild(runtime::make<engine::Image>(engine::Texture::fromBitmapData(background, scale)));
        for (int i = 0; i < 40; ++i) {
            auto q = runtime::make<engine::Quad>(60, 90, 0x204060u + std::uint32_t(i) * 0x030507u);
            q->setPosition(float(i % 8) * 55, float(i / 8) * 140 + 40);
            root->addChild(q);
        }
        show = dressup::make<dressup::ShowScreen>(showSkin());
        root->addChild(show);
    }
    ~Scene() {
        root->dispose();
        engine.reset();
        native.reset();
        engine::ConcreteTexture::forgetDeviceTextures(renderer);
        engine::setRenderContext(nullptr);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }

    void photo() {
        show->setContent(&engine->stage(), {});
        show->photo()->texture()->root()->deviceTexture(renderer);
        show->backdrop()->texture()->root()->deviceTexture(renderer);
    }
};

const std::pair<int, int> SCREENS[] = {{540, 960}, {1080, 1920}};

void showPhoto(benchmark::State& state) {
    Scene scene(int(state.range(0)), int(state.range(1)));
    scene.photo();  // the first photo allocates the reused bitmaps
    for (auto _ : state) scene.photo();
}

// One read-back of a render target of the screen's size and one 25 x 25 box blur of that size.
void readBackAndBlur(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    Scene scene(w, h);
    SDL_Texture* target =
        SDL_CreateTexture(scene.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    engine::BitmapData bitmap(w, h, false);
    for (auto _ : state) {
        SDL_SetRenderTarget(scene.renderer, target);
        SDL_RenderReadPixels(scene.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, bitmap.mutablePixels().data(),
                             w * 4);
        SDL_SetRenderTarget(scene.renderer, nullptr);
        bitmap.applyBoxBlur(dressup::ShowScreen::BACKDROP_BLUR, dressup::ShowScreen::BACKDROP_BLUR);
        benchmark::DoNotOptimize(bitmap.mutablePixels().data());
    }
    SDL_DestroyTexture(target);
}

// A camera that always has its next frame ready, so that every processed frame does the full work.
class ReadyCamera : public runtime::Camera {
public:
    ReadyCamera() : Camera("bench", 0) {}

protected:
    bool start() override { return true; }
    void stop() override {}
    void applyMode(int&, int&, double&) override {}
    bool capture(runtime::CameraFrame& frame) override {
        if (frame.pixels.empty()) {
            frame.width = width();
            frame.height = height();
            frame.pixels.resize(std::size_t(width()) * std::size_t(height()));
            for (std::size_t i = 0; i < frame.pixels.size(); ++i)
                frame.pixels[i] = 0xFF000000u | std::uint32_t(i * 2654435761u >> 8);
        }
        return true;
    }
};

constexpr int MASK_W = 300, MASK_H = 380;

void cameraFaceFrame(benchmark::State& state) {
    Scene scene(540, 960);
    auto camera = runtime::make<ReadyCamera>();
    auto video =
        dressup::CameraVideo::createWithMask(runtime::make<engine::BitmapData>(MASK_W, MASK_H), camera);
    video->faceTexture()->root()->deviceTexture(scene.renderer);
    for (auto _ : state) {
        // Two application frames: one skipped, one processed.
        runtime::frameEvents().dispatchEventWith(runtime::ENTER_FRAME);
        runtime::frameEvents().dispatchEventWith(runtime::ENTER_FRAME);
    }
    video->dispose();
}

void plainCopy(benchmark::State& state) {
    std::vector<std::uint32_t> from(std::size_t(MASK_W) * MASK_H, 0xFF102030u), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * 4);
        benchmark::DoNotOptimize(to.data());
    }
}

class Collector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> meanMs;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs)
            if (!r.error_occurred && r.iterations > 0)
                meanMs[r.benchmark_name()] =
                    r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e3;
    }
};

}  // namespace

BENCHMARK(showPhoto)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);
BENCHMARK(readBackAndBlur)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);
BENCHMARK(cameraFaceFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(plainCopy)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    runtime::capabilities().language = "zh-CN";  // no logo: the pipeline does not depend on it
    registerAtlas("promotion", "giftbox_0001");
    registerAtlas("logo", "moviex instance_0001");
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    for (const auto& [w, h] : SCREENS) {
        const std::string args = std::to_string(w) + "/" + std::to_string(h);
        const double value = collector.meanMs["showPhoto/" + args],
                     floor = collector.meanMs["readBackAndBlur/" + args];
        if (value > 0 && floor > 0)
            std::printf("bench show_photo_%dx%d value=%.3f floor=%.3f ratio=%.3f goal=1.5\n", w, h, value,
                        floor, value / floor);
    }
    const double face = collector.meanMs["cameraFaceFrame"], copy = collector.meanMs["plainCopy"];
    if (face > 0 && copy > 0)
        std::printf("bench show_camera_face_%dx%d value=%.4f floor=%.4f ratio=%.2f goal=none\n", MASK_W,
                    MASK_H, face, copy, face / copy);
    dressup::ShareUtil::clear();
    benchmark::Shutdown();
    return 0;
}
