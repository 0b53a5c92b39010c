// A development and test server for the three publishing protocols, on loopback only:
//   GET  /ad/get-app-ad.php?i=&o=&l=&v=      the ad configuration feed (JSON)
//   GET  /ad/get-ad.php?i=&o=&l=&v=&c=       the promotion feed (JSON whose result names the icon sheet)
//   GET  /ad/icons.png                       the icon sheet: 256 x 256 tiles, four a row
//   POST /ad/analysis.php                    launch statistics (form body); answers the acknowledgement
//   GET  /game/N                             a small page standing for a promoted game's web page
// What it answers is chosen per run (FeedAnswers) and can be changed while it runs (tests). Every request is
// recorded. Thread-safe.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "IconSheet.h"

namespace feedserver {

/// One network entry of the ad feed. A missing optional field is left out of the JSON.
struct AdEntry {
    std::string adtype = "ADMOB";
    std::optional<std::string> bannerKey = "sim-banner-key";
    std::optional<std::string> interstitialKey = "sim-interstitial-key";
    std::optional<std::string> bannerPercent = "100";
    std::optional<std::string> interstitialPercent = "100";
    std::optional<std::string> bannerType;
    std::optional<std::string> bannerH;
    std::optional<std::string> bannerV;
};

/// How one protocol misbehaves: an HTTP status other than 200, a delay before answering, a body that
/// replaces the generated one (broken JSON, an empty body, ...).
struct Fault {
    int httpStatus = 200;
    int delayMs = 0;
    std::optional<std::string> body;
};

struct FeedAnswers {
    int adErrorCode = 0;
    std::vector<AdEntry> adEntries = {AdEntry{}, AdEntry{.adtype = "BAIDU"}};
    Fault adFault;

    int promotionErrorCode = 0;
    /// The links after the sheet address; empty: `promotionEntries` links alternating between web pages of
    /// this server and store ids.
    std::vector<std::string> promotionLinks;
    int promotionEntries = 10;
    /// Tiles drawn on the sheet; 0: one per entry.
    int sheetTiles = 0;
    Fault promotionFault;
    Fault sheetFault;

    std::string statsAck = "1";
    Fault statsFault;
};

struct RecordedRequest {
    std::string method;
    std::string path;
    std::multimap<std::string, std::string> params;  ///< query and form fields, decoded
    std::string target;                              ///< path and raw query as received
};

class FeedServer {
public:
    /// Binds 127.0.0.1 at `port` (0: a free one) and starts serving on a thread of its own.
    /// Throws std::runtime_error when the port cannot be bound.
    explicit FeedServer(FeedAnswers answers = {}, int port = 0);
    ~FeedServer();
    FeedServer(const FeedServer&) = delete;
    FeedServer& operator=(const FeedServer&) = delete;

    int port() const;
    /// "http://127.0.0.1:PORT".
    std::string host() const;

    FeedAnswers answers() const;
    void setAnswers(FeedAnswers answers);
    std::vector<RecordedRequest> requests() const;
    /// Requests to one path so far.
    std::vector<RecordedRequest> requestsTo(const std::string& path) const;

    /// The generated bodies (also used by the handlers).
    std::string adFeedBody() const;
    std::string promotionFeedBody() const;
    std::vector<std::uint8_t> sheetPng() const;

    /// Blocks until stop() (the program's main loop).
    void wait();
    void stop();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace feedserver
