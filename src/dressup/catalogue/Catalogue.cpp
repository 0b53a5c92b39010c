// Catalogue reading: the JSON walk, the integer-part rule, the defaults and the problem lines.
#include "dressup/catalogue/Catalogue.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <map>

#include "runtime/Console.h"

namespace dressup {

using nlohmann::json;

namespace {

const std::string PNG_ENDING = ".png";

// The length is tested first because the subtraction is unsigned and would wrap round for a text
// shorter than the ending.
bool endsWithPng(const std::string& s) {
    return s.size() >= PNG_ENDING.size() &&
           s.compare(s.size() - PNG_ENDING.size(), PNG_ENDING.size(), PNG_ENDING) == 0;
}

/// Where a problem lies, as a level maker reads it: "category 2, item 3, key "menu"".
std::string place(int category, int item, const std::string& key) {
    // An index of -1 or an empty key leaves its part out, and the comma before the key appears
    // only when something stands before it.
    std::string text;
    if (category >= 0) text += "category " + std::to_string(category);
    if (item >= 0) text += ", item " + std::to_string(item);
    if (!key.empty()) text += (text.empty() ? "" : ", ") + std::string("key \"") + key + "\"";
    return text;
}

void problem(int category, int item, const std::string& key, const std::string& what) {
    runtime::console("CATALOGUE: " + place(category, item, key) + ": " + what);
}

/// The integer part of a number, kept within the range of int.
int integerPart(double v) {
    // The limits are tested before the cast, since converting a double outside the range of int is
    // undefined. So -2.7 gives -2 and 3e10 gives INT_MAX.
    const double t = std::trunc(v);
    if (t >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (t <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(t);
}

/// An optional number: 0 when absent; 0 and a problem line when present but not a number.
double optionalNumber(const json& record, const char* key, int category, int item) {
    // A JSON null counts as absent here and is not reported, whereas requiredNumber reports it as
    // not a number.
    auto it = record.find(key);
    if (it == record.end() || it->is_null()) return 0;
    if (it->is_number()) return it->get<double>();
    problem(category, item, key, "not a number; 0 is used");
    return 0;
}

/// A required number: 0 and a problem line when absent or not a number.
double requiredNumber(const json& record, const char* key, int category, int item) {
    auto it = record.find(key);
    if (it != record.end() && it->is_number()) return it->get<double>();
    problem(category, item, key, it == record.end() ? "missing; 0 is used" : "not a number; 0 is used");
    return 0;
}

/// A required text: empty and a problem line when absent or not a text (its picture is then never shown).
std::string requiredText(const json& record, const char* key, int category, int item) {
    auto it = record.find(key);
    if (it != record.end() && it->is_string()) return it->get<std::string>();
    problem(category, item, key, it == record.end() ? "missing" : "not a text");
    return {};
}

// Always returns a record, even for an entry that is not an object, so that the caller can store
// one per array entry and item indices keep matching the document.
ItemRecord readItem(const json& record, int category, int index) {
    ItemRecord item;
    if (!record.is_object()) {
        problem(category, index, "", "not an object; the item shows nothing");
        return item;
    }
    item.name = requiredText(record, "name", category, index);
    item.menu = requiredText(record, "menu", category, index);
    item.mx = integerPart(optionalNumber(record, "mx", category, index));
    item.my = integerPart(optionalNumber(record, "my", category, index));
    item.x = static_cast<float>(requiredNumber(record, "x", category, index));
    item.y = static_cast<float>(requiredNumber(record, "y", category, index));
    // An empty name was already reported by requiredText, so only a present name is tested for its
    // slot key.
    if (!item.name.empty() && !slotKey(item.name))
        problem(category, index, "name",
                "\"" + item.name + "\" has no slot key (cat, two digits, _); dropping it dresses nothing");
    return item;
}

/// A default item's name: the built-in one when absent, empty or null.
std::string defaultName(const json& doc, const char* key, const char* builtIn) {
    // Absent, null and empty values fall back silently; only a value of another type is reported.
    // Whether an item of that name exists is tested later, in read.
    auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) return builtIn;
    if (!it->is_string()) {
        problem(-1, -1, key, std::string("not a text; \"") + builtIn + "\" is used");
        return builtIn;
    }
    const auto name = it->get<std::string>();
    return name.empty() ? builtIn : name;
}

// Both coordinates must be numbers, otherwise there is no point at all. The caller reports the
// failure, because only it knows what the lack of a point means for the reading.
std::optional<engine::Point> point(const json& record) {
    if (!record.is_object()) return std::nullopt;
    auto x = record.find("x"), y = record.find("y");
    if (x == record.end() || y == record.end() || !x->is_number() || !y->is_number()) return std::nullopt;
    return engine::Point{x->get<float>(), y->get<float>()};
}

}  // namespace

// Slides a six-character window over the name and returns the first full match without its
// underscore. A "cat" that lacks the digits does not end the search: "cat_cat02_7" fails at 0 and
// matches at 4, giving "cat02". Names under six characters never enter the loop.
std::optional<std::string> slotKey(const std::string& name) {
    // The cast is needed because isdigit is undefined for negative char values, which bytes of
    // non-ASCII names can be.
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    for (std::size_t i = 0; i + 6 <= name.size(); ++i) {
        if (name.compare(i, 3, "cat") == 0 && digit(name[i + 3]) && digit(name[i + 4]) && name[i + 5] == '_')
            return name.substr(i, 5);
    }
    return std::nullopt;
}

// Unreadable JSON or a missing category array returns with lastStep still at Parse, and a missing
// avatar place returns at KeepGame with the built-in default names untouched. Any other problem
// lets the reading run to its end and at most lowers the step stored there.
Catalogue Catalogue::read(const runtime::Bytes& bytes) {
    Catalogue c;
    auto begin = bytes.begin();
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) begin += 3;
    // The last argument turns exceptions off, so malformed text comes back as a discarded value to
    // be tested below.
    const json doc = json::parse(begin, bytes.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        problem(
            -1, -1, "",
            doc.is_discarded() ? "not valid JSON; nothing is read" : "not a JSON object; nothing is read");
        return c;
    }

    auto game = doc.find("game");
    if (game == doc.end() || !game->is_array()) {
        problem(-1, -1, "game",
                game == doc.end() ? "missing; nothing is read" : "not an array; nothing is read");
        return c;
    }
    // The furthest step the categories allow. It starts at the final step and is only ever lowered
    // through std::min, so one faulty category limits the whole catalogue and the order of the
    // faults does not matter.
    ReadingStep last = ReadingStep::PlaceBackground;
    std::map<std::string, ItemPosition> firstByName;
    for (std::size_t ci = 0; ci < game->size(); ++ci) {
        const int category = static_cast<int>(ci);
        const json& record = (*game)[ci];
        CategoryRecord cat;
        const json empty = json::object();
        // An entry that is not an object is read as an empty one, because looking up keys needs an
        // object. It thus also gets the lines for missing "data" and "icon" and limits the reading
        // to KeepHeadmask.
        const json& r = record.is_object() ? record : empty;
        if (!record.is_object()) problem(category, -1, "", "not an object");

        auto data = r.find("data");
        if (data != r.end() && data->is_array()) {
            for (std::size_t ii = 0; ii < data->size(); ++ii) {
                cat.data.push_back(readItem((*data)[ii], category, static_cast<int>(ii)));
                // This reference points into the vector and holds only until the next push_back,
                // so it is used within this pass alone.
                const auto& name = cat.data.back().name;
                if (name.empty()) continue;
                // emplace keeps the earlier entry, so a third item of the same name is also
                // reported against the first one, the same that findItem returns.
                auto [seen, fresh] = firstByName.emplace(name, ItemPosition{category, static_cast<int>(ii)});
                if (!fresh)
                    problem(category, static_cast<int>(ii), "name",
                            "\"" + name + "\" is also " +
                                place(seen->second.category, seen->second.item, "") +
                                "; that one is the default lookup's");
            }
        } else {
            problem(category, -1, "data",
                    std::string(data == r.end() ? "missing" : "not an array") +
                        "; the reading stops before the default items");
            // KeepHeadmask is the step just before DressDefaults, so neither the default items nor
            // the tabs follow.
            last = std::min(last, ReadingStep::KeepHeadmask);
        }

        auto threshold = r.find("threshold");
        if (threshold != r.end() && !threshold->is_null()) {
            if (threshold->is_number())
                cat.threshold = integerPart(threshold->get<double>());
            else
                problem(category, -1, "threshold", "not a number; 0 is used");
        }

        auto icon = r.find("icon");
        if (icon != r.end() && icon->is_string()) {
            cat.icon = icon->get<std::string>();
            if (!endsWithPng(cat.icon))
                problem(category, -1, "icon",
                        "\"" + cat.icon + "\" does not end in .png; the tab shows no icon");
        } else {
            problem(category, -1, "icon",
                    std::string(icon == r.end() ? "missing" : "not a text") +
                        "; the reading stops before the tabs");
            // A category lacking both "data" and "icon" stays at the lower KeepHeadmask. An icon
            // text without the .png ending is reported but does not shorten the reading.
            last = std::min(last, ReadingStep::DressDefaults);
        }
        // Faulty categories are stored too, so that an index in game equals the index in the
        // document's array and in the problem lines.
        c.game.push_back(std::move(cat));
    }
    // Set before the avatar is read, since the return below must leave this step as the result.
    c.lastStep = ReadingStep::KeepGame;

    auto avatar = doc.find("avatar");
    const auto avatarPoint = avatar == doc.end() ? std::nullopt : point(*avatar);
    if (!avatarPoint) {
        problem(-1, -1, "avatar",
                std::string(avatar == doc.end() ? "missing" : "not an object with numbers x and y") +
                    "; the reading stops before placing the avatar");
        return c;
    }
    c.avatar = *avatarPoint;

    auto headmask = doc.find("headmask");
    if (headmask != doc.end() && !headmask->is_null()) {
        // A malformed record leaves the same empty value as an absent one; only the console line
        // tells them apart.
        c.headmask = point(*headmask);
        if (!c.headmask)
            problem(-1, -1, "headmask", "not an object with numbers x and y; the mask keeps its place");
    }
    if (auto exclusive = doc.find("exclusive"); exclusive != doc.end() && !exclusive->is_null()) {
        if (!exclusive->is_array()) problem(-1, -1, "exclusive", "not an array; no slots exclude each other");
        // The array test belongs in the condition because size() is 1 for a plain number or text,
        // which would otherwise be indexed.
        for (std::size_t i = 0; exclusive->is_array() && i < exclusive->size(); ++i) {
            const json& pair = (*exclusive)[i];
            // The types are tested before the texts are taken, as get would throw on another type.
            // The added "_" completes the pattern slotKey looks for, and the comparison demands a
            // bare key: "cat02" yields itself and passes, while "top_cat02" yields "cat02" and is
            // left out.
            const bool ok =
                pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string() &&
                slotKey(pair[0].get<std::string>() + "_") == pair[0].get<std::string>() &&
                slotKey(pair[1].get<std::string>() + "_") == pair[1].get<std::string>() && pair[0] != pair[1];
            if (ok)
                c.exclusive.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
            else
                problem(-1, -1, "exclusive",
                        "entry " + std::to_string(i) + " is not a pair of two slot keys; left out");
        }
    }
    c.defaultc = defaultName(doc, "defaultc", DEFAULT_FIRST);
    c.defaulth = defaultName(doc, "defaulth", DEFAULT_SECOND);
    // Needs the filled category list. An unknown default is only reported and does not lower the
    // last step.
    for (const auto& name : {c.defaultc, c.defaulth})
        if (!c.findItem(name))
            problem(-1, -1, "", "default item \"" + name + "\" is no item's name; it is not worn");
    c.lastStep = last;
    return c;
}

// Searches in the same order in which read records names, so its result for a duplicate name
// agrees with the reported one.
std::optional<ItemPosition> Catalogue::findItem(const std::string& name) const {
    for (std::size_t ci = 0; ci < game.size(); ++ci)
        for (std::size_t ii = 0; ii < game[ci].data.size(); ++ii)
            if (game[ci].data[ii].name == name)
                return ItemPosition{static_cast<int>(ci), static_cast<int>(ii)};
    return std::nullopt;
}

// The range is tested on the signed index, before the cast would turn a negative one into a huge
// position. The pointer leads into game and is valid only while that vector is unchanged.
const CategoryRecord* Catalogue::category(int index) const {
    if (index < 0 || index >= static_cast<int>(game.size())) return nullptr;
    return &game[static_cast<std::size_t>(index)];
}

const ItemRecord* Catalogue::item(int categoryIndex, int index) const {
    const CategoryRecord* c = category(categoryIndex);
    if (!c || index < 0 || index >= static_cast<int>(c->data.size())) return nullptr;
    return &c->data[static_cast<std::size_t>(index)];
}

// Counts mentions, not distinct textures: a missing picture named by two items adds 2 and writes
// two lines.
int Catalogue::reportMissingTextures(const std::function<bool(const std::string&)>& exists) const {
    int missing = 0;
    const auto check = [&](const std::string& texture, int category, int item, const char* key) {
        if (exists(texture)) return;
        ++missing;
        problem(category, item, key,
                "texture \"" + texture + "\" is not in the level bundle; it is never shown");
    };
    check("hero", -1, -1, "");
    for (std::size_t ci = 0; ci < game.size(); ++ci) {
        const auto& cat = game[ci];
        const int category = static_cast<int>(ci);
        // The ending is cut off for the lookup, so "tab1.png" asks for "tab1". Icons without it
        // are passed over, as read has already reported them.
        if (endsWithPng(cat.icon))
            check(cat.icon.substr(0, cat.icon.size() - PNG_ENDING.size()), category, -1, "icon");
        for (std::size_t ii = 0; ii < cat.data.size(); ++ii) {
            const int item = static_cast<int>(ii);
            if (!cat.data[ii].name.empty()) check(cat.data[ii].name, category, item, "name");
            if (!cat.data[ii].menu.empty()) check(cat.data[ii].menu, category, item, "menu");
        }
    }
    return missing;
}

}  // namespace dressup
