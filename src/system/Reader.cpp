/*
 * Turns a byte buffer into decoded lines. A cursor moves forward through the bytes, and each line
 * is cut out at its end byte and only then decoded, so the splitting works on raw bytes and not on
 * characters.
 */
#include "system/Reader.h"

#include <span>
#include <stdexcept>

#include "runtime/Console.h"
#include "runtime/Files.h"
#include "system/Charset.h"

namespace dressup {
namespace {
constexpr std::uint8_t LINE_FEED = 10;
constexpr std::uint8_t CARRIAGE_RETURN = 13;
}  // namespace

Reader::Reader(std::vector<std::uint8_t> input, std::string encoding)
    : input_(std::move(input)), encoding_(std::move(encoding)) {
    if (!isSupportedCharset(encoding_))
        throw std::invalid_argument("unsupported character set: " + encoding_);
}

std::optional<Reader> Reader::open(const std::string& path) {
    runtime::ReadResult result = runtime::Files::readApp(path);
    if (!result.ok()) {
        runtime::console("TEXT: cannot read " + path + ": " + runtime::describe(result.error));
        return std::nullopt;
    }
    return Reader(std::move(result.bytes));
}

bool Reader::hasNextline() const {
    return position_ < input_.size();
}

std::string Reader::readLine() {
    std::size_t start = position_;
    while (position_ < input_.size()) {
        std::uint8_t byte = input_[position_++];
        if (byte == LINE_FEED || byte == CARRIAGE_RETURN) break;
    }
    // The cursor has already passed the end byte, so the length includes it: "a", CR, LF, "b"
    // comes out as "a" with its CR, then the LF alone, then "b".
    return decodeText(std::span(input_).subspan(start, position_ - start), encoding_);
}

void Reader::close() {
    input_.clear();
    input_.shrink_to_fit();
    position_ = 0;
}

}  // namespace dressup
