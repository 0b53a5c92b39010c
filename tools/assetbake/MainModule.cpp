// The main module file: a manifest naming every embedded asset, then the assets themselves.
#include "assetbake/Bakes.h"

#include "common/AtlasPacker.h"
#include "common/Hash.h"
#include "common/Parallel.h"
#include "common/PictureSet.h"
#include "common/Svg.h"
#include "common/ZipWriter.h"

#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

namespace bake {

namespace fs = std::filesystem;

namespace {

// Gathers everything the main module embeds into one list in memory, then writes that list as a
// zip. Each entry pairs the name and kind given in the manifest with the zip member that holds its
// bytes. Atlases, single pictures, plain files, sounds and the level list are appended in turn,
// and the manifest is built from the finished list, so the two cannot disagree. Names must be
// unique over all these sources, which is checked before the zip is started.
struct Asset {
    std::string name;
    std::string kind;
    std::string member;
    std::vector<std::uint8_t> bytes;
};

// Stream buffer iterators copy the raw bytes. Ordinary stream iterators would skip whitespace and
// damage binary files.
std::vector<std::uint8_t> readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// The extension is compared as written, in lower case, and whatever is not listed counts as plain
// data.
std::string kindOfFile(const fs::path& file) {
    const std::string ext = file.extension().string();
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") return "image";
    if (ext == ".xml" || ext == ".pex") return "xml";
    if (ext == ".mp3") return "sound";
    return "data";
}

// Single pictures of a folder: PNG, or JPEG for NAME.jpg.svg.
void addPictures(const fs::path& folder, const std::string& memberFolder, const std::string& namePrefix,
                 unsigned threads, std::vector<Asset>& assets) {
    const std::vector<fs::path> files = svgFilesIn(folder);
    // The list has its full size before the threads start and each task fills only slot i. That
    // needs no lock and keeps the order of the files, whichever task ends first.
    std::vector<Asset> made(files.size());
    parallelFor(files.size(), threads, [&](std::size_t i) {
        const Image image = rasterise(files[i]);
        // For "sky.jpg.svg" the stem is "sky.jpg", so it becomes a JPEG. "sky.svg" has the stem
        // "sky" and becomes a PNG.
        const bool jpeg = files[i].stem().string().ends_with(".jpg");
        const std::string name = textureName(files[i]);
        made[i] = {namePrefix + name, "image", memberFolder + name + (jpeg ? ".jpg" : ".png"),
                   jpeg ? encodeJpeg(image, 90) : encodePng(image)};
    });
    for (Asset& a : made) assets.push_back(std::move(a));
}

}  // namespace

std::vector<std::uint8_t> bakeMainModule(
    const fs::path& assetsDir, const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& sounds,
    const std::vector<LevelEntry>& levels, unsigned threads) {
    const fs::path mainDir = assetsDir / "main";
    std::vector<Asset> assets;

    const fs::path atlasRoot = mainDir / "atlases";
    std::vector<fs::path> atlasDirs;
    // Iterating over a folder that does not exist would throw, so a project without atlases is let
    // through here.
    if (fs::is_directory(atlasRoot)) {
        for (const auto& e : fs::directory_iterator(atlasRoot)) {
            if (e.is_directory()) atlasDirs.push_back(e.path());
        }
    }
    // Directory iteration has no fixed order. Sorting keeps the order of the assets, and so the
    // module, the same from bake to bake.
    std::sort(atlasDirs.begin(), atlasDirs.end());
    for (const fs::path& dir : atlasDirs) {
        const std::string atlas = dir.filename().string();
        const std::vector<PackInput> inputs = atlasInputs(svgFilesIn(dir), threads);
        // An atlas folder without pictures adds nothing. The code below relies on there being a
        // first page.
        if (inputs.empty()) continue;
        std::vector<AtlasPage> pages;
        try {
            pages = packAtlas(inputs);
        } catch (const std::runtime_error& e) {
            throw std::runtime_error(dir.string() + ": " + e.what());
        }
        if (pages.size() > 1) {
            throw std::runtime_error(dir.string() + ": the pictures need " + std::to_string(pages.size()) +
                                     " pages of 2048 x 2048; a main-module atlas has one (split the folder)");
        }
        // Picture and description need different names: the folder "dress" gives the assets
        // "dress" and "dress.xml".
        assets.push_back({atlas, "image", "atlases/" + atlas + ".png", encodePng(pages[0].image)});
        assets.push_back({atlas + ".xml", "xml", "atlases/" + atlas + ".xml",
                          bytesOf(atlasXml(pages[0], atlas + ".png"))});
    }
    addPictures(mainDir / "images", "images/", "", threads, assets);
    for (const fs::path& file : filesBelow(mainDir / "files")) {
        const std::string name = file.lexically_relative(mainDir / "files").generic_string();
        assets.push_back({name, kindOfFile(file), "files/" + name, readBytes(file)});
    }
    for (const auto& [name, mp3] : sounds) assets.push_back({name, "sound", "sounds/" + name + ".mp3", mp3});
    // The prefix keeps these names apart from those of the images folder, so both folders may hold
    // a picture of the same name.
    addPictures(assetsDir / "standalone", "standalone/", "standalone/", threads, assets);

    nlohmann::json list = nlohmann::json::array();
    for (const LevelEntry& level : levels) {
        list.push_back(
            {{"game", "dress"}, {"res", level.guid}, {"intro", level.intro}, {"theme", level.theme}});
    }
    assets.push_back({"levels.json", "data", "levels.json", bytesOf(list.dump(1))});

    // The font is not embedded. The manifest gives its path relative to the application folder,
    // where the bake copies it.
    nlohmann::json manifest{{"format", "dressup-module"}, {"version", 1}, {"font", "fonts/wqy-microhei.ttc"}};
    nlohmann::json entries = nlohmann::json::array();
    std::set<std::string> names;
    for (const Asset& a : assets) {
        // insert reports false in second when the name is taken. A source file files/levels.json,
        // for example, would clash with the list generated above.
        if (!names.insert(a.name).second) {
            throw std::runtime_error("main module: two assets are named \"" + a.name + "\" (" + a.member +
                                     ")");
        }
        entries.push_back({{"name", a.name}, {"kind", a.kind}, {"member", a.member}});
    }
    manifest["assets"] = entries;
    ZipWriter zip;
    zip.add("manifest.json", manifest.dump(1));
    // The bytes can be moved out because the manifest is already written and needed only name,
    // kind and member.
    for (Asset& a : assets) zip.add(a.member, std::move(a.bytes));
    return zip.bytes();
}

}  // namespace bake
