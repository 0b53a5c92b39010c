// assetbake: turns assets/ into the application folder. Each output is made again only when the hash of its
// sources (and of this program) differs from the one recorded at its last successful bake. The parts run
// side by side on a few threads: first the levels, the sounds and the GUI bundle, then what needs the
// sounds (the main module and the click sound).
#include "assetbake/Bakes.h"
#include "common/Hash.h"
#include "common/Level.h"
#include "common/Parallel.h"
#include "common/Svg.h"
#include "common/ZipWriter.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Runs the bake from the command line: the options fill a Baker, and bakeApplication describes
// each output as a part with its inputs, its outputs and a function that makes it. A part does its
// work only if its hash differs from the cached one or an output is gone. Parts run in two
// parallel rounds, and the second reads sounds that the first leaves in the cache, so the first
// must have ended. Failures of single parts are collected in the Baker and printed at the end, so
// one broken source does not hold up the rest.
void writeFile(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(file.parent_path());
    // The bytes go to a neighbouring .part file that is renamed afterwards, so an interrupted run
    // leaves no half-written file under the final name.
    const fs::path temp = file.string() + ".part";
    {
        // The block ends the stream's life, so the file is flushed and closed before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error(temp.string() + ": cannot be written");
    }
    fs::rename(temp, file);
}

std::vector<std::uint8_t> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The hashes of the last successful bake of each part, kept in the cache folder.
class BakeCache {
public:
    // Parsing without exceptions turns a damaged file into a discarded value, which is no object.
    // The cache then starts out empty and every part is baked again.
    explicit BakeCache(fs::path folder) : file_(std::move(folder) / "hashes.json") {
        std::ifstream in(file_);
        if (in) hashes_ = nlohmann::json::parse(in, nullptr, false);
        if (!hashes_.is_object()) hashes_ = nlohmann::json::object();
    }
    // A matching hash is not enough: each output must still exist, so deleting a file from the
    // application folder brings it back on the next run. The contents of the outputs are not
    // looked at.
    bool upToDate(const std::string& part, const std::string& hash,
                  const std::vector<fs::path>& outputs) const {
        std::lock_guard lock(mutex_);
        return hashes_.value(part, "") == hash &&
               std::all_of(outputs.begin(), outputs.end(), [](const fs::path& f) { return fs::exists(f); });
    }
    // The whole file is rewritten after each part, so a run that is broken off keeps the parts it
    // finished. Holding the lock during the write also stops two threads from using the same .part
    // file.
    void record(const std::string& part, const std::string& hash) {
        std::lock_guard lock(mutex_);
        hashes_[part] = hash;
        const std::string text = hashes_.dump(1);
        writeFile(file_, std::vector<std::uint8_t>(text.begin(), text.end()));
    }

private:
    fs::path file_;
    nlohmann::json hashes_;
    // Mutable because upToDate is const but still has to lock.
    mutable std::mutex mutex_;
};

// The settings of one run and its shared results. The folders, thread counts and toolHash must be
// set before parts start, since the parts read them without a lock.
struct Baker {
    fs::path assets, app, cache, font;
    unsigned threads = 2;  ///< threads within a part
    unsigned parts = 4;    ///< parts baked at the same time
    std::string toolHash;
    std::vector<std::string> errors;
    int made = 0, current = 0;
    std::mutex mutex;  // guards errors, made, current and the console

    /// Runs `make` for a part unless its sources are unchanged; errors are collected, not thrown.
    void part(const std::string& name, const std::vector<fs::path>& inputs, const std::string& extra,
              const std::vector<fs::path>& outputs, BakeCache& cacheFile, const std::function<void()>& make) {
        bake::Hasher hasher;
        // The extra text stands for whatever influences the output but is not in the input files
        // as such, for example the level list of the main module.
        hasher.add(toolHash).add(extra);
        for (const fs::path& f : inputs) hasher.addFile(f, assets);
        const std::string hash = hasher.hex();
        if (cacheFile.upToDate(name, hash, outputs)) {
            std::lock_guard lock(mutex);
            ++current;
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        try {
            make();
            // The hash is recorded only after make has returned. If make throws, the old record
            // stays and the part is tried again on the next run.
            cacheFile.record(name, hash);
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // The lock is taken only for the counters and the console, after the slow work, so
            // parts do not wait for each other while baking.
            std::lock_guard lock(mutex);
            ++made;
            std::cout << "bake: " << name << " (" << static_cast<int>(s * 1000) << " ms)\n" << std::flush;
        } catch (const std::exception& e) {
            std::lock_guard lock(mutex);
            errors.push_back(e.what());
        }
    }

    /// Runs the tasks on up to `parts` threads and waits for them all (a part collects its own errors).
    void runTogether(const std::vector<std::function<void()>>& tasks) const {
        bake::parallelFor(tasks.size(), parts, [&](std::size_t i) { tasks[i](); });
    }
};

// Without a levels folder the list is empty, which is no error. The sorted folder names set the
// order of the levels in the main module, and they sort as text: "level10" comes before "level2".
std::vector<fs::path> levelFolders(const fs::path& assets) {
    std::vector<fs::path> dirs;
    if (!fs::is_directory(assets / "levels")) return dirs;
    for (const auto& e : fs::directory_iterator(assets / "levels")) {
        if (e.is_directory()) dirs.push_back(e.path());
    }
    std::sort(dirs.begin(), dirs.end());
    return dirs;
}

bake::LevelEntry readLevelEntry(const fs::path& dir) {
    const fs::path file = dir / "level.json";
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": missing: every level folder needs its level.json");
    // A syntax error gives a discarded value instead of an exception, so the message below can
    // name the file.
    const nlohmann::json level = nlohmann::json::parse(in, nullptr, false);
    if (level.is_discarded() || !level.is_object())
        throw std::runtime_error(file.string() + ": not valid JSON");
    bake::LevelEntry entry{level.value("guid", ""), level.value("intro", ""), level.value("theme", "")};
    // The GUID becomes the name of the level's output folder, and the removal of old folders
    // recognises level folders by this same test, so its form matters beyond this file.
    if (!bake::isLevelGuid(entry.guid)) {
        throw std::runtime_error(file.string() + ": guid \"" + entry.guid +
                                 "\" is no upper-case 8-4-4-4-12 GUID");
    }
    return entry;
}

// Queues and runs all parts, then copies the plain files. The order matters: the levels are read
// first because both the cleanup and the main module need their list. Returns 0 when no error was
// collected, otherwise 1.
int bakeApplication(Baker& b) {
    const auto start = std::chrono::steady_clock::now();
    BakeCache cache(b.cache);
    // The cleanup below iterates over this folder, which would throw on a first bake if it did not
    // exist yet.
    fs::create_directories(b.app);

    std::vector<std::function<void()>> independent;

    // Levels.
    const fs::path hero = b.assets / "hero" / "hero.svg";
    std::vector<bake::LevelEntry> levels;
    for (const fs::path& dir : levelFolders(b.assets)) {
        bake::LevelEntry entry;
        try {
            entry = readLevelEntry(dir);
        } catch (const std::exception& e) {
            // A level that cannot be read is reported and left out while the others go on. No lock
            // is needed, since no part is running yet.
            b.errors.push_back(e.what());
            continue;
        }
        levels.push_back(entry);
        std::vector<fs::path> inputs = bake::filesBelow(dir);
        // The hero drawing is an input of every level, so a change to it bakes them all again.
        inputs.push_back(hero);
        const fs::path out = b.app / entry.guid;
        // The loop's variables are captured by value because the task runs after the loop has
        // moved on. The Baker and the cache outlive the tasks and are captured by reference.
        independent.push_back([&b, &cache, dir, entry, inputs, out, hero] {
            b.part("level " + dir.filename().string(), inputs, entry.guid,
                   {out / "work.qdr", out / "bg.jpg", out / "idea.png", out / "headmask.png"}, cache, [&] {
                       bake::LevelOptions options;
                       options.hero = hero;
                       options.threads = b.threads;
                       const bake::LevelOutput level = bake::bakeLevel(dir, options);
                       // The problems are thrown before anything is written, so a faulty level
                       // does not overwrite the files of its last good bake.
                       if (!level.problems.empty()) throw std::runtime_error(bake::describe(level.problems));
                       writeFile(out / "work.qdr", level.bundle);
                       for (const auto& [name, bytes] : level.files) writeFile(out / name, bytes);
                   });
        });
    }
    // Folders of levels that no longer exist (a GUID changed or a level was removed).
    for (const auto& e : fs::directory_iterator(b.app)) {
        const std::string name = e.path().filename().string();
        const bool current =
            std::any_of(levels.begin(), levels.end(), [&](const auto& l) { return l.guid == name; });
        // The GUID test protects the other folders here, such as assets, fonts and lang, which
        // must survive although no level bears their name.
        if (e.is_directory() && bake::isLevelGuid(name) && !current) fs::remove_all(e.path());
    }

    // Sounds, rendered into the cache.
    std::vector<fs::path> scores;
    for (const fs::path& f : bake::filesBelow(b.assets / "sounds")) {
        if (f.extension() == ".json") scores.push_back(f);
    }
    for (const fs::path& score : scores) {
        // The stem names the cached MP3, the part and later the asset in the main module.
        const std::string name = score.stem().string();
        const fs::path mp3 = b.cache / "sounds" / (name + ".mp3");
        independent.push_back([&b, &cache, name, score, mp3] {
            b.part("sound " + name, {score}, "", {mp3}, cache,
                   [&] { writeFile(mp3, bake::bakeSound(score)); });
        });
    }

    // GUI bundle.
    independent.push_back([&b, &cache] {
        b.part("gui package", bake::filesBelow(b.assets / "gui"), "", {b.app / "assets" / "res.zip"}, cache,
               [&] {
                   writeFile(b.app / "assets" / "res.zip", bake::bakeGuiBundle(b.assets / "gui", b.threads));
               });
    });
    // Waits for the whole round. The code below looks for the rendered MP3s on disk.
    b.runTogether(independent);

    // What needs the sounds: the click sound beside the GUI bundle, the others in the main module.
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> sounds;
    std::vector<fs::path> soundFiles;
    std::vector<std::function<void()>> dependent;
    for (const fs::path& score : scores) {
        const std::string name = score.stem().string();
        const fs::path mp3 = b.cache / "sounds" / (name + ".mp3");
        // A score that has never been rendered successfully has no MP3. Its error was already
        // collected by its own part, so it is only passed over here.
        if (!fs::exists(mp3)) continue;
        if (name == "menu_button_click") {
            dependent.push_back([&b, &cache, score, mp3] {
                // The score is given as the input rather than the MP3: the MP3 follows from the
                // score and the tool, and both are in the hash.
                b.part("menu button click", {score}, "", {b.app / "assets" / "menu_button_click.mp3"}, cache,
                       [&] { writeFile(b.app / "assets" / "menu_button_click.mp3", readFile(mp3)); });
            });
        } else {
            // Both lists grow together, so the main module's hash covers exactly the scores whose
            // sounds it embeds.
            sounds.emplace_back(name, readFile(mp3));
            soundFiles.push_back(score);
        }
    }

    // Main module.
    std::vector<fs::path> mainInputs = bake::filesBelow(b.assets / "main");
    for (const fs::path& f : bake::filesBelow(b.assets / "standalone")) mainInputs.push_back(f);
    for (const fs::path& f : soundFiles) mainInputs.push_back(f);
    std::string levelList;
    // Only these three fields reach the main module. Changing a level's intro therefore bakes
    // main.dmod again, while an edit to another part of the level does not. The order of the lines
    // counts too, so reordering levels also changes the hash.
    for (const auto& l : levels) levelList += l.guid + "\t" + l.intro + "\t" + l.theme + "\n";
    // Capturing by reference works because the lists are not changed any more and live until the
    // round below has ended.
    dependent.push_back([&] {
        b.part("main module", mainInputs, levelList, {b.app / "main.dmod"}, cache, [&] {
            writeFile(b.app / "main.dmod", bake::bakeMainModule(b.assets, sounds, levels, b.threads));
        });
    });
    b.runTogether(dependent);

    // The program's icon (desktop entry, installed icon, web manifest), at its drawing's size.
    const fs::path icon = b.assets / "icon" / "icon.svg";
    b.part("icon", {icon}, "", {b.app / "icon.png"}, cache,
           [&] { writeFile(b.app / "icon.png", bake::encodePng(bake::SvgDocument::load(icon)->render())); });

    // Files copied as they are.
    const auto copy = [&](const fs::path& from, const fs::path& to) {
        try {
            if (!fs::exists(from)) throw std::runtime_error(from.string() + ": missing");
            fs::create_directories(to.parent_path());
            // The cheap size comparison comes first, and the contents are read only when the sizes
            // agree. An identical file is not written again and keeps its time stamp.
            if (!fs::exists(to) || fs::file_size(to) != fs::file_size(from) ||
                readFile(to) != readFile(from)) {
                fs::copy_file(from, to, fs::copy_options::overwrite_existing);
            }
        } catch (const std::exception& e) {
            b.errors.push_back(e.what());
        }
    };
    copy(b.assets / "application.xml", b.app / "application.xml");
    copy(b.assets / "deploy.properties", b.app / "deploy.properties");
    copy(b.font, b.app / "fonts" / "wqy-microhei.ttc");
    // The translation tables, one per language; a table taken out of the sources leaves the folder too.
    const fs::path langTables = b.assets / "lang", langOut = b.app / "lang";
    std::error_code ec;
    // With an error code the iterator of a folder that does not exist is simply at its end, so a
    // first bake has nothing to remove.
    for (const auto& old : fs::directory_iterator(langOut, ec))
        if (!fs::exists(langTables / old.path().filename())) fs::remove(old.path(), ec);
    for (const fs::path& table : bake::filesBelow(langTables))
        if (table.extension() == ".txt") copy(table, langOut / table.filename());

    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Some messages may already end with a line break, and those do not get a second one.
    for (const std::string& e : b.errors)
        std::cerr << "bake: error: " << e << (e.ends_with("\n") ? "" : "\n");
    std::cout << "bake: " << b.made << " part(s) made, " << b.current << " up to date, " << b.errors.size()
              << " error(s), " << static_cast<int>(s * 1000) << " ms\n";
    return b.errors.empty() ? 0 : 1;
}

}  // namespace

// The exit code is 0 on success, 1 when something failed to bake and 2 when the folders were not
// given. CLI11_PARSE returns by itself for help or wrong options.
int main(int argc, char** argv) {
    CLI::App cli{"Bakes the game's assets into the application folder"};
    Baker b;
    fs::path preloadCpp;
    // hardware_concurrency may return 0 when the count is unknown, which the clamp turns into 1.
    // With 16 processors this gives 4 threads within a part and 8 parts side by side. These
    // defaults are set before parsing so that options can replace them.
    b.threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    b.parts = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    b.font = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    cli.add_option("--assets", b.assets, "the assets/ folder")->required();
    cli.add_option("--app", b.app, "the application folder to fill");
    cli.add_option("--cache", b.cache, "where the bake keeps its hashes and rendered sounds");
    cli.add_option("--font", b.font, "the default font to copy");
    cli.add_option("-j,--jobs", b.threads, "threads within a part");
    cli.add_option("--parts", b.parts, "parts baked at the same time");
    cli.add_option("--preload-cpp", preloadCpp, "write the C++ source of the preload animations and stop");
    CLI11_PARSE(cli, argc, argv);
    try {
        // This mode needs neither the application folder nor the cache, so it comes before the
        // check for them. It keeps no hash and writes its file on every call.
        if (!preloadCpp.empty()) {
            const std::string source =
                bake::preloadSource(bake::bakePreloadAnimation(b.assets / "preload" / "zh", b.threads),
                                    bake::bakePreloadAnimation(b.assets / "preload" / "intl", b.threads));
            writeFile(preloadCpp, std::vector<std::uint8_t>(source.begin(), source.end()));
            return 0;
        }
        if (b.app.empty() || b.cache.empty()) {
            std::cerr << "assetbake: give --app and --cache (or --preload-cpp)\n";
            return 2;
        }
        {
            // A rebuilt tool may bake differently: its size and time stamp join every part's hash.
            const fs::path self = fs::read_symlink("/proc/self/exe");
            b.toolHash = std::to_string(fs::file_size(self)) + "/" +
                         std::to_string(fs::last_write_time(self).time_since_epoch().count());
        }
        return bakeApplication(b);
    } catch (const std::exception& e) {
        std::cerr << "assetbake: " << e.what() << "\n";
        return 1;
    }
}
