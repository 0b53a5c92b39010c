/*
 * Turns the application's XML descriptor into a plain struct. load reads the file and hands its
 * text to parse, which overwrites the defaults with the elements it finds. A failure comes back as
 * nullopt plus a message, which load prints before returning defaults. One bad size drops the
 * whole descriptor, its id and name included.
 */
#include "runtime/ApplicationDescriptor.h"

#include <charconv>
#include <pugixml.hpp>

#include "runtime/Console.h"
#include "runtime/Files.h"

namespace runtime {

namespace {

std::string trimmed(const char* text) {
    std::string s = text;
    std::size_t b = s.find_first_not_of(" \t\r\n");
    // Text of blanks alone leaves here, so the substr below has a valid start.
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Reads a positive size; false when the element is present but not one.
bool readSize(const pugi::xml_node& node, int& out) {
    // An absent element counts as success and leaves the caller's default in place.
    if (!node) return true;
    std::string text = trimmed(node.text().get());
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so the end check is what rejects
    // "480px" and "480.5". Empty text and values too large for int come back as an error code.
    if (ec != std::errc() || end != text.data() + text.size() || value <= 0) return false;
    out = value;
    return true;
}

}  // namespace

std::optional<ApplicationDescriptor> ApplicationDescriptor::parse(std::string_view xml, std::string& error) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        error = std::string("not XML: ") + parsed.description();
        return std::nullopt;
    }
    pugi::xml_node root = doc.child("application");
    if (!root) {
        error = "no <application> element";
        return std::nullopt;
    }
    ApplicationDescriptor d;
    auto text = [&](const char* name, std::string& field) {
        // An element that is present but empty still replaces the default with an empty string.
        if (pugi::xml_node n = root.child(name)) field = trimmed(n.text().get());
    };
    text("id", d.id);
    text("name", d.name);
    text("filename", d.filename);
    text("versionNumber", d.versionNumber);
    pugi::xml_node window = root.child("initialWindow");
    // Without <initialWindow> the null node yields null children, so 480 x 800 stays.
    if (!readSize(window.child("width"), d.contentWidth) ||
        !readSize(window.child("height"), d.contentHeight)) {
        error = "content width and height must be positive whole numbers";
        return std::nullopt;
    }
    return d;
}

ApplicationDescriptor ApplicationDescriptor::load() {
    ReadResult file = Files::readApp("application.xml");
    if (!file.ok()) {
        console(std::string("RUNTIME: application.xml ") + describe(file.error) + ", using defaults");
        return {};
    }
    std::string error;
    auto d = parse(file.text(), error);
    if (!d) {
        console("RUNTIME: application.xml: " + error + ", using defaults");
        return {};
    }
    return *d;
}

}  // namespace runtime
