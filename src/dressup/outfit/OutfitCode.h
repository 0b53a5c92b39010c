// Outfit codes: a whole outfit of one level as a short, URL-safe text that players copy, paste and share.
//
//   version (1 char) | level tag (2 chars) | per worn item, lowest layer first, 2 chars | check (1 char)
//
// Every char is a digit of base 64 in the URL-safe alphabet (A-Z a-z 0-9 - _). The level tag is 12 bits of
// a hash of the level's folder name, so a code of another level is recognised as foreign. An item is 12
// bits: its place in the catalogue counted over all categories in order (8 bits) and its palette colour
// (4 bits). The check char makes the Luhn sum (mod 64) of the code's length and its chars zero, so any
// single mistyped char, most swapped neighbours and chars added or cut off are caught. A full outfit of eight
// items takes 20 chars.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "dressup/catalogue/Catalogue.h"
#include "dressup/outfit/Outfit.h"

namespace dressup {

class OutfitCode {
public:
    static constexpr int VERSION = 1;
    /// Limits of one item's 12 bits.
    static constexpr int MAX_ITEMS_IN_CATALOGUE = 256;
    static constexpr int MAX_COLOURS = 16;

    enum class Error {
        Empty,          ///< nothing was entered
        Malformed,      ///< a char outside the alphabet, or a length no code has
        BadCheck,       ///< the check char does not match: mistyped or cut
        NewerVersion,   ///< made by a version of the game this one does not know
        OtherLevel,     ///< a code of another level
        UnknownItem,    ///< an item this level's catalogue does not have
        UnknownColour,  ///< a colour the palette does not have
        SlotTwice,      ///< two items of one slot
    };

    /// The code of an outfit of the level in `levelFolder`; nothing when an item is not in the catalogue or
    /// the outfit does not fit a code.
    static std::optional<std::string> encode(const Outfit& outfit, const std::string& levelFolder,
                                             const std::vector<CategoryRecord>& catalogue, int colours);
    /// The outfit a code stands for, checked against the level and its catalogue. Spaces around the code
    /// are ignored.
    static std::variant<Outfit, Error> decode(const std::string& code, const std::string& levelFolder,
                                              const std::vector<CategoryRecord>& catalogue, int colours);
    /// Whether a code is well formed and belongs to that level (what a host checks to pick the level a
    /// code opens).
    static bool belongsTo(const std::string& code, const std::string& levelFolder);

    /// The level tag of a folder name (12 bits).
    static int levelTag(const std::string& levelFolder);
    /// A short English description of an error, for the console.
    static const char* describe(Error error);
};

}  // namespace dressup
