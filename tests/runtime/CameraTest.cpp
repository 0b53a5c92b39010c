/*
 * Tests synthetic cameras and the surfaces that show them, on a virtual clock so that frame
 * changes fall on exact milliseconds. The number of cameras comes from the configuration or a
 * setting and takes effect through Camera::refresh(). A surface attached to a camera makes it
 * active, and pictures are then pulled by asking the surface for its current frame. A frame's
 * serial tells whether a new picture was made.
 */
#include "runtime/Camera.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "runtime/CameraVideoSurface.h"
#include "runtime/Clock.h"
#include "runtime/Config.h"
#include "runtime/Settings.h"

using runtime::Camera;
using runtime::VideoSurface;

namespace {

// Each test sets the camera configuration it needs and starts at virtual time 0.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The configuration is shared by the whole process, so the old count is kept for TearDown.
        saved_ = runtime::config().cameras;
        runtime::clock::useVirtualTime(true);
        useCameras(0);
    }
    void TearDown() override {
        runtime::config().cameras = saved_;
        runtime::Settings::clear();
        // Refreshes only after the count is restored and the settings are cleared; otherwise the
        // camera list would be built from this test's values.
        Camera::refresh();
        runtime::clock::useVirtualTime(false);
    }
    static void useCameras(int n) {
        // The count has to be set before refresh(), which reads it.
        runtime::config().cameras = n;
        Camera::refresh();
    }

private:
    int saved_ = 0;
};

// Compared for exact equality, so it must match the colour the synthetic picture uses for hair.
constexpr std::uint32_t HAIR = 0xFF5A3C28;

}  // namespace

TEST_F(CameraTest, NoCamerasUnlessAskedFor) {
    EXPECT_FALSE(Camera::isSupported());
    EXPECT_TRUE(Camera::names().empty());
    EXPECT_FALSE(Camera::getCamera());
    EXPECT_FALSE(Camera::getCamera("0"));
}

TEST_F(CameraTest, ListsSyntheticCamerasByIndexName) {
    useCameras(2);
    ASSERT_TRUE(Camera::isSupported());
    EXPECT_EQ(Camera::names(), (std::vector<std::string>{"Synthetic camera 0", "Synthetic camera 1"}));
    const auto first = Camera::getCamera("0");
    ASSERT_TRUE(first);
    // The default camera is the one with index 0, and repeated lookups return the same object.
    EXPECT_EQ(first, Camera::getCamera());
    EXPECT_EQ(first, Camera::getCamera("0"));
    EXPECT_EQ(Camera::getCamera("1")->index(), 1);
    // A name must be a plain index in full. "2" is one past the last of two cameras; the others
    // carry a sign, a letter or a space.
    for (const char* bad : {"2", "-1", "x", "1x", " 1"}) EXPECT_FALSE(Camera::getCamera(bad)) << bad;
}

TEST_F(CameraTest, SettingGivesTheCountWhenTheCommandLineDoesNot) {
    runtime::Settings::put(runtime::CAMERA_SYNTHETIC_SETTING, "3");
    // SetUp left the configured count at 0, so the setting decides here.
    Camera::refresh();
    EXPECT_EQ(Camera::names().size(), 3u);
    useCameras(1);  // --cameras wins
    EXPECT_EQ(Camera::names().size(), 1u);
}

TEST_F(CameraTest, ModeIsKeptWithinBounds) {
    useCameras(1);
    const auto camera = Camera::getCamera();
    camera->setMode(760, 600, 24);
    EXPECT_EQ(camera->width(), 760);
    EXPECT_EQ(camera->height(), 600);
    EXPECT_EQ(camera->fps(), 24);
    // Out-of-range values are clamped, not refused: 0 becomes 1 and 5000 becomes 4096.
    camera->setMode(0, 5000, 0);
    EXPECT_EQ(camera->width(), 1);
    EXPECT_EQ(camera->height(), 4096);
    EXPECT_EQ(camera->fps(), 1);
}

TEST_F(CameraTest, SyntheticFramesFollowTheClockAtTheRequestedRate) {
    useCameras(1);
    const auto camera = Camera::getCamera();
    camera->setMode(80, 60, 10);
    VideoSurface surface(30, 40);
    EXPECT_EQ(surface.currentFrame(), nullptr);  // no camera
    surface.attachCamera(camera);
    EXPECT_TRUE(camera->active());

    const runtime::CameraFrame* frame = surface.currentFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->width, 80);
    EXPECT_EQ(frame->height, 60);
    ASSERT_EQ(frame->pixels.size(), 80u * 60u);
    // Copies the pixels, since the frame behind the pointer may be redrawn before the comparison
    // below.
    const auto first = frame->pixels;
    const auto serial = frame->serial;

    // At 10 frames a second each picture lasts 100 ms, so 99 still belongs to the first and 100
    // starts the second.
    runtime::clock::setVirtualTime(99);  // still the first tenth of a second
    EXPECT_EQ(surface.currentFrame()->serial, serial);
    runtime::clock::setVirtualTime(100);
    frame = surface.currentFrame();
    EXPECT_EQ(frame->serial, serial + 1);
    EXPECT_NE(frame->pixels, first);  // the picture moves
    // Every pixel must be opaque. ASSERT stops at the first bad one instead of reporting up to
    // 4800.
    for (std::uint32_t p : frame->pixels) ASSERT_EQ(p >> 24, 0xFFu);
}

TEST_F(CameraTest, DetachedCameraStopsDelivering) {
    useCameras(1);
    const auto camera = Camera::getCamera();
    camera->setMode(40, 30, 10);
    {
        VideoSurface a(10, 10), b(10, 10);
        a.attachCamera(camera);
        b.attachCamera(camera);
        // Attaching null detaches this surface only; the camera stays active while another surface
        // uses it.
        a.attachCamera(nullptr);
        EXPECT_TRUE(camera->active());  // b still uses it
        ASSERT_NE(b.currentFrame(), nullptr);
    }
    // Both surfaces were destroyed at the end of the block, which released the camera without an
    // explicit detach.
    EXPECT_FALSE(camera->active());
    const auto serial = camera->frame().serial;
    runtime::clock::setVirtualTime(500);
    // Five frame intervals have passed, but an inactive camera makes no new picture, so the serial
    // stands still.
    EXPECT_EQ(camera->update().serial, serial);
}

// The picture is laid out for the sensor: the top of the upright face (the hair) lies on the frame's left
// edge for a back camera and on its right edge for a front camera.
TEST_F(CameraTest, SyntheticPictureIsTurnedLikeASensorsFrame) {
    useCameras(2);
    for (int index : {0, 1}) {
        const auto camera = Camera::getCamera(std::to_string(index));
        camera->setMode(200, 160, 24);
        VideoSurface surface(10, 10);
        surface.attachCamera(camera);
        const runtime::CameraFrame& f = *surface.currentFrame();
        // Samples the middle row, 80, four pixels in from each edge: column 4 here and column 195
        // of 200 below.
        const std::uint32_t left = f.pixels[std::size_t(f.height / 2) * 200 + 4];
        const std::uint32_t right = f.pixels[std::size_t(f.height / 2) * 200 + 195];
        // Camera 0 is the back camera and camera 1 the front one, so the side expected to show
        // hair swaps with the index.
        EXPECT_EQ(index == 0 ? left : right, HAIR) << index;
        EXPECT_NE(index == 0 ? right : left, HAIR) << index;
    }
}

TEST(VideoSurface, RefusesImpossibleSizes) {
    // Sizes run from 1 to 4096. Unlike setMode, which clamps, the surface throws just outside that
    // range.
    EXPECT_THROW(VideoSurface(0, 10), std::invalid_argument);
    EXPECT_THROW(VideoSurface(10, 4097), std::invalid_argument);
}
