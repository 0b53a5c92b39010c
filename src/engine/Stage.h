// The root of a display list: a size in units, a background colour and the "needs redraw" flag.
#pragma once

#include <cstdint>

#include "engine/DisplayObjectContainer.h"

namespace engine {

class Stage : public DisplayObjectContainer {
public:
    Stage(float width, float height, std::uint32_t color = 0x000000);

    float stageWidth() const { return width_; }
    float stageHeight() const { return height_; }
    /// Broadcast to every object on the stage after its size changed (a window resized, a device turned),
    /// so that each part lays itself out again from its own listener.
    static constexpr const char* STAGE_RESIZE = "stageResize";

    /// Changes the size, dispatches "resize" and broadcasts "stageResize".
    void setStageSize(float width, float height);
    /// Background colour, 0xRRGGBB.
    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t c);

    /// Set by every change below the stage; the renderer clears it after drawing.
    bool requiresRedraw() const { return requiresRedraw_; }
    void markRedraw() { requiresRedraw_ = true; }
    void clearRedraw() { requiresRedraw_ = false; }

    /// The stage covers its whole area: a point inside hits a child or else the stage itself.
    DisplayObject* hitTest(Point local) override;
    Rectangle getBounds(const DisplayObject* targetSpace) const override;
    const char* typeName() const override { return "Stage"; }
    Stage* asStage() override { return this; }

private:
    float width_, height_;
    std::uint32_t color_;
    bool requiresRedraw_ = true;
};

}  // namespace engine
