#include "runtime/Zip.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "support/Deflate.h"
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

namespace {

// Archives laid out the way streaming packers and common archivers write them, byte by byte: the sizes
// and CRC given in a data descriptor after the data (with or without its optional signature), the local
// header holding none of them, only the uncompressed size (as one common archiver writes it) or all of
// them, and a local extra field (an extended timestamp) longer than the central one.
// What the local header holds besides the flag that announces the descriptor.
enum class LocalSizes { Zero, UncompressedOnly, All };

struct StreamedEntry {
    std::string name;
    std::string content;
    bool deflate = true;
    bool descriptorSignature = true;
    LocalSizes local = LocalSizes::Zero;
};

void put16(runtime::Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(runtime::Bytes& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

runtime::Bytes streamedZip(const std::vector<StreamedEntry>& entries) {
    runtime::Bytes out, central;
    for (const auto& e : entries) {
        const std::string data =
            e.deflate ? testsupport::deflated(e.content, testsupport::DeflateFormat::Raw) : e.content;
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(e.content.data()), static_cast<uInt>(e.content.size())));
        const auto offset = static_cast<std::uint32_t>(out.size());
        const std::uint16_t method = e.deflate ? 8 : 0;
        // Local header: flag bit 3, CRC and sizes zero, a 13-byte extended timestamp (three times).
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, 0x0008);
        put16(out, method);
        put32(out, 0x5a210000);
        const bool all = e.local == LocalSizes::All;
        put32(out, all ? crc : 0);
        put32(out, all ? static_cast<std::uint32_t>(data.size()) : 0);
        put32(out, e.local == LocalSizes::Zero ? 0 : static_cast<std::uint32_t>(e.content.size()));
        put16(out, static_cast<std::uint32_t>(e.name.size()));
        put16(out, 4 + 13);
        out.insert(out.end(), e.name.begin(), e.name.end());
        put16(out, 0x5455);
        put16(out, 13);
        out.push_back(7);
        for (int i = 0; i < 3; ++i) put32(out, 0x5f000000);
        out.insert(out.end(), data.begin(), data.end());
        if (e.descriptorSignature) put32(out, 0x08074b50);
        put32(out, crc);
        put32(out, static_cast<std::uint32_t>(data.size()));
        put32(out, static_cast<std::uint32_t>(e.content.size()));
        // Central header: the real CRC and sizes, a 5-byte extended timestamp (one time).
        put32(central, 0x02014b50);
        put16(central, 0x031e);
        put16(central, 20);
        put16(central, 0x0008);
        put16(central, method);
        put32(central, 0x5a210000);
        put32(central, crc);
        put32(central, static_cast<std::uint32_t>(data.size()));
        put32(central, static_cast<std::uint32_t>(e.content.size()));
        put16(central, static_cast<std::uint32_t>(e.name.size()));
        put16(central, 4 + 5);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, 0x81a40000);
        put32(central, offset);
        central.insert(central.end(), e.name.begin(), e.name.end());
        put16(central, 0x5455);
        put16(central, 5);
        central.push_back(1);
        put32(central, 0x5f000000);
    }
    const auto centralOffset = static_cast<std::uint32_t>(out.size());
    out.insert(out.end(), central.begin(), central.end());
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put32(out, static_cast<std::uint32_t>(central.size()));
    put32(out, centralOffset);
    put16(out, 0);
    return out;
}

const std::vector<StreamedEntry> STREAMED = {
    {"_g", "{\"levels\":[1,2,3]}", true, true, LocalSizes::UncompressedOnly},
    {"pics/a.txt", std::string(3000, 'a'), true, false, LocalSizes::Zero},
    {"stored.txt", "kept as it is", false, true, LocalSizes::All},
    {"pics/b.txt", std::string(2000, 'b'), true, true, LocalSizes::UncompressedOnly}};

}  // namespace

TEST(Zip, ReadsArchivesWithDataDescriptorsAndLocalExtraFields) {
    std::string error;
    auto zip = ZipArchive::open(streamedZip(STREAMED), error);
    ASSERT_TRUE(zip) << error;
    auto entries = zip->readAll(error);
    ASSERT_TRUE(entries) << error;
    ASSERT_EQ(entries->size(), STREAMED.size());
    for (std::size_t i = 0; i < STREAMED.size(); ++i) {
        EXPECT_EQ((*entries)[i].name, STREAMED[i].name);
        EXPECT_EQ(text((*entries)[i].bytes), STREAMED[i].content) << STREAMED[i].name;
    }
}

TEST(Zip, StillRefusesABadCrcAndOffsetsPastTheEnd) {
    const auto good = streamedZip({{"stored.txt", "kept as it is", false, true}});
    // The stored data follows the 30-byte local header, the 10-byte name and the 17-byte extra field.
    auto badCrc = good;
    badCrc[30 + 10 + 17] ^= 0x20;
    std::string error;
    auto zip = ZipArchive::open(badCrc, error);
    ASSERT_TRUE(zip) << error;
    EXPECT_FALSE(zip->read(0, error)) << "a changed byte fails its CRC";

    // The central header's local-header offset (46 bytes in, less 4) pointed past the archive's end.
    auto pastEnd = good;
    const std::size_t central = pastEnd.size() - 22 - (46 + 10 + 9);
    for (int i = 0; i < 4; ++i) pastEnd[central + 42 + static_cast<std::size_t>(i)] = i == 3 ? 0x7f : 0;
    error.clear();
    zip = ZipArchive::open(pastEnd, error);
    EXPECT_TRUE(!zip || !zip->read(0, error)) << "an entry past the end is never read";
    EXPECT_FALSE(error.empty());
}
