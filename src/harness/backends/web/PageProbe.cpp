// The page's window.game for tests: tree() and stats() give the same JSON as the headless runner's `tree`
// and `stats` commands. Read-only: input never goes through here.
#include <emscripten.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "harness/DisplayCommands.h"
#include "runtime/Application.h"

namespace {

const auto started = std::chrono::steady_clock::now();

// A copy the page's script frees.
char* give(const std::string& text) {
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (out) std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE char* dressup_probe_tree() {
    return give(dressup::displayTree().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

EMSCRIPTEN_KEEPALIVE char* dressup_probe_stats() {
    runtime::Application* app = runtime::Application::instance();
    return give(app ? dressup::displayStats(*app, started)
                          .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                    : "{}");
}
}
