// A clipped window over a content sprite. The viewport's child operations go to the content; the window
// (the clip rectangle) stays in place and the content scrolls under it, as in a scroll pane: scrolling down
// by y shows the content from y on at the window's top. The window reaches 400 units further left than
// asked, so a row dragged sideways out of a column stays visible. UI thread only.
#pragma once

#include <string>

#include "dressup/viewports/IViewport.h"
#include "engine/DisplayObjectContainer.h"

namespace dressup {

class Scrollbar;

class SimpleViewport : public engine::Sprite, public IViewport {
public:
    /// Values of dragDir: the window moves with the finger, or against it.
    static constexpr int INVERSE = 1;
    static constexpr int NORMAL = -1;
    /// How far the window reaches left of the rectangle given to setViewport.
    static constexpr float LEFT_WIDENING = 400;

    /// Holds an empty content sprite; stands 400 to the right.
    SimpleViewport();
    ~SimpleViewport() override;

    /// Whether dragging may move the window (off by default).
    bool scrollEnabled = false;
    /// Sign applied to the finger's movement when dragging.
    int dragDir = NORMAL;

    /// The window becomes the rectangle widened by 400 to the left.
    void setViewport(const engine::Rectangle& rectangle);
    /// The window, in the viewport's coordinates (empty before setViewport); scrolling never moves it.
    engine::Rectangle window() const;

    /// Stores the scrollbar and hands it this viewport.
    void setScrollBar(runtime::Ref<Scrollbar> scrollBar);
    Scrollbar* scrollBar() const { return scrollBar_.get(); }
    /// The sprite that holds the viewport's children.
    engine::Sprite& content() const { return *content_; }

    // Child operations of the content. Adding and removing also update the scrollbar.
    int numChildren() const;
    engine::DisplayObject* addChild(runtime::Ref<engine::DisplayObject> child);
    engine::DisplayObject* addChildAt(runtime::Ref<engine::DisplayObject> child, int index);
    engine::DisplayObject* getChildAt(int index) const;
    runtime::Ref<engine::DisplayObject> removeChild(engine::DisplayObject* child, bool dispose = false);
    runtime::Ref<engine::DisplayObject> removeChildAt(int index, bool dispose = false);
    void setChildIndex(engine::DisplayObject* child, int index);
    engine::DisplayObject* getChildByName(const std::string& name) const;
    int getChildIndex(const engine::DisplayObject* child) const;

    float getContentHeight() const override;
    float getViewportHeight() const override;
    /// How far the content is scrolled: the content's y shown at the window's top.
    float getContentY() const override;
    float update(int y, bool silent = false) override;

    void dispose() override;
    const char* typeName() const override { return "SimpleViewport"; }

private:
    void scrollBarUpdate();

    runtime::Ref<engine::Sprite> content_;
    runtime::Ref<Scrollbar> scrollBar_;
    float scrollTop_ = 0;
};

}  // namespace dressup
