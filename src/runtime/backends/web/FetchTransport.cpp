// The browser's transport: HTTP(S) through the page's fetch machinery (emscripten_fetch over XHR, with the
// same total time-out and answer size limit as the desktop), and files of the application folder fetched
// from the site's app/ folder beside the program, unless the program's start-up set already holds them.
// Every report waits in the completion queue, so a loader hears of its transfer at a frame's start, as on
// the desktop.
#include <emscripten/fetch.h>

#include <cstring>
#include <map>
#include <memory>

#include "runtime/Files.h"
#include "runtime/NetworkTransport.h"
#include "runtime/URLLoader.h"
#include "runtime/WorkerPool.h"

namespace runtime::transport {

namespace {

struct Running {
    std::uint64_t id = 0;
    std::string url;
    std::string body;
    std::string contentType;
    bool http = false;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    emscripten_fetch_t* fetch = nullptr;
};

// By transfer number; the fetch's user data is the number (the entry may be gone when a late callback
// comes).
std::map<std::uint64_t, std::unique_ptr<Running>>& running() {
    static auto* table = new std::map<std::uint64_t, std::unique_ptr<Running>>;
    return *table;
}

std::size_t httpCount = 0;

Running* find(emscripten_fetch_t* fetch) {
    auto id = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(fetch->userData));
    auto it = running().find(id);
    return it == running().end() || it->second->fetch != fetch ? nullptr : it->second.get();
}

std::string tooLargeText(const Running& r) {
    return std::string(r.http ? "answer" : "file") + " larger than " + std::to_string(r.maxBytes) +
           " bytes: " + r.url;
}

void report(std::uint64_t id, Outcome outcome) {
    postToUi([id, o = std::make_shared<Outcome>(std::move(outcome))] { transferEnded(id, *o); });
}

// Forgets the transfer and frees its fetch (not inside emscripten_fetch_close's own callback).
void finish(Running* r) {
    emscripten_fetch_t* fetch = r->fetch;
    if (r->http) --httpCount;
    running().erase(r->id);
    emscripten_fetch_close(fetch);
}

void onSuccess(emscripten_fetch_t* fetch) {
    Running* r = find(fetch);
    if (!r) return;
    Outcome o;
    o.status = fetch->status;
    if (r->tooLarge || fetch->numBytes > r->maxBytes) {
        o.kind = Outcome::IoError;
        o.text = tooLargeText(*r);
    } else {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(fetch->data);
        o.bytes.assign(bytes, bytes + fetch->numBytes);
    }
    const std::uint64_t id = r->id;
    finish(r);
    report(id, std::move(o));
}

void onError(emscripten_fetch_t* fetch) {
    Running* r = find(fetch);
    if (!r) return;
    Outcome o;
    o.kind = Outcome::IoError;
    o.status = fetch->status;
    const bool fileOfApp = !r->http;
    if (r->tooLarge)
        o.text = tooLargeText(*r);
    else if (fetch->status == 404 && fileOfApp)
        o.text = std::string(describe(FileError::NotFound)) + ": " + r->url;
    else if (fetch->status >= 400)
        o.text = "HTTP status " + std::to_string(fetch->status) + ": " + r->url;
    else
        o.text =
            std::string(fetch->statusText[0] ? fetch->statusText : "no answer (network error or time-out)") +
            ": " + r->url;
    const std::uint64_t id = r->id;
    finish(r);
    report(id, std::move(o));
}

void onProgress(emscripten_fetch_t* fetch) {
    Running* r = find(fetch);
    if (!r || r->tooLarge) return;
    const std::uint64_t loaded = fetch->dataOffset + fetch->numBytes;
    if (loaded > r->maxBytes || fetch->totalBytes > r->maxBytes) {
        // Stopped from the next frame's drain: closing from inside the fetch's own callback is not allowed.
        r->tooLarge = true;
        const std::uint64_t id = r->id;
        postToUi([id] {
            auto it = running().find(id);
            if (it == running().end()) return;
            Outcome o;
            o.kind = Outcome::IoError;
            o.text = tooLargeText(*it->second);
            finish(it->second.get());
            transferEnded(id, o);
        });
        return;
    }
    const std::uint64_t total = fetch->totalBytes;
    const std::uint64_t id = r->id;
    postToUi([id, loaded, total] { transferProgress(id, loaded, total); });
}

void start(std::unique_ptr<Running> r, const char* method, long timeoutMs) {
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, method, sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.onsuccess = onSuccess;
    attr.onerror = onError;
    attr.onprogress = onProgress;
    attr.timeoutMSecs = timeoutMs > 0 ? static_cast<unsigned long>(timeoutMs) : 0;
    attr.userData = reinterpret_cast<void*>(static_cast<std::uintptr_t>(r->id));
    const char* headers[] = {"Content-Type", r->contentType.c_str(), nullptr};
    if (!r->body.empty()) {
        attr.requestData = r->body.data();
        attr.requestDataSize = r->body.size();
        attr.requestHeaders = headers;
    }
    Running* entry = r.get();
    if (entry->http) ++httpCount;
    running()[entry->id] = std::move(r);
    // The callbacks never run inside this call: XHR reports asynchronously.
    entry->fetch = emscripten_fetch(&attr, entry->url.c_str());
}

}  // namespace

void startAppFile(std::uint64_t id, const std::string& path, std::size_t maxBytes) {
    FileError error = FileError::None;
    if (!Files::appPath(path, &error)) {
        Outcome o;
        o.kind = Outcome::SecurityError;
        o.text = std::string(describe(error)) + ": " + path;
        report(id, std::move(o));
        return;
    }
    if (Files::existsApp(path)) {
        ReadResult read = Files::readApp(path);
        Outcome o;
        if (read.ok() && read.bytes.size() > maxBytes) {
            o.kind = Outcome::IoError;
            o.text = "file larger than " + std::to_string(maxBytes) + " bytes: " + path;
        } else if (read.ok()) {
            o.bytes = std::move(read.bytes);
        } else {
            o.kind = Outcome::IoError;
            o.text = std::string(describe(read.error)) + ": " + path;
        }
        report(id, std::move(o));
        return;
    }
    auto r = std::make_unique<Running>();
    r->id = id;
    // The checked path names a file under the site's app/ folder; it never leaves it, and "?", "#" or "%"
    // in a file name never change what is asked for.
    r->url = "app/" + percentEncode(path, "/");
    r->maxBytes = maxBytes;
    start(std::move(r), "GET", networkLimits().totalTimeoutMs);
}

void startHttp(HttpJob job) {
    auto r = std::make_unique<Running>();
    r->id = job.id;
    r->url = std::move(job.url);
    r->http = true;
    r->maxBytes = job.maxBytes;
    r->body = std::move(job.body);
    r->contentType = "application/x-www-form-urlencoded";
    start(std::move(r), job.post ? "POST" : "GET", job.limits.totalTimeoutMs);
}

void cancel(std::uint64_t id) {
    auto it = running().find(id);
    if (it == running().end()) return;
    Running* r = it->second.get();
    emscripten_fetch_t* fetch = r->fetch;
    if (r->http) --httpCount;
    running().erase(it);  // first, so the error callback that closing calls finds nothing
    emscripten_fetch_close(fetch);
}

// A page never runs headless: nothing holds virtual time, and blocking would stop the page's own answers.
void waitSettled(double) {}

std::size_t httpInFlight() {
    return httpCount;
}

}  // namespace runtime::transport
