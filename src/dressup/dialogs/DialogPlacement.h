// Where a dialog built on the 480 x 800 design goes on the stage it is shown on: its card in the middle
// of the stage (smaller where the stage is too small for it), its dimmed backdrop over the whole stage.
// UI thread only.
#pragma once

#include "engine/DisplayObject.h"

namespace dressup {

/// Places `dialog` (its parent on the stage) so that its children other than `backdrop` are centred on
/// the stage, at most at their own size and at least `margin` from the stage's edges, and stretches
/// `backdrop` (when given) over the whole stage. On the design's own 480 x 800 stage nothing moves.
void placeDialog(engine::DisplayObject& dialog, engine::DisplayObject* backdrop, float margin = 12);

}  // namespace dressup
