/*
 * Checks that text entries can be added to an encoded PNG and read back in order, without changing
 * the picture. Bytes that are no PNG pass through untouched.
 */
#include <gtest/gtest.h>

#include "runtime/ImageCodec.h"
#include "runtime/PngText.h"

namespace {

TEST(PngText, EntriesGoAfterTheHeaderAndThePictureStillDecodes) {
    const std::vector<std::uint32_t> pixels(6, 0xFF336699);
    const auto plain = runtime::encodePng(pixels.data(), 3, 2, false);
    // PNG limits a keyword to 79 bytes, so this key of 100 comes back cut to 79, still with its
    // empty text.
    const std::string longKey(100, 'k');
    const runtime::PngTexts texts = {{"Title", "衣橱小镇"}, {"Software", "Wardrobe Town"}, {longKey, ""}};
    const auto tagged = runtime::withPngTexts(plain, texts);

    const auto decoded = runtime::decodeImage(tagged);
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    EXPECT_EQ(decoded.image.pixels, pixels);
    EXPECT_EQ(runtime::readPngTexts(tagged),
              (runtime::PngTexts{
                  {"Title", "衣橱小镇"}, {"Software", "Wardrobe Town"}, {longKey.substr(0, 79), ""}}));
    EXPECT_TRUE(runtime::readPngTexts(plain).empty());
}

TEST(PngText, OtherBytesAndNoEntriesPassUnchanged) {
    const std::vector<std::uint8_t> notPng = {'G', 'I', 'F', '8', '9', 'a'};
    EXPECT_EQ(runtime::withPngTexts(notPng, {{"Title", "x"}}), notPng);
    EXPECT_TRUE(runtime::readPngTexts(notPng).empty());
    const std::vector<std::uint32_t> pixel(1, 0xFFFFFFFF);
    const auto png = runtime::encodePng(pixel.data(), 1, 1, false);
    EXPECT_EQ(runtime::withPngTexts(png, {}), png);
    // A chunk whose length runs past the end is not read.
    auto cut = runtime::withPngTexts(png, {{"Title", "x"}});
    // Signature and header chunk take 33 bytes, so 7 bytes of the text chunk remain, too few even
    // for its length and type.
    cut.resize(40);
    EXPECT_TRUE(runtime::readPngTexts(cut).empty());
}

}  // namespace
