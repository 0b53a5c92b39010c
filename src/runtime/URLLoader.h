// URL transfers: files of the application folder (read on the worker pool) and "http"/"https" addresses
// (libcurl on the network thread). Any other scheme, and any file path that leaves the application folder,
// is refused with "securityError". Every event is dispatched on the UI thread, never inside load().
//
// Events: "progress" (ProgressEvent), "complete", "ioError" and "securityError" (ErrorEvent, with a text).
// A loader may be reused: load() while a transfer runs cancels it first. The loader's destructor cancels
// its transfer, so a loader nobody holds any more never reports.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/EventDispatcher.h"

namespace runtime {

struct URLRequestMethod {
    static constexpr const char* GET = "GET";
    static constexpr const char* POST = "POST";
};

struct URLLoaderDataFormat {
    static constexpr const char* BINARY = "binary";
    static constexpr const char* TEXT = "text";
};

/// One transfer's address and form. The address is sent as given: the code that builds it from a template
/// percent-encodes what it inserts.
struct URLRequest {
    /// The largest answer a request takes unless it sets its own maximum.
    static constexpr std::size_t DEFAULT_MAX_BYTES = 64u << 20;

    std::string url;
    std::string method = URLRequestMethod::GET;
    /// Form fields, URL-encoded: the body of a POST, appended to the query of a GET.
    std::vector<std::pair<std::string, std::string>> data;
    /// The most content bytes this transfer may hold (after any content decoding): the transfer ends with
    /// "ioError" ("answer larger than N bytes") as soon as more arrive, and a larger file is not read.
    std::size_t maxBytes = DEFAULT_MAX_BYTES;
};

/// Percent-encodes every byte outside the unreserved characters A-Z a-z 0-9 - . _ ~ and those of `alsoKept`
/// (a path's "/", say), so that no value can change an address's structure.
std::string percentEncode(std::string_view value, std::string_view alsoKept = {});
/// Percent-encodes form fields as "a=1&b=x%20y" (unreserved characters kept).
std::string encodeForm(const std::vector<std::pair<std::string, std::string>>& fields);

class ProgressEvent : public Event {
public:
    static constexpr const char* PROGRESS = "progress";
    ProgressEvent(std::uint64_t loaded, std::uint64_t total)
        : Event(PROGRESS), bytesLoaded(loaded), bytesTotal(total) {}
    std::uint64_t bytesLoaded;
    std::uint64_t bytesTotal;  ///< 0 while unknown
};

class ErrorEvent : public Event {
public:
    static constexpr const char* IO_ERROR = Event::IO_ERROR;
    static constexpr const char* SECURITY_ERROR = Event::SECURITY_ERROR;
    ErrorEvent(std::string type, std::string text) : Event(std::move(type)), text(std::move(text)) {}
    std::string text;
};

/// Time-outs and redirect limit of network transfers; program-wide, read at the start of each transfer.
struct NetworkLimits {
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    long maxRedirects = 5;
};
NetworkLimits& networkLimits();

class URLLoader : public EventDispatcher {
public:
    static constexpr const char* COMPLETE = Event::COMPLETE;

    URLLoader();
    ~URLLoader() override;

    /// URLLoaderDataFormat::BINARY (the content in `data`) or TEXT (also in `text`, a UTF-8 byte-order mark
    /// removed).
    std::string dataFormat = URLLoaderDataFormat::BINARY;
    /// The content of the last completed transfer (always the raw bytes, also for text).
    std::vector<std::uint8_t> data;
    std::string text;
    std::uint64_t bytesLoaded = 0;
    std::uint64_t bytesTotal = 0;
    /// HTTP status of the last network answer (0 for files and before an answer).
    long httpStatus = 0;

    /// Starts a transfer (cancelling one in progress). UI thread.
    void load(const URLRequest& request);
    /// Cancels the transfer in progress, if any; no event follows. UI thread.
    void close();
    /// Whether a transfer is in progress.
    bool busy() const { return transfer_ != 0; }

protected:
    /// Sets `data` (and `text` for the text format) from raw content.
    void setContent(std::vector<std::uint8_t> bytes);

private:
    friend struct LoaderDelivery;
    std::uint64_t transfer_ = 0;
};

/// Number of network transfers in flight (tests wait for it to reach 0).
std::size_t activeNetworkTransfers();

/// Blocks until every network transfer started so far has posted its result, or has run for `limitMs` of
/// real time, whichever comes first for each. Results that have arrived are delivered in the order the
/// transfers started, whatever order the servers answered in. UI thread (the headless frame calls it
/// when network answers hold virtual time).
void waitForNetwork(double limitMs);

}  // namespace runtime
