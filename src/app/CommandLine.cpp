/*
 * Binds most options straight to the configuration and takes the sizes, seed and settings through
 * local variables, because they need checking or splitting after the parse. Since bound fields may
 * be written before a later check fails, the configuration is complete only when nullopt is
 * returned.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <cstdio>

namespace dressup {

namespace {

// "WxH" with two positive sizes.
bool parseScreen(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    // The fourth conversion catches trailing text: "540x960" converts 3 items and passes,
    // "540x960p" converts 4 and "540x" only 2, so both are refused.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X'))
        return false;
    // Each side must lie in 1 to 16384. The outputs are written only after this check, so a
    // refused text leaves them unchanged.
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
    width = w;
    height = h;
    return true;
}

}  // namespace

std::optional<int> parseCommandLine(int argc, const char* const* argv, runtime::Config& config) {
    CLI::App cli{"Dress-up game"};
    std::vector<std::string> sets;
    std::string screen = "540x960", maxScreen;
    std::uint64_t seed = 0;
    cli.add_option("--app-dir", config.appDir, "Application folder (default: next to the program)");
    cli.add_option("--storage-dir", config.storageDir,
                   "Private storage folder (default: $XDG_DATA_HOME/<id>)");
    cli.add_option("--screen", screen, "Window or headless screen size in pixels, WxH (default 540x960)");
    cli.add_option("--max-screen", maxScreen,
                   "Headless: the largest size a script may resize the screen to, WxH (default: the screen's "
                   "longer side both ways)");
    cli.add_option("--lang", config.language, "Device language, e.g. zh-CN");
    cli.add_option("--os", config.os, "Operating-system name as the runtime reports it");
    cli.add_option("--version-string", config.versionString,
                   "Runtime version string, e.g. \"AND 20,0,0,204\"");
    cli.add_option("--manufacturer", config.manufacturer, "Device manufacturer");
    cli.add_option("--cameras", config.cameras, "Number of synthetic cameras")->check(CLI::NonNegativeNumber);
    cli.add_flag("--headless", config.headless, "No window: software renderer, silent sound, virtual time");
    cli.add_option("--script", config.script, "Run a script, then exit with its result");
    cli.add_option("--seed", seed, "Seed of the random numbers");
    cli.add_option("--log", config.logFile, "Copy console lines to a file");
    cli.add_option("--level", config.level, "Open that level directly");
    cli.add_option("--outfit", config.outfit, "Open the level of an outfit code, wearing that outfit");
    cli.add_option("--save-dir", config.saveDir, "Where pictures are saved when no dialog is shown");
    cli.add_option("--set", sets, "KEY=VALUE: override a deployment setting (repeatable)");
    try {
        cli.parse(argc, argv);
        // Thrown inside the try block, so a bad size ends through the same exit path as the
        // library's own parse errors.
        if (!parseScreen(screen, config.screenWidth, config.screenHeight))
            throw CLI::ValidationError("--screen",
                                       "expected WxH with positive sizes, got \"" + screen + "\"");
        if (!maxScreen.empty() && !parseScreen(maxScreen, config.maxScreenWidth, config.maxScreenHeight))
            throw CLI::ValidationError("--max-screen",
                                       "expected WxH with positive sizes, got \"" + maxScreen + "\"");
        config.sets.clear();
        for (const std::string& s : sets) {
            // Splits at the first equals sign: "A=b=c" gives key "A" and value "b=c", "A=" gives
            // an empty value, and "=x" is refused for its empty key.
            std::size_t eq = s.find('=');
            if (eq == std::string::npos || eq == 0)
                throw CLI::ValidationError("--set", "expected KEY=VALUE, got \"" + s + "\"");
            config.sets.emplace_back(s.substr(0, eq), s.substr(eq + 1));
        }
    } catch (const CLI::ParseError& e) {
        // Help also arrives here as an exception; exit prints the text and returns the matching
        // code.
        return cli.exit(e);
    }
    // Copied only when the option was given, so an explicit seed of 0 differs from no seed.
    if (cli.count("--seed")) config.seed = seed;
    return std::nullopt;
}

}  // namespace dressup
