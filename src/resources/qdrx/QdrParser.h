// The level bundle's parser: classifies every entry of an opened bundle by its name and registers it ("_g"
// the catalogue, "...alt.xml" atlas descriptions, "...txt.png" and "...txt.webp" atlas images, anything
// else into the file list), and calls back once the last atlas image has been built. Its state is
// program-wide, so one bundle is parsed at a time. UI thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/Zip.h"

namespace dressup {

class QdrParser {
public:
    QdrParser() = delete;

    /// Whether an entry name is an atlas image's: "...txt.png" (PNG, as level makers write them) or
    /// "...txt.webp" (lossless WebP, as the bake writes them; the content decides the decoder either way).
    static bool isAtlasImage(const std::string& name);

    /// The completion callback of the bundle being parsed.
    static std::function<void()> callback;
    /// Atlas images still decoding.
    static int queued;

    /// Parses the entries (archive order). On success everything is registered and `onComplete` runs once
    /// the last atlas is built (at once for a bundle without atlas images). On failure (bad catalogue, bad
    /// atlas description, undecodable image, region outside its image) nothing the parse registered stays
    /// registered, the program-wide state is reset and `onFailure` gets the reason. A parse that starts
    /// while another still waits for its atlases makes that one fail.
    static void parse(std::vector<runtime::ZipEntry> entries, std::function<void()> onComplete,
                      std::function<void(const std::string&)> onFailure);
    /// Clears the program-wide state; the parse in progress, if any, never reports.
    static void reset();
};

}  // namespace dressup
