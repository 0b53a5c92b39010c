/*
 * Checks a byte buffer in which reads and writes share one position. Numbers are stored high byte
 * first, and UTF strings follow a two-byte count of their bytes. The failure cases matter as much
 * as the values: a refused read or write must leave position and length as they were.
 */
#include "runtime/ByteArray.h"

#include <gtest/gtest.h>

using runtime::ByteArray;
using runtime::EndOfDataError;

TEST(ByteArray, WritesBigEndianAndReadsBack) {
    ByteArray b;
    b.writeShort(0x0102);
    b.writeInt(0xA0B0C0D0);
    b.writeUTF("h\xC3\xA9");  // 3 UTF-8 bytes
    EXPECT_EQ(b.data(), (std::vector<std::uint8_t>{1, 2, 0xA0, 0xB0, 0xC0, 0xD0, 0, 3, 'h', 0xC3, 0xA9}));
    // Writing left the position at the end, so reading has to start with a rewind.
    b.setPosition(0);
    EXPECT_EQ(b.readUnsignedShort(), 0x0102);
    EXPECT_EQ(b.readInt(), static_cast<std::int32_t>(0xA0B0C0D0));
    EXPECT_EQ(b.readUTF(), "h\xC3\xA9");
    EXPECT_EQ(b.bytesAvailable(), 0u);
}

TEST(ByteArray, ShortReadsThrowAndConsumeNothing) {
    ByteArray b(std::vector<std::uint8_t>{0, 5, 'a', 'b'});  // a UTF string claiming 5 bytes, 2 present
    EXPECT_THROW(b.readUTF(), EndOfDataError);
    // The count was read before the shortage showed, so the position must be put back; that is why
    // the 5 can be read again below.
    EXPECT_EQ(b.position(), 0u);
    EXPECT_THROW(b.readUTFBytes(5), EndOfDataError);
    EXPECT_EQ(b.readUnsignedShort(), 5);
    EXPECT_THROW(b.readInt(), EndOfDataError);
    EXPECT_EQ(b.position(), 2u);
}

TEST(ByteArray, WritesOverwriteAtThePositionThenGrow) {
    ByteArray b(std::vector<std::uint8_t>{1, 2, 3});
    b.setPosition(2);
    // At position 2, 0xFF overwrites the 3 and 0xEE extends the buffer by one.
    b.writeShort(0xFFEE);
    EXPECT_EQ(b.data(), (std::vector<std::uint8_t>{1, 2, 0xFF, 0xEE}));
    // A position beyond the end is clamped to the length, 4. Shortening the buffer pulls it back
    // in the same way.
    b.setPosition(99);
    EXPECT_EQ(b.position(), 4u);
    b.setLength(1);
    EXPECT_EQ(b.position(), 1u);
}

TEST(ByteArray, ReadBytesFillsTheTargetAtAnOffset) {
    ByteArray src(std::vector<std::uint8_t>{9, 8, 7, 6});
    ByteArray dst(std::vector<std::uint8_t>{1});
    // Offset 2 lies beyond the one-byte target, so the gap at index 1 is filled with zero before
    // 9, 8 and 7 are placed.
    src.readBytes(dst, 2, 3);
    EXPECT_EQ(dst.data(), (std::vector<std::uint8_t>{1, 0, 9, 8, 7}));
    EXPECT_EQ(dst.position(), 0u);
    src.readBytes(dst, 0);  // 0: everything left
    EXPECT_EQ(dst.data()[0], 6);
    EXPECT_THROW(src.readBytes(dst, 0, 1), EndOfDataError);
    // A buffer can't be its own target.
    EXPECT_THROW(dst.readBytes(dst), std::invalid_argument);
}

TEST(ByteArray, UtfTextsLongerThanTheCountAreRefused) {
    ByteArray b;
    // A two-byte count reaches only 65535. The length is checked before anything is written, so
    // the buffer stays empty.
    EXPECT_THROW(b.writeUTF(std::string(70000, 'x')), std::length_error);
    EXPECT_EQ(b.length(), 0u);
    b.writeUTF(std::string(65535, 'x'));
    // 65535 bytes of text plus the two count bytes.
    EXPECT_EQ(b.length(), 65537u);
}
