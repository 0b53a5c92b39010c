/*
 * Holds the build's settings as static strings, each starting from a compiled-in default, and
 * derives from them the id, file name and banner parts. serialize writes them as key=value lines,
 * and unserialize reads them back through Properties, with a rule per field for a missing key.
 * getGameName and setGameName exchange the three names alone. There is one shared set of fields,
 * so a change shows at the next read. A new field needs a default, a definition and a line in
 * resetForTests, and entries in serialize and unserialize if it is to be exchanged.
 */
#include "system/GameInfo.h"

#include <utility>

#include "system/Properties.h"
#include "system/SystemUtil.h"
#include "system/TextUtil.h"

namespace dressup {
namespace {

// The build settings.
struct Defaults {
    // Each value here is used twice, by the static definitions and by resetForTests, so both give
    // the same starting state.
    static constexpr const char* app_id = "com.tolvi.dressupcollection";
    static constexpr const char* name_zh_TW = "衣櫥小鎮";
    static constexpr const char* name_zh_CN = "衣橱小镇";
    static constexpr const char* name_en = "Wardrobe Town";
    static constexpr const char* managedID_kesh = "217";
    static constexpr const char* managedID_tolvi = "218";
    static constexpr const char* aspectRatio = "portrait";
    static constexpr const char* pubChannel = "default";
    static constexpr const char* version = "3.0.0";
    static constexpr const char* AD_provider = "default";
    static constexpr const char* AD_ID = "5f2c8a9e1b7d4c3a9e6f0b2d8c4a1e7f";
    static constexpr const char* contentWidth = "480";
    static constexpr const char* contentHeight = "800";
    static constexpr const char* adPosition = "TOP-CENTER";
    static constexpr const char* joyPadEnabled = "0";
    static constexpr const char* joyPadSettings = "W,S,A,D,K,J,U,I,ENTER,SPACE";
    static constexpr const char* scaleMode = "exactFit";
};

}  // namespace

std::string GameInfo::app_id = Defaults::app_id;
std::string GameInfo::name_zh_TW = Defaults::name_zh_TW;
std::string GameInfo::name_zh_CN = Defaults::name_zh_CN;
std::string GameInfo::name_en = Defaults::name_en;
std::string GameInfo::managedID_kesh = Defaults::managedID_kesh;
std::string GameInfo::managedID_tolvi = Defaults::managedID_tolvi;
std::string GameInfo::aspectRatio = Defaults::aspectRatio;
std::string GameInfo::pubChannel = Defaults::pubChannel;
std::string GameInfo::version = Defaults::version;
std::string GameInfo::AD_provider = Defaults::AD_provider;
std::string GameInfo::AD_ID = Defaults::AD_ID;
std::string GameInfo::contentWidth = Defaults::contentWidth;
std::string GameInfo::contentHeight = Defaults::contentHeight;
std::string GameInfo::adPosition = Defaults::adPosition;
std::string GameInfo::joyPadEnabled = Defaults::joyPadEnabled;
std::string GameInfo::joyPadSettings = Defaults::joyPadSettings;
std::string GameInfo::scaleMode = Defaults::scaleMode;
bool GameInfo::isDebug = false;
bool GameInfo::cpEnabled = false;

std::string GameInfo::managedID() {
    return SystemUtil::isCN() ? managedID_kesh : managedID_tolvi;
}

std::string GameInfo::file_name() {
    // "com.tolvi.dressupcollection" gives "dressupcollection"; an app_id ending in "." gives an
    // empty name.
    std::size_t dot = app_id.rfind('.');
    return dot == std::string::npos ? app_id : app_id.substr(dot + 1);
}

std::string GameInfo::bannerV() {
    // "TOP-CENTER" gives "TOP". Without a "-", find returns npos and substr takes the whole text.
    return adPosition.substr(0, adPosition.find('-'));
}

std::string GameInfo::bannerH() {
    // "TOP-CENTER" gives "CENTER"; the size check covers a text without "-", which has no second
    // part.
    std::vector<std::string> parts = text::split(adPosition, "-");
    return parts.size() > 1 ? parts[1] : std::string();
}

bool GameInfo::bannerAvaliable() {
    return adPosition != "NONE-NONE";
}

std::string GameInfo::serialize() {
    // The keys must match those in unserialize. file_name is derived from app_id, so it is written
    // but not read back.
    const std::pair<const char*, std::string> lines[] = {
        {"app_id", app_id},
        {"name@zh-TW", name_zh_TW},
        {"name@zh-CN", name_zh_CN},
        {"name@en", name_en},
        {"file_name", file_name()},
        {"aspectRatio", aspectRatio},
        {"ad_id", AD_ID},
        {"ad_provider", AD_provider},
        {"publish_channel", pubChannel},
        {"managed_id_kesh", managedID_kesh},
        {"managed_id_tolvi", managedID_tolvi},
        {"version", version},
        {"joypad_enabled", joyPadEnabled},
        {"joypad_map", joyPadSettings},
        {"width", contentWidth},
        {"height", contentHeight},
        {"adPosition", adPosition},
        {"scaleMode", scaleMode},
    };
    std::string out;
    for (const auto& [key, value] : lines) {
        if (!out.empty()) out += '\n';
        out.append(key).append("=").append(value);
    }
    return out;
}

void GameInfo::unserialize(const std::vector<std::uint8_t>& bytes) {
    // Properties does not store a key whose value is empty, so "version=" and no version line at
    // all look the same below. isDebug and cpEnabled are not part of the format and stay as they
    // are.
    Properties settings = Properties::readFile(bytes, "=", "utf-8");
    // The two rules differ only when the key is absent: clearing empties the field, keeping leaves
    // the old value. Empty input therefore clears app_id, the names, aspectRatio, both managed ids
    // and version, while a contentWidth of "480" stays "480".
    auto clearing = [&](const char* key, std::string& field) { field = settings.get(key).value_or(""); };
    auto keeping = [&](const char* key, std::string& field) {
        if (auto value = settings.get(key)) field = *value;
    };
    clearing("app_id", app_id);
    clearing("name@zh-TW", name_zh_TW);
    clearing("name@zh-CN", name_zh_CN);
    clearing("name@en", name_en);
    clearing("aspectRatio", aspectRatio);
    keeping("publish_channel", pubChannel);
    keeping("ad_provider", AD_provider);
    keeping("ad_id", AD_ID);
    clearing("managed_id_kesh", managedID_kesh);
    clearing("managed_id_tolvi", managedID_tolvi);
    clearing("version", version);
    keeping("width", contentWidth);
    keeping("height", contentHeight);
    keeping("adPosition", adPosition);
    keeping("joypad_enabled", joyPadEnabled);
    keeping("joypad_map", joyPadSettings);
    keeping("scaleMode", scaleMode);
}

std::string GameInfo::getGameName() {
    // A name must be free of ":" and carriage returns to survive the way back, since setGameName
    // splits at both.
    return "en:" + name_en + "\rzh-CN:" + name_zh_CN + "\rzh-TW:" + name_zh_TW;
}

void GameInfo::setGameName(const std::string& text) {
    for (const std::string& line : text::split(text, "\r")) {
        std::vector<std::string> pieces = text::split(line, ":");
        // Lower case lets the "zh-CN" written by getGameName match "zh-cn" below.
        std::string code = text::toLower(text::trim(pieces[0]));
        // A known code without ":" sets its name to empty; a name whose code does not occur in the
        // text keeps its value.
        std::string name = pieces.size() > 1 ? text::trim(pieces[1]) : std::string();
        // A prefix test, so "en-us" sets the English name as well.
        if (code.starts_with("en")) {
            name_en = name;
        } else if (code == "zh-cn") {
            name_zh_CN = name;
        } else if (code == "zh-tw") {
            name_zh_TW = name;
        } else if (code == "cn") {
            name_zh_CN = name;
            name_zh_TW = name;
        }
    }
}

void GameInfo::resetForTests() {
    // Every field has to be listed: one left out would carry a value from one test into the next.
    app_id = Defaults::app_id;
    name_zh_TW = Defaults::name_zh_TW;
    name_zh_CN = Defaults::name_zh_CN;
    name_en = Defaults::name_en;
    managedID_kesh = Defaults::managedID_kesh;
    managedID_tolvi = Defaults::managedID_tolvi;
    aspectRatio = Defaults::aspectRatio;
    pubChannel = Defaults::pubChannel;
    version = Defaults::version;
    AD_provider = Defaults::AD_provider;
    AD_ID = Defaults::AD_ID;
    contentWidth = Defaults::contentWidth;
    contentHeight = Defaults::contentHeight;
    adPosition = Defaults::adPosition;
    joyPadEnabled = Defaults::joyPadEnabled;
    joyPadSettings = Defaults::joyPadSettings;
    scaleMode = Defaults::scaleMode;
    isDebug = false;
    cpEnabled = false;
}

}  // namespace dressup
