// URL transfers. The UI thread keeps a table of running transfers by number; the platform's transport
// (runtime/NetworkTransport.h) only ever reports results tagged with that number, so they never touch a
// loader or its reference count. A result whose number is no longer in the table (closed, destroyed,
// restarted) is dropped.
#include "runtime/URLLoader.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "runtime/NetworkTransport.h"
#include "runtime/WorkerPool.h"

namespace runtime {

// The UI thread's table of running transfers and the delivery of their results.
struct LoaderDelivery {
    using Outcome = transport::Outcome;

    // The pointers do not own their loaders; a loader's destructor takes its entry out through
    // close().
    static std::map<std::uint64_t, URLLoader*>& table() {
        // Never freed: loaders held by static registries are destroyed after function-local statics.
        static auto* running = new std::map<std::uint64_t, URLLoader*>;
        return *running;
    }

    static std::uint64_t begin(URLLoader* loader) {
        // Numbering starts at 1 because 0 in transfer_ means that nothing is running.
        static std::uint64_t next = 1;
        // Takes any earlier transfer out of the table first, so a loader has at most one entry and
        // late results of the old one find nothing.
        loader->close();
        loader->transfer_ = next++;
        table()[loader->transfer_] = loader;
        return loader->transfer_;
    }

    static void forget(URLLoader* loader) {
        table().erase(loader->transfer_);
        loader->transfer_ = 0;
    }

    static void progress(std::uint64_t id, std::uint64_t loaded, std::uint64_t total) {
        auto it = table().find(id);
        if (it == table().end()) return;
        URLLoader* loader = it->second;
        loader->bytesLoaded = loaded;
        loader->bytesTotal = total;
        ProgressEvent event(loaded, total);
        loader->dispatchEvent(event);
    }

    static void end(std::uint64_t id, Outcome& outcome) {
        auto it = table().find(id);
        if (it == table().end()) return;
        URLLoader* loader = it->second;
        // Done before any event goes out, so a listener may call load() again from its handler
        // without the new transfer being removed here.
        forget(loader);
        // Keeps the loader alive if a listener drops the last reference between the two
        // dispatches. A loader with a count of 0 is not managed by references, and holding it
        // would bring the count back to 0 on release.
        Ref<URLLoader> hold(loader->refCount() > 0 ? loader : nullptr);
        loader->httpStatus = outcome.status;
        if (outcome.kind == Outcome::Complete) {
            // Taken before the move, which gives the bytes away.
            const std::uint64_t size = outcome.bytes.size();
            loader->setContent(std::move(outcome.bytes));
            loader->bytesLoaded = loader->bytesTotal = size;
            // Listeners get a last progress event with loaded equal to total before the completion
            // event, and the content is already in place for both.
            ProgressEvent progress(size, size);
            loader->dispatchEvent(progress);
            loader->dispatchEventWith(URLLoader::COMPLETE);
        } else {
            ErrorEvent error(
                outcome.kind == Outcome::IoError ? ErrorEvent::IO_ERROR : ErrorEvent::SECURITY_ERROR,
                outcome.text);
            loader->dispatchEvent(error);
        }
    }
};

namespace {

using Outcome = transport::Outcome;

// Lower-cased scheme of an address ("http", "file", ...), or "" for a plain path.
std::string schemeOf(const std::string& url) {
    std::size_t i = 0;
    if (url.empty() || !std::isalpha(static_cast<unsigned char>(url[0]))) return {};
    while (i < url.size() && (std::isalnum(static_cast<unsigned char>(url[i])) || url[i] == '+' ||
                              url[i] == '-' || url[i] == '.'))
        ++i;
    if (i == url.size() || url[i] != ':') return {};
    std::string scheme = url.substr(0, i);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}

}  // namespace

NetworkLimits& networkLimits() {
    static NetworkLimits limits;
    return limits;
}

std::size_t activeNetworkTransfers() {
    return transport::httpInFlight();
}

void waitForNetwork(double limitMs) {
    transport::waitSettled(limitMs);
}

namespace transport {

void transferProgress(std::uint64_t id, std::uint64_t loaded, std::uint64_t total) {
    LoaderDelivery::progress(id, loaded, total);
}

void transferEnded(std::uint64_t id, Outcome& outcome) {
    LoaderDelivery::end(id, outcome);
}

}  // namespace transport

std::string percentEncode(std::string_view value, std::string_view alsoKept) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : value) {
        // Works byte by byte, so a space becomes "%20" and a two-byte UTF-8 character becomes two
        // escapes. The unsigned type keeps c >> 4 within 0..15 as an index into hex.
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' ||
            alsoKept.find(static_cast<char>(c)) != std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string encodeForm(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        // Every finished field has left at least a "=", so this holds from the second field on,
        // even after an empty name: a=1 and b="x y" give "a=1&b=x%20y".
        if (!out.empty()) out += '&';
        out += percentEncode(name);
        out += '=';
        out += percentEncode(value);
    }
    return out;
}

URLLoader::URLLoader() = default;

URLLoader::~URLLoader() {
    close();
}

void URLLoader::setContent(std::vector<std::uint8_t> bytes) {
    data = std::move(bytes);
    if (dataFormat == URLLoaderDataFormat::TEXT) {
        // A leading UTF-8 byte order mark is left out of text only; data keeps all bytes.
        std::size_t skip = data.size() >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF ? 3 : 0;
        text.assign(data.begin() + static_cast<long>(skip), data.end());
    } else {
        text.clear();
    }
}

void URLLoader::close() {
    if (!transfer_) return;
    // Copied because forget() sets transfer_ to 0. The entry goes before the cancel, so anything
    // still reported under this number is dropped.
    const std::uint64_t id = transfer_;
    LoaderDelivery::forget(this);
    transport::cancel(id);
}

void URLLoader::load(const URLRequest& request) {
    const std::uint64_t id = LoaderDelivery::begin(this);
    bytesLoaded = bytesTotal = 0;
    httpStatus = 0;
    const std::string scheme = schemeOf(request.url);
    const bool post = request.method == URLRequestMethod::POST;

    if (scheme.empty()) {
        transport::startAppFile(id, request.url, request.maxBytes);
        return;
    }
    if (scheme == "http" || scheme == "https") {
        std::string url = request.url;
        std::string body;
        if (!request.data.empty()) {
            if (post) {
                body = encodeForm(request.data);
            } else {
                // Joins an existing query: "/s?a=1" with b=2 becomes "/s?a=1&b=2", while "/s"
                // becomes "/s?b=2".
                url += (url.find('?') == std::string::npos ? '?' : '&') + encodeForm(request.data);
            }
        }
        transport::startHttp({id, std::move(url), post, std::move(body), networkLimits(), request.maxBytes});
        return;
    }
    // Posted so that the error arrives after load() has returned. It carries the number rather
    // than the loader, so a close() or a new load() in between discards it.
    postToUi([id, url = request.url] {
        Outcome o;
        o.kind = Outcome::SecurityError;
        o.text = "refused scheme: " + url;
        LoaderDelivery::end(id, o);
    });
}

}  // namespace runtime
