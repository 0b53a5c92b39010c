// One synthesiser score to MP3.
#include "assetbake/Bakes.h"

#include "common/Synth.h"

#include <fstream>
#include <stdexcept>

namespace bake {

// Parses a score, renders it and encodes the samples as MP3 at the score's own bitrate, or 128
// without one, putting the file's path before any error message.
std::vector<std::uint8_t> bakeSound(const std::filesystem::path& score) {
    std::ifstream in(score, std::ios::binary);
    if (!in) throw std::runtime_error(score.string() + ": cannot be read");
    try {
        const nlohmann::json json = nlohmann::json::parse(in);
        return encodeMp3(renderScore(json), json.value("bitrate", 128));
    } catch (const std::exception& e) {
        throw std::runtime_error(score.string() + ": " + e.what());
    }
}

}  // namespace bake
