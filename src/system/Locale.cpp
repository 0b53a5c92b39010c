#include "system/Locale.h"

#include "system/GameInfo.h"
#include "system/SystemUtil.h"
#include "system/TextUtil.h"

namespace dressup {
namespace {

constexpr const char* CHINESE = "zh-cn";

bool isBlank(const TabValue& value) {
    if (const double* number = std::get_if<double>(&value)) return *number == 0;
    return std::get<std::string>(value).empty();
}

}  // namespace

std::string LangItem::get(const std::string& code) const {
    auto it = fields_.find(code);
    if (it != fields_.end() && !isBlank(it->second)) return toText(it->second);
    auto chinese = fields_.find(CHINESE);
    return chinese == fields_.end() ? std::string() : toText(chinese->second);
}

void Locale::initialize(const std::string& table, std::optional<std::string> code) {
    std::string chosen = text::toLower(code ? *code : SystemUtil::language());
    cnIndex_.clear();
    for (TabRecord& record : TabTxtPaser::parse(table, "lower")) {
        auto chinese = record.find(CHINESE);
        if (chinese == record.end()) continue;
        std::string key = toText(chinese->second);
        cnIndex_[key] = LangItem(std::move(record));
    }
    langCode_ = chosen == CHINESE ? CHINESE : "en";
}

std::string Locale::get(const std::string& text) {
    auto it = cnIndex_.find(text);
    if (it == cnIndex_.end()) return GameInfo::isDebug ? "**" + text + "**" : text;
    return it->second.get(langCode_);
}

void Locale::resetForTests() {
    cnIndex_.clear();
    langCode_ = CHINESE;
}

std::string i18n(const std::string& text) {
    return Locale::get(text);
}

}  // namespace dressup
