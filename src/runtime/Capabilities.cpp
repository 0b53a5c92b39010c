/*
 * Fills one shared record with the system's name, version and language. detectCapabilities writes
 * it, and capabilities() hands out the same object to its callers.
 */
#include "runtime/Capabilities.h"

#include <SDL.h>
#include <sys/utsname.h>

namespace runtime {

Capabilities& capabilities() {
    static Capabilities instance;
    return instance;
}

std::string preferredLanguage() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return {};
    std::string result;
    // SDL ends the array with an entry whose language is null. The first usable entry wins, as SDL
    // lists them by preference.
    for (SDL_Locale* l = locales; l->language; ++l) {
        std::string language = l->language;
        // "C" and "POSIX" name no language at all.
        if (language.empty() || language == "C" || language == "POSIX") continue;
        result = language;
        if (l->country && *l->country) result += std::string("-") + l->country;
        break;
    }
    SDL_free(locales);
    return result;
}

void detectCapabilities() {
    Capabilities& caps = capabilities();
    // Starts from defaults, so a repeated detection keeps nothing from an earlier one.
    caps = Capabilities{};
    utsname info{};
    if (uname(&info) == 0) {
        // "6.1.0-18-amd64" -> "6.1": the kernel's major and minor version, as a phone reports "Android 13".
        std::string release = info.release;
        std::size_t first = release.find('.');
        // For "6.1.0-18-amd64" first is 1 and second is 3, the next character that is no digit.
        // Without a dot both are npos and substr keeps the whole release.
        std::size_t second =
            first == std::string::npos ? first : release.find_first_not_of("0123456789", first + 1);
        caps.os = std::string(info.sysname) + " " + release.substr(0, second);
    }
    std::string language = preferredLanguage();
    caps.language = language.empty() ? "en-US" : language;
    caps.manufacturer = "Linux";
}

}  // namespace runtime
