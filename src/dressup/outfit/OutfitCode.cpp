// Outfit codes: base-64 digits, the level tag and the Luhn check.
#include "dressup/outfit/OutfitCode.h"

#include <cctype>
#include <set>

namespace dressup {

namespace {

// A digit's value is its position in this string, so the order must mirror the ranges in digitOf:
// encode writes through the one and checkedDigits reads through the other.
constexpr const char* ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr int BASE = 64;

int digitOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

/// Luhn mod 64 over the code's length (mod 64) followed by its digits, whose rightmost one is the check
/// digit (not doubled; every second one to its left is). The length counts because Luhn alone does not see
/// zero digits ("A" pairs) appended to a code.
int luhnSum(const std::vector<int>& code) {
    // The check digit comes last and is not doubled, so encode can settle the sum by choosing it
    // alone. Example: digits 1, 0, 0, 0 with their length 4 in front sum to 4 + 2 = 6, and a check
    // digit of 58 brings that to 64, which is 0 mod 64.
    std::vector<int> digits{static_cast<int>(code.size() % BASE)};
    digits.insert(digits.end(), code.begin(), code.end());
    int sum = 0;
    bool doubled = false;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        int addend = *it * (doubled ? 2 : 1);
        // Adds the two base-64 digits of the product: 40 doubled is 80, which becomes 1 + 16 = 17.
        // Without this, 8 and 40 would count the same when doubled, since 16 and 80 are equal mod
        // 64.
        addend = addend / BASE + addend % BASE;
        sum += addend;
        doubled = !doubled;
    }
    return sum % BASE;
}

std::string trimmed(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

/// The digits of a well formed code whose check holds, or the error.
std::variant<std::vector<int>, OutfitCode::Error> checkedDigits(const std::string& raw) {
    const std::string code = trimmed(raw);
    if (code.empty()) return OutfitCode::Error::Empty;
    // Version, level tag, check, and whole items of two chars.
    if (code.size() < 4 || (code.size() - 4) % 2 != 0) return OutfitCode::Error::Malformed;
    std::vector<int> digits;
    for (char c : code) {
        const int d = digitOf(c);
        if (d < 0) return OutfitCode::Error::Malformed;
        digits.push_back(d);
    }
    // The check is tested before the version, so a first char mistyped as a higher digit is
    // reported as BadCheck and not as a code of a newer game.
    if (luhnSum(digits) != 0) return OutfitCode::Error::BadCheck;
    if (digits[0] > OutfitCode::VERSION) return OutfitCode::Error::NewerVersion;
    if (digits[0] < 1) return OutfitCode::Error::Malformed;
    return digits;
}

// A position in this list is the item index a code carries, so the order of categories and items
// decides what existing codes mean. The pointers lead into the catalogue, which must stay alive
// and unchanged while the list is used.
std::vector<const ItemRecord*> flatItems(const std::vector<CategoryRecord>& catalogue) {
    std::vector<const ItemRecord*> items;
    for (const auto& category : catalogue)
        for (const auto& item : category.data) items.push_back(&item);
    return items;
}

}  // namespace

int OutfitCode::levelTag(const std::string& levelFolder) {
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (char c : levelFolder) {
        hash ^= static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c)));
        hash *= 16777619u;
    }
    // Folds the 32 hash bits into 12, so the high bits count too. The tag is part of each code: a
    // change to the hash or to the upper-casing would make earlier codes fail as OtherLevel.
    return static_cast<int>((hash ^ hash >> 12 ^ hash >> 24) & 0xFFF);
}

std::optional<std::string> OutfitCode::encode(const Outfit& outfit, const std::string& levelFolder,
                                              const std::vector<CategoryRecord>& catalogue, int colours) {
    const std::vector<const ItemRecord*> items = flatItems(catalogue);
    std::vector<int> digits{VERSION, levelTag(levelFolder) >> 6, levelTag(levelFolder) & 63};
    for (const WornItem& worn : outfit.items) {
        int index = -1;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i]->name == worn.name) {
                index = static_cast<int>(i);
                break;
            }
        // The index has to fit 8 bits and the colour 4, or they would not unpack to the same
        // values. One item that does not fit refuses the whole outfit.
        if (index < 0 || index >= MAX_ITEMS_IN_CATALOGUE || worn.colour < 0 || worn.colour >= colours ||
            worn.colour >= MAX_COLOURS)
            return std::nullopt;
        // Index 37 with colour 5 packs to 597, written as the digits 9 and 21, or "JV"; decode
        // reverses this with the same shifts.
        const int bits = index << 4 | worn.colour;
        digits.push_back(bits >> 6);
        digits.push_back(bits & 63);
    }
    // The zero holds the check digit's place, so the length and the doubled positions are those of
    // the finished code when the sum is taken. The outer modulo turns 64 into 0 when the sum is
    // already 0.
    digits.push_back(0);
    digits.back() = (BASE - luhnSum(digits)) % BASE;
    std::string code;
    for (int d : digits) code += ALPHABET[d];
    return code;
}

std::variant<Outfit, OutfitCode::Error> OutfitCode::decode(const std::string& code,
                                                           const std::string& levelFolder,
                                                           const std::vector<CategoryRecord>& catalogue,
                                                           int colours) {
    auto checked = checkedDigits(code);
    if (auto* error = std::get_if<Error>(&checked)) return *error;
    const std::vector<int>& digits = std::get<std::vector<int>>(checked);
    if ((digits[1] << 6 | digits[2]) != levelTag(levelFolder)) return Error::OtherLevel;
    const std::vector<const ItemRecord*> items = flatItems(catalogue);
    Outfit outfit;
    std::set<std::string> slots;
    // Items start after the version and the tag, and the i + 1 bound leaves out the final check
    // digit. A code of four chars thus decodes to an outfit without items.
    for (std::size_t i = 3; i + 1 < digits.size(); i += 2) {
        const int bits = digits[i] << 6 | digits[i + 1];
        const std::size_t index = static_cast<std::size_t>(bits >> 4);
        const int colour = bits & 15;
        if (index >= items.size()) return Error::UnknownItem;
        if (colour >= colours) return Error::UnknownColour;
        const std::string& name = items[index]->name;
        // An item for which slotKey gives nothing is keyed by its own name, so the same item twice
        // still ends in SlotTwice.
        const std::string slot = slotKey(name).value_or(name);
        if (!slots.insert(slot).second) return Error::SlotTwice;
        outfit.items.push_back({name, colour});
    }
    return outfit;
}

// The items are not looked at, so decode can still reject a code accepted here, for instance with
// UnknownItem.
bool OutfitCode::belongsTo(const std::string& code, const std::string& levelFolder) {
    auto checked = checkedDigits(code);
    const auto* digits = std::get_if<std::vector<int>>(&checked);
    return digits && ((*digits)[1] << 6 | (*digits)[2]) == levelTag(levelFolder);
}

const char* OutfitCode::describe(Error error) {
    switch (error) {
        case Error::Empty:
            return "no code was given";
        case Error::Malformed:
            return "not an outfit code";
        case Error::BadCheck:
            return "the check character does not match (mistyped or cut short)";
        case Error::NewerVersion:
            return "a code of a newer version of the game";
        case Error::OtherLevel:
            return "a code of another level";
        case Error::UnknownItem:
            return "an item this level does not have";
        case Error::UnknownColour:
            return "a colour the palette does not have";
        case Error::SlotTwice:
            return "two items of one slot";
    }
    return "not an outfit code";
}

}  // namespace dressup
