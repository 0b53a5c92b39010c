// Sounds on the silent back end: decoding checks, channels, loops, start offsets and positions that follow
// virtual time, the embedded-sound cache.
#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/Clock.h"
#include "runtime/EmbeddedAssets.h"
#include "runtime/Frame.h"
#include "runtime/Sound.h"
#include "runtime/WorkerPool.h"
#include "runtime/backends/SoundBackend.h"
#include "support/SilentMp3.h"

using namespace runtime;
using testsupport::MP3_FRAME_MS;
using testsupport::silentMp3;

namespace {

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock::useVirtualTime(true);
        clock::setVirtualTime(1000);
    }
    void TearDown() override {
        for (auto& c : playingChannels()) c->stop();
        Sound::clearEmbeddedCache();
        EmbeddedAssets::clear();
        clock::useVirtualTime(false);
    }
    static void advance(double ms) { clock::setVirtualTime(getTimer() + ms); }
};

}  // namespace

TEST_F(SoundTest, MeasuresMpegAudioAndRefusesOtherBytes) {
    EXPECT_NEAR(mpegAudioLength(*silentMp3(40)), 40 * MP3_FRAME_MS, 1e-6);
    EXPECT_NEAR(mpegAudioLength(*silentMp3(3, true)), 3 * MP3_FRAME_MS, 1e-6) << "ID3 tag skipped";
    const Bytes png = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0xFF, 0xFB, 0x90, 0, 1, 2, 3, 4};
    EXPECT_LT(mpegAudioLength(png), 0) << "one chance sync word inside other data";
    EXPECT_LT(mpegAudioLength({}), 0);
    EXPECT_FALSE(Sound::fromBytes(std::make_shared<const Bytes>(png)));
    EXPECT_FALSE(Sound::fromBytes(nullptr));
}

TEST_F(SoundTest, ChannelPositionLoopsAndEnd) {
    auto sound = Sound::fromBytes(silentMp3(40), "tune");
    ASSERT_TRUE(sound);
    const double length = sound->length();
    auto channel = sound->play(200, 2, 0.4f);
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->loops(), 2);
    EXPECT_FLOAT_EQ(channel->volume(), 0.4f);
    EXPECT_DOUBLE_EQ(channel->position(), 200);
    advance(100);
    EXPECT_DOUBLE_EQ(channel->position(), 300);
    const double pass = length - 200;
    advance(pass);  // into the second pass, which starts again at the offset
    EXPECT_NEAR(channel->position(), 300, 1e-6);
    EXPECT_TRUE(channel->isPlaying());
    ASSERT_EQ(playingChannels().size(), 1u);
    EXPECT_EQ(playingChannels()[0]->soundName(), "tune");
    advance(2 * pass);  // three passes in all
    EXPECT_FALSE(channel->isPlaying());
    EXPECT_DOUBLE_EQ(channel->position(), length);
    EXPECT_TRUE(playingChannels().empty());
}

TEST_F(SoundTest, StopAndVolume) {
    auto sound = Sound::fromBytes(silentMp3(40));
    auto channel = sound->play();
    advance(250);
    channel->setVolume(3);
    EXPECT_FLOAT_EQ(channel->volume(), 1) << "clamped";
    channel->stop();
    EXPECT_FALSE(channel->isPlaying());
    advance(250);
    EXPECT_DOUBLE_EQ(channel->position(), 250) << "a stopped channel stays where it stopped";
    auto effect = sound->play(0, 0, 1);
    effect.reset();
    EXPECT_EQ(playingChannels().size(), 1u) << "a started effect plays on while nobody holds its channel";
}

TEST_F(SoundTest, EmbeddedSoundsAreDecodedOnce) {
    EmbeddedAssets::add({"sfx_click1", "sound", silentMp3(4)});
    auto first = Sound::fromEmbedded("sfx_click1");
    ASSERT_TRUE(first);
    EXPECT_EQ(Sound::fromEmbedded("sfx_click1").get(), first.get());
    EXPECT_EQ(first->name(), "sfx_click1");
    EXPECT_FALSE(Sound::fromEmbedded("missing"));
}

// What the next frame does for jobs on the worker pool: wait for them and run their completions.
void finishWorkerJobs() {
    waitForWorkers();
    advanceFrame();
    drainCompletions();
}

// A prefetched sound is decoded on a worker into the cache (it is there with its asset gone); one made on
// the UI thread before the prefetch ends stays the cached one; a missing or cached name starts nothing.
TEST_F(SoundTest, PrefetchedEmbeddedSoundsAreDecodedOnTheWorkersIntoTheCache) {
    EmbeddedAssets::add({"login", "sound", silentMp3(40)});
    EmbeddedAssets::add({"map", "sound", silentMp3(8)});
    Sound::prefetchEmbedded("login");
    Sound::prefetchEmbedded("login");  // one decode under way is enough
    Sound::prefetchEmbedded("missing");
    Sound::prefetchEmbedded("map");
    auto madeMeanwhile = Sound::fromEmbedded("map");
    ASSERT_TRUE(madeMeanwhile);
    finishWorkerJobs();
    EmbeddedAssets::clear();
    auto login = Sound::fromEmbedded("login");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->name(), "login");
    EXPECT_NEAR(login->length(), 40 * MP3_FRAME_MS, 1);
    ASSERT_TRUE(login->play(0, 0, 1));
    EXPECT_EQ(Sound::fromEmbedded("map").get(), madeMeanwhile.get());
    EXPECT_FALSE(Sound::fromEmbedded("missing"));
}

TEST_F(SoundTest, MixerBackEndPlaysOnTheDummyDevice) {
    // Only where the audio driver is SDL's dummy one: a test never opens a real device.
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (!driver || std::string(driver) != "dummy") GTEST_SKIP() << "needs SDL_AUDIODRIVER=dummy";
    ASSERT_TRUE(useMixerSound());
    auto sound = Sound::fromBytes(silentMp3(40));
    ASSERT_TRUE(sound);
    EXPECT_NEAR(sound->length(), 40 * MP3_FRAME_MS, 60) << "decoded length, within the decoder's padding";
    auto channel = sound->play(300, 1, 0.5f);
    ASSERT_TRUE(channel);
    EXPECT_TRUE(channel->isPlaying());
    channel->stop();
    EXPECT_FALSE(channel->isPlaying());
    useSilentSound();
    EXPECT_FALSE(isMixerSound());
}
