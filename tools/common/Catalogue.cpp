// Catalogue validation: every rule the game relies on when it reads a level, reported with its place, and
// then the game's own reading of the catalogue, which must find nothing to complain about.
#include "common/Catalogue.h"

#include <map>

#include "dressup/catalogue/Catalogue.h"
#include "runtime/Console.h"

namespace bake {

namespace {

// Checks a level catalogue in two passes and gathers the problems in one list. validateCatalogue
// first runs Checker over the JSON, which descends from the top level through categories to items
// and carries on after most faults so that one run reports many. It then serialises the same JSON,
// has dressup::Catalogue read it, and collects what the reader writes to the console through a
// temporary hook. Checker keeps item names and problems as it goes and never clears them, so one
// object serves one run, and the default items can be checked only after all categories.
class Checker {
public:
    // Keeps a reference, so the set must outlive the checker.
    explicit Checker(const std::set<std::string>& textures) : textures_(textures) {}

    void problem(const std::string& place, const std::string& message) {
        problems_.push_back({place, message});
    }

    // The contains test must come first: reading an absent key from a const JSON object is
    // undefined in nlohmann::json.
    bool isNumber(const nlohmann::json& parent, const char* key) {
        return parent.contains(key) && parent[key].is_number();
    }

    // The required flag decides only whether absence is a problem. A key that is present must be
    // well formed either way, so an explicit null is reported even for an optional point.
    void requirePoint(const nlohmann::json& top, const char* key, bool required) {
        if (!top.contains(key)) {
            if (required) problem(key, "missing (an object with numbers \"x\" and \"y\")");
            return;
        }
        const nlohmann::json& p = top[key];
        if (!p.is_object() || !isNumber(p, "x") || !isNumber(p, "y")) {
            problem(key, "must be an object with numbers \"x\" and \"y\"");
        }
    }

    void requireTexture(const std::string& place, const std::string& texture, const std::string& what) {
        if (!textures_.count(texture)) problem(place, "no picture named \"" + texture + "\" for the " + what);
    }

    // The fields are checked independently, so a bad name does not hide a missing icon or
    // coordinate. Only an item that is no object ends the check early.
    void checkItem(const nlohmann::json& item, const std::string& place) {
        if (!item.is_object()) {
            problem(place, "an item must be an object");
            return;
        }
        if (!item.contains("name") || !item["name"].is_string()) {
            problem(place + ".name", "missing (the texture name of the worn picture)");
        } else {
            const std::string name = item["name"];
            requireTexture(place + ".name", name, "worn picture");
            if (!dressup::slotKey(name)) {
                problem(place + ".name",
                        "\"" + name + "\" carries no slot key (\"cat\", two digits and \"_\")");
            }
            // emplace leaves an existing entry alone, so a third use still points to the first
            // place. The name is recorded even if its texture or slot key was faulted, which
            // spares a default naming it a second complaint.
            auto [at, fresh] = names_.emplace(name, place);
            if (!fresh)
                problem(place + ".name", "\"" + name + "\" is used twice (first at " + at->second + ")");
        }
        if (!item.contains("menu") || !item["menu"].is_string()) {
            problem(place + ".menu", "missing (the texture name of the item-list icon)");
        } else {
            requireTexture(place + ".menu", item["menu"], "icon");
        }
        for (const char* key : {"x", "y"}) {
            if (!isNumber(item, key)) problem(place + "." + key, "missing or not a number");
        }
        // Unlike x and y these may be absent, but a present value of another type, null included,
        // is a problem.
        for (const char* key : {"mx", "my"}) {
            if (item.contains(key) && !item[key].is_number()) problem(place + "." + key, "must be a number");
        }
    }

    void checkCategory(const nlohmann::json& category, const std::string& place) {
        if (!category.is_object()) {
            problem(place, "a category must be an object");
            return;
        }
        if (!category.contains("icon") || !category["icon"].is_string()) {
            problem(place + ".icon", "missing (the tab picture's texture name followed by \".png\")");
        } else {
            const std::string icon = category["icon"];
            const std::string suffix = ".png";
            // The length test rejects a bare ".png" and also keeps the subtraction in the next
            // condition from wrapping below zero.
            if (icon.size() <= suffix.size() ||
                icon.compare(icon.size() - suffix.size(), suffix.size(), suffix)) {
                problem(place + ".icon", "\"" + icon + "\" does not end in \".png\", so the tab has no icon");
            } else {
                // Textures are known without the suffix, so "tab1.png" is looked up as "tab1".
                requireTexture(place + ".icon", icon.substr(0, icon.size() - suffix.size()), "tab icon");
            }
        }
        if (category.contains("threshold") && !category["threshold"].is_number()) {
            problem(place + ".threshold", "must be a number");
        }
        // Without an array there are no items to visit, so the category ends here; its icon and
        // threshold have already been checked.
        if (!category.contains("data") || !category["data"].is_array()) {
            problem(place + ".data", "missing (the array of items)");
            return;
        }
        const nlohmann::json& data = category["data"];
        for (std::size_t i = 0; i < data.size(); ++i)
            checkItem(data[i], place + ".data[" + std::to_string(i) + "]");
    }

    // An absent, null or empty value selects the fallback, which must itself be an item of the
    // catalogue. A value of another type is reported and the fallback is not tried.
    void checkDefault(const nlohmann::json& top, const char* key, const char* fallback) {
        std::string name = fallback;
        if (top.contains(key) && !top[key].is_null()) {
            if (!top[key].is_string()) {
                problem(key, "must be an item's name");
                return;
            }
            if (!top[key].get<std::string>().empty()) name = top[key];
        }
        if (!names_.count(name)) problem(key, "default item \"" + name + "\" is no item of the catalogue");
    }

    // A top level that is no object gives a single problem, as none of the later checks could say
    // anything useful.
    std::vector<Problem> run(const nlohmann::json& top) {
        if (!top.is_object()) {
            problem("catalogue", "must be a JSON object");
            return problems_;
        }
        if (!textures_.count("hero"))
            problem("hero", "the bundle has no \"hero\" picture (the heroine's body)");
        requirePoint(top, "avatar", true);
        requirePoint(top, "headmask", false);
        if (!top.contains("game") || !top["game"].is_array()) {
            problem("game", "missing (the array of categories)");
        } else {
            const nlohmann::json& game = top["game"];
            for (std::size_t i = 0; i < game.size(); ++i)
                checkCategory(game[i], "game[" + std::to_string(i) + "]");
        }
        // Relies on names_ being complete, so this must follow the loop over the categories.
        checkDefault(top, "defaultc", "cat02_01");
        checkDefault(top, "defaulth", "cat01_01");
        return problems_;
    }

private:
    const std::set<std::string>& textures_;
    // Maps each item name to the place where it was first used.
    std::map<std::string, std::string> names_;
    std::vector<Problem> problems_;
};

}  // namespace

std::vector<Problem> validateCatalogue(const nlohmann::json& catalogue,
                                       const std::set<std::string>& textures) {
    std::vector<Problem> problems = Checker(textures).run(catalogue);
    // The game's reader writes each thing it cannot use to the console, "CATALOGUE: " and where.
    std::vector<std::string> complaints;
    // The hook writes into the local complaints list by reference, so it must be removed before
    // this function returns.
    const runtime::ConsoleHookId hook = runtime::addConsoleHook([&](const std::string& line) {
        // 11 is the length of the "CATALOGUE: " prefix; other console lines are ignored.
        if (line.rfind("CATALOGUE: ", 0) == 0) complaints.push_back(line.substr(11));
    });
    const std::string text = catalogue.dump();
    const dressup::Catalogue read = dressup::Catalogue::read(runtime::Bytes(text.begin(), text.end()));
    // Must run while the hook is still installed, since its findings are collected from the
    // console as well.
    read.reportMissingTextures([&](const std::string& name) { return textures.count(name) > 0; });
    runtime::removeConsoleHook(hook);
    // Appended without comparing them to the checker's own findings, so one fault can be listed
    // twice.
    for (const std::string& complaint : complaints) problems.push_back({"as the game reads it", complaint});
    // Asked separately from the complaints, so a reading that stops short is a problem even if no
    // line was written.
    if (!read.allows(dressup::ReadingStep::PlaceBackground))
        problems.push_back({"as the game reads it", "the game screen stops before its last reading step"});
    return problems;
}

// Each line ends in a newline, and an empty list gives an empty string.
std::string describe(const std::vector<Problem>& problems) {
    std::string out;
    for (const Problem& p : problems) out += p.place + ": " + p.message + "\n";
    return out;
}

}  // namespace bake
