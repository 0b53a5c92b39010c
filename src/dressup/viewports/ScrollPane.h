// The skinned pane of a draggable viewport: the skin's "content" placeholder gives the window its size, the
// viewport stands at the pane's origin with its window reaching 400 units further left, and the skin's
// (inverted) scrollbar is wired to it and hidden. Scrolling starts switched off. UI thread only.
#pragma once

#include "dressup/viewports/DraggableViewport.h"
#include "dressup/viewports/Scrollbar.h"
#include "skin/SkinComponent.h"

namespace dressup {

class ScrollPane : public SkinComponent {
    DRESSUP_COMPONENT(ScrollPane, SkinComponent)

public:
    Ref<InvScrollbar> scrollBar;
    Ref<engine::DisplayObject> content;
    /// The viewport that holds the pane's rows.
    Ref<DraggableViewport> container;

    bool scrollEnabled() const { return container && container->scrollEnabled; }
    void setScrollEnabled(bool on);

protected:
    explicit ScrollPane(SkinSource source) : SkinComponent(std::move(source)) {}
    void setUp();
};

}  // namespace dressup
