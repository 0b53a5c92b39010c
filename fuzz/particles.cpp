// Particle-effect descriptions: parsing (with the embedded, packed texture), then a short run of the system.
#include <stdexcept>

#include "FuzzSupport.h"
#include "engine/particles/ParticleSystem.h"
#include "runtime/ImageCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::initOnce();
    try {
        auto config = engine::ParticleConfig::parse(fuzzsupport::textOf(data, size));
        if (!config.textureData.empty()) (void)runtime::decodeImage(config.textureData);
        // A system is only worth running for a bounded number of particles and a bounded duration.
        if (config.maxParticles > 0 && config.maxParticles <= 2000) {
            auto system =
                runtime::make<engine::ParticleSystem>(config, engine::Texture::fromColor(4, 4, 0xFFFFFFFF));
            system->start(0.5);
            for (int i = 0; i < 10; ++i) system->advanceTime(1.0 / 60);
        }
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
