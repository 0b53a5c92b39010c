// A growable byte buffer with a read/write position: big-endian integers, length-prefixed UTF-8 strings
// (a 16-bit big-endian byte count, then the bytes) and raw byte runs. Sockets read and write the same
// forms. UI thread, or one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace runtime {

/// Thrown when a read wants more bytes than remain.
class EndOfDataError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

class ByteArray {
public:
    ByteArray() = default;
    explicit ByteArray(std::vector<std::uint8_t> bytes) : data_(std::move(bytes)) {}

    std::size_t length() const { return data_.size(); }
    /// Grows with zero bytes or truncates; the position is kept within the new length.
    void setLength(std::size_t n);
    std::size_t position() const { return position_; }
    /// Any value up to length() (a larger one is clamped): writes there overwrite, then append.
    void setPosition(std::size_t p) { position_ = p < data_.size() ? p : data_.size(); }
    /// Bytes between the position and the end.
    std::size_t bytesAvailable() const { return data_.size() - position_; }
    void clear();

    const std::vector<std::uint8_t>& data() const { return data_; }
    std::span<const std::uint8_t> bytes() const { return data_; }

    /// Writes at the position (overwriting, then growing) and advances it.
    void writeByte(std::uint8_t v);
    void writeShort(std::uint16_t v);
    void writeInt(std::uint32_t v);
    void writeBytes(std::span<const std::uint8_t> bytes);
    void writeUTFBytes(std::string_view text);
    /// Throws std::length_error for texts longer than 65535 bytes (the count would not fit).
    void writeUTF(std::string_view text);

    /// Read at the position and advance it; EndOfDataError when too few bytes remain (nothing is consumed).
    std::uint8_t readUnsignedByte();
    std::int8_t readByte() { return static_cast<std::int8_t>(readUnsignedByte()); }
    std::uint16_t readUnsignedShort();
    std::int16_t readShort() { return static_cast<std::int16_t>(readUnsignedShort()); }
    std::uint32_t readUnsignedInt();
    std::int32_t readInt() { return static_cast<std::int32_t>(readUnsignedInt()); }
    std::string readUTFBytes(std::size_t n);
    std::string readUTF();
    /// Copies n bytes (all that remain when n is 0) into `into` at `offset`, growing it as needed; `into`'s
    /// position does not move.
    void readBytes(ByteArray& into, std::size_t offset = 0, std::size_t n = 0);

private:
    void need(std::size_t n) const;

    std::vector<std::uint8_t> data_;
    std::size_t position_ = 0;
};

}  // namespace runtime
