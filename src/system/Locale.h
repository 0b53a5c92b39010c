// Translation of user-visible texts. Texts are written in simplified Chinese; a translation table (a
// tab-separated text whose header names the language columns) maps each Chinese wording to its item.
// Without a table every text is shown as written (framed by "**" in debug mode, to spot untranslated
// ones). UI thread only.
#pragma once

#include <map>
#include <optional>
#include <string>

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
    /// The translation of a simplified-Chinese text into the language in use; see the file comment for
    /// texts the table does not have.
    static std::string get(const std::string& text);

    /// Test support only: empties the index and restores the language code.
    static void resetForTests();

private:
    static inline std::string langCode_ = "zh-cn";
    static inline std::map<std::string, LangItem> cnIndex_;
};

/// The program's translation function: Locale::get.
std::string i18n(const std::string& text);

}  // namespace dressup
