/*
 * Resolves a typeface name to a file and face, then hands out an SDL2_ttf font opened at the
 * requested size and weight. One shared registry holds the names, the fallback, the open fonts and
 * what was already logged. A failed open is not cached, so a later call tries again without
 * logging that path twice.
 */
#include "engine/Fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <set>
#include <tuple>

namespace engine {
namespace {

struct FontFile {
    std::string path;
    int face = 0;
};

struct Registry {
    std::map<std::string, FontFile> named;
    FontFile fallback;
    std::map<std::tuple<std::string, int, int, bool>, TTF_Font*> open;
    std::set<std::string> reported;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

void Fonts::registerFont(const std::string& name, const std::string& path, int faceIndex) {
    registry().named[name] = {path, faceIndex};
}

void Fonts::setDefaultFont(const std::string& path, int faceIndex) {
    registry().fallback = {path, faceIndex};
}

bool Fonts::isRegistered(const std::string& name) {
    return registry().named.count(name) != 0;
}

TTF_Font* Fonts::open(const std::string& name, int pixelSize, bool bold) {
    Registry& r = registry();
    auto named = r.named.find(name);
    const FontFile& file = named != r.named.end() ? named->second : r.fallback;
    if (file.path.empty()) {
        if (r.reported.insert("<none>").second)
            SDL_Log("TEXT: no font registered as '%s' and no default font", name.c_str());
        return nullptr;
    }
    // Keyed by file and face, not by name: two names for one file share a font.
    const auto key = std::make_tuple(file.path, file.face, pixelSize, bold);
    if (auto it = r.open.find(key); it != r.open.end()) return it->second;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        SDL_Log("TEXT: cannot start the font renderer: %s", TTF_GetError());
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFontIndex(file.path.c_str(), pixelSize, file.face);
    if (!font) {
        if (r.reported.insert(file.path).second)
            SDL_Log("TEXT: cannot open font %s: %s", file.path.c_str(), TTF_GetError());
        return nullptr;
    }
    // The style is state of the font handle, so regular and bold need separate cache entries.
    if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    r.open[key] = font;
    return font;
}

// Pointers handed out by open() dangle after this; registered names stay.
void Fonts::clearCache() {
    for (auto& [key, font] : registry().open) TTF_CloseFont(font);
    registry().open.clear();
}

}  // namespace engine
