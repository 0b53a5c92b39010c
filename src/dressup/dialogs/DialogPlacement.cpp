#include "dressup/dialogs/DialogPlacement.h"

#include <algorithm>

#include "engine/DisplayObjectContainer.h"
#include "engine/Stage.h"

namespace dressup {
namespace {
// The middle of the 480 x 800 design the dialogs are drawn on.
constexpr float DESIGN_CENTRE_X = 240, DESIGN_CENTRE_Y = 400;
}  // namespace

void placeDialog(engine::DisplayObject& dialog, engine::DisplayObject* backdrop, float margin) {
    engine::Stage* stage = dialog.stage();
    auto* container = dynamic_cast<engine::DisplayObjectContainer*>(&dialog);
    if (!stage || !container || !dialog.parent()) return;
    engine::Rectangle card;
    bool any = false;
    for (int i = 0; i < container->numChildren(); ++i) {
        engine::DisplayObject* child = container->getChildAt(i);
        if (child == backdrop) continue;
        const engine::Rectangle b = child->getBounds(&dialog);
        if (b.width <= 0 || b.height <= 0) continue;
        card = any ? card.unionWith(b) : b;
        any = true;
    }
    if (!any) return;
    const float width = stage->stageWidth(), height = stage->stageHeight();
    // The parent's scale on the stage (uniform for the screens dialogs are shown on).
    const engine::Matrix parentToStage = dialog.parent()->getTransformationMatrix(stage);
    const float parentScale = parentToStage.a != 0 ? parentToStage.a : 1;
    const float scale =
        std::min({1.0f, (width - 2 * margin) / card.width, (height - 2 * margin) / card.height});
    // The design's centre on the stage's centre, so that the design's own stage keeps the design's place.
    const engine::Point centre = parentToStage.inverted().transform(width / 2, height / 2);
    const float local = scale / parentScale;
    dialog.setScale(local);
    dialog.setPosition(centre.x - local * DESIGN_CENTRE_X, centre.y - local * DESIGN_CENTRE_Y);
    if (!backdrop) return;
    // The backdrop covers the stage: its corners in the dialog's own space.
    const engine::Matrix stageToDialog = dialog.getTransformationMatrix(stage).inverted();
    const engine::Point topLeft = stageToDialog.transform(0, 0);
    const engine::Point bottomRight = stageToDialog.transform(width, height);
    backdrop->setPosition(topLeft.x, topLeft.y);
    backdrop->setWidth(bottomRight.x - topLeft.x);
    backdrop->setHeight(bottomRight.y - topLeft.y);
}

}  // namespace dressup
