#include "runtime/NavigateToURL.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "runtime/Application.h"
#include "runtime/Console.h"

namespace runtime {

namespace {

std::function<bool(const std::string&)>& opener() {
    static std::function<bool(const std::string&)> fn;
    return fn;
}

bool systemOpen(const std::string& url) {
    Application* app = Application::instance();
    if (!app || app->headless()) {
        console("BROWSER: (headless) " + url);
        return true;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        console(std::string("BROWSER: could not open the address: ") + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace

bool isWebAddress(const std::string& url) {
    std::string head = url.substr(0, 8);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    return head.starts_with("http://") || head.starts_with("https://");
}

bool navigateToURL(const std::string& url) {
    if (!isWebAddress(url)) {
        console("BROWSER: refused an address that is not http or https");
        return false;
    }
    return opener() ? opener()(url) : systemOpen(url);
}

void setBrowserOpener(std::function<bool(const std::string&)> fn) {
    opener() = std::move(fn);
}

}  // namespace runtime
