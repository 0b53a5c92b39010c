// The program's default typeface. Text fields take its font name; the application frame installs the
// embedded font here once the main module has loaded, until then the description is empty.
#pragma once

#include <string>

namespace dressup {

struct FontDescription {
    std::string fontName;  ///< the name text fields ask the engine for
    std::string fileName;  ///< the font file, relative to the application folder
    int faceIndex = 0;     ///< the face inside a collection file
    bool empty() const { return fontName.empty() && fileName.empty(); }
};

class TTFFont {
public:
    TTFFont() = delete;
    static inline FontDescription defaultFont;
};

}  // namespace dressup
