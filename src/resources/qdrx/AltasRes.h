// The atlas image of a level bundle: registered under its entry name, decoded on the worker pool, then
// turned into a texture atlas without regions (the sub-textures add theirs on demand), whose texture takes
// the pixels (bitmapData stays null). Announces "done" once the atlas is built. UI thread only.
#pragma once

#include "engine/TextureAtlas.h"
#include "resources/ImageRes.h"
#include "runtime/Zip.h"

namespace dressup {

class AltasRes : public ImageRes {
public:
    static constexpr const char* DONE = "done";

    /// A plain resource of that path (the manager's type table makes these).
    explicit AltasRes(std::string path);
    /// The bundle's way: the bytes go into the file list and become the data, the resource is registered
    /// and its decoding starts at once.
    AltasRes(std::string name, runtime::Bytes bytes);
    ~AltasRes() override;

    /// The atlas built from the decoded image; null before and after dispose().
    Ref<engine::TextureAtlas> texture;

    /// Frees the atlas with its texture, then the pixels.
    bool dispose() override;

protected:
    void finishDecoding(std::any decoded, std::string type) override;
};

}  // namespace dressup
