// Taking the show screen's photo (render the scene offscreen, read it back for sharing, fit it whole into
// 720 x 1180 over blurred margins, blur the 25 x 25 backdrop, upload both textures) on a 540 x 960 and a
// 1080 x 1920 screen, against the least work that makes the same pixels, measured in the same run; and the
// camera face's per-frame cost at a 300 x 380 mask (turning a 760 x 600 frame into the face bitmap and
// uploading it) as a ratio to a plain copy of the same pixels. Value and floor alternate round by round.
// Software renderer.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "ReplayBatches.h"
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
constexpr int ROUNDS = 11;

// The least work that makes the same photo: the scene's own draw calls (as the engine made them for the
// photo) replayed into a render target of the screen's size, one read-back into the picture sharing keeps,
// the picture fitted whole into the photo, the margins beside it filled with a blurred copy of the picture
// that covers the photo (drawn and blurred only as far as the margins need), the backdrop blurred from the
// picture into a bitmap of its own, and both uploaded into device textures that stay. The bitmaps and
// textures are kept from one photo to the next as the show screen keeps its own; `same` checks the pixels.
struct LeastWork {
    Scene& scene;
    std::vector<engine::RecordedBatch> batches;
    SDL_Texture *target, *photoTexture, *backdropTexture;
    engine::BitmapData picture, backdrop, photo;
    float whole, cover;
    std::vector<engine::Rectangle> margins;

    explicit LeastWork(Scene& s)
        : scene(s),
          target(SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, s.width,
                                   s.height)),
          photoTexture(texture(dressup::ShowScreen::PHOTO_WIDTH, dressup::ShowScreen::PHOTO_HEIGHT)),
          backdropTexture(texture(s.width, s.height)),
          picture(s.width, s.height, false),
          backdrop(s.width, s.height, false),
          photo(dressup::ShowScreen::PHOTO_WIDTH, dressup::ShowScreen::PHOTO_HEIGHT, false, 0xFF000000u) {
        engine::Painter::recordInto(&batches);
        scene.photo();
        engine::Painter::recordInto(nullptr);
        const float w = float(s.width), h = float(s.height), pw = float(photo.width()),
                    ph = float(photo.height());
        whole = std::min(pw / w, ph / h);
        cover = std::max(pw / w, ph / h);
        // The bench's screens are narrower than the photo: its height is filled, margins left and right.
        const float left = std::ceil((pw - whole * w) / 2 - 0.5f);
        margins = {{0, 0, left, ph}, {pw - left, 0, left, ph}};
    }
    ~LeastWork() {
        SDL_DestroyTexture(target);
        SDL_DestroyTexture(photoTexture);
        SDL_DestroyTexture(backdropTexture);
    }
    SDL_Texture* texture(int w, int h) const {
        return SDL_CreateTexture(scene.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    }

    void operator()() {
        SDL_Renderer* renderer = scene.renderer;
        SDL_SetRenderTarget(renderer, target);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        benchsupport::replayBatches(renderer, batches);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, picture.mutablePixels().data(),
                             scene.width * 4);
        SDL_SetRenderTarget(renderer, nullptr);

        constexpr int BLUR = dressup::ShowScreen::BACKDROP_BLUR, REACH = (BLUR - 1) / 2;
        const float w = float(scene.width), h = float(scene.height), pw = float(photo.width()),
                    ph = float(photo.height());
        for (const auto& m : margins) {
            const engine::Rectangle reach{m.x - REACH, m.y - REACH, m.width + 2 * REACH,
                                          m.height + 2 * REACH};
            dressup::drawScaledOpaque(picture, cover, (pw - cover * w) / 2, (ph - cover * h) / 2, photo,
                                      reach);
            photo.applyBoxBlur(BLUR, BLUR, m);
        }
        dressup::drawScaledOpaque(picture, whole, (pw - whole * w) / 2, (ph - whole * h) / 2, photo);
        backdrop.blurFrom(picture, BLUR, BLUR);
        SDL_UpdateTexture(photoTexture, nullptr, photo.pixels().data(), photo.width() * 4);
        SDL_UpdateTexture(backdropTexture, nullptr, backdrop.pixels().data(), backdrop.width() * 4);
    }

    // Whether the last photos of both made the same pixels.
    bool same() const {
        return picture.pixels() == dressup::ShareUtil::picture()->pixels() &&
               photo.pixels() == scene.show->photoBitmap()->pixels() &&
               backdrop.pixels() == scene.show->screenCopy()->pixels();
    }
};

// The mean ms of `times` calls.
double meanMs(int times, const std::function<void()>& fn) {
    const auto start = benchsupport::Clock::now();
    for (int i = 0; i < times; ++i) fn();
    return benchsupport::msSince(start) / times;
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

// Two application frames of the camera face: one skipped, one processed.
void cameraFaceFrames() {
    runtime::frameEvents().dispatchEventWith(runtime::ENTER_FRAME);
    runtime::frameEvents().dispatchEventWith(runtime::ENTER_FRAME);
}

}  // namespace

int main() {
    runtime::capabilities().language = "zh-CN";  // no logo: the pipeline does not depend on it
    registerAtlas("promotion", "giftbox_0001");
    registerAtlas("logo", "moviex instance_0001");
    for (const auto& [w, h] : SCREENS) {
        Scene scene(w, h);
        LeastWork floor(scene);  // takes the first photo, which allocates the reused bitmaps
        floor();
        if (!floor.same()) {
            std::printf(
                "bench show_photo: the least work made other pixels than the show screen at %d x %d\n", w, h);
            return 1;
        }
        const int times = w > 600 ? 2 : 6;
        const auto runs = benchsupport::interleave(
            ROUNDS, [&] { return meanMs(times, [&] { scene.photo(); }); },
            [&] { return meanMs(times, [&] { floor(); }); });
        benchsupport::printComparison("show_photo_" + std::to_string(w) + "x" + std::to_string(h), runs, 1.2);
    }
    {
        Scene scene(540, 960);
        auto camera = runtime::make<ReadyCamera>();
        auto video =
            dressup::CameraVideo::createWithMask(runtime::make<engine::BitmapData>(MASK_W, MASK_H), camera);
        video->faceTexture()->root()->deviceTexture(scene.renderer);
        std::vector<std::uint32_t> from(std::size_t(MASK_W) * MASK_H, 0xFF102030u), to(from.size());
        const auto runs = benchsupport::interleave(
            ROUNDS, [&] { return meanMs(200, cameraFaceFrames); },
            [&] {
                return meanMs(200, [&] {
                    std::memcpy(to.data(), from.data(), from.size() * 4);
                    asm volatile("" : : "r"(to.data()) : "memory");
                });
            });
        benchsupport::printComparison(
            "show_camera_face_" + std::to_string(MASK_W) + "x" + std::to_string(MASK_H), runs, 0);
        video->dispose();
    }
    dressup::ShareUtil::clear();
    return 0;
}
