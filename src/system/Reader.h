// Line reader over a byte stream in a given character set. Lines end after a line-feed or a
// carriage-return byte, which stays part of the line; a CR LF pair therefore gives two lines.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dressup {

class Reader {
public:
    /// Reads from a copy of the bytes. Throws std::invalid_argument for a character set that cannot be
    /// decoded (isSupportedCharset).
    explicit Reader(std::vector<std::uint8_t> input, std::string encoding = "utf-8");

    /// A UTF-8 reader over a file of the application folder, or none when it does not exist or cannot be
    /// read (a console line says why).
    static std::optional<Reader> open(const std::string& path);

    /// Whether bytes are left.
    bool hasNextline() const;
    /// The next line, line-end byte included; an empty text at the end of the input.
    std::string readLine();
    /// Drops the input; the reader is at its end afterwards.
    void close();

    const std::string& encoding() const { return encoding_; }

private:
    std::vector<std::uint8_t> input_;
    std::size_t position_ = 0;
    std::string encoding_;
};

}  // namespace dressup
