// What the application frame calls to run the publishing SDK, in this order:
//
//   constructor:                 dressup::publishing::setupFrame(hooks)
//       installs the desktop extensions (settings sim.*), applies the network time-out settings, fills the
//       script bridge (SDKAPI::setup), connects the hooks below, and initialises sharing without watermarks
//       (ShareUtil::initialize(null, null)).
//   attached (initializeAd):     dressup::publishing::attachToFrame(frame, nativeStage)
//       creates the ad manager (AdManager::create(GameInfo.managedID, GameInfo.AD_provider)) as a child of
//       the frame, switches the banner off (AdManager::disableBanner), listens for "showCrossPromotion" on
//       the native stage and requests the promotion feed on "DoubleThreading". When the feed completes:
//       console "fill", GameInfo::cpEnabled, Managed::updateAll(true), GiftBox::updateAll(true), and a new
//       CrossPromotionWindow with the feed's entries. "showCrossPromotion" then puts the window on top of the
//       native stage and shows it; before the feed it is ignored.
//
// UI thread only.
#pragma once

#include <functional>

#include "engine/BitmapData.h"
#include "engine/NativeStage.h"
#include "publishing/AdManager.h"
#include "publishing/CrossPromotion.h"

namespace dressup::publishing {

struct FrameHooks {
    /// AppFrameBase::screenshot(): the picture "saveToLocal" saves (default: the display engine's picture).
    std::function<Ref<engine::BitmapData>()> screenshot;
    /// SoundManager::pause / resume, around full-screen ads.
    std::function<void()> pauseSound, resumeSound;
    /// VirtualCrossController::enable / disable, for the bridge's "set_joypad".
    std::function<void()> enableJoypad, disableJoypad;
};

void setupFrame(const FrameHooks& hooks);
/// Returns the ad manager it created.
Ref<AdManager> attachToFrame(engine::DisplayObjectContainer& frame, engine::NativeStage& nativeStage);
/// The more-games window once the feed has arrived, else null.
CrossPromotionWindow* promotionWindow();
/// Test support only: forgets the window and stops listening.
void resetFrameForTests();

}  // namespace dressup::publishing
