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

/// Checks a complete catalogue (with the items' "x" and "y") against the game's format and the bundle's
/// texture names: required keys and their types, every "name", "menu" and "icon" (less ".png") a texture,
/// a "hero" texture, a slot key in every "name" (the game's rule, dressup::slotKey), unique names, the
/// default items present; then reads it with the game's own reader (dressup::Catalogue::read), whose every
/// complaint is a problem too, so that what passes here the game reads whole.
std::vector<Problem> validateCatalogue(const nlohmann::json& catalogue,
                                       const std::set<std::string>& textures);

/// "place: message" lines, one per problem.
std::string describe(const std::vector<Problem>& problems);

}  // namespace bake
