/*
 * Checks the cover picture that deferred scenes show while they load: one image shared by them
 * all, held by the newest scene, and taken away one second after "gameReady" is announced. The
 * tests build scenes directly or push them on a BaseScene, then move virtual time with the
 * fixture's run(). Because the image outlives the scenes that show it, several tests check that
 * disposing or popping a scene leaves it usable.
 */
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "runtime/Notifications.h"

namespace scenestest {
namespace {

using dressup::BaseScene;
using dressup::DeferedScene;

// Makes removeLoading callable from the tests, so a cover can be taken away without waiting for
// the notification and its delay.
class Deferred : public DeferedScene {
public:
    using DeferedScene::removeLoading;
};

class DeferedSceneTest : public SceneFixture {
protected:
    void SetUp() override {
        // The base set-up comes first because it clears the embedded assets and the screen
        // metrics; run later, it would wipe out the two lines that follow.
        SceneFixture::SetUp();
        useScreen(600, 800);
        embedPicture("entering", 48, 80);
        root_ = runtime::make<engine::Sprite>();
    }
    void TearDown() override {
        // The scene tree is disposed before the base tear-down resets the timers, assets and
        // screen state that its scenes may still use.
        root_->dispose();
        root_.reset();
        SceneFixture::TearDown();
    }
    Ref<engine::Sprite> root_;
};

TEST_F(DeferedSceneTest, TwoDeferredScenesShareOneEnteringImageFittedToTheScreen) {
    auto first = runtime::make<Deferred>();
    engine::Image* image = DeferedScene::enteringImage();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(first->showsLoading());
    EXPECT_EQ(first->getChildAt(0), image);
    // Fitted as a background of the screen's scale, moved up as a non-scrolling one is on a 3:4 screen.
    const auto expected = dressup::Screen::placeBackground(
        48, 80, static_cast<double>(dressup::Screen::STAGE_WIDTH) / dressup::Screen::designW, 0, 0);
    EXPECT_FLOAT_EQ(image->width(), static_cast<float>(expected.width));
    EXPECT_FLOAT_EQ(image->height(), static_cast<float>(expected.height));
    EXPECT_FLOAT_EQ(image->y(), -80);

    auto second = runtime::make<Deferred>();
    EXPECT_EQ(DeferedScene::enteringImage(), image);
    EXPECT_TRUE(second->showsLoading());
    // A display object has one parent, so when the second scene takes the image the first loses it
    // and is left with no children.
    EXPECT_FALSE(first->showsLoading());
    EXPECT_EQ(first->numChildren(), 0);

    second->removeLoading();
    EXPECT_EQ(image->parent(), nullptr);
    second->dispose();
    EXPECT_FALSE(image->isDisposed());
}

TEST_F(DeferedSceneTest, APushedDeferredSceneHidesItsBackButtonAndUncoversOneSecondAfterGameReady) {
    auto parent = runtime::make<BaseScene>();
    root_->addChild(parent);
    auto scene = runtime::make<Deferred>();
    parent->pushScene(scene);
    ASSERT_NE(scene->backButton(), nullptr);
    EXPECT_FALSE(scene->backButton()->visible());

    // Two seconds pass without the notification and the cover stays, so the delay is counted from
    // "gameReady" and not from the push.
    run(2000);
    EXPECT_TRUE(scene->showsLoading());  // nothing announced yet
    runtime::nativeNotifications().dispatchEventWith("gameReady");
    // run() moves in whole frames of 1000/60 ms: 990 ms takes 60 frames and the 30 ms below two
    // more, so the cover must go within those last two.
    run(990);
    EXPECT_TRUE(scene->showsLoading());
    run(30);
    EXPECT_FALSE(scene->showsLoading());
}

TEST_F(DeferedSceneTest, ADisposedDeferredSceneNoLongerWaitsAndKeepsTheImageUsable) {
    auto parent = runtime::make<BaseScene>();
    root_->addChild(parent);
    auto scene = runtime::make<Deferred>();
    parent->pushScene(scene);
    runtime::nativeNotifications().dispatchEventWith("gameReady");
    // Popped after the notification but before its second is over, so both the listener and the
    // pending timer must be gone; a timer left behind would act on a disposed scene.
    parent->popScene();
    EXPECT_FALSE(runtime::nativeNotifications().hasEventListener("gameReady"));
    EXPECT_EQ(runtime::timers::count(), 0u);
    engine::Image* image = DeferedScene::enteringImage();
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->isDisposed());
    auto next = runtime::make<Deferred>();
    EXPECT_TRUE(next->showsLoading());
}

TEST_F(DeferedSceneTest, WithoutTheEmbeddedPictureTheSceneIsBuiltUncovered) {
    // Undoes the picture embedded by SetUp before any scene has asked for it. The scene must still
    // be built, without a cover, and the log must name what was lacking.
    runtime::EmbeddedAssets::clear();
    auto scene = runtime::make<Deferred>();
    EXPECT_FALSE(scene->showsLoading());
    EXPECT_EQ(scene->numChildren(), 0);
    EXPECT_TRUE(logged("\"entering\" is not embedded"));
}

}  // namespace
}  // namespace scenestest
