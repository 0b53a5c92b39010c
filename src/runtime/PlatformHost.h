// How the program's host runs it, beside the device back ends of runtime/backends/Platform.h: who drives the
// frame loop, where the storage folder is persisted, what becomes of a saved file. The build's device
// platform implements these (backends/<platform>/<Platform>Host.cpp); headless runs of that build share them.
// The desktop drives its own frame loop; a browser drives the loop itself, persists the storage folder in its
// own store and hands saved files to the player as downloads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace runtime {

class Application;

namespace host {

/// Hooks the platform's own events to the running application (web: page visibility, the history's back
/// step, leaving the page, sound unlocking on the first touch, the link opener). Once, after the
/// application exists. UI thread.
void attach(Application& app);

/// Runs the frame loop. The desktop returns the exit code when the loop ends; a browser takes the loop over
/// and this returns at once, leaving the application (and everything the caller made) alive for the page's
/// lifetime: the caller must not destroy them then (see loopOutlivesCaller).
int runLoop(Application& app);
bool loopOutlivesCaller();

/// A file of the storage folder was written (web: the folder is persisted soon after). Any thread.
void storageChanged();

/// A picture was saved into `path` by the save dialog: a browser offers it to the player as a download
/// under the same name. UI thread.
void offerSavedFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                    const std::string& mimeType);

/// Whether TCP sockets and the webcam back end exist here (not in a browser).
bool hasSockets();

}  // namespace host

}  // namespace runtime
