/*
 * Checks the picture codecs by encoding small pixel arrays in memory and decoding the result. PNG
 * and lossless WebP must give back the exact words, while JPEG is compared with a tolerance.
 * Pixels are 32-bit words with alpha in the top byte, then red, green and blue. Decoding reports
 * through its result: an error with no pixels for a refused picture, or a warning beside a picture
 * that was only partly readable.
 */
#include "runtime/ImageCodec.h"

#include <gtest/gtest.h>

namespace {

// A JPEG of one colour, or with `noisy` a pattern whose data outweighs the headers.
std::vector<std::uint8_t> encodeJpeg(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                     bool noisy = false) {
    std::vector<std::uint32_t> pixels(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto channel = [&](int c, std::uint8_t plain) {
                // Gives neighbouring pixels and channels unrelated values, which compress badly.
                // At x = 1, c = 0, y = 0, i is 3, so the value is 111 ^ 1 = 110.
                const int i = x * 3 + c;
                return noisy ? std::uint32_t((i * 37 + y * 11) ^ (i * i >> 3)) & 0xFF : std::uint32_t{plain};
            };
            pixels[std::size_t(y) * w + x] =
                0xFF000000u | channel(0, r) << 16 | channel(1, g) << 8 | channel(2, b);
        }
    return runtime::encodeJpeg(pixels.data(), w, h, 95);
}

TEST(ImageCodec, PngRoundTripKeepsArgbWordsAndAlpha) {
    // Includes a half-transparent green and a blue with alpha 0. Both come back unchanged only if
    // colours are never multiplied by their alpha on the way.
    const std::vector<std::uint32_t> pixels = {0xFFFF0000u, 0x8000FF00u, 0x000000FFu,
                                               0xFF123456u, 0x40ABCDEFu, 0xFFFFFFFFu};
    auto png = runtime::encodePng(pixels.data(), 3, 2, true);
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(runtime::sniffImageFormat(png), runtime::ImageFormat::Png);
    auto r = runtime::decodeImage(png);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.image.width, 3);
    EXPECT_EQ(r.image.height, 2);
    EXPECT_TRUE(r.image.hasAlpha);
    EXPECT_EQ(r.image.pixels, pixels);
}

TEST(ImageCodec, OpaquePngDropsAlphaChannel) {
    const std::vector<std::uint32_t> pixels = {0x00FF0000u, 0x1200FF00u};
    auto r = runtime::decodeImage(runtime::encodePng(pixels.data(), 2, 1, false));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_FALSE(r.image.hasAlpha);
    // With the alpha flag off, the alpha bytes 0x00 and 0x12 are ignored, and decoding fills in
    // 0xFF.
    EXPECT_EQ(r.image.pixels, (std::vector<std::uint32_t>{0xFFFF0000u, 0xFF00FF00u}));
}

TEST(ImageCodec, JpegDecodesToOpaqueArgb) {
    auto r = runtime::decodeImage(encodeJpeg(16, 8, 200, 40, 10));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.image.width, 16);
    EXPECT_EQ(r.image.height, 8);
    EXPECT_FALSE(r.image.hasAlpha);
    // Index 35 is column 3 of row 2 in a picture 16 pixels wide. The picture has one colour, so
    // the choice of pixel doesn't matter.
    const std::uint32_t p = r.image.pixels[8 * 4 + 3];
    EXPECT_EQ(p >> 24, 0xFFu);
    // JPEG is lossy, so channels may be off by a few steps even at quality 95.
    EXPECT_NEAR(int(p >> 16 & 0xFF), 200, 3);
    EXPECT_NEAR(int(p >> 8 & 0xFF), 40, 3);
    EXPECT_NEAR(int(p & 0xFF), 10, 3);
}

// A JPEG has no alpha: what is not opaque is laid over white, as the photo backgrounds expect.
TEST(ImageCodec, JpegLaysTransparentPixelsOverWhite) {
    std::vector<std::uint32_t> pixels(8 * 8, 0x00000000u);
    // Pixels 32 to 63 are rows 4 to 7. Black with alpha 0x80 over white gives 255 - 128 = 127, the
    // value expected for the last pixel, while the fully transparent first pixel becomes white.
    for (int i = 32; i < 64; ++i) pixels[i] = 0x80000000u;  // bottom half: half-transparent black
    auto r = runtime::decodeImage(runtime::encodeJpeg(pixels.data(), 8, 8, 90));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_NEAR(int(r.image.pixels[0] & 0xFF), 255, 3);
    EXPECT_NEAR(int(r.image.pixels[63] >> 8 & 0xFF), 127, 4);
}

// A JPEG cut in half still decodes (its rest grey), and says so, so that the loss can be logged.
TEST(ImageCodec, APartlyDecodableJpegDecodesWithTheDecodersWarning) {
    // Noisy, so that the cut at half the size falls in the picture data. A flat colour would
    // compress to little more than headers, and the cut could make it undecodable.
    auto jpeg = encodeJpeg(128, 128, 0, 0, 0, true);
    auto whole = runtime::decodeImage(jpeg);
    ASSERT_TRUE(whole.ok()) << whole.error;
    EXPECT_TRUE(whole.warning.empty()) << whole.warning;
    jpeg.resize(jpeg.size() / 2);
    auto half = runtime::decodeImage(jpeg);
    ASSERT_TRUE(half.ok()) << half.error;
    // The size comes from the header, so it stays whole although half the data is gone.
    EXPECT_EQ(half.image.width, 128);
    EXPECT_NE(half.warning.find("Premature end of JPEG file"), std::string::npos) << half.warning;
}

TEST(ImageCodec, LosslessWebpGivesBackTheSamePixelsTransparentColoursIncluded) {
    // Fully transparent pixels keep their colour (atlas pages are compared pixel for pixel after baking).
    const std::vector<std::uint32_t> pixels = {0xFFFF0000u, 0x8000FF00u, 0x000000FFu,
                                               0x00123456u, 0x40ABCDEFu, 0xFFFFFFFFu};
    auto webp = runtime::encodeWebpLossless(pixels.data(), 3, 2);
    ASSERT_FALSE(webp.empty());
    EXPECT_EQ(runtime::sniffImageFormat(webp), runtime::ImageFormat::Webp);
    auto r = runtime::decodeImage(webp);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.image.width, 3);
    EXPECT_EQ(r.image.height, 2);
    EXPECT_TRUE(r.image.hasAlpha);
    EXPECT_EQ(r.image.pixels, pixels);

    // The encoder takes no alpha flag, so an opaque picture has to be recognised from its pixels
    // alone.
    const std::vector<std::uint32_t> opaque(64, 0xFF204060u);
    auto solid = runtime::decodeImage(runtime::encodeWebpLossless(opaque.data(), 8, 8));
    ASSERT_TRUE(solid.ok()) << solid.error;
    EXPECT_FALSE(solid.image.hasAlpha);
    EXPECT_EQ(solid.image.pixels, opaque);
}

TEST(ImageCodec, RefusesBrokenUnknownAndOversizedPictures) {
    // One buffer serves all sizes below: 5000 by 1 uses it fully, and 50 by 50 needs 2500 pixels.
    const std::vector<std::uint32_t> px(5000, 0xFF000000u);
    auto wide = runtime::encodePng(px.data(), 5000, 1, false);
    auto jpeg = encodeJpeg(64, 64, 1, 2, 3);
    // Cut this early, the JPEG has to be an error, unlike the half picture above, which still
    // decoded with a warning.
    auto truncatedJpeg = std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + 200);
    auto png = runtime::encodePng(px.data(), 50, 50, true);
    // The signature and header chunk take 33 bytes, so 40 bytes still give the size but none of
    // the picture data.
    auto truncatedPng = std::vector<std::uint8_t>(png.begin(), png.begin() + 40);
    auto webp = runtime::encodeWebpLossless(px.data(), 50, 50);
    auto truncatedWebp = std::vector<std::uint8_t>(webp.begin(), webp.begin() + 30);
    auto wideWebp = runtime::encodeWebpLossless(px.data(), 5000, 1);
    runtime::ImageLimits tight;
    // The bound is 4096 bytes. The 64 by 64 JPEG needs 16384 once decoded and the 50 by 50 WebP
    // 10000, so both exceed it although neither is too wide.
    tight.maxBytes = 32 * 32 * 4;

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        runtime::ImageLimits limits;
        const char* message;
    } cases[] = {
        {"too wide", wide, {}, "exceeds 4096"},
        {"over memory bound", jpeg, tight, "memory bound"},
        {"truncated jpeg", truncatedJpeg, {}, "broken JPEG"},
        {"truncated png", truncatedPng, {}, "broken PNG"},
        {"truncated webp", truncatedWebp, {}, "broken WebP"},
        {"too wide webp", wideWebp, {}, "exceeds 4096"},
        {"webp over memory bound", webp, tight, "memory bound"},
        {"text", {'h', 'e', 'l', 'l', 'o'}, {}, "not a PNG, JPEG or WebP"},
        {"empty", {}, {}, "not a PNG, JPEG or WebP"},
    };
    for (const auto& c : cases) {
        auto r = runtime::decodeImage(c.bytes, c.limits);
        EXPECT_FALSE(r.ok()) << c.what;
        // Only a part of the message is compared, so its wording may grow around that part.
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.what << ": " << r.error;
        EXPECT_TRUE(r.image.pixels.empty()) << c.what;
    }
}

TEST(ImageCodec, EncodeRejectsInvalidSize) {
    // A real pixel, so that the calls with a zero or negative side fail because of the size and
    // not because of the pointer.
    std::uint32_t p = 0;
    EXPECT_TRUE(runtime::encodePng(&p, 0, 1, true).empty());
    EXPECT_TRUE(runtime::encodePng(nullptr, 1, 1, true).empty());
    EXPECT_TRUE(runtime::encodeWebpLossless(&p, 1, 0).empty());
    EXPECT_TRUE(runtime::encodeWebpLossless(nullptr, 1, 1).empty());
    EXPECT_TRUE(runtime::encodeJpeg(&p, -1, 1, 90).empty());
    EXPECT_TRUE(runtime::encodeJpeg(nullptr, 1, 1, 90).empty());
}

}  // namespace
