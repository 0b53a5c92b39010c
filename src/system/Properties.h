// Key/value texts: one "key value" (or "key=value", by the separator) pair a line, "#" comments, a
// backslash at a value's end continuing it on the next line. The record holds every key the text
// defines with its value as text, ordered by key; keys are case-sensitive and a later line replaces an
// earlier value.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "system/Reader.h"

namespace dressup {

class Properties {
public:
    /// An empty record.
    Properties() = default;
    /// Reads all of the reader with this separator (an empty one means a space) and closes it.
    Properties(Reader& reader, const std::string& spliter);

    /// The pairs of a file of the application folder, decoded in charSet. A missing or unreadable file,
    /// or a character set that cannot be decoded, gives an empty record and a console line. With an
    /// output record, every key of the result that output already has is copied into it.
    static Properties readFile(const std::string& path, const std::string& spliter = " ",
                               const std::string& charSet = "utf-8", Properties* output = nullptr);
    /// The same for a byte stream.
    static Properties readFile(const std::vector<std::uint8_t>& bytes, const std::string& spliter = " ",
                               const std::string& charSet = "utf-8", Properties* output = nullptr);

    bool has(const std::string& key) const { return fields_.count(key) > 0; }
    /// The value of the key, or none.
    std::optional<std::string> get(const std::string& key) const;
    void set(const std::string& key, std::string value) { fields_[key] = std::move(value); }
    const std::map<std::string, std::string>& fields() const { return fields_; }
    bool empty() const { return fields_.empty(); }

    /// One "key=value" line (ended by a line feed) per field, in key order.
    std::string toString() const;

private:
    void read(Reader& reader, const std::string& spliter);
    void copyKnownKeysInto(Properties& output) const;

    std::map<std::string, std::string> fields_;
};

}  // namespace dressup
