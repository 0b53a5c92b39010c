/*
 * Stores bytes in a vector with one position shared by reads and writes. The typed writes all end
 * in writeBytes, which grows the buffer and advances the position; reads call need first, so a
 * short buffer throws before anything moves. The position never passes the length, which the
 * unsigned subtraction in bytesAvailable depends on.
 */
#include "runtime/ByteArray.h"

#include <algorithm>

namespace runtime {

void ByteArray::setLength(std::size_t n) {
    data_.resize(n);
    if (position_ > n) position_ = n;
}

void ByteArray::clear() {
    data_.clear();
    position_ = 0;
}

void ByteArray::writeBytes(std::span<const std::uint8_t> bytes) {
    const std::size_t end = position_ + bytes.size();
    // Grows only by what does not fit: 3 bytes written at position 2 of a 4-byte buffer give end
    // 5, so two bytes are overwritten and one is appended.
    if (end > data_.size()) data_.resize(end);
    std::copy(bytes.begin(), bytes.end(), data_.begin() + static_cast<std::ptrdiff_t>(position_));
    position_ = end;
}

void ByteArray::writeByte(std::uint8_t v) {
    writeBytes(std::span<const std::uint8_t>(&v, 1));
}

void ByteArray::writeShort(std::uint16_t v) {
    const std::uint8_t b[2] = {std::uint8_t(v >> 8), std::uint8_t(v)};
    writeBytes(b);
}

void ByteArray::writeInt(std::uint32_t v) {
    const std::uint8_t b[4] = {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8),
                               std::uint8_t(v)};
    writeBytes(b);
}

void ByteArray::writeUTFBytes(std::string_view text) {
    writeBytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void ByteArray::writeUTF(std::string_view text) {
    // Tested before the count is written, so a text that is too long leaves the buffer untouched.
    if (text.size() > 0xFFFF) throw std::length_error("writeUTF: text longer than 65535 bytes");
    writeShort(static_cast<std::uint16_t>(text.size()));
    writeUTFBytes(text);
}

void ByteArray::need(std::size_t n) const {
    if (bytesAvailable() < n)
        throw EndOfDataError("end of data: " + std::to_string(n) + " bytes wanted, " +
                             std::to_string(bytesAvailable()) + " left");
}

std::uint8_t ByteArray::readUnsignedByte() {
    need(1);
    return data_[position_++];
}

std::uint16_t ByteArray::readUnsignedShort() {
    need(2);
    const std::uint16_t v = std::uint16_t((data_[position_] << 8) | data_[position_ + 1]);
    position_ += 2;
    return v;
}

std::uint32_t ByteArray::readUnsignedInt() {
    need(4);
    std::uint32_t v = 0;
    // The first byte ends up highest: 00 00 01 02 reads as 258.
    for (int i = 0; i < 4; ++i) v = (v << 8) | data_[position_ + std::size_t(i)];
    position_ += 4;
    return v;
}

std::string ByteArray::readUTFBytes(std::size_t n) {
    need(n);
    std::string s(reinterpret_cast<const char*>(data_.data() + position_), n);
    position_ += n;
    return s;
}

std::string ByteArray::readUTF() {
    need(2);
    const std::size_t start = position_;
    const std::size_t n = readUnsignedShort();
    if (bytesAvailable() < n) {
        // The count has already been consumed, so the position goes back before throwing. With a
        // count of 10 and 4 bytes behind it, need(12) finds 6 and reports both numbers.
        position_ = start;
        need(n + 2);
    }
    return readUTFBytes(n);
}

void ByteArray::readBytes(ByteArray& into, std::size_t offset, std::size_t n) {
    if (&into == this) throw std::invalid_argument("readBytes: a buffer cannot read into itself");
    if (n == 0) n = bytesAvailable();
    need(n);
    // Any gap between the target's old end and offset is filled with zeros; existing bytes past
    // the copied run stay.
    if (into.data_.size() < offset + n) into.data_.resize(offset + n);
    std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(position_), n,
                into.data_.begin() + static_cast<std::ptrdiff_t>(offset));
    position_ += n;
}

}  // namespace runtime
