// A window over a taller content: the content's height, the window's height and top, and moving the top.
#pragma once

namespace dressup {

class IViewport {
public:
    virtual ~IViewport() = default;
    virtual float getContentHeight() const = 0;
    virtual float getViewportHeight() const = 0;
    /// The window's top, in the content's coordinates.
    virtual float getContentY() const = 0;
    /// Moves the window's top to y, kept within 0 .. content height - window height; returns the top applied.
    /// Unless silent, the scrollbar follows.
    virtual float update(int y, bool silent = false) = 0;
};

}  // namespace dressup
