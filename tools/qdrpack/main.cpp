// qdrpack: packs a level's source folder into its bundle work.qdr after checking the catalogue, or lists what
// a bundle holds.
#include "common/Catalogue.h"
#include "common/Level.h"
#include "common/ZipWriter.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Picks the heroine's picture when --hero is not given: the level's own hero.svg wins, otherwise
// the one shared by the levels. The shared path is returned without a check that it exists.
fs::path defaultHero(const fs::path& levelDir) {
    if (fs::exists(levelDir / "hero.svg")) return levelDir / "hero.svg";
    // Making the path absolute first gives a relative source such as "forest" real parents to
    // climb. For /art/levels/forest the two steps up reach /art, giving /art/hero/hero.svg.
    return fs::absolute(levelDir).lexically_normal().parent_path().parent_path() / "hero" / "hero.svg";
}

void writeFile(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state and the write then does nothing, so this
    // one test reports both cases.
    if (!out) throw std::runtime_error(file.string() + ": cannot be written");
}

// Returns the exit code that main passes on; exceptions raised here end in main's handler.
int list(const fs::path& bundle) {
    for (const bake::ZipMember& m : bake::readZip(bundle)) {
        std::cout << m.name << "  " << m.bytes.size() << " bytes" << (m.stored ? " stored" : " deflated")
                  << "\n";
        if (m.name == "_g") {
            // The last argument turns parse exceptions off, so a broken catalogue comes back as a
            // discarded value and the listing goes on with the next member.
            const auto catalogue = nlohmann::json::parse(m.bytes.begin(), m.bytes.end(), nullptr, false);
            if (catalogue.is_discarded() || !catalogue.contains("game") || !catalogue["game"].is_array()) {
                std::cout << "    (not a readable catalogue)\n";
                continue;
            }
            for (std::size_t i = 0; i < catalogue["game"].size(); ++i) {
                const auto& category = catalogue["game"][i];
                // The "?" stands in only for a missing key; a value that is not a string throws
                // and ends the listing.
                std::cout << "    category " << i << " tab " << category.value("icon", "?") << ": ";
                if (category.contains("data") && category["data"].is_array()) {
                    for (const auto& item : category["data"]) std::cout << item.value("name", "?") << " ";
                }
                std::cout << "\n";
            }
        } else if (m.name.ends_with("alt.xml")) {
            pugi::xml_document doc;
            doc.load_buffer(m.bytes.data(), m.bytes.size());
            // If nothing was parsed this is a null node, which pugixml lets us query: attributes
            // read as empty text and the loop below has no children to visit.
            const pugi::xml_node root = doc.first_child();
            std::cout << "    atlas image " << root.attribute("imagePath").value() << ":";
            for (const pugi::xml_node sub : root.children("SubTexture")) {
                std::cout << " " << sub.attribute("name").value() << " " << sub.attribute("width").value()
                          << "x" << sub.attribute("height").value();
            }
            std::cout << "\n";
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Packs a level source folder into a level bundle (work.qdr), or lists a bundle"};
    fs::path source, output, hero, listed;
    bool allowInvalid = false, withFiles = false;
    app.add_option("source", source, "level source folder (level.json, items/, icons/, tabs/)");
    app.add_option("-o,--output", output, "the bundle to write");
    app.add_option("--hero", hero,
                   "the heroine's picture (default: SOURCE/hero.svg, else SOURCE/../../hero/hero.svg)");
    app.add_option("--list", listed, "print what a bundle holds");
    app.add_flag("--allow-invalid", allowInvalid, "write the bundle despite problems (still listing them)");
    app.add_flag("--with-files", withFiles, "also write bg.jpg, idea.png and headmask.png beside the bundle");
    CLI11_PARSE(app, argc, argv);

    try {
        // --list takes precedence, so a source or output given with it is ignored.
        if (!listed.empty()) return list(listed);
        if (source.empty() || output.empty()) {
            std::cerr << "qdrpack: give a level source folder and -o work.qdr, or --list work.qdr\n";
            // Exit code 2 marks incomplete arguments, while failures during the work return 1.
            return 2;
        }
        bake::LevelOptions options;
        options.hero = hero.empty() ? defaultHero(source) : hero;
        options.withFiles = withFiles;
        // hardware_concurrency may return 0 when the count is unknown, hence the floor of one
        // thread.
        options.threads = std::max(1u, std::thread::hardware_concurrency());
        const bake::LevelOutput level = bake::bakeLevel(source, options);
        std::cerr << bake::describe(level.problems);
        // Problems are printed before this test, so they show up with --allow-invalid too. Three
        // problems without the flag mean exit code 1 and an untouched output file.
        if (!level.problems.empty() && !allowInvalid) {
            std::cerr << "qdrpack: " << level.problems.size() << " problem(s); nothing written\n";
            return 1;
        }
        // --allow-invalid does not bypass this check, which comes before writeFile truncates an
        // existing bundle.
        if (level.bundle.empty()) {
            std::cerr << "qdrpack: the bundle could not be made\n";
            return 1;
        }
        // A bare name such as work.qdr has no parent, so there is no folder to create.
        if (output.has_parent_path()) fs::create_directories(output.parent_path());
        writeFile(output, level.bundle);
        if (withFiles) {
            // These follow the bundle, so a failure here returns 1 with the bundle already
            // written.
            for (const auto& [name, bytes] : level.files) writeFile(output.parent_path() / name, bytes);
        }
        std::cout << output.string() << ": " << level.textures.size() << " textures, " << level.bundle.size()
                  << " bytes" << (level.problems.empty() ? "" : " (written despite problems)") << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "qdrpack: " << e.what() << "\n";
        return 1;
    }
}
