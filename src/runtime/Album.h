// The device's photo album and the file save dialog. Phones have an album; the desktop has none (the game
// then takes its save-dialog path), unless a run turns the simulated album on (setting "sim.album"), which
// keeps the pictures in the save folder's "album/" as a phone's album would. The save dialog on desktop and
// in headless runs writes into the save folder (--save-dir). Pictures written there are named
// dressup-YYYYMMDD-HHMMSS-N.png and never overwrite one another; each is written under a temporary name and
// renamed, so a failed or killed save leaves no cut picture. UI thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "runtime/PngText.h"

namespace runtime {

/// What a save did: the file written, or the reason it failed.
struct SaveResult {
    bool ok = false;
    std::filesystem::path path;
    std::string error;
};

class Album {
public:
    Album() = delete;

    /// Whether pictures can be added to an album on this device.
    static bool supportsAddPicture();
    /// Adds a width x height picture of ARGB8888 pixels to the album, with the text entries (title, maker)
    /// written into the file. Fails when unsupported.
    static SaveResult addPicture(int width, int height, const std::vector<std::uint32_t>& pixels,
                                 const PngTexts& texts);
    /// Pictures added so far in this run.
    static int picturesAdded();
    /// Forces album support on or off for the run (tests); nullopt goes back to the setting.
    static void setSupportedForTests(std::optional<bool> supported);
};

class SaveDialog {
public:
    SaveDialog() = delete;

    /// The folder the dialog saves into: --save-dir, else the storage folder's "saved/".
    static std::filesystem::path saveFolder();
    /// Offers bytes for saving under a fresh dressup-YYYYMMDD-HHMMSS-N name with this extension ("png").
    static SaveResult save(std::span<const std::uint8_t> bytes, const std::string& extension);
};

/// A name dressup-YYYYMMDD-HHMMSS-N.EXT free in `folder` (N from 1 up), for the local time now.
std::filesystem::path uniquePictureName(const std::filesystem::path& folder, const std::string& extension);

}  // namespace runtime
