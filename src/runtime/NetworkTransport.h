// The platform's transport under URLLoader: it carries transfers, the loader keeps the table of running
// ones. A transport reports only through transferProgress/transferEnded on the UI thread, tagged with the
// transfer's number, so it never touches a loader. Back ends: backends/desktop (application files on the
// worker pool, HTTP through libcurl on a network thread), backends/web (the browser's fetch for both).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/URLLoader.h"

namespace runtime::transport {

struct Outcome {
    enum Kind { Complete, IoError, SecurityError };
    Kind kind = Complete;
    std::vector<std::uint8_t> bytes;
    std::string text;
    long status = 0;
};

struct HttpJob {
    std::uint64_t id;
    std::string url;  ///< http or https, the form already in the query of a GET
    bool post;
    std::string body;  ///< URL-encoded form of a POST
    NetworkLimits limits;
    std::size_t maxBytes;  ///< more content bytes than this end the transfer as an ioError
};

/// Starts reading a file of the application folder (path checked by the file layer); a file larger than
/// maxBytes ends as an ioError. UI thread.
void startAppFile(std::uint64_t id, const std::string& path, std::size_t maxBytes);
/// Starts an HTTP(S) transfer. UI thread.
void startHttp(HttpJob job);
/// Stops a transfer; it reports nothing more. UI thread.
void cancel(std::uint64_t id);
/// Blocks until every HTTP(S) transfer started has reported, or has run for limitMs of real time (see
/// waitForNetwork). UI thread.
void waitSettled(double limitMs);
/// HTTP(S) transfers in flight.
std::size_t httpInFlight();

/// Reports to the loader of transfer `id`, if it still runs. UI thread.
void transferProgress(std::uint64_t id, std::uint64_t loaded, std::uint64_t total);
void transferEnded(std::uint64_t id, Outcome& outcome);

}  // namespace runtime::transport
