// Filters: an object with a filter is drawn into an offscreen picture at the resolution it is shown at, the
// filter works on those pixels, and the result is drawn in the object's place. The picture is cached until
// the object's subtree changes (or the filter's settings, or the scale it is drawn at), so an unchanged
// filtered object costs one textured quad per frame. The offscreen draw calls count towards the frame's.
// The cached picture is a bitmap texture, so it survives a lost device like any other. UI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/BitmapData.h"
#include "engine/Geometry.h"
#include "engine/Texture.h"

namespace engine {

class DisplayObject;
class Painter;

/// The offscreen pixels a filter works on: premultiplied ARGB, and how the object's space maps onto them.
struct FilterPass {
    std::vector<std::uint32_t>& pixels;
    int width, height;
    /// The object's local space to these pixels.
    Matrix matrix;
    /// Pixels per local unit, horizontally and vertically.
    float scaleX, scaleY;
    Painter& painter;

    /// Renders another object (its local space under `objectToLocal`, then this pass's matrix) into a picture
    /// of the same size: premultiplied ARGB. Its draw calls count too.
    std::vector<std::uint32_t> renderObject(DisplayObject& object, const Matrix& objectToLocal = {}) const;
};

class FragmentFilter : public runtime::RefCounted {
public:
    ~FragmentFilter() override;

    /// Draws `object` through the filter into the painter's current state.
    void render(DisplayObject& object, Painter& painter);
    /// The cached picture no longer shows the object (its subtree or the filter changed).
    void invalidate() { cacheValid_ = false; }
    /// Releases the cached picture.
    void clearCache();
    /// Releases the cached picture now; the filter can still be used afterwards.
    void dispose() { clearCache(); }
    /// Offscreen renders made so far (each change costs one).
    int offscreenRenders() const { return renders_; }

    /// Straight alpha <-> premultiplied, one colour or in place.
    static std::uint32_t straight(std::uint32_t premultipliedColour);
    static std::uint32_t premultiplied(std::uint32_t straightColour);
    static void unpremultiply(std::vector<std::uint32_t>& pixels);
    static void premultiply(std::vector<std::uint32_t>& pixels);

protected:
    FragmentFilter() = default;
    /// Local units of room the filter needs around the object's bounds (a blur spreads out).
    virtual float padding() const { return 0; }
    /// The offscreen picture's size relative to the shown size, given the pixels per unit (below 1 to
    /// pixelate).
    virtual float resolution(float pixelsPerUnit) const {
        (void)pixelsPerUnit;
        return 1;
    }
    /// Whether the result is drawn with linear filtering when scaled.
    virtual bool smoothOutput() const { return true; }
    /// Changes the pixels of the pass in place.
    virtual void process(FilterPass& pass) = 0;
    /// For settings changes: the picture is stale and the object's stage needs a new frame.
    void settingsChanged();

private:
    friend class DisplayObject;
    /// The object was destroyed or took another filter.
    void forget(const DisplayObject* object);

    DisplayObject* owner_ = nullptr;  // the object last drawn through the filter (it holds the filter)
    bool cacheValid_ = false;
    Ref<BitmapData> bitmap_;
    Ref<Texture> texture_;
    Rectangle area_;
    float scaleX_ = 0, scaleY_ = 0, resolution_ = 0;
    int renders_ = 0;
};

}  // namespace engine
