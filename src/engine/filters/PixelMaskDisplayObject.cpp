/*
 * Multiplies the container's rendered pixels by the alpha of a mask object. setMask() stores the
 * mask and tells the private filter that its picture is stale; process() reads the mask and the
 * inversion back through its owner when it next runs.
 */
#include "engine/filters/PixelMaskDisplayObject.h"

#include "engine/filters/FragmentFilter.h"

namespace engine {

class PixelMaskDisplayObject::MaskFilter : public FragmentFilter {
public:
    explicit MaskFilter(PixelMaskDisplayObject& owner) : owner_(owner) {}
    void changed() { settingsChanged(); }

protected:
    void process(FilterPass& pass) override {
        DisplayObject* mask = owner_.mask();
        if (!mask) return;
        const std::vector<std::uint32_t> coverage = pass.renderObject(*mask, mask->transformationMatrix());
        // Premultiplied pixels scale as a whole by the mask's alpha.
        for (std::size_t i = 0; i < pass.pixels.size(); ++i) {
            std::uint32_t m = coverage[i] >> 24;
            if (owner_.inverted()) m = 255 - m;
            if (m == 255) continue;
            const std::uint32_t p = pass.pixels[i];
            std::uint32_t out = 0;
            // Adding 127 rounds to the nearest value: a channel of 200 with m = 128 gives (25600 +
            // 127) / 255 = 100.
            for (int c = 0; c < 32; c += 8) out |= (((p >> c & 0xFF) * m + 127) / 255) << c;
            pass.pixels[i] = out;
        }
    }

private:
    PixelMaskDisplayObject& owner_;  // owns this filter
};

PixelMaskDisplayObject::PixelMaskDisplayObject() {
    setFilter(runtime::make<MaskFilter>(*this));
}

void PixelMaskDisplayObject::setMask(Ref<DisplayObject> mask, bool inverted) {
    mask_ = std::move(mask);
    inverted_ = inverted;
    // The cast yields null if another filter has replaced the mask filter.
    if (auto* f = dynamic_cast<MaskFilter*>(filter())) f->changed();
    setRequiresRedraw();
}

}  // namespace engine
