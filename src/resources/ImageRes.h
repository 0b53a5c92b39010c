// A decoded picture (PNG or JPEG). Decoding runs on the worker pool; the completion comes on the UI thread.
// Pictures larger than 4096 x 4096 are refused (the processing fails). UI thread only.
#pragma once

#include "engine/BitmapData.h"
#include "engine/Texture.h"
#include "resources/LibRes.h"

namespace dressup {

class ImageRes : public LibRes {
public:
    explicit ImageRes(std::string path);
    ~ImageRes() override;

    /// The decoded pixels once complete; null before and after dispose().
    Ref<engine::BitmapData> bitmapData;

    /// A texture of the decoded picture that takes the pixels over (they go to the GPU at its first draw)
    /// and restores itself from this resource's file bytes; bitmapData is null afterwards, so the picture is
    /// not held twice. Null when there are no pixels (not decoded, or taken already).
    Ref<engine::Texture> takeTexture(float scale);

    /// Frees the pixels.
    bool dispose() override;

protected:
    void startDecoding(std::uint64_t ticket) override;
    /// Takes the bitmap as bitmapData, then finishes as a module does.
    void finishDecoding(std::any decoded, std::string type) override;
};

}  // namespace dressup
