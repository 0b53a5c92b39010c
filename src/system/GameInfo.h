// The program-wide build settings: identifiers, names, publishing channel, ad provider and banner
// position, joypad settings, stage scale mode, and the two run-time flags. The compiled-in defaults are
// the build's settings; everything else reads them. serialize/unserialize and getGameName/setGameName are
// the settings' exchange formats. A text field that is "unset" is empty. UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dressup {

class GameInfo {
public:
    GameInfo() = delete;

    /// Compiled-in defaults are listed in GameInfo.cpp.
    static std::string app_id;
    static std::string name_zh_TW;
    static std::string name_zh_CN;
    static std::string name_en;
    static std::string managedID_kesh;
    static std::string managedID_tolvi;
    static std::string aspectRatio;
    static std::string pubChannel;
    static std::string version;
    static std::string AD_provider;
    static std::string AD_ID;
    static std::string contentWidth;
    static std::string contentHeight;
    static std::string adPosition;
    static std::string joyPadEnabled;
    static std::string joyPadSettings;
    static std::string scaleMode;
    /// Whether "ip.txt" exists in the application folder (set at start).
    static bool isDebug;
    /// Whether the cross-promotion list has arrived.
    static bool cpEnabled;

    /// The game's id in the ad, promotion and statistics systems: managedID_kesh on Chinese devices
    /// (SystemUtil::isCN), managedID_tolvi elsewhere.
    static std::string managedID();
    /// app_id after its last "." (all of it without one).
    static std::string file_name();
    /// adPosition before the first "-".
    static std::string bannerV();
    /// adPosition between the first and the second "-"; empty without a "-".
    static std::string bannerH();
    /// False only for "NONE-NONE".
    static bool bannerAvaliable();

    /// The settings as "key=value" lines (no escaping), the last one without a line feed.
    static std::string serialize();
    /// Sets the fields from such lines (read as UTF-8 with "=" as separator, so "=" inside a value comes
    /// back as a space); a key missing or empty clears its field or keeps it, field by field.
    static void unserialize(const std::vector<std::uint8_t>& bytes);

    /// "en:{name_en}\rzh-CN:{name_zh_CN}\rzh-TW:{name_zh_TW}".
    static std::string getGameName();
    /// Reads such a text: per carriage-return line "code:name"; codes starting with "en", "zh-cn", "zh-tw"
    /// and "cn" (both Chinese names) count, others are ignored, later lines win.
    static void setGameName(const std::string& text);

    /// Test support only: restores the compiled-in defaults and clears both flags.
    static void resetForTests();
};

}  // namespace dressup
