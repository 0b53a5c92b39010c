// What the heroine wears, as a value: her worn items from the lowest layer to the top one, each with the
// colour it is shown in. Outfits are compared, kept in stores (a small JSON text with a version field) and
// restored by the game screen; they know nothing of the display.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace dressup {

struct WornItem {
    /// The item's "name" in the catalogue.
    std::string name;
    /// Index into the recolour palette; 0 is the item's own colours.
    int colour = 0;
    friend bool operator==(const WornItem&, const WornItem&) = default;
};

struct Outfit {
    /// The version written into stored outfits; readers accept it and every older one.
    static constexpr int VERSION = 1;

    /// Lowest layer first.
    std::vector<WornItem> items;

    friend bool operator==(const Outfit&, const Outfit&) = default;
    bool contains(const std::string& name) const;

    /// {"version": 1, "items": [{"name": ..., "colour": ...}, ...]}.
    std::string toJson() const;
    /// Reads that text; nothing (with the reason in `error` when given) for text that is not an outfit or
    /// that a newer version wrote.
    static std::optional<Outfit> fromJson(const std::string& text, std::string* error = nullptr);
};

}  // namespace dressup
