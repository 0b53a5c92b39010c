/*
 * Checks an address and hands it to a replaceable opener, or to SDL when none is set.
 * navigateToURL tests the scheme first and the full form second, so each refusal gets its own
 * console line. An installed opener therefore receives only addresses that passed both checks.
 */
#include "runtime/NavigateToURL.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstring>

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

bool isWellFormedWebAddress(const std::string& url) {
    if (!isWebAddress(url)) return false;
    // The test for c <= 0x20 also catches a zero byte before strchr, which would match its
    // terminator.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F || std::strchr("\"<>\\`^{|}", c)) return false;
    const std::size_t start = url.find("//") + 2;
    const std::size_t end = std::min(url.find_first_of("/?#", start), url.size());
    const std::string authority = url.substr(start, end - start);
    const std::size_t at = authority.rfind('@');
    const std::string hostAndPort = at == std::string::npos ? authority : authority.substr(at + 1);
    if (hostAndPort.empty() || hostAndPort[0] == ':') return false;
    // A bracketed IPv6 host contains colons itself, so it is settled before the split at the first
    // colon.
    if (hostAndPort[0] == '[') return hostAndPort.find(']') != std::string::npos;
    const std::size_t colon = hostAndPort.find(':');
    const std::string host = hostAndPort.substr(0, colon);
    const bool hostOk = std::all_of(host.begin(), host.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '%' || c >= 0x80;
    });
    const std::string port = colon == std::string::npos ? "" : hostAndPort.substr(colon + 1);
    // An empty port passes, as all_of is true for an empty range.
    return hostOk && std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool navigateToURL(const std::string& url) {
    if (!isWebAddress(url)) {
        console("BROWSER: refused an address that is not http or https");
        return false;
    }
    if (!isWellFormedWebAddress(url)) {
        console("BROWSER: refused an address that is not one well-formed line");
        return false;
    }
    return opener() ? opener()(url) : systemOpen(url);
}

void setBrowserOpener(std::function<bool(const std::string&)> fn) {
    opener() = std::move(fn);
}

}  // namespace runtime
