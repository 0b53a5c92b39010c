// The SDL2_mixer back end: sounds decoded into chunks in the device format, voices on mixer channels. A
// start offset plays a chunk that views the decoded samples from that point on.
#include <SDL.h>
#include <SDL_mixer.h>

#include <map>

#include "runtime/backends/SoundBackend.h"

namespace runtime {

namespace {

// Decodes encoded sounds into sample chunks, plays them on SDL_mixer channels and tracks each
// playback under an integer voice number. The factory opens the audio device and hands its real
// format to the backend, which uses it to turn milliseconds into byte offsets. Starting a sound
// first drops ended voices, then records the new one in a map; later calls look the number up
// there and touch a channel only while it still plays that voice's chunk.
class MixerData : public SoundData {
public:
    explicit MixerData(Mix_Chunk* c) : chunk(c) {}
    ~MixerData() override { Mix_FreeChunk(chunk); }
    Mix_Chunk* chunk;
};

class MixerBackend : public SoundBackend {
public:
    MixerBackend(int rate, int channels, int bytesPerSample)
        : frameBytes_(channels * bytesPerSample), framesPerMs_(rate / 1000.0) {
        Mix_AllocateChannels(32);
    }
    ~MixerBackend() override {
        Mix_HaltChannel(-1);
        for (auto& [id, v] : voices_) release(v);
        voices_.clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    std::shared_ptr<SoundData> decode(const Bytes& bytes, std::string& error) override {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!chunk) {
            error = Mix_GetError();
            return nullptr;
        }
        auto data = std::make_shared<MixerData>(chunk);
        // Bytes to frames to milliseconds: at 44100 Hz, stereo, 16 bit, 176400 bytes / 4 / 44.1 =
        // 1000 ms.
        data->lengthMs = static_cast<double>(chunk->alen) / frameBytes_ / framesPerMs_;
        return data;
    }

    int start(const std::shared_ptr<SoundData>& data, double startMs, int loops, float volume) override {
        // Ended voices must go before a channel is picked: if the same sound reused an ended
        // voice's channel, live() would report the old number as playing.
        prune();
        auto* mixer = static_cast<MixerData*>(data.get());
        Voice v{data, mixer->chunk, nullptr, -1};
        // Cutting to whole frames before multiplying keeps the view on a frame boundary: 15 ms at
        // 44.1 frames per ms gives 661 frames, so 2644 bytes at 4 bytes a frame, not 2646.
        const Uint32 offset = static_cast<Uint32>(startMs * framesPerMs_) * static_cast<Uint32>(frameBytes_);
        if (offset > 0 && offset < mixer->chunk->alen) {
            v.offsetChunk = Mix_QuickLoad_RAW(mixer->chunk->abuf + offset, mixer->chunk->alen - offset);
            if (v.offsetChunk) v.played = v.offsetChunk;
        }
        v.channel = Mix_PlayChannel(-1, v.played, loops);
        if (v.channel < 0) {
            release(v);
            return -1;
        }
        Mix_Volume(v.channel, static_cast<int>(volume * MIX_MAX_VOLUME));
        voices_[next_] = v;
        return next_++;
    }

    void setVolume(int voice, float volume) override {
        if (auto* v = live(voice)) Mix_Volume(v->channel, static_cast<int>(volume * MIX_MAX_VOLUME));
    }
    void stop(int voice) override {
        auto it = voices_.find(voice);
        if (it == voices_.end()) return;
        if (live(voice)) Mix_HaltChannel(it->second.channel);
        release(it->second);
        voices_.erase(it);
    }
    bool isPlaying(int voice) const override { return live(voice) != nullptr; }

private:
    // The data pointer keeps the samples alive while a channel reads them; played is either its
    // chunk or offsetChunk, the view this voice owns, which is null when the whole chunk plays.
    struct Voice {
        std::shared_ptr<SoundData> data;
        Mix_Chunk* played;
        Mix_Chunk* offsetChunk;
        int channel;
    };
    /// The voice while its mixer channel still plays its chunk (a channel is reused once it ends).
    const Voice* live(int voice) const {
        auto it = voices_.find(voice);
        if (it == voices_.end()) return nullptr;
        const Voice& v = it->second;
        return Mix_Playing(v.channel) && Mix_GetChunk(v.channel) == v.played ? &v : nullptr;
    }
    void prune() {
        for (auto it = voices_.begin(); it != voices_.end();) {
            if (!live(it->first)) {
                release(it->second);
                it = voices_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Mix_QuickLoad_RAW copies no samples, so this frees only the view's header and leaves the
    // decoded sound intact.
    static void release(Voice& v) {
        if (v.offsetChunk) Mix_FreeChunk(v.offsetChunk);
        v.offsetChunk = nullptr;
    }

    int frameBytes_;
    double framesPerMs_;
    std::map<int, Voice> voices_;
    int next_ = 0;
};

}  // namespace

std::unique_ptr<SoundBackend> makeMixerBackend(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // The mixer's actual rate and format, not the requested ones, must feed the byte and time
    // sums.
    Mix_QuerySpec(&rate, &format, &channels);
    return std::make_unique<MixerBackend>(rate, channels, SDL_AUDIO_BITSIZE(format) / 8);
}

}  // namespace runtime
