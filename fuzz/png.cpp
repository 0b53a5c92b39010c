// PNG decoding through the image codec, under the game's limits and under small ones.
#include "FuzzSupport.h"
#include "runtime/ImageCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::initOnce();
    const std::span<const std::uint8_t> bytes(data, size);
    const auto result = runtime::decodeImage(bytes);
    if (result.ok() && result.image.pixels.size() != std::size_t(result.image.width) * result.image.height)
        __builtin_trap();  // a decoded image whose buffer does not match its size
    (void)runtime::decodeImage(bytes, runtime::ImageLimits{64, 64 * 64 * 4});
    return 0;
}
