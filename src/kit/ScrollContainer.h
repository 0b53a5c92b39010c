// A clipped viewport of a given size whose children are stacked by a vertical layout and scrolled: set the
// scroll position directly or animated, or scroll with a finger. A drag past MINIMUM_DRAG_DISTANCE scrolls
// and claims the finger, so the button or radio it began on does not trigger; letting go while moving coasts
// on and slows down; the content stops at its ends, and content dragged beyond an end springs back.
// Dispatches "scroll" when the position changes, "scrollStart" when a finger starts scrolling and
// "scrollComplete" when the content comes to rest. UI thread only.
#pragma once

#include "engine/Juggler.h"
#include "engine/TouchEvent.h"
#include "kit/Layout.h"

namespace kit {

using runtime::Ref;

enum class ScrollPolicy { Auto, On, Off };

class ScrollContainer : public engine::Sprite {
public:
    static constexpr const char* SCROLL = "scroll";
    static constexpr const char* SCROLL_START = "scrollStart";
    static constexpr const char* SCROLL_COMPLETE = "scrollComplete";
    /// How far (units of the container) a finger moves before it scrolls instead of tapping.
    static constexpr float MINIMUM_DRAG_DISTANCE = 10;
    /// Coasting speed kept per millisecond.
    static constexpr double DECELERATION_RATE = 0.998;
    /// Below this speed (units per ms) a flick is over.
    static constexpr double MINIMUM_VELOCITY = 0.02;
    /// How long content dragged past an end takes to spring back.
    static constexpr double SPRING_SECONDS = 0.3;

    ScrollContainer(float width, float height);
    ~ScrollContainer() override;

    float viewWidth() const { return width_; }
    float viewHeight() const { return height_; }
    void setSize(float width, float height);
    const VerticalLayout& layout() const { return layout_; }
    void setLayout(const VerticalLayout& layout);

    /// Auto: scrolls along an axis when the content is larger than the view. Horizontal is Auto, vertical
    /// Auto by default.
    ScrollPolicy horizontalScrollPolicy() const { return policy_[0]; }
    void setHorizontalScrollPolicy(ScrollPolicy p) { policy_[0] = p; }
    ScrollPolicy verticalScrollPolicy() const { return policy_[1]; }
    void setVerticalScrollPolicy(ScrollPolicy p) { policy_[1] = p; }
    /// Whether a finger may drag the content past its ends (it springs back on release). On by default.
    bool hasElasticEdges() const { return elastic_; }
    void setElasticEdges(bool on) { elastic_ = on; }

    float horizontalScrollPosition() const { return position_[0]; }
    float verticalScrollPosition() const { return position_[1]; }
    /// Moves the content at once (no animation), clamped to 0..max; stops any running scroll.
    void setHorizontalScrollPosition(float v);
    void setVerticalScrollPosition(float v);
    float maxHorizontalScrollPosition();
    float maxVerticalScrollPosition();
    /// Scrolls to a position (clamped) over `seconds` with quadratic ease-out; at once for 0.
    void scrollToPosition(float horizontal, float vertical, double seconds);
    /// Whether a finger drags it or it coasts, springs or animates.
    bool isScrolling() const;

    /// Lays the children out now (it also happens before each drawing and each query).
    void validate();

    engine::Rectangle getBounds(const engine::DisplayObject* targetSpace) const override;
    /// Only inside the view; a point that hits no child hits the container (so gaps scroll too).
    engine::DisplayObject* hitTest(engine::Point local) override;
    void render(engine::Painter& painter) override;
    void dispose() override;
    const char* typeName() const override { return "ScrollContainer"; }

private:
    class Motion;
    friend class Motion;
    void onTouch(engine::TouchEvent& event);
    bool canScroll(int axis);
    void setPositionInternal(int axis, float v);
    void finishDrag(double velocityX, double velocityY);
    void stopMotion();

    float width_, height_;
    VerticalLayout layout_;
    ScrollPolicy policy_[2] = {ScrollPolicy::Auto, ScrollPolicy::Auto};
    bool elastic_ = true;
    float position_[2] = {0, 0};
    engine::Rectangle content_;
    bool laying_ = false;

    int touchId_ = -1;
    bool dragging_ = false;
    engine::Point touchStart_;
    float scrollStart_[2] = {0, 0};
    struct Sample {
        double time;
        float x, y;
    };
    std::vector<Sample> samples_;
    Ref<Motion> motion_;
};

}  // namespace kit
