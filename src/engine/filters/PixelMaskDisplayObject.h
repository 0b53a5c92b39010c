// A container whose children show only where a mask object is opaque (or, inverted, only where it is
// transparent); partly transparent mask pixels let the children through partly. The mask is drawn in the
// container's space and is not one of its children. The container draws through a filter of its own.
#pragma once

#include "engine/DisplayObjectContainer.h"

namespace engine {

class PixelMaskDisplayObject : public Sprite {
public:
    PixelMaskDisplayObject();

    DisplayObject* mask() const { return mask_.get(); }
    /// Sets the mask (null: children show everywhere). Call it again after changing the mask itself.
    void setMask(Ref<DisplayObject> mask, bool inverted = false);
    bool inverted() const { return inverted_; }

    const char* typeName() const override { return "PixelMaskDisplayObject"; }

private:
    class MaskFilter;
    Ref<DisplayObject> mask_;
    bool inverted_ = false;
};

}  // namespace engine
