// Landing screen: its three buttons, the first-play flag and the logo.
#include "dressup/landing/LandingScreen.h"

#include <algorithm>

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

// Wires the title page's three buttons, answers their presses and fits buttons and logo to the
// stage width. setUp attaches the handlers and, once a logo is loaded, runs the first layout;
// layOut can be repeated for other widths because it starts from the recorded button homes and
// logo scale. Play and tips both announce GAME, but play adds the instructions only while the
// stored flag is unset, tips each time. layOut and setY share logoY_, which holds the logo's
// height on screen rather than within this component.
void LandingScreen::describeType(TypeBuilder<LandingScreen>& t) {
    // Their captions are in their pictures: no label is declared.
    t.variable("playButton", &LandingScreen::playButton, {"Skin"});
    t.variable("moreButton", &LandingScreen::moreButton, {"Skin"});
    t.variable("tipsButton", &LandingScreen::tipsButton, {"Skin"});
}

void LandingScreen::onTouchBegan(PushButton& button, void (LandingScreen::*handler)(),
                                 LandingScreen& screen) {
    PushButton* raw = &button;
    // The listener belongs to the button, so it captures a plain pointer: a strong reference would
    // make the button keep itself alive. The screen is captured by reference and must outlive the
    // listener.
    button.on<engine::TouchEvent>(engine::TouchEvent::TOUCH, [raw, handler, &screen](engine::TouchEvent& e) {
        if (e.getTouch(raw, engine::TouchPhase::Began)) (screen.*handler)();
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
    addChild(dummyLogo);
    layOut(static_cast<float>(Screen::designW));
}

void LandingScreen::layOut(float stageWidth) {
    // Homes are recorded on the first call only, before any shift, so repeated layouts do not add
    // their shifts up.
    if (buttonHomes_.empty())
        for (engine::DisplayObject* b : {static_cast<engine::DisplayObject*>(playButton.get()),
                                         static_cast<engine::DisplayObject*>(moreButton.get()),
                                         static_cast<engine::DisplayObject*>(tipsButton.get())})
            buttonHomes_.emplace_back(b, b->x());
    float left = stageWidth, right = 0;
    for (const auto& [button, x] : buttonHomes_) {
        left = std::min(left, x);
        right = std::max(right, x + button->width());
    }
    // On a stage 400 wide, buttons spanning 250 to 450 pass the limit of 388 and shift by (400 -
    // 700) / 2 = -150, to 100 to 300 with equal room on both sides. Ending at 380 they would stay
    // at home.
    const float shift = right > stageWidth - NARROW_MARGIN ? (stageWidth - (left + right)) / 2 : 0;
    for (const auto& [button, x] : buttonHomes_) button->setX(x + shift);
    if (dummyLogo) {
        // The scale is taken once and restored on each layout, so a shrink made for a narrow stage
        // neither lasts nor compounds.
        if (logoScale_ == 0) logoScale_ = dummyLogo->scaleX();
        dummyLogo->setScale(logoScale_);
        logoY_ = static_cast<float>(Screen::H_QUOTA) - dummyLogo->height() - LOGO_MARGIN;
        // The logo is a child of this screen, so the screen's own y is taken off: with logoY_ 500
        // and the screen at -100 it sits at 600 here and still shows at 500.
        dummyLogo->setPosition(LOGO_MARGIN, logoY_ - y());
        // Centred on a narrow stage, the lowest button may reach over the logo: the logo goes below it.
        if (shift != 0) {
            float lowest = 0;
            for (const auto& [button, x] : buttonHomes_)
                lowest = std::max(lowest, button->y() + button->height());
            const float logoRight = LOGO_MARGIN + dummyLogo->width();
            const float overlap = lowest + LOGO_MARGIN - dummyLogo->y();
            if (overlap > 0 && left + shift < logoRight) {
                // The logo loses the overlap in height: 100 high with an overlap of 30 gives 0.7.
                // An overlap of 80 would give 0.2, but 0.4 is the floor. The position is then
                // worked out again, as the smaller logo must keep its foot at the same margin.
                const float scale = std::max(0.4f, (dummyLogo->height() - overlap) / dummyLogo->height());
                dummyLogo->setScale(logoScale_ * scale);
                logoY_ = static_cast<float>(Screen::H_QUOTA) - dummyLogo->height() - LOGO_MARGIN;
                dummyLogo->setPosition(LOGO_MARGIN, logoY_ - y());
            }
        }
    }
}

void LandingScreen::setY(float y) {
    SkinComponent::setY(y);
    if (dummyLogo) dummyLogo->setY(logoY_ - y);
}

void LandingScreen::onPlay() {
    // A listener of GAME may drop this screen; the reference keeps it alive for the store and
    // dialog steps that follow.
    Ref<LandingScreen> keep(this);
    AdManager::show(GameInfo::managedID());
    trackView("/play");
    dispatchEventWith(GAME);
    Ref<runtime::SharedObject> store = runtime::SharedObject::getLocal(STORE);
    if (store->getBool(FIRST)) return;
    // The flag is written and flushed before the dialog is scheduled, so it counts presses of
    // play, not dialogs seen.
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
    // The captured reference keeps the screen alive until the call. The parent is looked up only
    // then, and a screen taken off its parent meanwhile shows nothing.
    callLater([self] {
        if (engine::DisplayObjectContainer* host = self->parent()) HowToPlay::show(*host);
    });
}

}  // namespace dressup
