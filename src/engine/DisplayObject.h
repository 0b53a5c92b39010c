// The base of everything on a display list: transform, visibility, bounds, hit testing, stage notifications.
// UI thread only. A parent holds its children by reference; a child knows its parent by a plain pointer that
// removal clears, so a removed object lives on while something else holds it.
#pragma once

#include <string>

#include "engine/Geometry.h"
#include "runtime/EventDispatcher.h"
#include "runtime/Ref.h"

namespace engine {

using runtime::Ref;

class DisplayObjectContainer;
class Stage;
class Painter;
class FragmentFilter;

/// How an object's pixels combine with what is beneath them.
enum class BlendMode { Normal, Add, Multiply, None };

class DisplayObject : public runtime::EventDispatcher {
public:
    /// Display-list events: "added" and "removed" (bubbling) when the object gets or loses a parent,
    /// "addedToStage" and "removedFromStage" (to it and every descendant) when it joins or leaves a stage.
    static constexpr const char* ADDED = "added";
    static constexpr const char* REMOVED = "removed";
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";

    ~DisplayObject() override;

    float x() const { return x_; }
    float y() const { return y_; }
    float pivotX() const { return pivotX_; }
    float pivotY() const { return pivotY_; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    /// Rotation in radians, kept within -pi..pi.
    float rotation() const { return rotation_; }
    float alpha() const { return alpha_; }
    bool visible() const { return visible_; }
    bool touchable() const { return touchable_; }
    BlendMode blendMode() const { return blendMode_; }
    const std::string& name() const { return name_; }
    DisplayObjectContainer* parent() const { return parent_; }
    bool isDisposed() const { return disposed_; }

    void setX(float v);
    void setY(float v);
    void setPosition(float x, float y);
    void setPivotX(float v);
    void setPivotY(float v);
    void setPivot(float x, float y);
    void setScaleX(float v);
    void setScaleY(float v);
    void setScale(float v);
    void setRotation(float radians);
    /// Clamped to 0..1.
    void setAlpha(float v);
    void setVisible(bool v);
    void setTouchable(bool v);
    void setBlendMode(BlendMode m);
    void setName(std::string n) { name_ = std::move(n); }
    /// The skin part this object is bound to (the field name of its component), or empty. Paths of the
    /// headless runner match it as well as the name.
    const std::string& part() const { return part_; }
    void setPart(std::string p) { part_ = std::move(p); }
    /// A touchable object that is not a control of its own (a backdrop that only swallows touches, a
    /// banner, the heroine's worn layers): the layout check skips it and everything inside it.
    bool layoutExempt() const { return layoutExempt_; }
    void setLayoutExempt(bool v) { layoutExempt_ = v; }

    /// Width and height of the bounds in the parent's space; setting them sets the scale to match.
    float width() const;
    float height() const;
    void setWidth(float w);
    void setHeight(float h);

    /// Local space to the parent's space.
    const Matrix& transformationMatrix() const;
    /// Local space to targetSpace's; the root's space when targetSpace is null.
    Matrix getTransformationMatrix(const DisplayObject* targetSpace) const;
    /// The object's bounds expressed in targetSpace (its own space when it is `this`, the root's when null).
    virtual Rectangle getBounds(const DisplayObject* targetSpace) const = 0;

    /// The deepest visible, touchable object under a point given in local space, or null.
    virtual DisplayObject* hitTest(Point local);

    Point localToGlobal(Point local) const;
    Point globalToLocal(Point global) const;

    /// Topmost ancestor (this when it has no parent).
    DisplayObject* root() const;
    /// The stage this object is on, or null.
    Stage* stage() const;
    /// This object as a stage, or null (cheaper than a dynamic cast on every change).
    virtual Stage* asStage() { return nullptr; }
    /// Visible, and so are all its ancestors.
    bool isEffectivelyVisible() const;

    /// Removes it from its parent, disposing it when asked.
    void removeFromParent(bool dispose = false);
    /// Releases listeners and GPU memory now, whatever still holds the object. Containers dispose children.
    virtual void dispose();

    /// Draws the object in local space; the painter already holds its matrix and alpha.
    virtual void render(Painter& painter) = 0;
    /// Type name for diagnostics and the tree dump ("Sprite", "Image", ...).
    virtual const char* typeName() const = 0;

    /// Marks the stage this object is on as needing a new frame, and the cached pictures of this object's
    /// and its ancestors' filters as stale.
    void setRequiresRedraw() const;

    /// The filter the object is drawn through (into an offscreen picture, cached until the object's subtree
    /// changes), or null.
    FragmentFilter* filter() const;
    /// Replaces the filter (null: none). The old filter's cached picture is released.
    void setFilter(Ref<FragmentFilter> filter);
    /// Draws the object through its filter when it has one, else renders it directly.
    void renderFiltered(Painter& painter);

    runtime::EventDispatcher* bubbleParent() const override;

protected:
    DisplayObject();
    /// Whether a local point lies in the object's own bounds (the usual hit test for leaves).
    bool hitsOwnBounds(Point local) const;

private:
    friend class DisplayObjectContainer;
    void setParent(DisplayObjectContainer* p) { parent_ = p; }
    void touchTransform();

    float x_ = 0, y_ = 0, pivotX_ = 0, pivotY_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    float alpha_ = 1;
    bool visible_ = true, touchable_ = true, disposed_ = false, layoutExempt_ = false;
    BlendMode blendMode_ = BlendMode::Normal;
    std::string name_;
    std::string part_;
    DisplayObjectContainer* parent_ = nullptr;
    Ref<FragmentFilter> filter_;
    mutable Matrix matrix_;
    mutable bool matrixDirty_ = false;
};

}  // namespace engine
