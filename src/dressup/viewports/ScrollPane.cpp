// ScrollPane set-up: the viewport in place of the placeholder, the hidden scrollbar wired to it.
#include "dressup/viewports/ScrollPane.h"

namespace dressup {

void ScrollPane::describeType(TypeBuilder<ScrollPane>& t) {
    t.variable("scrollBar", &ScrollPane::scrollBar, {"Skin"});
    t.variable("content", &ScrollPane::content, {"Skin"});
}

void ScrollPane::setUp() {
    container = runtime::make<DraggableViewport>();
    container->setViewport(content->getBounds(content.get()));
    addChild(container);
    container->setX(container->x() - SimpleViewport::LEFT_WIDENING);
    container->setScrollBar(scrollBar);
    scrollBar->setVisible(false);
}

void ScrollPane::setScrollEnabled(bool on) {
    if (container) container->scrollEnabled = on;
}

}  // namespace dressup
