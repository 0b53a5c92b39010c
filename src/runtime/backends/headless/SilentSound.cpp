// The silent back end: sounds are checked and measured from their MPEG frame headers, voices only keep
// their data; channel timing follows the program's clock. Nothing reaches an audio device.
#include <map>

#include "runtime/backends/SoundBackend.h"

namespace runtime {

namespace {

// Bit rates in kbit/s by version (MPEG-1 / MPEG-2 and 2.5) and layer (I, II, III).
constexpr int BITRATES[2][3][16] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}}};
constexpr int SAMPLE_RATES[3] = {44100, 48000, 32000};

class SilentData : public SoundData {};

class SilentBackend : public SoundBackend {
public:
    std::shared_ptr<SoundData> decode(const Bytes& bytes, std::string& error) override {
        const double length = mpegAudioLength(bytes);
        if (length < 0) {
            error = "no MPEG audio frames";
            return nullptr;
        }
        auto data = std::make_shared<SilentData>();
        data->lengthMs = length;
        return data;
    }
    int start(const std::shared_ptr<SoundData>& data, double, int, float) override {
        voices_[next_] = data;
        return next_++;
    }
    void setVolume(int, float) override {}
    void stop(int voice) override { voices_.erase(voice); }
    bool isPlaying(int voice) const override { return voices_.count(voice) != 0; }

private:
    std::map<int, std::shared_ptr<SoundData>> voices_;
    int next_ = 0;
};

}  // namespace

double mpegAudioLength(const Bytes& bytes) {
    std::size_t pos = 0;
    if (bytes.size() >= 10 && bytes[0] == 'I' && bytes[1] == 'D' && bytes[2] == '3') {
        const std::size_t tag = (std::size_t(bytes[6] & 0x7F) << 21) | (std::size_t(bytes[7] & 0x7F) << 14) |
                                (std::size_t(bytes[8] & 0x7F) << 7) | std::size_t(bytes[9] & 0x7F);
        pos = 10 + tag + ((bytes[5] & 0x10) ? 10 : 0);
    }
    double seconds = 0;
    int frames = 0;
    while (pos + 4 <= bytes.size()) {
        const std::uint8_t* h = &bytes[pos];
        if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) {
            if (frames > 0) break;  // trailing tag or padding after the audio
            ++pos;                  // junk before the first frame
            continue;
        }
        const int version = (h[1] >> 3) & 3;  // 0: 2.5, 2: 2, 3: 1
        const int layer = (h[1] >> 1) & 3;    // 1: III, 2: II, 3: I
        const int bitrateIndex = h[2] >> 4, rateIndex = (h[2] >> 2) & 3, padding = (h[2] >> 1) & 1;
        if (version == 1 || layer == 0 || rateIndex == 3 || bitrateIndex == 0 || bitrateIndex == 15) {
            if (frames > 0) break;
            ++pos;
            continue;
        }
        const bool mpeg1 = version == 3;
        const int layerIndex = 3 - layer;  // 0: I, 1: II, 2: III
        const int bitrate = BITRATES[mpeg1 ? 0 : 1][layerIndex][bitrateIndex] * 1000;
        const int rate = SAMPLE_RATES[rateIndex] >> (mpeg1 ? 0 : (version == 2 ? 1 : 2));
        int samples, size;
        if (layerIndex == 0) {
            samples = 384;
            size = (12 * bitrate / rate + padding) * 4;
        } else {
            samples = (layerIndex == 2 && !mpeg1) ? 576 : 1152;
            size = samples / 8 * bitrate / rate + padding;
        }
        if (size < 4) break;
        seconds += static_cast<double>(samples) / rate;
        ++frames;
        pos += static_cast<std::size_t>(size);
    }
    // One lone frame header inside other data is chance, not audio.
    if (frames == 0 || (frames == 1 && pos != bytes.size())) return -1;
    return seconds * 1000;
}

std::unique_ptr<SoundBackend> makeSilentBackend() {
    return std::make_unique<SilentBackend>();
}

}  // namespace runtime
