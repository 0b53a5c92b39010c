/*
 * Plays through the landing screen and its two dialogs with simulated touches: the play, tips and
 * more-games buttons, the logo, and how the how-to-play dialog and the alert open and close. Most
 * tests open a level, which is a host sprite with a landing screen plus a fresh how-to-play
 * dialog, tap at the centre of a button and let frames pass before looking. Both dialogs are
 * reached through a static instance, and the stored first-play flag, the language and the
 * promotion state are shared too, so the order of set-up and clean-up matters.
 */
#include <gtest/gtest.h>

#include "dressup/avatar/AvatarFixture.h"
#include "dressup/dialogs/CustomAlert.h"
#include "dressup/landing/HowToPlay.h"
#include "dressup/landing/LandingScreen.h"
#include "publishing/Managed.h"
#include "system/Screen.h"
#include "system/SystemUtil.h"

namespace {

using dressup::CustomAlert;
using dressup::HowToPlay;
using dressup::LandingScreen;
using runtime::make;
using runtime::Ref;

class LandingTest : public avatartest::AvatarFixture {
protected:
    void SetUp() override {
        AvatarFixture::SetUp();
        loadGuiPackage();
    }

    void TearDown() override {
        // The instances are static and would outlast the test. Either may be null, since a test
        // need not create both dialogs.
        if (HowToPlay::instance) HowToPlay::instance->dispose();
        if (CustomAlert::instance) CustomAlert::instance->dispose();
        // Undoes the language change of the logo test; SystemUtil is reset after it so that the
        // next test starts from en-US.
        runtime::capabilities().language = "en-US";
        dressup::SystemUtil::resetForTests();
        AvatarFixture::TearDown();
    }

    /// One level's overlays: a host (the game screen's place) holding a landing screen, and the level's
    /// how-to-play dialog.
    struct Level {
        Ref<engine::Sprite> host;
        Ref<LandingScreen> landing;
        // Counts the GAME events of this level's landing screen.
        int games = 0;
    };
    Level openLevel() {
        Level level;
        level.host = make<engine::Sprite>();
        root->addChild(level.host);
        level.landing = dressup::make<LandingScreen>(guiPart("spr_game", "landingScreen"));
        level.host->addChild(level.landing);
        level.landing->addEventListener(LandingScreen::GAME,
                                        [&games = level.games](runtime::Event&) { ++games; });
        // The returned reference is dropped on purpose: making the dialog sets
        // HowToPlay::instance, and the tests reach it there.
        dressup::make<HowToPlay>(std::string("gui_lumo/spr_intro"));
        return level;
    }
    // Disposing the dialog along with the host lets the next openLevel start with a dialog of its
    // own.
    void closeLevel(Level& level) {
        level.host->removeFromParent(true);
        HowToPlay::instance->dispose();
    }

    void tapCentre(const engine::DisplayObject& object) {
        const engine::Point p = centreOf(object);
        tap(p.x, p.y);
        // What a button puts off to the next app frame has happened by the time this returns.
        appFrames(1);
    }
    // Shown means more than being attached: the dialog must also be the host's last child, so that
    // it is drawn over the landing screen. The null test comes first because the instance may be
    // gone.
    bool dialogShownIn(const engine::Sprite& host) const {
        return HowToPlay::instance && HowToPlay::instance->parent() == &host &&
               host.getChildAt(host.numChildren() - 1) == HowToPlay::instance.get();
    }
};

TEST_F(LandingTest, FirstPlayEverShowsHowToPlayOnTheNextFrameOnly) {
    Level first = openLevel();
    // Only the beginning of a touch is sent, so the count of 1 below shows that the play button
    // acts on the press and not on the release.
    down(centreOf(*first.landing->playButton).x, centreOf(*first.landing->playButton).y);
    frames(1);
    EXPECT_EQ(first.games, 1);
    EXPECT_FALSE(dialogShownIn(*first.host)) << "not within the touch";
    appFrames(1);
    EXPECT_TRUE(dialogShownIn(*first.host));
    // Ends the touch begun above, so that the next tap starts with no finger down.
    up(lastX, lastY);
    HowToPlay::instance->removeFromParent();

    tapCentre(*first.landing->playButton);
    appFrames(2);
    EXPECT_EQ(first.games, 2);
    EXPECT_FALSE(dialogShownIn(*first.host)) << "the second press shows nothing";
    closeLevel(first);

    // Another level after a restart: the flag was written to the store.
    runtime::SharedObject::forgetAll();
    // This check loads the store again, which is why it is forgotten once more below: the second
    // level then has to read the flag for itself.
    EXPECT_TRUE(runtime::SharedObject::getLocal(LandingScreen::STORE)->getBool(LandingScreen::FIRST));
    runtime::SharedObject::forgetAll();
    Level second = openLevel();
    tapCentre(*second.landing->playButton);
    appFrames(2);
    EXPECT_EQ(second.games, 1);
    EXPECT_FALSE(dialogShownIn(*second.host));
    // Two presses in the first level and one in the second.
    EXPECT_EQ(countConsole("[GA]: /play"), 3u);
}

TEST_F(LandingTest, HowToPlayButtonAlwaysShowsTheDialogAndCountsBothPages) {
    // With the flag already set, a play press would show no dialog, so the dialogs seen below can
    // come only from the tips button.
    runtime::SharedObject::getLocal(LandingScreen::STORE)->set(LandingScreen::FIRST, true);
    Level level = openLevel();
    for (int i = 1; i <= 2; ++i) {
        tapCentre(*level.landing->tipsButton);
        // The tips button starts the game as well, so the GAME count goes up with each tap, and
        // each tap is counted under both pages.
        EXPECT_EQ(level.games, i);
        appFrames(1);
        EXPECT_TRUE(dialogShownIn(*level.host)) << i;
        HowToPlay::instance->removeFromParent();
    }
    EXPECT_EQ(countConsole("[GA]: /play"), 2u);
    EXPECT_EQ(countConsole("[GA]: /howtoplay"), 2u);
    dressup::Managed::updateAll(true);  // the more-games button shows once promotion is on
    tapCentre(*level.landing->moreButton);
    EXPECT_EQ(countConsole("[GA]: /moregames"), 1u);
    // Still 2 from the tips taps: the more-games button raises no GAME event.
    EXPECT_EQ(level.games, 2);
}

TEST_F(LandingTest, HowToPlayButtonTakesTheMoreGamesPlaceWhilePromotionIsOff) {
    Level level = openLevel();
    // moreY is read while promotion is off. The tips button stands there until promotion is
    // switched on, goes to 692, and returns when it is switched off again.
    const float tipsHome = 692, moreY = level.landing->moreButton->y();
    EXPECT_FALSE(level.landing->moreButton->visible()) << "hidden until the promotion list arrives";
    EXPECT_EQ(level.landing->tipsButton->y(), moreY);
    dressup::Managed::updateAll(true);
    EXPECT_EQ(level.landing->tipsButton->y(), tipsHome);
    dressup::Managed::updateAll(false);
    EXPECT_EQ(level.landing->tipsButton->y(), moreY);
}

TEST_F(LandingTest, LogoOnlyOutsideTheChineseWorldAndItKeepsItsPlaceOnScreen) {
    // Set before a level opens, because the logo's place is worked out from it: a logo 100 high
    // would stand at 800 - 100 - 15 = 685.
    dressup::Screen::H_QUOTA = 800;
    for (const char* language : {"zh-CN", "en-US"}) {
        SCOPED_TRACE(language);
        // The language has to be in place, and SystemUtil reset, before openLevel, since the logo
        // is there or missing as soon as the screen is built.
        runtime::capabilities().language = language;
        dressup::SystemUtil::resetForTests();
        Level level = openLevel();
        engine::MovieClip* logo = level.landing->dummyLogo.get();
        if (std::string(language) == "zh-CN") {
            EXPECT_EQ(logo, nullptr);
        } else {
            ASSERT_NE(logo, nullptr);
            EXPECT_EQ(logo->parent(), level.landing.get());
            EXPECT_FLOAT_EQ(logo->x(), 15);
            EXPECT_FLOAT_EQ(logo->y(), 800 - logo->height() - 15);
            const engine::Point before = logo->localToGlobal({0, 0});
            // The logo is a child of the screen and would go up 160 with it, unless its own y made
            // up for the move.
            level.landing->setY(-160);
            EXPECT_FLOAT_EQ(level.landing->y(), -160);
            EXPECT_FLOAT_EQ(logo->localToGlobal({0, 0}).y, before.y);
        }
        closeLevel(level);
    }
}

TEST_F(LandingTest, HowToPlayClosesAtTheTouchsEndShrinkingOverAFixedBackdrop) {
    Level level = openLevel();
    Ref<HowToPlay> dialog = HowToPlay::instance;
    EXPECT_EQ(dialog->titleField->text(), "玩法说明") << "the skin's text stays";
    // The second round uses the same dialog, so it works only if the first close put back the
    // scale and position of the dialog and its backdrop.
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        HowToPlay::show(*level.host);
        ASSERT_TRUE(dialogShownIn(*level.host));
        // Bounds in stage coordinates. The backdrop belongs to the shrinking dialog, so it stays
        // put on the screen only if its own scale and position work against the dialog's.
        const engine::Rectangle backdrop = dialog->closeButton2->getBounds(nullptr);
        const engine::Point p = centreOf(*dialog->closeButton);
        down(p.x, p.y);
        frames(3);
        EXPECT_FLOAT_EQ(dialog->scaleX(), 1) << "nothing on the touch's beginning";
        up(p.x, p.y);
        frames(30);  // back-in easing: the dialog first grows a little, then shrinks
        EXPECT_FALSE(dialog->closeButton->enabled);
        EXPECT_LT(dialog->scaleX(), 0.9f);
        EXPECT_EQ(dialog->parent(), level.host.get());
        const engine::Rectangle mid = dialog->closeButton2->getBounds(nullptr);
        EXPECT_NEAR(mid.x, backdrop.x, 0.01);
        EXPECT_NEAR(mid.y, backdrop.y, 0.01);
        EXPECT_NEAR(mid.width, backdrop.width, 0.01);
        EXPECT_NEAR(mid.height, backdrop.height, 0.01);
        // 40 frames after the release the shrinking is over: the dialog is detached and everything
        // is back at scale 1 and position 0.
        frames(10);
        EXPECT_EQ(dialog->parent(), nullptr);
        EXPECT_FLOAT_EQ(dialog->scaleX(), 1);
        EXPECT_FLOAT_EQ(dialog->x(), 0);
        EXPECT_FLOAT_EQ(dialog->closeButton2->scaleX(), 1);
        EXPECT_FLOAT_EQ(dialog->closeButton2->x(), 0);
        EXPECT_FLOAT_EQ(dialog->closeButton2->y(), 0);
    }
    EXPECT_FALSE(dialog->closeButton->enabled) << "it stays grey while it keeps working";
}

TEST_F(LandingTest, AlertCallsItsCallbackOnceWithTheDialogAndCancelOnlyCloses) {
    Ref<CustomAlert> alert = dressup::make<CustomAlert>(std::string("gui_lumo/spr_AlertAsset"));
    EXPECT_EQ(CustomAlert::instance, alert);
    ASSERT_NE(alert->okButton->caption, nullptr);
    EXPECT_EQ(alert->okButton->caption->text(), "确认");
    EXPECT_EQ(alert->cancelButton->caption->text(), "取消");
    const std::string skinText = alert->contentField->text();

    std::vector<CustomAlert*> calls;
    // This callback never runs: the second show replaces it while the dialog is still open, so the
    // OK press below adds one entry and not two.
    CustomAlert::show("", "", [&](CustomAlert& a) { calls.push_back(&a); });
    EXPECT_EQ(alert->parent(), &engine_->stage());
    EXPECT_EQ(alert->contentField->text(), skinText) << "an empty text keeps the skin's";
    CustomAlert::show("Leave now?", "Back", [&](CustomAlert& a) { calls.push_back(&a); });
    // Showing an alert puts it last on the stage, above everything else there.
    EXPECT_EQ(engine_->stage().getChildAt(engine_->stage().numChildren() - 1), alert.get());
    EXPECT_EQ(alert->titleField->text(), "Back");
    EXPECT_EQ(alert->contentField->text(), "Leave now?");

    const engine::Point ok = centreOf(*alert->okButton);
    down(ok.x, ok.y);
    frames(1);
    EXPECT_TRUE(calls.empty()) << "buttons act at the touch's end";
    up(ok.x, ok.y);
    frames(1);
    EXPECT_EQ(calls, (std::vector<CustomAlert*>{alert.get()}));
    // A second press during the closing must not call the callback again.
    tap(ok.x, ok.y);  // while it shrinks
    frames(40);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(alert->parent(), nullptr);

    CustomAlert::show("", "", [&](CustomAlert& a) { calls.push_back(&a); });
    EXPECT_EQ(alert->contentField->text(), "Leave now?") << "the last text shown stays";
    const engine::Point cancel = centreOf(*alert->cancelButton);
    tap(cancel.x, cancel.y);
    frames(40);
    // Still the one call from the OK press; cancel closes the dialog without adding another.
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(alert->parent(), nullptr);
}

}  // namespace
