// What the inventory needs to know of the heroine to put its rows in her order: how many layers she wears
// and the item name of each, layer 0 lying directly above her body. The avatar implements it.
#pragma once

#include <string>

namespace dressup {

class LayeredModel {
public:
    virtual ~LayeredModel() = default;
    virtual int numLayers() const = 0;
    /// The item name of the layer at a position (0 = lowest); empty outside 0 .. numLayers() - 1.
    virtual std::string layerName(int position) const = 0;
};

}  // namespace dressup
