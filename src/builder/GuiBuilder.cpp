// Reading, checking and building GUI package descriptions.
#include "builder/GuiBuilder.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/DisplayObjectContainer.h"
#include "engine/Juggler.h"
#include "engine/MovieClip.h"
#include "engine/Quad.h"
#include "engine/TextField.h"
#include "runtime/Console.h"

namespace builder {

namespace {

using nlohmann::json;

// A description is a few hundred kilobytes at most; anything claiming more is refused.
constexpr std::size_t MAX_DESCRIPTION_BYTES = 16u << 20;

engine::DisplayObject* theRoot = nullptr;

// Unpacks in rounds of up to 16384 bytes until zlib reports the end of the stream. The header is
// tested first: the low half of byte one must be 8 (deflate), and both bytes read as a big-endian
// number must divide by 31, as 78 9C does (30876 = 31 * 996). An exit added after inflateInit()
// has to call inflateEnd() first.
std::string inflate(const runtime::Bytes& in) {
    if (in.size() < 2 || (in[0] & 0x0F) != 8 || ((in[0] << 8) | in[1]) % 31 != 0)
        throw GuiPackageError("GUI: the description is not zlib-compressed");
    z_stream z{};
    if (inflateInit(&z) != Z_OK) throw GuiPackageError("GUI: cannot start decompressing");
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    std::string out;
    int rc = Z_OK;
    char buffer[16384];
    while (rc != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = ::inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&z);
            throw GuiPackageError("GUI: the description's compressed data is broken");
        }
        out.append(buffer, sizeof buffer - z.avail_out);
        if (out.size() > MAX_DESCRIPTION_BYTES) {
            inflateEnd(&z);
            throw GuiPackageError("GUI: the description is larger than 16 MB");
        }
        // Input used up with room left in the buffer means the end marker is missing. Another
        // round could make no progress and would return Z_BUF_ERROR, which the test above reports
        // as broken data.
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
            inflateEnd(&z);
            throw GuiPackageError("GUI: the description's compressed data is cut short");
        }
    }
    inflateEnd(&z);
    return out;
}

// Takes six hex digits with or without '#': "#FF8000" gives 0xFF8000, "#FFF" gives the fallback.
// The text is tested first because std::stoul throws on non-numbers and would accept a sign or a
// 0x prefix.
std::uint32_t parseColor(const json& node, std::uint32_t fallback) {
    auto it = node.find("color");
    if (it == node.end() || !it->is_string()) return fallback;
    std::string text = it->get<std::string>();
    if (!text.empty() && text[0] == '#') text.erase(0, 1);
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return fallback;
    return static_cast<std::uint32_t>(std::stoul(text, nullptr, 16));
}

// A missing key and a value of another type both give the fallback, so a quoted "12" is no number.
// flag() and text() follow the same rule. On a node that is not an object find() returns end(), so
// that case falls back too.
float number(const json& node, const char* key, float fallback) {
    auto it = node.find(key);
    return it != node.end() && it->is_number() ? it->get<float>() : fallback;
}

bool flag(const json& node, const char* key, bool fallback) {
    auto it = node.find(key);
    return it != node.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

std::string text(const json& node, const char* key) {
    auto it = node.find(key);
    return it != node.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The object's current values serve as fallbacks, so a key the node leaves out changes nothing.
// This lets a reference node override parts of what its target has already set up.
void applyCommon(const json& node, engine::DisplayObject& object) {
    if (auto name = text(node, "name"); !name.empty()) object.setName(name);
    object.setPosition(number(node, "x", object.x()), number(node, "y", object.y()));
    object.setPivot(number(node, "pivotX", object.pivotX()), number(node, "pivotY", object.pivotY()));
    object.setScaleX(number(node, "scaleX", object.scaleX()));
    object.setScaleY(number(node, "scaleY", object.scaleY()));
    // Given in degrees, set in radians: 90 becomes about 1.5708. Testing for the key keeps an
    // existing rotation without converting it back to degrees.
    if (node.contains("rotation"))
        object.setRotation(number(node, "rotation", 0) * std::numbers::pi_v<float> / 180.0f);
    object.setAlpha(number(node, "alpha", object.alpha()));
    object.setVisible(flag(node, "visible", object.visible()));
    object.setTouchable(flag(node, "touchable", object.touchable()));
}

std::string childPath(const std::string& parent, const json& child, std::size_t index) {
    const std::string name = text(child, "name");
    return parent + "." + (name.empty() ? "#" + std::to_string(index) : name);
}

/// Movie clips advance on the engine's juggler while they are on a stage.
void juggleOnStage(const Ref<engine::MovieClip>& clip) {
    // The listeners capture a plain pointer because the clip holds them: with a Ref inside, the
    // clip would own itself and not be freed. The juggler is handed a Ref made anew at each
    // addition.
    engine::MovieClip* raw = clip.get();
    clip->addEventListener(engine::DisplayObject::ADDED_TO_STAGE,
                           [raw](runtime::Event&) { engine::juggler().add(Ref<engine::MovieClip>(raw)); });
    clip->addEventListener(engine::DisplayObject::REMOVED_FROM_STAGE,
                           [raw](runtime::Event&) { engine::juggler().remove(raw); });
}

}  // namespace

// textureScale_ and the whole of objects_ must be filled before the first check(), which compares
// textures with the scale and follows references to objects further on in the map. Faults of the
// package as a whole throw; faults of single nodes are collected in problems_.
GuiBuilder::GuiBuilder(const runtime::Bytes& description, TextureLookup textures, float animationRate,
                       std::string defaultFont)
    : textures_(std::move(textures)), animationRate_(animationRate), defaultFont_(std::move(defaultFont)) {
    // Written as a negation so that NaN is refused too.
    if (!(animationRate_ > 0)) throw GuiPackageError("GUI: the animation rate must be positive");
    json doc = json::parse(inflate(description), nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        throw GuiPackageError("GUI: the description is not a JSON object");
    if (text(doc, "format") != "gui-package")
        throw GuiPackageError("GUI: the description is not a gui-package");
    if (!doc.contains("version") || !doc["version"].is_number_integer() || doc["version"].get<int>() != 1)
        throw GuiPackageError("GUI: unsupported gui-package version");
    textureScale_ = number(doc, "textureScale", 1);
    auto objects = doc.find("objects");
    if (objects == doc.end() || !objects->is_object())
        throw GuiPackageError("GUI: the description has no objects");
    for (auto& [name, node] : objects->items()) objects_[name] = node;
    for (const auto& [name, node] : objects_) {
        std::vector<std::string> stack{name};
        check(node, name, stack);
    }
}

void GuiBuilder::report(const std::string& path, const std::string& fault) {
    problems_.push_back(path + ": " + fault);
    runtime::console("GUI: " + problems_.back());
}

// Walks a node and what lies below it, following references. Since each object is also checked on
// its own, a fault in "B", which "A" refers to from its first, nameless child, is listed twice:
// under "B" and under "A.#0>B".
void GuiBuilder::check(const json& node, const std::string& path, std::vector<std::string>& stack) {
    if (!node.is_object()) return report(path, "a node must be an object");
    const std::string type = text(node, "type");
    if (type == "sprite") {
        auto children = node.find("children");
        if (children == node.end()) return;
        if (!children->is_array()) return report(path, "\"children\" must be a list");
        for (std::size_t i = 0; i < children->size(); ++i)
            check((*children)[i], childPath(path, (*children)[i], i), stack);
    } else if (type == "image") {
        const std::string texture = text(node, "texture");
        if (texture.empty()) return report(path, "an image needs a \"texture\"");
        if (!textures_.texture || !textures_.texture(texture))
            return report(path, "no texture \"" + texture + "\"");
        // A differing scale is reported, but buildNode() does not test for it and still makes the
        // image.
        if (auto t = textures_.texture(texture); std::abs(t->scale() - textureScale_) > 0.001f)
            report(path, "texture \"" + texture + "\" has scale " + std::to_string(t->scale()) +
                             ", the package's pictures " + std::to_string(textureScale_));
    } else if (type == "movieclip") {
        const std::string frames = text(node, "frames");
        if (frames.empty()) return report(path, "a movie clip needs \"frames\"");
        if (!textures_.names || frameNames(frames, textures_.names(frames + "_")).empty())
            return report(path, "no frames \"" + frames + "_0001\"...");
    } else if (type == "object") {
        const std::string target = text(node, "object");
        if (!objects_.count(target)) return report(path, "no object \"" + target + "\"");
        // The stack holds the objects open on the current path, not finished ones, so two siblings
        // may refer to the same object. If A refers to B and B to A, the stack is A, B when A
        // turns up again, and the descent stops.
        if (std::find(stack.begin(), stack.end(), target) != stack.end())
            return report(path, "reference cycle through \"" + target + "\"");
        stack.push_back(target);
        check(objects_.at(target), path + ">" + target, stack);
        stack.pop_back();
    } else if (type != "text" && type != "quad") {
        report(path, "unknown node type \"" + type + "\"");
    }
}

void GuiBuilder::registerRoot(engine::DisplayObject* root) {
    theRoot = root;
}

engine::DisplayObject* GuiBuilder::registeredRoot() {
    return theRoot;
}

std::vector<std::string> GuiBuilder::names() const {
    std::vector<std::string> out;
    for (const auto& [name, node] : objects_) out.push_back(name);
    return out;
}

Ref<engine::DisplayObject> GuiBuilder::build(const std::string& name) const {
    if (!theRoot) throw std::logic_error("GUI: no root display object was registered with the builder");
    std::vector<std::string> stack;
    Ref<engine::DisplayObject> object = buildObject(name, stack);
    // Looks at the package node, not at the finished object: if "menu" is a bare reference to
    // "panel", whose node is named "box", the result is still called "menu".
    if (object && text(objects_.at(name), "name").empty()) object->setName(name);
    return object;
}

Ref<engine::DisplayObject> GuiBuilder::buildObject(const std::string& name,
                                                   std::vector<std::string>& stack) const {
    auto it = objects_.find(name);
    // Repeats the cycle test because the findings of check() do not stop a build. The reference
    // that would close the cycle becomes null, which ends the recursion.
    if (it == objects_.end() || std::find(stack.begin(), stack.end(), name) != stack.end()) return nullptr;
    stack.push_back(name);
    Ref<engine::DisplayObject> object = buildNode(it->second, stack);
    stack.pop_back();
    return object;
}

// Children and referenced objects are finished before applyCommon() sets the node's own values.
// Null means the node cannot be built: a sprite skips such a child and keeps the rest, a reference
// passes the null on.
Ref<engine::DisplayObject> GuiBuilder::buildNode(const json& node, std::vector<std::string>& stack) const {
    if (!node.is_object()) return nullptr;
    const std::string type = text(node, "type");
    Ref<engine::DisplayObject> object;
    if (type == "sprite") {
        auto sprite = runtime::make<engine::Sprite>();
        if (auto children = node.find("children"); children != node.end() && children->is_array())
            for (const auto& child : *children)
                if (auto built = buildNode(child, stack)) sprite->addChild(built);
        object = sprite;
    } else if (type == "image") {
        Ref<engine::Texture> texture = textures_.texture ? textures_.texture(text(node, "texture")) : nullptr;
        if (!texture) return nullptr;
        object = runtime::make<engine::Image>(texture);
        if (node.contains("width")) object->setWidth(number(node, "width", object->width()));
        if (node.contains("height")) object->setHeight(number(node, "height", object->height()));
    } else if (type == "quad") {
        object = runtime::make<engine::Quad>(number(node, "width", 0), number(node, "height", 0),
                                             parseColor(node, 0xFFFFFF));
    } else if (type == "text") {
        std::string font = text(node, "font");
        // Translated at build time, so a translator set later does not change fields already
        // built.
        const std::string words = translate_ ? translate_(text(node, "text")) : text(node, "text");
        auto field = runtime::make<engine::TextField>(
            number(node, "width", 100), number(node, "height", 20), words, font.empty() ? defaultFont_ : font,
            number(node, "size", 12), parseColor(node, 0x000000), flag(node, "bold", false));
        const std::string h = text(node, "hAlign"), v = text(node, "vAlign");
        if (h == "left" || h == "center" || h == "right") field->setHAlign(h);
        if (v == "top" || v == "center" || v == "bottom") field->setVAlign(v);
        field->setWordWrap(flag(node, "wordWrap", field->wordWrap()));
        field->setAutoScale(flag(node, "autoScale", field->autoScale()));
        object = field;
    } else if (type == "movieclip") {
        const std::string frames = text(node, "frames");
        if (!textures_.names) return nullptr;
        std::vector<Ref<engine::Texture>> textures;
        for (const auto& n : frameNames(frames, textures_.names(frames + "_")))
            if (auto t = textures_.texture(n)) textures.push_back(t);
        if (textures.empty()) return nullptr;
        auto clip = runtime::make<engine::MovieClip>(textures, number(node, "fps", animationRate_));
        clip->setLoop(flag(node, "loop", true));
        juggleOnStage(clip);
        object = clip;
    } else if (type == "object") {
        // Builds a fresh copy of the target, over which applyCommon() lays this node's values: a
        // target at x 10, y 20 referred to with x 50 ends up at 50, 20.
        object = buildObject(text(node, "object"), stack);
        if (!object) return nullptr;
    } else {
        return nullptr;
    }
    applyCommon(node, *object);
    return object;
}

std::vector<std::string> GuiBuilder::frameNames(const std::string& name,
                                                const std::vector<std::string>& candidates) {
    std::vector<std::string> frames;
    for (const auto& c : candidates) {
        // For "walk" the length must be 9: "walk_0001" passes, "walk_001" fails. "walk_fast" also
        // has 9 characters and is left to the digit test below.
        if (c.size() != name.size() + 5 || c.compare(0, name.size(), name) != 0 || c[name.size()] != '_')
            continue;
        if (std::all_of(c.end() - 4, c.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
            frames.push_back(c);
    }
    // With four digits throughout, text order is number order. unique() drops only neighbouring
    // duplicates, so it needs the sorting first. Gaps are accepted: 0001 and 0003 make two frames.
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    return frames;
}

// compressBound() gives the largest size the result can have; compress2() overwrites it with the
// size really written, to which the buffer is then cut.
runtime::Bytes GuiBuilder::compress(std::string_view json) {
    uLongf size = compressBound(static_cast<uLong>(json.size()));
    runtime::Bytes out(size);
    if (::compress2(out.data(), &size, reinterpret_cast<const Bytef*>(json.data()),
                    static_cast<uLong>(json.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw GuiPackageError("GUI: cannot compress the description");
    out.resize(size);
    return out;
}

}  // namespace builder
