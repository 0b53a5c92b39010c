/*
 * Turns the embedded level list and placement text into records for the map. The read functions
 * fetch an asset and hand its text to the parse functions, which also work on a text from
 * elsewhere. The order of the records counts, since the map matches the nth place with the nth
 * level. Missing assets give empty lists.
 */
#include "scenes/map/MapData.h"

#include <cctype>
#include <charconv>
#include <nlohmann/json.hpp>

#include "runtime/Console.h"
#include "runtime/EmbeddedAssets.h"
#include "runtime/NumberChars.h"
#include "system/Reader.h"

namespace dressup {

namespace {

std::string trim(const std::string& text) {
    const char* blanks = " \t\r\n";
    const auto begin = text.find_first_not_of(blanks);
    // Without this check a text of blanks only would hand npos to substr, which throws.
    if (begin == std::string::npos) return {};
    return text.substr(begin, text.find_last_not_of(blanks) - begin + 1);
}

std::string unquoted(std::string text) {
    text = trim(text);
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    return text;
}

std::optional<std::string> embeddedText(const char* name) {
    auto asset = runtime::EmbeddedAssets::get(name);
    if (!asset || !asset->bytes) {
        runtime::console(std::string("MAP: the embedded \"") + name + "\" is missing");
        return std::nullopt;
    }
    return std::string(asset->bytes->begin(), asset->bytes->end());
}

}  // namespace

bool isLevelFolderName(const std::string& name) {
    static constexpr int GROUPS[] = {8, 4, 4, 4, 12};
    std::size_t at = 0;
    for (int g = 0; g < 5; ++g) {
        // The hyphen is consumed inside the condition, so the digit loop starts just after it: the
        // first hyphen is at index 8, and a full name has 32 digits + 4 hyphens = 36 characters.
        if (g > 0 && (at >= name.size() || name[at++] != '-')) return false;
        for (int i = 0; i < GROUPS[g]; ++i, ++at) {
            if (at >= name.size()) return false;
            const char c = name[at];
            if (!std::isdigit(static_cast<unsigned char>(c)) && (c < 'A' || c > 'F')) return false;
        }
    }
    return at == name.size();
}

std::vector<MapLevel> parseMapLevels(const std::string& json) {
    std::vector<MapLevel> levels;
    // With exceptions off a syntax error yields a discarded value, which is not an array either,
    // so both cases end in the branch below.
    const auto list = nlohmann::json::parse(json, nullptr, false);
    if (!list.is_array()) {
        runtime::console("MAP: the level list is not a JSON array");
        return levels;
    }
    for (const auto& record : list) {
        if (!record.is_object()) continue;
        MapLevel level{record.value("game", std::string("dress")), record.value("res", std::string()),
                       record.value("intro", std::string())};
        if (!isLevelFolderName(level.res)) {
            runtime::console("MAP: level " + std::to_string(levels.size() + 1) + " is left out: \"" +
                             level.res + "\" is not a level folder name");
            continue;
        }
        levels.push_back(std::move(level));
    }
    return levels;
}

std::vector<MapLevel> readMapLevels() {
    auto text = embeddedText(mapassets::LEVEL_LIST);
    return text ? parseMapLevels(*text) : std::vector<MapLevel>{};
}

float placementNumber(const std::string& text) {
    const std::string t = trim(text);
    double value = 0;
    const auto [end, error] = runtime::fromChars(t.data(), t.data() + t.size(), value);
    // The whole text must be used up: "12" gives 12, but "12px" gives 0, as an empty text does.
    if (t.empty() || error != std::errc() || end != t.data() + t.size()) {
        runtime::console("MAP: placement coordinate \"" + t + "\" is not a number, 0 taken");
        return 0;
    }
    return static_cast<float>(value);
}

std::vector<Placement> parsePlacement(const std::string& text) {
    std::vector<Placement> places;
    Reader reader(std::vector<std::uint8_t>(text.begin(), text.end()));
    while (reader.hasNextline()) {
        const std::string line = trim(reader.readLine());
        if (line.empty() || line.front() == '#') continue;
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
            fields.push_back(line.substr(start, comma - start));
        // The rest after the last comma, or the whole line when it has none, so fields[0] exists.
        // The line "shop", 120, 340 gives three fields.
        fields.push_back(line.substr(start));
        Placement place{unquoted(fields[0])};
        if (fields.size() > 1) place.x = placementNumber(fields[1]);
        if (fields.size() > 2) place.y = placementNumber(fields[2]);
        places.push_back(std::move(place));
    }
    return places;
}

std::vector<Placement> readPlacement() {
    auto text = embeddedText(mapassets::PLACEMENT);
    return text ? parsePlacement(*text) : std::vector<Placement>{};
}

}  // namespace dressup
