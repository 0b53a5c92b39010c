/*
 * Finds translations by their Chinese wording. cnIndex_ maps each wording to an item with one
 * field per language, and langCode_ picks the field; the static methods share both. loadTables
 * feeds the files of the folder to addTable, gives the collected codes and the device language to
 * chooseLanguage, and hands the result to useLanguage, which also sets the picture suffixes.
 * initialize is the other way in: it rebuilds the index from a single table and leaves the
 * suffixes alone.
 */
#include "system/Locale.h"

#include <algorithm>

#include "runtime/AssetVariants.h"
#include "runtime/Console.h"
#include "runtime/Files.h"
#include "system/GameInfo.h"
#include "system/SystemUtil.h"
#include "system/TextUtil.h"

namespace dressup {
namespace {

constexpr const char* CHINESE = "zh-cn";
constexpr const char* ENGLISH = "en";

// A cell holds a number or a text; 0 and the empty text both count as no translation and start the
// fallback.
bool isBlank(const TabValue& value) {
    if (const double* number = std::get_if<double>(&value)) return *number == 0;
    return std::get<std::string>(value).empty();
}

}  // namespace

std::string LangItem::get(const std::string& code) const {
    auto it = fields_.find(code);
    if (it != fields_.end() && !isBlank(it->second)) return toText(it->second);
    // There is no blank test here, as nothing is left to fall back to.
    auto chinese = fields_.find(CHINESE);
    return chinese == fields_.end() ? std::string() : toText(chinese->second);
}

void Locale::initialize(const std::string& table, std::optional<std::string> code) {
    std::string chosen = text::toLower(code ? *code : SystemUtil::language());
    cnIndex_.clear();
    for (TabRecord& record : TabTxtPaser::parse(table, "lower")) {
        auto chinese = record.find(CHINESE);
        if (chinese == record.end()) continue;
        // The key is taken before the record is moved away, because chinese points into that
        // record.
        std::string key = toText(chinese->second);
        cnIndex_[key] = LangItem(std::move(record));
    }
    langCode_ = chosen == CHINESE ? CHINESE : "en";
}

std::string Locale::get(const std::string& text) {
    auto it = cnIndex_.find(text);
    if (it == cnIndex_.end()) return GameInfo::isDebug ? "**" + text + "**" : text;
    const TabRecord& fields = it->second.fields();
    // LangItem::get falls straight back to Chinese, so a third language is tested here to put
    // English in between. With "pt" in use and an empty "pt" cell, the English cell is shown, or
    // the Chinese one if that is blank too.
    if (langCode_ != CHINESE && langCode_ != ENGLISH) {
        auto own = fields.find(langCode_);
        if (own == fields.end() || isBlank(own->second)) return it->second.get(ENGLISH);
    }
    return it->second.get(langCode_);
}

namespace {

std::string unescapeBreaks(std::string_view cell) {
    std::string out;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        // Only a backslash followed by "n" changes; any other backslash, even at the end of the
        // cell, is copied.
        if (cell[i] == '\\' && i + 1 < cell.size() && cell[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += cell[i];
        }
    }
    return out;
}

}  // namespace

Locale::TableResult Locale::addTable(const std::string& table) {
    TableResult result;
    std::size_t start = 0;
    // After the last row start is one past the size, which ends the loop. A final line feed yields
    // one more empty row, which is skipped.
    for (int line = 1; start <= table.size(); ++line) {
        std::size_t end = table.find('\n', start);
        if (end == std::string::npos) end = table.size();
        std::string_view row(table.data() + start, end - start);
        start = end + 1;
        if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
        if (row.empty() || row.front() == '#') continue;
        const std::size_t tab = row.find('\t');
        const std::string_view left = tab == std::string_view::npos ? row : row.substr(0, tab);
        const std::string_view right =
            tab == std::string_view::npos ? std::string_view() : row.substr(tab + 1);
        const std::string where = "line " + std::to_string(line) + ": ";
        // An empty code means that the header is still to come. A bad one ends the whole table,
        // since the rows would have no column to go to.
        if (result.code.empty()) {
            if (text::toLower(std::string(left)) != CHINESE || right.empty() ||
                right.find('\t') != std::string_view::npos) {
                result.errors.push_back(where + "the header must be \"zh-cn<TAB>CODE\"");
                return result;
            }
            result.code = text::toLower(std::string(right));
            continue;
        }
        if (tab == std::string_view::npos || left.empty() || right.empty()) {
            result.errors.push_back(where + "expected \"CHINESE<TAB>TRANSLATION\"");
            continue;
        }
        const std::string key = unescapeBreaks(left);
        // Works on a copy of the fields, so columns from earlier tables survive; a new wording
        // starts with an empty item. A wording repeated in one table takes the later translation
        // and is counted again in texts.
        TabRecord fields = cnIndex_[key].fields();
        fields[CHINESE] = key;
        fields[result.code] = unescapeBreaks(right);
        cnIndex_[key] = LangItem(std::move(fields));
        ++result.texts;
    }
    return result;
}

std::string Locale::chooseLanguage(const std::string& deviceLanguage, const std::vector<std::string>& codes) {
    const std::string device = text::toLower(deviceLanguage);
    if (device == CHINESE) return CHINESE;
    auto has = [&](const std::string& code) {
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    };
    if (!device.empty() && has(device)) return device;
    // With tables for "en" and "pt", "pt-BR" has no table of its own and gives "pt", while "zh-TW"
    // ends at "en".
    const std::string primary = device.substr(0, device.find_first_of("-_"));
    // "zh" alone is not simplified Chinese of China: it goes the international way like "zh-tw".
    if (!primary.empty() && primary != "zh" && has(primary)) return primary;
    // Returned even without an English table; get then falls back to the Chinese wording.
    return ENGLISH;
}

void Locale::useLanguage(const std::string& code) {
    langCode_ = text::toLower(code);
    std::vector<std::string> suffixes;
    if (langCode_ != CHINESE) {
        suffixes.push_back("@" + langCode_);
        if (langCode_ != ENGLISH) suffixes.push_back(std::string("@") + ENGLISH);
    }
    runtime::AssetVariants::set(std::move(suffixes));
}

std::string Locale::loadTables() {
    std::vector<std::string> codes;
    const auto folder = runtime::Files::appDir() / TABLE_FOLDER;
    for (const std::string& name : runtime::Files::list(folder)) {
        if (!name.ends_with(".txt")) continue;
        const runtime::ReadResult file = runtime::Files::readApp(std::string(TABLE_FOLDER) + "/" + name);
        if (!file.ok()) {
            runtime::console("LANG: " + name + " cannot be read");
            continue;
        }
        TableResult table = addTable(file.text());
        for (const std::string& error : table.errors) runtime::console("LANG: " + name + " " + error);
        // The code comes from the table's header, not from the file name. A table with a bad
        // header has none and is not offered as a language.
        if (!table.code.empty()) codes.push_back(table.code);
    }
    const std::string code = chooseLanguage(SystemUtil::language(), codes);
    useLanguage(code);
    runtime::console("LANG: texts in " + code + " (" + std::to_string(cnIndex_.size()) +
                     " texts in the tables)");
    return code;
}

void Locale::resetForTests() {
    cnIndex_.clear();
    langCode_ = CHINESE;
    runtime::AssetVariants::set({});
}

std::string i18n(const std::string& text) {
    return Locale::get(text);
}

}  // namespace dressup
