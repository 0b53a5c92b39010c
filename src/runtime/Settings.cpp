/*
 * Looks settings up in two in-memory maps, where an override hides a put value of the same key
 * whichever came first. The typed getters all go through get(), trim the text and convert it
 * whole; text that does not fit yields the caller's fallback, without an error or a log line.
 */
#include "runtime/Settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

namespace runtime {

namespace {

struct Layers {
    std::map<std::string, std::string> values;
    std::map<std::string, std::string> overrides;
};

Layers& layers() {
    static Layers l;
    return l;
}

std::string lower(std::string s) {
    // Taking the character as unsigned matters: std::tolower is undefined for negative values
    // other than EOF.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

std::string trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    std::size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

}  // namespace

void Settings::put(const std::string& key, const std::string& value) {
    layers().values[key] = value;
}

void Settings::override(const std::string& key, const std::string& value) {
    layers().overrides[key] = value;
}

std::optional<std::string> Settings::get(const std::string& key) {
    if (auto it = layers().overrides.find(key); it != layers().overrides.end()) return it->second;
    if (auto it = layers().values.find(key); it != layers().values.end()) return it->second;
    return std::nullopt;
}

std::string Settings::get(const std::string& key, const std::string& fallback) {
    return get(key).value_or(fallback);
}

long long Settings::getInt(const std::string& key, long long fallback) {
    auto value = get(key);
    if (!value) return fallback;
    std::string text = trim(*value);
    long long result = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), result);
    // The whole text must be consumed: " 8080 " gives 8080, while "80x", "+5" and a number too big
    // for long long give the fallback.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return fallback;
    return result;
}

double Settings::getNumber(const std::string& key, double fallback) {
    auto value = get(key);
    if (!value) return fallback;
    std::string text = trim(*value);
    // Without this check an empty value would pass the end comparison below and read as 0.
    if (text.empty()) return fallback;
    char* end = nullptr;
    double result = std::strtod(text.c_str(), &end);
    // Trailing characters reject the value, so "1.5s" gives the fallback. strtod also takes
    // exponents, as in "2e3", which reads as 2000.
    if (end != text.c_str() + text.size()) return fallback;
    return result;
}

bool Settings::getBool(const std::string& key, bool fallback) {
    auto value = get(key);
    if (!value) return fallback;
    std::string text = lower(trim(*value));
    if (text == "1" || text == "true" || text == "yes" || text == "on") return true;
    if (text == "0" || text == "false" || text == "no" || text == "off") return false;
    return fallback;
}

bool Settings::has(const std::string& key) {
    return get(key).has_value();
}

std::map<std::string, std::string> Settings::all() {
    std::map<std::string, std::string> result = layers().values;
    // Overrides are laid over a copy of the put values, so the result shows what get() would
    // return and changing it affects neither map.
    for (const auto& [k, v] : layers().overrides) result[k] = v;
    return result;
}

void Settings::clear() {
    layers().values.clear();
    layers().overrides.clear();
}

}  // namespace runtime
