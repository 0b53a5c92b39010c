// A viewport scrolled by dragging: a touch that begins on its content, while scrolling is on and the content
// is taller than the window, scrolls it at every move of that finger by the finger's whole displacement
// since the touch began (times dragDir), silently. UI thread only.
#pragma once

#include "dressup/controls/StageListener.h"
#include "dressup/viewports/SimpleViewport.h"

namespace dressup {

class DraggableViewport : public SimpleViewport {
public:
    DraggableViewport();

    /// The stage y (whole units) where the current drag began, or where the last one ended.
    int dragStartY = 0;
    /// Whether a drag is following the finger.
    bool isDragging() const { return stageTouches_.active(); }

    void dispose() override;
    const char* typeName() const override { return "DraggableViewport"; }

private:
    void onTouch(engine::TouchEvent& event);
    void onStageTouch(engine::TouchEvent& event);
    void endDrag(int stageY);

    StageListener stageTouches_;
    int touchId_ = -1;
};

}  // namespace dressup
