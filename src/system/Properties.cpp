/*
 * Reads lines of keys and values into fields_. The path form of readFile loads the bytes and
 * passes them to the byte form, which checks the character set and wraps them in a Reader that
 * read uses up and closes. An unreadable file or unsupported character set is logged and gives an
 * empty object, with output left untouched.
 */
#include "system/Properties.h"

#include "runtime/Console.h"
#include "runtime/Files.h"
#include "system/Charset.h"
#include "system/TextUtil.h"

namespace dressup {
namespace {

bool isSkipped(const std::string& line) {
    return line.empty() || line.front() == '#';
}

bool endsWithBackslash(const std::string& s) {
    return !s.empty() && s.back() == '\\';
}

}  // namespace

Properties::Properties(Reader& reader, const std::string& spliter) {
    read(reader, spliter);
}

void Properties::read(Reader& reader, const std::string& spliter) {
    const std::string separator = spliter.empty() ? " " : spliter;
    while (reader.hasNextline()) {
        std::string line = text::trim(reader.readLine());
        if (isSkipped(line)) continue;

        std::vector<std::string> pieces = text::split(line, separator);
        std::string key = text::trim(pieces[0]);
        std::string value = pieces.size() > 1 ? text::trim(pieces[1]) : std::string();
        // Further separators become spaces: with "=", the line "k=a=b" gives "k" the value "a b".
        for (std::size_t i = 2; i < pieces.size(); ++i) value += " " + pieces[i];
        value = text::trim(value);

        // Each round takes one more line: "k=one\", "# note" and "two" give "onetwo".
        while (endsWithBackslash(value)) {
            value.pop_back();
            if (!reader.hasNextline()) break;  // the input ended inside a continuation: the backslash goes
            std::string next = text::trim(reader.readLine());
            if (isSkipped(next)) {
                // Put back so that the loop condition holds and the search goes on past blank and
                // comment lines.
                value.push_back('\\');
                continue;
            }
            // Added whole, so separators in a continuation line are kept.
            value += next;
        }

        // A key without a value leaves an earlier value in place; a repeated key with one replaces
        // it.
        if (!key.empty() && !value.empty()) fields_[key] = text::unquote(value);
    }
    reader.close();
}

Properties Properties::readFile(const std::string& path, const std::string& spliter,
                                const std::string& charSet, Properties* output) {
    runtime::ReadResult result = runtime::Files::readApp(path);
    if (!result.ok()) {
        runtime::console("TEXT: cannot read " + path + ": " + runtime::describe(result.error));
        return Properties();
    }
    return readFile(result.bytes, spliter, charSet, output);
}

Properties Properties::readFile(const std::vector<std::uint8_t>& bytes, const std::string& spliter,
                                const std::string& charSet, Properties* output) {
    if (!isSupportedCharset(charSet)) {
        runtime::console("TEXT: unsupported character set " + charSet);
        return Properties();
    }
    Reader reader(bytes, charSet);
    Properties result(reader, spliter);
    if (output) result.copyKnownKeysInto(*output);
    return result;
}

std::optional<std::string> Properties::get(const std::string& key) const {
    auto it = fields_.find(key);
    if (it == fields_.end()) return std::nullopt;
    return it->second;
}

std::string Properties::toString() const {
    std::string out;
    for (const auto& [key, value] : fields_) out += key + "=" + value + "\n";
    return out;
}

// The keys already in output decide what is copied; others remain only in this object.
void Properties::copyKnownKeysInto(Properties& output) const {
    for (const auto& [key, value] : fields_)
        if (output.has(key)) output.set(key, value);
}

}  // namespace dressup
