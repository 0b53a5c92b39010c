/*
 * Each copied text is kept in a process-wide string and also handed to SDL when a real video
 * driver runs; pasting prefers SDL's text and otherwise returns that string.
 */
#include "runtime/Clipboard.h"

#include <SDL.h>

namespace runtime {

namespace {

std::string& ownText() {
    static std::string text;
    return text;
}

bool systemClipboard() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetVideoDriver(0) != nullptr &&
           SDL_strcmp(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "dummy", "dummy") != 0 &&
           SDL_strcmp(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "dummy", "offscreen") != 0;
}

}  // namespace

void setClipboardText(const std::string& text) {
    ownText() = text;
    if (systemClipboard()) SDL_SetClipboardText(text.c_str());
}

std::string clipboardText() {
    if (systemClipboard() && SDL_HasClipboardText()) {
        char* text = SDL_GetClipboardText();
        std::string copy = text ? text : "";
        // SDL allocates the returned text, so it is copied first and then released with SDL_free.
        SDL_free(text);
        return copy;
    }
    return ownText();
}

}  // namespace runtime
