// The browser page as a platform. The page's script (web/shell/page.js) calls into here for the page's own
// events; everything else is the runtime's usual path:
// - frames: the browser's display refresh calls Application::step (no loop of our own);
// - hidden page -> deactivate (and every store written, then persisted), shown page -> activate; the
//   handlers run at once, since a hidden page gets no more frames;
// - the history's back step (the back button, Android's back gesture) -> the device back key;
// - the storage folder lives in the browser's IndexedDB, persisted after every write that changed it;
// - saved pictures become downloads; links open in a new tab without access to this page.
#include "runtime/PlatformHost.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include "runtime/Application.h"
#include "runtime/Console.h"
#include "runtime/NativeApplication.h"
#include "runtime/NavigateToURL.h"
#include "runtime/SharedObject.h"
#include "runtime/UncaughtErrors.h"

namespace runtime::host {

namespace {

Application* page = nullptr;

EM_JS(void, jsPersistStorage, (), {
    if (Module.dressupPage) Module.dressupPage.persistStorage();
});

EM_JS(void, jsOpenLink, (const char* url),
      { window.open(UTF8ToString(url), "_blank", "noopener,noreferrer"); });

EM_JS(void, jsDownload, (const char* name, const std::uint8_t* bytes, int size, const char* mime), {
    if (Module.dressupPage)
        Module.dressupPage.download(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size),
                                    UTF8ToString(mime));
});

EM_JS(void, jsStartPage, (), {
    if (Module.dressupPage) Module.dressupPage.start(Module);
});

EM_JS(void, jsExited, (int code), {
    if (Module.dressupPage) Module.dressupPage.exited(code);
});

void frame(void* arg) {
    auto* app = static_cast<Application*>(arg);
    if (app->quitRequested()) {
        emscripten_cancel_main_loop();
        guarded("exit", [] { SharedObject::flushAll(); });
        jsExited(app->exitCode());
        return;
    }
    app->step();
}

}  // namespace

void attach(Application& app) {
    page = &app;
    setBrowserOpener([](const std::string& url) {
        jsOpenLink(url.c_str());
        return true;
    });
    jsStartPage();
}

int runLoop(Application& app) {
    app.setPacedByHost(true);
    // 0: at the browser's display refresh (requestAnimationFrame); returns at once.
    emscripten_set_main_loop_arg(frame, &app, 0, false);
    return 0;
}

bool loopOutlivesCaller() {
    return true;
}

void storageChanged() {
    jsPersistStorage();
}

void offerSavedFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                    const std::string& mimeType) {
    jsDownload(path.filename().string().c_str(), bytes.data(), static_cast<int>(bytes.size()),
               mimeType.c_str());
}

bool hasSockets() {
    return false;
}

}  // namespace runtime::host

// Called by the page's script.
extern "C" {

EMSCRIPTEN_KEEPALIVE void dressup_page_visible(int visible) {
    using namespace runtime;
    if (!host::page) return;
    guarded(visible ? "activate" : "deactivate",
            [&] { host::page->nativeApplication().setActive(visible != 0); });
    if (!visible) guarded("deactivate", [] { SharedObject::flushAll(); });
}

EMSCRIPTEN_KEEPALIVE void dressup_page_back() {
    if (runtime::host::page) runtime::host::page->injectBack();
}
}
