// The GUI bundle: the package's pictures in one or more atlases and its description, zlib-compressed.
#include "assetbake/Bakes.h"

#include "common/AtlasPacker.h"
#include "common/PictureSet.h"
#include "common/ZipWriter.h"

#include <zlib.h>

#include <fstream>
#include <set>
#include <stdexcept>

namespace bake {

namespace fs = std::filesystem;

namespace {

// Turns the GUI folder into a zip: pictures become atlas pages and the JSON description is
// checked, then compressed. The names of the pictures are gathered first, because the reference
// check compares the description with them before the packing is tried. The optional layout file
// only adjusts the packing inputs, so it must be applied before packAtlas runs. Broken references
// are collected across the whole description and thrown as one message, while an unreadable file
// or a malformed pin stops the bake at once.
nlohmann::json readJson(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": missing");
    try {
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(file.string() + ": not valid JSON: " + e.what());
    }
}

std::vector<std::uint8_t> zlibCompress(const std::string& text) {
    // compressBound gives the worst-case length, so the buffer is large enough for any input.
    // compress2 then overwrites size with the length it really used, and the resize below cuts the
    // buffer to that.
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::vector<std::uint8_t> out(size);
    if (compress2(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()),
                  static_cast<uLong>(text.size()), 9) != Z_OK) {
        throw std::runtime_error("zlib compression failed");
    }
    out.resize(size);
    return out;
}

// Every texture, frame set and object reference of the description must exist in the package.
void checkReferences(const nlohmann::json& node, const std::string& path,
                     const std::set<std::string>& textures, const std::set<std::string>& animations,
                     const nlohmann::json& objects, std::vector<std::string>& problems) {
    // The lookups by key below only make sense on an object, so anything else is reported and its
    // subtree left alone.
    if (!node.is_object()) {
        problems.push_back(path + ": a node must be an object");
        return;
    }
    // The label is for messages only, as in "objects.menu.children[2] (title)". The recursion
    // passes on the bare path, so names do not pile up in deeper nodes.
    const std::string label = path + (node.contains("name") && node["name"].is_string()
                                          ? " (" + node["name"].get<std::string>() + ")"
                                          : "");
    // The string test must come first: looking up a number or an array in the set would convert it
    // to std::string and throw a JSON type error instead of adding a problem to the list. dump()
    // can print a value of whatever type.
    if (node.contains("texture") && (!node["texture"].is_string() || !textures.count(node["texture"]))) {
        problems.push_back(label + ": texture " + node["texture"].dump() + " is no picture of the package");
    }
    if (node.contains("frames") && (!node["frames"].is_string() || !animations.count(node["frames"]))) {
        problems.push_back(label + ": frames " + node["frames"].dump() + " has no NAME_0001 pictures");
    }
    // References are looked up among all objects of the description, so an object may refer to one
    // defined later. They are not followed, only children are, so objects that refer to each other
    // cannot cause endless recursion.
    if (node.contains("object") && (!node["object"].is_string() || !objects.contains(node["object"]))) {
        problems.push_back(label + ": object " + node["object"].dump() + " is no object of the package");
    }
    if (node.contains("children")) {
        if (!node["children"].is_array()) {
            problems.push_back(label + ": children must be an array");
            return;
        }
        for (std::size_t i = 0; i < node["children"].size(); ++i) {
            checkReferences(node["children"][i], path + ".children[" + std::to_string(i) + "]", textures,
                            animations, objects, problems);
        }
    }
}

}  // namespace

std::vector<std::uint8_t> bakeGuiBundle(const fs::path& guiDir, unsigned threads) {
    const fs::path descriptionFile = guiDir / "gui_lumo.json";
    const nlohmann::json description = readJson(descriptionFile);
    // The code below indexes "objects" on a const JSON value, which requires the key to exist, so
    // its presence and type are settled here.
    if (!description.is_object() || !description.contains("objects") || !description["objects"].is_object()) {
        throw std::runtime_error(descriptionFile.string() + ": needs an object \"objects\"");
    }
    std::vector<PackInput> inputs = atlasInputs(svgFilesIn(guiDir / "pictures"), threads);
    if (fs::exists(guiDir / "atlas.json")) {
        const nlohmann::json layout = readJson(guiDir / "atlas.json");
        for (PackInput& in : inputs) {
            // Pins are looked up by picture name. A picture without an entry keeps the position
            // settings that atlasInputs gave it.
            if (layout.contains("pin") && layout["pin"].contains(in.name)) {
                const nlohmann::json& at = layout["pin"][in.name];
                if (!at.is_array() || at.size() != 2 || !at[0].is_number_integer() ||
                    !at[1].is_number_integer()) {
                    throw std::runtime_error((guiDir / "atlas.json").string() + ": pin of " + in.name +
                                             " must be [x, y] in whole pixels");
                }
                // With {"pin": {"logo": [0, 64]}} the picture "logo" gets pinX 0 and pinY 64.
                in.pinX = at[0].get<int>();
                in.pinY = at[1].get<int>();
            }
            if (layout.contains("keepWith") && layout["keepWith"].is_array()) {
                // The flag is only ever switched on here: once one listed name matches, later
                // names that differ leave it set.
                for (const auto& name : layout["keepWith"]) in.firstPage = in.firstPage || name == in.name;
            }
        }
    }
    std::set<std::string> textures, animations;
    for (const PackInput& in : inputs) {
        textures.insert(in.name);
        // The frames of one animation all yield the same name, so the set holds it once. Pictures
        // that are no frames yield nothing.
        if (auto animation = animationOf(in.name)) animations.insert(*animation);
    }
    std::vector<std::string> problems;
    for (const auto& [name, object] : description["objects"].items()) {
        checkReferences(object, "objects." + name, textures, animations, description["objects"], problems);
    }
    // Throwing only after the loop lets one run show every broken reference, each on its own
    // indented line.
    if (!problems.empty()) {
        std::string message = descriptionFile.string() + ":";
        for (const std::string& p : problems) message += "\n  " + p;
        throw std::runtime_error(message);
    }

    std::vector<AtlasPage> pages;
    try {
        pages = packAtlas(inputs);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error((guiDir / "pictures").string() + ": " + e.what());
    }
    ZipWriter zip;
    const std::string folder = "lumoassets/gui_lumo/";
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // The first page has no number: three pages become lumo_atlas, lumo_atlas1 and
        // lumo_atlas2. The XML gets the bare PNG name because both files lie in the same folder of
        // the zip.
        const std::string stem = i == 0 ? "lumo_atlas" : "lumo_atlas" + std::to_string(i);
        zip.add(folder + stem + ".xml", atlasXml(pages[i], stem + ".png"));
        zip.add(folder + stem + ".png", encodePng(pages[i].image));
    }
    // The text is written out again from the parsed JSON, which drops the source's layout. The
    // member keeps its .json name but holds a zlib stream, so a reader must inflate it after
    // taking it out of the zip.
    zip.add(folder + "gui_lumo.json", zlibCompress(description.dump()));
    return zip.bytes();
}

}  // namespace bake
