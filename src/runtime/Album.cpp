/*
 * Stores pictures and other bytes as files with fresh time-stamped names, for the simulated album
 * and for the save dialog. Both paths pick a free name, write through a temporary file and report
 * a SaveResult. The album encodes raw pixels itself, while the dialog takes finished bytes and
 * afterwards offers them to the host.
 */
#include "runtime/Album.h"

#include <ctime>

#include "runtime/Config.h"
#include "runtime/Console.h"
#include "runtime/Files.h"
#include "runtime/ImageCodec.h"
#include "runtime/PlatformHost.h"
#include "runtime/Settings.h"

namespace runtime {

namespace {
// Overrides the setting while it holds a value.
std::optional<bool> forcedSupport;
int added = 0;

// Through a temporary name and a rename: a full disk or a kill during the write never leaves a cut picture
// under the final name, and a failed write leaves nothing. Temporaries of saves that were killed go first.
FileError writePicture(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    Files::removeStaleTemporaries(path.parent_path());
    return Files::writeAtomic(path, bytes);
}
}  // namespace

std::filesystem::path uniquePictureName(const std::filesystem::path& folder, const std::string& extension) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Eight date digits, a dash and six time digits make 15 characters plus the terminator.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // With -1 and -2 already taken in this second, the result ends in -3. The name is only looked
    // up, not reserved, so write to it before asking for another.
    for (int n = 1;; ++n) {
        auto candidate =
            folder / ("dressup-" + std::string(stamp) + "-" + std::to_string(n) + "." + extension);
        if (!Files::exists(candidate)) return candidate;
    }
}

bool Album::supportsAddPicture() {
    if (forcedSupport) return *forcedSupport;
    return Settings::getBool("sim.album", false);
}

SaveResult Album::addPicture(int width, int height, const std::vector<std::uint32_t>& pixels,
                             const PngTexts& texts) {
    if (!supportsAddPicture()) return {false, {}, "no photo album on this device"};
    // The cast widens before multiplying, so a large width times height does not overflow int.
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * height)
        return {false, {}, "the picture's size does not match its pixels"};
    const auto png = withPngTexts(encodePng(pixels.data(), width, height, false), texts);
    if (png.empty()) return {false, {}, "the picture could not be encoded"};
    const auto folder = SaveDialog::saveFolder() / "album";
    const auto path = uniquePictureName(folder, "png");
    // The path goes back on failure too, so the caller can name the file.
    if (FileError error = writePicture(path, png); error != FileError::None)
        return {false, path, describe(error)};
    // Reached only after a successful write; failures do not count.
    ++added;
    console("ALBUM: added " + path.string());
    return {true, path, {}};
}

int Album::picturesAdded() {
    return added;
}

void Album::setSupportedForTests(std::optional<bool> supported) {
    forcedSupport = supported;
}

std::filesystem::path SaveDialog::saveFolder() {
    const std::string& dir = config().saveDir;
    return dir.empty() ? Files::storageDir() / "saved" : std::filesystem::path(dir);
}

SaveResult SaveDialog::save(std::span<const std::uint8_t> bytes, const std::string& extension) {
    const auto path = uniquePictureName(saveFolder(), extension);
    if (FileError error = writePicture(path, bytes); error != FileError::None) {
        console("SAVE: could not write " + path.string() + ": " + describe(error));
        return {false, path, describe(error)};
    }
    console("SAVE: saved " + path.string());
    host::offerSavedFile(path, bytes, extension == "png" ? "image/png" : "application/octet-stream");
    return {true, path, {}};
}

}  // namespace runtime
