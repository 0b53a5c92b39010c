// The texture atlas description over a small texture: parsing and the region look-ups.
#include <stdexcept>

#include "FuzzSupport.h"
#include "engine/TextureAtlas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::initOnce();
    // Only std::invalid_argument counts as a refused description; any other exception leaves the
    // function and ends the run as a failure.
    try {
        auto atlas = runtime::make<engine::TextureAtlas>(engine::Texture::fromColor(64, 64, 0xFF336699),
                                                         fuzzsupport::textOf(data, size));
        // The names come from the parsed atlas itself, so these look-ups never try one it did not
        // list.
        for (const auto& name : atlas->getNames()) {
            (void)atlas->getRegion(name);
            (void)atlas->getFrame(name);
        }
        (void)atlas->getTextures();
        atlas->dispose();
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
