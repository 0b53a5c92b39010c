/*
 * Checks how a CameraVideo turns camera frames into the face bitmap, using a fake camera whose
 * pictures are predictable to the pixel. Tests attach the camera, drive time by hand through
 * frame(), and then compare the bitmap, the capture count and the camera's running flag. A second
 * part holds drawCameraFrame to a slow reference drawing, which must agree exactly rather than
 * within a tolerance. Since a picture is taken on every second frame, tests that need a fresh one
 * call frame() twice after attaching or resuming.
 */
#include "dressup/show/CameraVideo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/RenderFixture.h"
#include "runtime/Frame.h"

using dressup::CameraVideo;
using engine::BitmapData;
using runtime::make;
using runtime::Ref;

namespace {

constexpr std::uint32_t RED = 0xFFFF0000, BLACK = 0xFF000000;

// A camera whose every picture is new: a marker in the frame's top-left quarter-by-quarter block, the rest
// a colour that changes with each capture.
class PatternCamera : public runtime::Camera {
public:
    PatternCamera() : Camera("pattern", 0) {}
    int captures = 0;
    bool running = false;
    std::uint32_t lastColour = 0;

protected:
    bool start() override { return running = true; }
    void stop() override { running = false; }
    // The requested mode is left as it came in, so width(), height() and fps() report what the
    // video asked for.
    void applyMode(int&, int&, double&) override {}
    bool capture(runtime::CameraFrame& frame) override {
        ++captures;
        // Only the low bits change: the first capture gives 0xFF000011, the second 0xFF000012.
        // Neither equals RED or BLACK, so a test can tell marker, picture and untouched bitmap
        // apart by plain equality.
        lastColour = 0xFF000010u + std::uint32_t(captures);
        frame.width = width();
        frame.height = height();
        frame.pixels.assign(std::size_t(frame.width) * std::size_t(frame.height), lastColour);
        // A 24 x 16 frame gets a marker of 6 x 4 pixels, which is 3 x 2 once halved to the 12 x 8
        // surface.
        for (int y = 0; y < frame.height / 4; ++y)
            for (int x = 0; x < frame.width / 4; ++x) frame.pixels[std::size_t(y * frame.width + x)] = RED;
        return true;
    }
};

// There is no main loop here, so each call stands for one turn of it: the frame advances first,
// then the ENTER_FRAME listeners run.
void frame() {
    runtime::advanceFrame();
    runtime::frameEvents().dispatchEventWith(runtime::ENTER_FRAME);
}

Ref<BitmapData> opaqueMask(int w, int h) {
    return make<BitmapData>(w, h, true, 0xFFFFFFFF);
}

}  // namespace

TEST(CameraVideo, CornerMappingsOfBothDirections) {
    // Where the video surface's top-left corner lands on an 8 x 12 face bitmap.
    const struct {
        int direct;
        int x, y;
    } cases[] = {{1, 7, 11}, {0, 7, 0}, {2, 7, 0}};
    for (const auto& c : cases) {
        auto camera = make<PatternCamera>();
        auto video = CameraVideo::createWithMask(opaqueMask(8, 12));
        video->attachCamera(camera, c.direct);
        // The surface lies on its side: its width is the face's height and its height the face's
        // width.
        EXPECT_EQ(video->videoSurface().width(), 12);
        EXPECT_EQ(video->videoSurface().height(), 8);
        EXPECT_EQ(camera->width(), 24);  // 2h x 2w
        EXPECT_EQ(camera->height(), 16);
        EXPECT_EQ(camera->fps(), 24);
        frame();
        frame();
        const BitmapData& face = *video->faceBitmap();
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 8; ++x) {
                // The marker covers the surface's 3 x 2 top-left block: 2 x 3 pixels turned.
                const bool marker = std::abs(x - c.x) < 2 && std::abs(y - c.y) < 3;
                EXPECT_EQ(face.getPixel32(x, y) == RED, marker)
                    << "direct " << c.direct << " at " << x << "," << y;
            }
        video->dispose();
    }
}

TEST(CameraVideo, EverySecondFrameIsProcessed) {
    auto camera = make<PatternCamera>();
    auto video = CameraVideo::createWithMask(opaqueMask(4, 6), camera);
    ASSERT_NE(video->faceBitmap(), nullptr);
    EXPECT_EQ(video->faceImage(), video->getChildAt(0));
    EXPECT_EQ(video->faceBitmap()->getPixel32(0, 0), BLACK);  // black until the first frame
    EXPECT_TRUE(camera->running);

    std::vector<int> capturesAfter;
    for (int i = 0; i < 6; ++i) {
        frame();
        capturesAfter.push_back(camera->captures);
    }
    // Frames 1, 3 and 5 take no picture; frames 2, 4 and 6 take one each.
    EXPECT_EQ(capturesAfter, (std::vector<int>{0, 1, 1, 2, 2, 3}));
    // Every mapping puts the marker on the right edge, so the top-left pixel shows the plain
    // colour of the latest capture.
    EXPECT_EQ(video->faceBitmap()->getPixel32(0, 0), camera->lastColour);
    video->dispose();
}

TEST(CameraVideo, PausedFaceKeepsItsLastFrameUntilResumed) {
    auto camera = make<PatternCamera>();
    auto video = CameraVideo::createWithMask(opaqueMask(4, 6), camera);
    frame();
    frame();
    // Needs to be a copy: a reference would follow the bitmap, and the comparison after the pause
    // would hold whatever happened.
    const auto frozen = video->faceBitmap()->pixels();
    video->pause();
    EXPECT_FALSE(camera->running);
    EXPECT_FALSE(video->live());
    // Six frames would bring three more captures if the video were still live.
    for (int i = 0; i < 6; ++i) frame();
    EXPECT_EQ(video->faceBitmap()->pixels(), frozen);
    EXPECT_EQ(camera->captures, 1);

    video->resume();
    EXPECT_TRUE(camera->running);
    frame();
    frame();
    EXPECT_NE(video->faceBitmap()->pixels(), frozen);
    video->dispose();
    EXPECT_FALSE(camera->running);
}

TEST(CameraVideo, AttachingNothingPausesAndSizesAreChecked) {
    auto camera = make<PatternCamera>();
    auto video = CameraVideo::createWithMask(opaqueMask(4, 6), camera);
    video->attachCamera(nullptr);
    EXPECT_FALSE(video->live());
    EXPECT_FALSE(camera->running);
    EXPECT_THROW(CameraVideo(0, 10), std::invalid_argument);
    EXPECT_THROW(CameraVideo::createWithMask(nullptr), std::invalid_argument);
    video->dispose();
}

using CameraVideoRender = enginetest::RenderFixture;

// Only the mask's opaque part shows the camera picture.
TEST_F(CameraVideoRender, FaceShowsThroughTheMaskOnly) {
    auto mask = make<BitmapData>(8, 8, true, 0);
    mask->fillRect({0, 0, 4, 8}, 0xFFFFFFFF);
    auto camera = make<PatternCamera>();
    auto video = CameraVideo::createWithMask(mask, camera);
    frame();
    frame();
    // Starts fully transparent, so an alpha of 0 after drawing means the mask let nothing through
    // there.
    BitmapData out(8, 8, true, 0);
    out.draw(*video);
    EXPECT_EQ(out.getPixel32(1, 4), camera->lastColour);
    EXPECT_EQ(out.getPixel32(6, 4) >> 24, 0u);
    video->dispose();
}

namespace {

// The straightforward per-pixel bilinear drawing the camera face is held to: every target pixel centre
// taken back through the matrix and sampled between its four nearest frame pixels, weights in 1/256.
void referenceDraw(const runtime::CameraFrame& frame, const engine::Matrix& matrix, BitmapData& target) {
    const engine::Matrix inverse = matrix.inverted();
    const engine::Rectangle bounds = matrix.transformBounds({0, 0, float(frame.width), float(frame.height)});
    // Clipped to the target, as some placements reach past its edges.
    const int x0 = std::max(0, int(std::floor(bounds.x))), y0 = std::max(0, int(std::floor(bounds.y)));
    const int x1 = std::min(target.width(), int(std::ceil(bounds.right())));
    const int y1 = std::min(target.height(), int(std::ceil(bounds.bottom())));
    const int fw = frame.width, fh = frame.height;
    auto at = [&](int x, int y) { return frame.pixels[std::size_t(y * fw + x)]; };
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const engine::Point s = inverse.transform(float(x) + 0.5f, float(y) + 0.5f);
            // The frame's far edges are excluded. At half scale shifted by 0.5, target x = 0 goes
            // back to 0 and is drawn, while x = 6 goes back to 12, the width of a 12-pixel frame,
            // and keeps its old colour.
            if (s.x < 0 || s.y < 0 || s.x >= float(fw) || s.y >= float(fh)) continue;
            // Taking off half a pixel puts whole numbers on pixel centres. At half scale, target x
            // = 0 goes back to 1.0 and becomes 0.5: pixels 0 and 1 at weight 128 each. Clamping at
            // 0 repeats the first pixel along the edge.
            const float sx = std::max(0.0f, s.x - 0.5f), sy = std::max(0.0f, s.y - 0.5f);
            const int ix = std::min(int(sx), fw - 1), iy = std::min(int(sy), fh - 1);
            // On the last column or row the neighbour is the pixel itself, which keeps reads
            // inside the frame.
            const int ix1 = std::min(ix + 1, fw - 1), iy1 = std::min(iy + 1, fh - 1);
            // Truncated, not rounded, so weights run from 0 to 255; exact equality depends on
            // this.
            const auto wx = std::uint32_t((sx - float(ix)) * 256), wy = std::uint32_t((sy - float(iy)) * 256);
            std::uint32_t out = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                auto c = [&](int px, int py) { return at(px, py) >> shift & 0xFF; };
                const std::uint32_t top = c(ix, iy) * (256 - wx) + c(ix1, iy) * wx;
                const std::uint32_t bottom = c(ix, iy1) * (256 - wx) + c(ix1, iy1) * wx;
                // Both weightings scale by 256, hence the shift by 16. The largest sum, 255 *
                // 65536, still fits in 32 bits.
                out |= ((top * (256 - wy) + bottom * wy) >> 16) << shift;
            }
            target.setPixel32(x, y, out);
        }
}

}  // namespace

TEST(CameraVideo, FrameDrawingMatchesPlainBilinearSampling) {
    // Frames of twice the face's size turned both ways (the capture the face asks for), a frame of another
    // size, placements that leave part of the target uncovered, cut part of the frame off or sample on its
    // edges.
    constexpr float W = 10, H = 14;
    // Both swap the axes. The first sends (x, y) to (10 - y, 14 - x), so the frame's origin lands
    // bottom right; the second sends it to (10 - y, x), landing top right.
    const engine::Matrix mirrored{0, -1, -1, 0, W, H}, turned{0, 1, -1, 0, W, 0};
    const struct {
        int frameW, frameH;
        engine::Matrix matrix;
    } cases[] = {
        {28, 20, engine::Matrix::scaling(0.5f, 0.5f).concat(mirrored)},
        {28, 20, engine::Matrix::scaling(0.5f, 0.5f).concat(turned)},
        {21, 17, engine::Matrix::scaling(H / 21, W / 17).concat(mirrored)},
        {28, 20,
         engine::Matrix::scaling(0.5f, 0.5f).concat(turned).concat(engine::Matrix::translation(3, -4))},
        {12, 12, engine::Matrix::scaling(0.5f, 0.5f).concat(engine::Matrix::translation(-1, 2))},
        {12, 12, engine::Matrix::scaling(0.5f, 0.5f).concat(engine::Matrix::translation(0.5f, 1.5f))},
    };
    for (const auto& c : cases) {
        runtime::CameraFrame frame;
        frame.width = c.frameW;
        frame.height = c.frameH;
        // Multiplying scatters the index over all 24 colour bits, so neighbours differ strongly
        // and a wrong neighbour or weight shows up.
        for (int i = 0; i < c.frameW * c.frameH; ++i)
            frame.pixels.push_back(0xFF000000u | std::uint32_t(i) * 2654435761u >> 8);
        // Both targets start from the same colour, so pixels outside the frame must be left alone
        // by both drawings to match.
        BitmapData expected(int(W), int(H), false, 0xFF123456u), actual(expected);
        referenceDraw(frame, c.matrix, expected);
        dressup::drawCameraFrame(frame, c.matrix, actual);
        EXPECT_EQ(actual.pixels(), expected.pixels()) << c.frameW << " x " << c.frameH;
    }
}
