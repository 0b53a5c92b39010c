// The synthesiser: pieces that loop without a click, clear errors for bad scores, and MP3s that decode.
#include "common/Synth.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

/// Decodes MP3 bytes with the same mixer the game plays them with; the decoded length in ms, or -1.
double decodedMs(const std::vector<std::uint8_t>& mp3) {
    SDL_RWops* rw = SDL_RWFromConstMem(mp3.data(), static_cast<int>(mp3.size()));
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
    if (!chunk) return -1;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    const double ms = chunk->alen / (SDL_AUDIO_BITSIZE(format) / 8.0) / channels / frequency * 1000.0;
    Mix_FreeChunk(chunk);
    return ms;
}

class Mixer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Never the machine's sound card, whatever the environment says.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (SDL_Init(SDL_INIT_AUDIO) != 0) {
            error_ = SDL_GetError();
            return;
        }
        Mix_Init(MIX_INIT_MP3);
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) error_ = Mix_GetError();
    }
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }
    void SetUp() override { ASSERT_EQ(error_, "") << "the mixer did not start"; }
    static inline std::string error_;
};

}  // namespace

TEST(Synth, LoopPointIsQuietWhateverRingsAtTheEnd) {
    // A bell struck on the last beat would ring past the end; it must be kept inside the piece.
    const nlohmann::json score = {{"bpm", 120},
                                  {"tracks",
                                   {{{"instrument", "pluck"}, {"chords", "C 2 G 2"}},
                                    {{"instrument", "bell"}, {"notes", {"C5 3", "G6 1"}}},
                                    {{"instrument", "lead"}, {"notes", "E5 4"}}}}};
    const std::vector<float> pcm = bake::renderScore(score);
    EXPECT_NEAR(pcm.size(), 2.0 * bake::kSampleRate, 2);
    float peak = 0;
    for (float s : pcm) peak = std::max(peak, std::fabs(s));
    EXPECT_NEAR(peak, 0.9, 0.01);
    const auto loudest = [&](std::size_t from, std::size_t to) {
        float m = 0;
        for (std::size_t i = from; i < to; ++i) m = std::max(m, std::fabs(pcm[i]));
        return m;
    };
    EXPECT_LT(loudest(0, 20), 0.01f);
    EXPECT_LT(loudest(pcm.size() - 20, pcm.size()), 0.01f);
    EXPECT_LT(std::fabs(pcm.back() - pcm.front()), 0.001f);
}

TEST(Synth, BadScoresAreNamed) {
    const std::vector<std::pair<nlohmann::json, std::string>> cases{
        {{{"tracks", {{{"instrument", "kazoo"}, {"notes", "C4 1"}}}}}, "kazoo"},
        {{{"tracks", {{{"instrument", "lead"}, {"notes", "H4 1"}}}}}, "H4"},
        {{{"tracks", {{{"instrument", "lead"}, {"notes", "C4"}}}}}, "no length"},
        {{{"tracks", {{{"instrument", "pluck"}, {"chords", "Cdim9 4"}}}}}, "Cdim9"},
        {{{"bpm", 100}}, "tracks"}};
    for (const auto& [score, mentioned] : cases) {
        try {
            bake::renderScore(score);
            ADD_FAILURE() << "accepted " << score.dump();
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(mentioned), std::string::npos) << e.what();
        }
    }
}

TEST_F(Mixer, EncodedSoundsDecodeAtTheirLength) {
    for (const char* instrument : {"pop", "shutter", "bell", "lead"}) {
        const nlohmann::json score = {{"bpm", 60},
                                      {"tracks", {{{"instrument", instrument}, {"notes", "A5 0.5"}}}}};
        const std::vector<std::uint8_t> mp3 = bake::encodeMp3(bake::renderScore(score), 96);
        const double ms = decodedMs(mp3);
        // The encoder adds up to a frame or two of padding.
        EXPECT_GT(ms, 480) << instrument;
        EXPECT_LT(ms, 600) << instrument;
    }
}
