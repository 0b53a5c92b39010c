// Fitting a background display object: the engine-facing half of Screen.
#include "engine/DisplayObject.h"
#include "system/Screen.h"

namespace dressup {

void Screen::fitBackground(engine::DisplayObject& bg, double scaleFactor, double rootX, double rootY,
                           bool isScroll) {
    const engine::Rectangle own = bg.getBounds(&bg);
    const BackgroundPlacement placement =
        placeBackground(own.width, own.height, scaleFactor, rootX, rootY, isScroll);
    bg.setX(static_cast<float>(placement.x));
    bg.setY(static_cast<float>(placement.y));
    if (own.isEmpty()) return;  // nothing to scale
    bg.setWidth(static_cast<float>(placement.width));
    bg.setHeight(static_cast<float>(placement.height));
}

}  // namespace dressup
