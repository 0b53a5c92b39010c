// The layout check: looks at a screen the way a player meets it and lists what is wrong with its layout.
// Controls are found from the display trees: every effectively visible, touchable object that takes touches
// (a touch group such as a button or a radio, or an object listening for touches, "triggered" or native
// presses) and holds no such object inside it. An object marked layoutExempt (a backdrop that only swallows
// touches, the banner, the heroine's worn layers) is skipped with everything inside it. Each control must
// lie wholly inside the visible stage (the window for the native layer) and outside the banner's band while
// a banner is up, no two controls may overlap, and a control inside a scroll container must come fully into
// view when the container is scrolled to it. The heroine's hands and feet must not lie under a control.
// UI thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/DisplayObject.h"
#include "engine/Geometry.h"

namespace dressup {

/// One display layer as the check sees it: its root and the matrix from its units to window pixels.
struct LayoutLayer {
    std::string prefix;  ///< "engine" or "native", as in the headless runner's paths
    engine::DisplayObject* root = nullptr;
    engine::Matrix toWindow;
    engine::Rectangle visible;  ///< where this layer's controls must lie, in window pixels
};

struct LayoutControl {
    std::string path;  ///< the headless runner's path of the object
    engine::DisplayObject* object = nullptr;
    engine::Rectangle bounds;  ///< in window pixels, cut to the clipping containers around it
    bool scrolled = false;     ///< inside a scroll container: checked by scrolling it into view
};

/// A rectangle as the check's messages show it: "[x, y, w x h]" in whole pixels.
std::string describeRect(const engine::Rectangle& r);

/// The controls of one layer, in drawing order.
std::vector<LayoutControl> findControls(const LayoutLayer& layer);

/// The problems of the current screen, each naming the control ("" when all is well laid out). `band` is
/// the banner's band in window pixels while a banner is up.
std::vector<std::string> checkLayout(const std::vector<LayoutLayer>& layers,
                                     const std::optional<engine::Rectangle>& band);

/// The band of a banner on the native layer (an object named "adBanner", effectively visible): the whole
/// window's width over the banner's height; none while no banner is up.
std::optional<engine::Rectangle> bannerBand(const LayoutLayer& native, float windowWidth);

}  // namespace dressup
