/*
 * Converts the banner's pixel band into design units and reserves the room it covers at whichever
 * screen edge lies nearer.
 */
#include "dressup/controls/BannerRoom.h"

#include <algorithm>

#include "publishing/AdManager.h"
#include "system/Screen.h"

namespace dressup {

BannerRoom bannerRoom() {
    BannerRoom room;
    const auto band = AdManager::bannerBand();
    if (!band || !Screen::noBorderPort || Screen::noBorderPort->height <= 0) return room;
    const Rect& port = *Screen::noBorderPort;
    const double unitsPerPixel = Screen::designH / port.height;
    const double top = (band->top - port.y) * unitsPerPixel;
    const double bottom = (band->top + band->height - port.y) * unitsPerPixel;
    const double height = Screen::designH;
    if (bottom <= 0 || top >= height) return room;
    // Compares the band's middle with the screen's: at design height 1000, a band from 900 to 1000
    // sums to 1900, so 100 goes to the bottom.
    if (top + bottom < height)
        room.top = static_cast<float>(std::max(0.0, bottom));
    else
        room.bottom = static_cast<float>(std::max(0.0, height - top));
    return room;
}

}  // namespace dressup
