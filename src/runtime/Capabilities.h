// What the program knows of the device. detectCapabilities() fills it from the machine; the command line
// (--os, --version-string, --lang, --screen, --manufacturer) and tests then override single fields, so a run
// can play a Chinese phone, an Android version string or a 3:4 tablet on any machine.
#pragma once

#include <string>

namespace runtime {

struct Capabilities {
    std::string os = "Linux 6.1";               ///< operating-system name and version
    std::string versionString = "LNX 1,0,0,0";  ///< platform code, a space, the runtime version
    std::string language = "en-US";             ///< device language, "en-US", "zh-CN", ...
    std::string manufacturer = "Linux";
    int screenWidth = 540;  ///< screen (window) size in pixels
    int screenHeight = 960;
};

/// The device's capabilities (mutable). UI thread.
Capabilities& capabilities();

/// Resets every field to its default, then fills os (from uname), language (from SDL's preferred locales;
/// "en-US" when none) and manufacturer from the machine. Works without SDL being initialised.
void detectCapabilities();

/// The language of SDL's first preferred locale as "ll" or "ll-CC", or "" when none is known.
std::string preferredLanguage();

}  // namespace runtime
