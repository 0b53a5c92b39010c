// The run's configuration as the command line gives it. Every layer may read it; main fills it once at start.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace runtime {

struct Config {
    std::string appDir;      ///< --app-dir; empty: the folder next to the program
    std::string storageDir;  ///< --storage-dir; empty: $XDG_DATA_HOME/<app id>
    int screenWidth = 540;   ///< --screen WxH
    int screenHeight = 960;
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
    std::string saveDir;                ///< --save-dir DIR; empty: <storage>/saved
    /// --set KEY=VALUE, in command-line order (a later one for the same key wins).
    std::vector<std::pair<std::string, std::string>> sets;
    /// Options registered by later layers and not interpreted here: name (without dashes) -> value.
    std::map<std::string, std::string> extra;
};

/// The run's configuration (mutable: main fills it; tests may change it). UI thread.
Config& config();

}  // namespace runtime
