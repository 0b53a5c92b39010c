// Opening an address in the system's browser. Only "http" and "https" addresses are opened; anything else
// is refused with a console line (store ids go to the store extension instead). Headless runs open nothing
// and write the address to the console. UI thread only.
#pragma once

#include <functional>
#include <string>

namespace runtime {

/// Opens the address; false when it was refused or the browser could not be started.
bool navigateToURL(const std::string& url);
/// Whether the address starts with "http://" or "https://" (case-insensitive scheme).
bool isWebAddress(const std::string& url);
/// Replaces what opens an accepted address (tests record instead); an empty function restores the system's.
void setBrowserOpener(std::function<bool(const std::string&)> opener);

}  // namespace runtime
