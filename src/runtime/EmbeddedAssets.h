// Embedded assets: named byte blobs the program carries (compiled in) or gets from its main module once
// that has loaded. A sound "type" or an embedded picture of the game is one of these, looked up by name.
// Thread-safe: the bytes are shared and never change once added.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Zip.h"

namespace runtime {

struct EmbeddedAsset {
    std::string name;
    /// "image" (PNG or JPEG), "xml", "sound" (MP3) or "data".
    std::string kind;
    std::shared_ptr<const Bytes> bytes;
};

class EmbeddedAssets {
public:
    EmbeddedAssets() = delete;

    /// Adds an asset, replacing one of the same name.
    static void add(EmbeddedAsset asset);
    /// The asset of that name (its language twin first, see AssetVariants), or nullopt.
    static std::optional<EmbeddedAsset> get(const std::string& name);
    static bool has(const std::string& name);
    /// Every name, sorted.
    static std::vector<std::string> names();
    /// Forgets every asset (tests).
    static void clear();
};

}  // namespace runtime
