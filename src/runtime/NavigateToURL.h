// Opening an address in the system's browser. Only "http" and "https" addresses are opened; anything else
// is refused with a console line (store ids go to the store extension instead). Headless runs open nothing
// and write the address to the console. UI thread only.
#pragma once

#include <functional>
#include <string>

namespace runtime {

/// Opens the address; false when it was refused (not a well-formed web address) or the browser could not
/// be started.
bool navigateToURL(const std::string& url);
/// Whether the address starts with "http://" or "https://" (case-insensitive scheme).
bool isWebAddress(const std::string& url);
/// Whether the address is one line of a well-formed "http" or "https" address: a web address with a host,
/// no control characters, no white space, none of the characters an address never holds unencoded
/// (" < > \ ` ^ { | }); bytes of UTF-8 text are kept, as browsers take them.
bool isWellFormedWebAddress(const std::string& url);
/// Replaces what opens an accepted address (tests record instead); an empty function restores the system's.
void setBrowserOpener(std::function<bool(const std::string&)> opener);

}  // namespace runtime
