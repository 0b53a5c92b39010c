// The run's configuration as the command line gives it. Every layer may read it; main fills it once at start.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace runtime {

struct Config {
    std::string appDir;      ///< --app-dir; empty: the folder next to the program
    std::string storageDir;  ///< --storage-dir; empty: $XDG_DATA_HOME/<app id>
    int screenWidth = 540;   ///< --screen WxH
    int screenHeight = 960;
    int maxScreenWidth = 0;  ///< --max-screen WxH (headless resize room; 0: the screen's longer side)
    int maxScreenHeight = 0;
    std::string language;               ///< --lang; empty: from the machine's preferred locales
    std::string os;                     ///< --os; empty: detected ("Linux 6.1")
    std::string versionString;          ///< --version-string; empty: "LNX 1,0,0,0"
    std::string manufacturer;           ///< --manufacturer; empty: detected
    int cameras = 0;                    ///< --cameras N: synthetic cameras
    bool headless = false;              ///< --headless
    std::string script;                 ///< --script FILE
    std::optional<std::uint64_t> seed;  ///< --seed N; none: random
    std::string logFile;                ///< --log FILE: copy of the console lines
    std::string level;                  ///< --level GUID
    std::string outfit;                 ///< --outfit CODE: its level opens wearing that outfit
    std::string saveDir;                ///< --save-dir DIR; empty: <storage>/saved
    /// --set KEY=VALUE, in command-line order (a later one for the same key wins).
    std::vector<std::pair<std::string, std::string>> sets;
};

/// The run's configuration (mutable: main fills it; tests may change it). UI thread.
Config& config();

/// Applies a configuration to the runtime: the device capabilities detected from the machine and then
/// overridden by --os, --version-string, --lang, --manufacturer and --screen; the --set overrides of the
/// settings; the --seed; the application folder (--app-dir, else `defaultAppDir`); the storage folder when
/// --storage-dir is given; the --log console copy. Returns false when the console copy cannot be written.
bool applyConfig(const Config& config, const std::string& defaultAppDir);

}  // namespace runtime
