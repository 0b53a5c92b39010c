// Small level sources written by the tests: a hero and items drawn as plain rectangles at known places.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

namespace toolstest {

namespace fs = std::filesystem;

/// A fresh empty folder under the system's temporary folder.
inline fs::path freshFolder(const std::string& name) {
    const fs::path dir =
        fs::temp_directory_path() / ("dressup-tools-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

inline void writeText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

/// An SVG canvas of w x h px with one opaque rectangle.
inline std::string rectSvg(int w, int h, int x, int y, int rw, int rh,
                           const std::string& colour = "#ED3A7B") {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\"><rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\" width=\"" + std::to_string(rw) + "\" height=\"" + std::to_string(rh) + "\" fill=\"" + colour +
           "\"/></svg>";
}

inline nlohmann::json item(const std::string& name, const std::string& menu) {
    return {{"name", name}, {"menu", menu}};
}

/// A complete valid level: hero body at (100, 50) 280 x 1000 on the 480 x 1104 canvas, a dress and a
/// hairstyle, one tab. Returns the level folder; the hero is <root>/hero/hero.svg.
inline fs::path writeLevel(const fs::path& root, const nlohmann::json& catalogue) {
    writeText(root / "hero" / "hero.svg", rectSvg(480, 1104, 100, 50, 280, 1000, "#F5D0B5"));
    const fs::path dir = root / "levels" / "01-test";
    writeText(dir / "items" / "cat02_01.svg", rectSvg(480, 1104, 140, 300, 200, 400, "#7FB8F0"));
    writeText(dir / "items" / "cat01_01.svg", rectSvg(480, 1104, 120, 40, 240, 160, "#8A5A3B"));
    writeText(dir / "tabs" / "tab_dress.svg", rectSvg(56, 56, 4, 4, 48, 48));
    writeText(dir / "bg.svg", rectSvg(768, 1280, 0, 0, 768, 1280, "#7ED9C3"));
    writeText(dir / "idea.svg", rectSvg(300, 400, 10, 10, 280, 380, "#FFF6EC"));
    writeText(dir / "headmask.svg", rectSvg(480, 1104, 180, 80, 120, 140, "#000000"));
    const nlohmann::json level{{"guid", "3F2504E0-4F89-11D3-9A0C-0305E82C3301"},
                               {"theme", "test"},
                               {"intro", "快来帮她打扮吧！"},
                               {"catalogue", catalogue}};
    writeText(dir / "level.json", level.dump(1));
    return dir;
}

inline nlohmann::json validCatalogue() {
    return {{"avatar", {{"x", 95}, {"y", 0}}},
            {"game",
             {{{"icon", "tab_dress.png"},
               {"threshold", 120},
               {"data", {item("cat02_01", "icon_cat02_01"), item("cat01_01", "icon_cat01_01")}}}}}};
}

}  // namespace toolstest
