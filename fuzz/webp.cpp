// WebP pictures (the level bundles' atlases) through the image codec, under the game's limits and under
// small ones. A picture that decodes and is small enough is encoded losslessly and decoded again: the
// pixels must come back the same, as the baked atlases rely on.
#include <cstring>

#include "FuzzSupport.h"
#include "runtime/ImageCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::initOnce();
    const std::span<const std::uint8_t> bytes(data, size);
    const auto result = runtime::decodeImage(bytes);
    if (!result.ok()) return 0;
    const auto& image = result.image;
    if (image.pixels.size() != std::size_t(image.width) * image.height) __builtin_trap();
    (void)runtime::decodeImage(bytes, runtime::ImageLimits{64, 64 * 64 * 4});
    if (image.pixels.size() > 256 * 256) return 0;
    const auto again = runtime::encodeWebpLossless(image.pixels.data(), image.width, image.height);
    const auto back = runtime::decodeImage(again);
    if (!back.ok() || back.image.width != image.width || back.image.height != image.height) __builtin_trap();
    if (std::memcmp(back.image.pixels.data(), image.pixels.data(), image.pixels.size() * 4) != 0)
        __builtin_trap();
    return 0;
}
