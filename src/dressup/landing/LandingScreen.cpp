// Landing screen: its three buttons, the first-play flag and the logo.
#include "dressup/landing/LandingScreen.h"

#include "dressup/landing/HowToPlay.h"
#include "publishing/AdManager.h"
#include "publishing/Managed.h"
#include "publishing/Tracker.h"
#include "runtime/Console.h"
#include "runtime/SharedObject.h"
#include "system/CallLater.h"
#include "system/GameInfo.h"
#include "system/Screen.h"
#include "system/SystemUtil.h"

namespace dressup {

void LandingScreen::describeType(TypeBuilder<LandingScreen>& t) {
    // Their captions are in their pictures: no label is declared.
    t.variable("playButton", &LandingScreen::playButton, {"Skin"});
    t.variable("moreButton", &LandingScreen::moreButton, {"Skin"});
    t.variable("tipsButton", &LandingScreen::tipsButton, {"Skin"});
}

void LandingScreen::onTouchBegan(PushButton& button, void (LandingScreen::*handler)(),
                                 LandingScreen& screen) {
    PushButton* raw = &button;
    button.addEventListener(engine::TouchEvent::TOUCH, [raw, handler, &screen](runtime::Event& e) {
        if (static_cast<engine::TouchEvent&>(e).getTouch(raw, engine::TouchPhase::Began)) (screen.*handler)();
    });
}

void LandingScreen::setUp() {
    onTouchBegan(*playButton, &LandingScreen::onPlay, *this);
    onTouchBegan(*moreButton, &LandingScreen::onMore, *this);
    onTouchBegan(*tipsButton, &LandingScreen::onTips, *this);
    tipsHomeY_ = tipsButton->y();
    engine::DisplayObject* tips = tipsButton.get();
    engine::DisplayObject* more = moreButton.get();
    const float homeY = tipsHomeY_;
    // The buttons are children of this screen and go with it, so the actions hold no reference to them.
    Managed::add(
        moreButton, [tips, homeY] { tips->setY(homeY); }, [tips, more] { tips->setY(more->y()); });
    if (SystemUtil::isCN()) return;
    try {
        dummyLogo = TolviLogoForMultiPerpose::create("pregame", "logo");
    } catch (const std::exception& e) {
        runtime::console(std::string("LANDING: no logo: ") + e.what());
        return;
    }
    dummyLogo->setPosition(LOGO_MARGIN,
                           static_cast<float>(Screen::H_QUOTA) - dummyLogo->height() - LOGO_MARGIN);
    addChild(dummyLogo);
}

void LandingScreen::setY(float y) {
    SkinComponent::setY(y);
    if (dummyLogo) dummyLogo->setY(dummyLogo->y() - y);
}

void LandingScreen::onPlay() {
    Ref<LandingScreen> keep(this);
    AdManager::show(GameInfo::managedID());
    trackView("/play");
    dispatchEventWith(GAME);
    Ref<runtime::SharedObject> store = runtime::SharedObject::getLocal(STORE);
    if (store->getBool(FIRST)) return;
    store->set(FIRST, true);
    store->flush();
    showHowToPlayLater();
}

void LandingScreen::onMore() {
    AdManager::moregames();
    trackView("/moregames");
}

void LandingScreen::onTips() {
    Ref<LandingScreen> keep(this);
    AdManager::show();
    dispatchEventWith(GAME);
    showHowToPlayLater();
    trackView("/play");
    trackView("/howtoplay");
}

void LandingScreen::showHowToPlayLater() {
    Ref<LandingScreen> self(this);
    callLater([self] {
        if (engine::DisplayObjectContainer* host = self->parent()) HowToPlay::show(*host);
    });
}

}  // namespace dressup
