/*
 * Follows embedded pictures from prefetch through decoding on the worker pool to take. A
 * prefetched picture becomes pending, its completion on a later frame queues a texture upload, and
 * take hands it out, decoding on the spot if nothing usable is ready. The embedded assets and
 * prepared pictures are static state, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/EmbeddedPictures.h"
#include "runtime/EmbeddedAssets.h"
#include "runtime/Frame.h"
#include "runtime/ImageCodec.h"
#include "runtime/WorkerPool.h"

namespace {

using engine::EmbeddedPictures;

// Six pixels match the 3 x 2 size used in embed.
std::vector<std::uint32_t> filled(std::uint32_t argb) {
    return std::vector<std::uint32_t>(6, argb);
}

// Adding under a name already in use replaces the earlier picture, which the second test relies
// on.
void embed(const std::string& name, std::uint32_t argb) {
    const auto pixels = filled(argb);
    runtime::EmbeddedAssets::add(
        {name, "image",
         std::make_shared<const runtime::Bytes>(runtime::encodePng(pixels.data(), 3, 2, true))});
}

// As a headless frame does: the jobs of earlier frames end and their completions run.
void nextFrame() {
    runtime::waitForWorkers();
    runtime::advanceFrame();
    runtime::drainCompletions();
}

class EmbeddedPicturesTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        // Decodes still on their way must finish before the clearing, or a late completion would
        // reach into the next test.
        nextFrame();
        EmbeddedPictures::clear();
        runtime::EmbeddedAssets::clear();
    }
};

TEST_F(EmbeddedPicturesTest, APreparedPictureIsDecodedOnTheWorkersQueuedForUploadAndHandedOutOnce) {
    embed("clouds", 0xFF204060u);
    // Other tests may have left uploads in the queue, so the difference is checked, not the total.
    const auto queued = engine::queuedUploads();
    EmbeddedPictures::prefetch("clouds");
    EmbeddedPictures::prefetch("clouds");  // once on its way, asking again does nothing
    EmbeddedPictures::prefetch("not-embedded");
    EXPECT_EQ(EmbeddedPictures::pending(), 1u);
    nextFrame();
    EXPECT_EQ(engine::queuedUploads(), queued + 1);

    const auto prepared = EmbeddedPictures::take("clouds");
    ASSERT_TRUE(prepared);
    EXPECT_EQ(prepared->root()->readSourcePixels(), filled(0xFF204060u));
    EXPECT_EQ(EmbeddedPictures::pending(), 0u);
    const auto again = EmbeddedPictures::take("clouds");  // decoded anew, the same picture
    ASSERT_TRUE(again);
    EXPECT_NE(again.get(), prepared.get());
    EXPECT_EQ(again->root()->readSourcePixels(), filled(0xFF204060u));
    EXPECT_FALSE(EmbeddedPictures::take("not-embedded"));
}

TEST_F(EmbeddedPicturesTest, TakenBeforeItsDecodeEndsOrAfterTheAssetChangedThePictureIsDecodedNow) {
    embed("entering", 0xFF102030u);
    embed("clouds", 0xFF405060u);
    EmbeddedPictures::prefetch("entering");
    EmbeddedPictures::prefetch("clouds");
    const auto early = EmbeddedPictures::take("entering");  // its decode has not come back yet
    ASSERT_TRUE(early);
    EXPECT_EQ(early->root()->readSourcePixels(), filled(0xFF102030u));
    const auto queued = engine::queuedUploads();
    nextFrame();
    // Taking "entering" early gave up its prefetch, so just "clouds" remains pending and adds an
    // upload.
    EXPECT_EQ(EmbeddedPictures::pending(), 1u);  // the late decode of "entering" is dropped
    EXPECT_EQ(engine::queuedUploads(), queued + 1);

    // The prepared picture comes from the old bytes, so take must discard it and decode the new
    // ones.
    embed("clouds", 0xFF708090u);  // a new main module's picture of the same name
    const auto replaced = EmbeddedPictures::take("clouds");
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->root()->readSourcePixels(), filled(0xFF708090u));
    EXPECT_EQ(EmbeddedPictures::pending(), 0u);
}

}  // namespace
