// The room a banner takes at the stage's top or bottom while banners are on: screens keep their controls
// out of it. UI thread only.
#pragma once

namespace dressup {

struct BannerRoom {
    float top = 0, bottom = 0;  ///< stage units kept free at the top and at the bottom
};

/// The banner's band (AdManager::bannerBand) in the engine stage's units of the current screen metrics:
/// a band touching the stage's top half is room at the top, one in the bottom half room at the bottom.
BannerRoom bannerRoom();

}  // namespace dressup
