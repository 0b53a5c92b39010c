// The level catalogue's rules, checked before a level bundle is written.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace bake {

/// One thing wrong with a level: where (a file, or a path into the catalogue such as "game[1].data[0].name")
/// and what.
struct Problem {
    std::string place;
    std::string message;
};

/// "catNN" from the first "cat" + two digits + "_" in the name; nothing when the name has none.
std::optional<std::string> slotKey(const std::string& name);

/// Checks a complete catalogue (with the items' "x" and "y") against the game's format and the bundle's
/// texture names: required keys and their types, every "name", "menu" and "icon" (less ".png") a texture,
/// a "hero" texture, a slot key in every "name", unique names, the default items present.
std::vector<Problem> validateCatalogue(const nlohmann::json& catalogue,
                                       const std::set<std::string>& textures);

/// "place: message" lines, one per problem.
std::string describe(const std::vector<Problem>& problems);

}  // namespace bake
