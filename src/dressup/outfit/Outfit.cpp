// Outfits as stored text.
#include "dressup/outfit/Outfit.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace dressup {

using nlohmann::json;

// Writes the worn items as versioned JSON text, reads them back in the same order, and tells
// whether an item name is among them. Reading checks from the outside in and stops at the first
// breach with a reason, so a caller gets a whole outfit or none.
bool Outfit::contains(const std::string& name) const {
    return std::any_of(items.begin(), items.end(), [&](const WornItem& item) { return item.name == name; });
}

std::string Outfit::toJson() const {
    json list = json::array();
    for (const WornItem& item : items) list.push_back({{"name", item.name}, {"colour", item.colour}});
    return json{{"version", VERSION}, {"items", std::move(list)}}.dump();
}

std::optional<Outfit> Outfit::fromJson(const std::string& text, std::string* error) {
    auto fail = [error](const std::string& why) -> std::optional<Outfit> {
        if (error) *error = why;
        return std::nullopt;
    };
    // The last argument turns exceptions off: malformed text yields a discarded value, which the
    // next check reports through fail.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
    const auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer()) return fail("no version");
    if (version->get<long long>() < 1 || version->get<long long>() > VERSION)
        return fail("version " + version->dump() + " is not one this game reads");
    const auto items = doc.find("items");
    if (items == doc.end() || !items->is_array()) return fail("no item list");
    Outfit outfit;
    for (const json& entry : *items) {
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string())
            return fail("an item without a name");
        WornItem item{entry["name"].get<std::string>(), 0};
        // A missing or non-integer colour leaves 0 instead of rejecting the outfit. Clamping comes
        // before the narrowing to int: 300 becomes 255 and -5 becomes 0.
        if (const auto colour = entry.find("colour"); colour != entry.end() && colour->is_number_integer())
            item.colour = static_cast<int>(std::clamp<long long>(colour->get<long long>(), 0, 255));
        outfit.items.push_back(std::move(item));
    }
    return outfit;
}

}  // namespace dressup
