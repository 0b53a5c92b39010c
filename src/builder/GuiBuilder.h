// The GUI asset builder: turns a GUI package description (zlib-compressed UTF-8 JSON, docs/gui-package.md)
// into display objects by name: sprites with named children, images, text fields, movie clips, quads and
// references to other objects of the package. Every request builds afresh. The description is checked
// when it is loaded: unknown node types, missing textures or frames, unknown references and reference
// cycles are reported with the node's path (problems(), console "GUI: ..." lines) and those nodes are
// left out of what is built. UI thread only.
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/DisplayObject.h"
#include "engine/Texture.h"
#include "runtime/Zip.h"

namespace builder {

using runtime::Ref;

/// Where the builder takes its textures from (the package's asset set).
struct TextureLookup {
    /// The texture of that name, or null.
    std::function<Ref<engine::Texture>(const std::string& name)> texture;
    /// The names of the textures that start with the prefix.
    std::function<std::vector<std::string>(const std::string& prefix)> names;
};

/// A description that cannot be read at all (not zlib data, not JSON, not a GUI package).
class GuiPackageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class GuiBuilder : public runtime::RefCounted {
public:
    /// Reads and checks the description. `animationRate` is the frame rate of movie clips that give none;
    /// `defaultFont` the font of text nodes that name none. Throws GuiPackageError.
    GuiBuilder(const runtime::Bytes& description, TextureLookup textures, float animationRate,
               std::string defaultFont = {});

    /// Sets the function text nodes' texts pass through (the program's translation); none by default.
    void setTextTranslator(std::function<std::string(const std::string&)> translate) {
        translate_ = std::move(translate);
    }

    /// Registers the root display object the built objects will live under; needed once before the first
    /// build. The root must stay alive while objects are built (the level roots register themselves).
    static void registerRoot(engine::DisplayObject* root);
    static engine::DisplayObject* registeredRoot();

    /// A new display object for a named object of the package, or null for a name it does not hold. The
    /// top object is named after its package name unless it carries a name. Throws std::logic_error when no
    /// root was registered.
    Ref<engine::DisplayObject> build(const std::string& name) const;
    bool has(const std::string& name) const { return objects_.count(name) != 0; }
    std::vector<std::string> names() const;

    /// What the check at loading found, one line per fault, each starting with the node's path.
    const std::vector<std::string>& problems() const { return problems_; }
    /// Pixels per design unit the package's pictures were drawn at ("textureScale", default 1).
    float textureScale() const { return textureScale_; }
    float animationRate() const { return animationRate_; }

    /// The frames of an animation: the textures NAME_0001, NAME_0002, ... (exactly four digits), in number
    /// order.
    static std::vector<std::string> frameNames(const std::string& name,
                                               const std::vector<std::string>& candidates);
    /// zlib-compresses a JSON text into a description (tests and tools).
    static runtime::Bytes compress(std::string_view json);

private:
    void check(const nlohmann::json& node, const std::string& path, std::vector<std::string>& stack);
    Ref<engine::DisplayObject> buildNode(const nlohmann::json& node, std::vector<std::string>& stack) const;
    Ref<engine::DisplayObject> buildObject(const std::string& name, std::vector<std::string>& stack) const;
    void report(const std::string& path, const std::string& fault);

    std::map<std::string, nlohmann::json> objects_;
    TextureLookup textures_;
    std::function<std::string(const std::string&)> translate_;
    float animationRate_;
    std::string defaultFont_;
    float textureScale_ = 1;
    std::vector<std::string> problems_;
};

}  // namespace builder
