// Typefaces by name for text fields: TrueType files (or faces of a collection) opened through SDL2_ttf at
// the pixel sizes asked for, cached. UI thread only.
#pragma once

#include <string>

struct _TTF_Font;

namespace engine {

class Fonts {
public:
    /// Names a font file (face index for collections). Replaces an earlier registration of the name.
    static void registerFont(const std::string& name, const std::string& path, int faceIndex = 0);
    /// The font used for an empty or unknown name; the application sets it to the one its folder carries.
    static void setDefaultFont(const std::string& path, int faceIndex = 0);
    static bool isRegistered(const std::string& name);
    /// The font at a pixel size and weight (synthetic bold), or null with a logged "TEXT: ..." line when the
    /// file cannot be opened. The font belongs to the cache.
    static _TTF_Font* open(const std::string& name, int pixelSize, bool bold);
    /// Closes every cached font.
    static void clearCache();
};

}  // namespace engine
