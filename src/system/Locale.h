// Translation of user-visible texts. Texts are written in simplified Chinese; a translation table (a
// tab-separated text whose header names the language columns) maps each Chinese wording to its item.
// Without a table every text is shown as written (framed by "**" in debug mode, to spot untranslated
// ones). UI thread only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "system/TabTxtPaser.h"

namespace dressup {

/// One row of the translation table: one field per language column (lower-case codes).
class LangItem {
public:
    LangItem() = default;
    explicit LangItem(TabRecord fields) : fields_(std::move(fields)) {}

    /// The text of the code's column, or of the "zh-cn" column when that one is missing, empty or 0.
    std::string get(const std::string& code) const;
    const TabRecord& fields() const { return fields_; }

private:
    TabRecord fields_;
};

class Locale {
public:
    Locale() = delete;

    /// Reads the table (replacing any earlier one) and indexes its items by their "zh-cn" text (a later item
    /// with the same text replaces an earlier one; items without that column are left out). The code defaults
    /// to the device language; any code other than "zh-cn" becomes "en".
    static void initialize(const std::string& table, std::optional<std::string> code = std::nullopt);
    static void setLangCode(const std::string& code) { langCode_ = code; }
    static const std::string& langCode() { return langCode_; }
    /// The translation of a simplified-Chinese text into the language in use (a language other than
    /// English whose cell is empty falls back to English, then to the Chinese); see the file comment for
    /// texts the table does not have.
    static std::string get(const std::string& text);

    /// What reading one language table (the translators' form, below) gave.
    struct TableResult {
        std::string code;                 ///< the language column it fills ("en"); empty when unreadable
        std::size_t texts = 0;            ///< translations added
        std::vector<std::string> errors;  ///< "line N: ..." for every line left out
    };
    /// Adds a translators' table to the index (existing items keep their other columns). The form: UTF-8
    /// lines ending in LF or CR LF; blank lines and lines starting with "#" are skipped; the first other
    /// line is the header "zh-cn<TAB>CODE"; every further line is "CHINESE<TAB>TRANSLATION", where "\n"
    /// stands for a line break. A line without a tab or with an empty side is reported and left out.
    static TableResult addTable(const std::string& table);
    /// The language a device language is shown in, given the codes that have tables: "zh-cn" as written;
    /// otherwise the device language itself or its primary subtag ("pt-br", then "pt") when it has a
    /// table; otherwise "en".
    static std::string chooseLanguage(const std::string& deviceLanguage,
                                      const std::vector<std::string>& codes);
    /// Sets the language in use and the asset suffixes its pictures take (none for Chinese; "@CODE" then
    /// "@en" for the others), so that art with words follows the texts.
    static void useLanguage(const std::string& code);

    /// The folder of the application folder holding the tables, one CODE.txt per language.
    static constexpr const char* TABLE_FOLDER = "lang";
    /// Reads every table of TABLE_FOLDER (errors logged as "LANG: ..."), then uses the language chosen for
    /// the device language among them. Returns that language.
    static std::string loadTables();

    /// Test support only: empties the index and restores the language code.
    static void resetForTests();

private:
    static inline std::string langCode_ = "zh-cn";
    static inline std::map<std::string, LangItem> cnIndex_;
};

/// The program's translation function: Locale::get.
std::string i18n(const std::string& text);

}  // namespace dressup
