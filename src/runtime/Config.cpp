/*
 * Applies one Config to the process-wide state: log copy, capabilities, settings, seed, then
 * folders. Empty capability strings keep the detected value, while the screen size is copied
 * unconditionally.
 */
#include "runtime/Config.h"

#include "runtime/Capabilities.h"
#include "runtime/Console.h"
#include "runtime/Files.h"
#include "runtime/Random.h"
#include "runtime/Settings.h"

namespace runtime {

Config& config() {
    static Config instance;
    return instance;
}

bool applyConfig(const Config& config, const std::string& defaultAppDir) {
    // A failed copy is only remembered in ok; the remaining steps still run.
    bool ok = config.logFile.empty() || setConsoleCopy(config.logFile);

    // Detection resets the fields, so it must precede the overrides or it would wipe them out.
    detectCapabilities();
    Capabilities& caps = capabilities();
    if (!config.os.empty()) caps.os = config.os;
    if (!config.versionString.empty()) caps.versionString = config.versionString;
    if (!config.language.empty()) caps.language = config.language;
    if (!config.manufacturer.empty()) caps.manufacturer = config.manufacturer;
    caps.screenWidth = config.screenWidth;
    caps.screenHeight = config.screenHeight;

    for (const auto& [key, value] : config.sets) Settings::override(key, value);
    if (config.seed) seedRandom(*config.seed);

    Files::setAppDir(config.appDir.empty() ? defaultAppDir : config.appDir);
    if (!config.storageDir.empty()) Files::setStorageDir(config.storageDir);
    return ok;
}

}  // namespace runtime
