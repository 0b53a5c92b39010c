#include "runtime/Zip.h"

#include <gtest/gtest.h>

#include <string>

#include "support/ZipMaker.h"

using runtime::ZipArchive;
using testsupport::makeZip;

namespace {
std::string text(const runtime::Bytes& b) {
    return std::string(b.begin(), b.end());
}
}  // namespace

TEST(Zip, EntriesComeInArchiveOrderWithNamesKeptAsWritten) {
    std::string big(100000, 'x');
    auto bytes = makeZip({{"_g", "{\"a\":1}"},
                          {"pics/", ""},
                          {"pics/itemstxt.png", "not really a png", false},
                          {"../escape.txt", "stays a name"},
                          {"big.bin", big}});
    std::string error;
    auto zip = ZipArchive::open(bytes, error);
    ASSERT_TRUE(zip) << error;
    auto entries = zip->readAll(error);
    ASSERT_TRUE(entries) << error;
    ASSERT_EQ(entries->size(), 5u);
    EXPECT_EQ((*entries)[0].name, "_g");
    EXPECT_EQ(text((*entries)[0].bytes), "{\"a\":1}");
    EXPECT_EQ((*entries)[1].name, "pics/");
    EXPECT_TRUE((*entries)[1].bytes.empty());
    EXPECT_EQ((*entries)[2].name, "pics/itemstxt.png");
    EXPECT_EQ(text((*entries)[2].bytes), "not really a png");
    EXPECT_EQ((*entries)[3].name, "../escape.txt");
    EXPECT_EQ((*entries)[4].bytes.size(), big.size());
    EXPECT_EQ(text((*entries)[4].bytes), big);
}

TEST(Zip, RefusesWhatIsNotAReadableArchive) {
    auto good = makeZip({{"a.txt", "hello hello hello", false}, {"b.txt", std::string(5000, 'q')}});
    runtime::Bytes truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    runtime::Bytes garbage(300, 0x5a);
    for (const auto& input : {runtime::Bytes{}, truncated, garbage}) {
        std::string error;
        EXPECT_FALSE(ZipArchive::open(input, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(Zip, CorruptContentFailsOnReadNotSilently) {
    auto bytes = makeZip({{"a.txt", "hello hello hello", false}});
    // The stored content follows the 30-byte local header and the 5-byte name.
    bytes[30 + 5 + 2] ^= 0xff;
    std::string error;
    auto zip = ZipArchive::open(bytes, error);
    ASSERT_TRUE(zip) << error;
    EXPECT_FALSE(zip->read(0, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(zip->read(7, error));
}
