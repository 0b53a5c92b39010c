/*
 * Runs an HTTP server on a background thread and keeps what the handlers share in one State
 * object. A feed handler records the request, applies the fault set for its route, and builds the
 * normal body only if the fault did not answer. Bodies come from a copy of the current answers, so
 * setAnswers takes effect without a restart. The constructor registers the routes, binds and
 * starts the thread; stop() ends the listening loop, and wait() or the destructor joins the
 * thread.
 */
#include "FeedServer.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>

#include "runtime/ImageCodec.h"

namespace feedserver {

struct FeedServer::State {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    // Guards answers and requests, which handlers and outside callers use at the same time. port
    // is written before the thread starts and only read afterwards, so it needs no lock.
    mutable std::mutex mutex;
    FeedAnswers answers;
    std::vector<RecordedRequest> requests;
    std::atomic<bool> stopping{false};

    void record(const httplib::Request& req) {
        // Built before the lock is taken, so only the push is serialized. A parameter sent twice
        // keeps both values.
        RecordedRequest r{req.method, req.path, {}, req.target};
        for (const auto& [k, v] : req.params) r.params.emplace(k, v);
        std::lock_guard lock(mutex);
        requests.push_back(std::move(r));
    }

    // Applies a fault's delay (cut short when the server stops) and status; true when the fault's own body
    // or status answered.
    bool applyFault(const Fault& fault, httplib::Response& res) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(fault.delayMs);
        // Short sleeps let a long delay notice `stopping` within about 5 ms; a delay of 0 skips
        // the loop.
        while (!stopping && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        res.status = fault.httpStatus;
        if (fault.body) {
            res.set_content(*fault.body, "application/json");
            return true;
        }
        // With no body set, a status of 503 ends the answer here, while 200 returns false and the
        // handler adds its generated content.
        return fault.httpStatus != 200;
    }
};

FeedServer::FeedServer(FeedAnswers initial, int port) : state_(std::make_unique<State>()) {
    state_->answers = std::move(initial);
    auto& server = state_->server;
    // One request per connection, so that stopping never waits for an idle keep-alive connection.
    server.set_keep_alive_max_count(1);
    // The handlers keep raw pointers to the state and to this object; both outlive them because
    // the destructor joins the thread first.
    State* s = state_.get();

    server.Get("/ad/get-app-ad.php", [this, s](const httplib::Request& req, httplib::Response& res) {
        s->record(req);
        // answers() gives a copy, so no lock is held during the delay. adFeedBody() then takes a
        // fresh copy and shows changes made meanwhile.
        if (s->applyFault(answers().adFault, res)) return;
        res.set_content(adFeedBody(), "application/json");
    });
    server.Get("/ad/get-ad.php", [this, s](const httplib::Request& req, httplib::Response& res) {
        s->record(req);
        if (s->applyFault(answers().promotionFault, res)) return;
        res.set_content(promotionFeedBody(), "application/json");
    });
    server.Get("/ad/icons.png", [this, s](const httplib::Request& req, httplib::Response& res) {
        s->record(req);
        if (s->applyFault(answers().sheetFault, res)) return;
        const auto png = sheetPng();
        res.set_content(reinterpret_cast<const char*>(png.data()), png.size(), "image/png");
    });
    server.Post("/ad/analysis.php", [this, s](const httplib::Request& req, httplib::Response& res) {
        s->record(req);
        if (s->applyFault(answers().statsFault, res)) return;
        res.set_content(answers().statsAck, "text/plain");
    });
    server.Get(R"(/game/(\d+))", [s](const httplib::Request& req, httplib::Response& res) {
        s->record(req);
        res.set_content("<html><body><h1>Game " + std::string(req.matches[1]) + "</h1></body></html>",
                        "text/html");
    });

    if (port == 0) {
        state_->port = server.bind_to_any_port("127.0.0.1");
    } else if (server.bind_to_port("127.0.0.1", port)) {
        state_->port = port;
    }
    // A failed fixed port leaves 0 and a failed search for a free one gives a negative number. No
    // thread exists yet, so throwing leaves nothing to join.
    if (state_->port <= 0)
        throw std::runtime_error("feedserver: cannot bind 127.0.0.1:" + std::to_string(port));
    state_->thread = std::thread([s] { s->server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FeedServer::~FeedServer() {
    stop();
    // Destroying a std::thread that is still joinable would terminate the program; after wait()
    // there is nothing left to join.
    if (state_->thread.joinable()) state_->thread.join();
}

int FeedServer::port() const {
    return state_->port;
}

std::string FeedServer::host() const {
    return "http://127.0.0.1:" + std::to_string(state_->port);
}

FeedAnswers FeedServer::answers() const {
    std::lock_guard lock(state_->mutex);
    return state_->answers;
}

void FeedServer::setAnswers(FeedAnswers answers) {
    std::lock_guard lock(state_->mutex);
    state_->answers = std::move(answers);
}

std::vector<RecordedRequest> FeedServer::requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests;
}

std::vector<RecordedRequest> FeedServer::requestsTo(const std::string& path) const {
    std::vector<RecordedRequest> out;
    for (auto& r : requests())
        if (r.path == path) out.push_back(r);
    return out;
}

std::string FeedServer::adFeedBody() const {
    const FeedAnswers a = answers();
    // Explicitly an array, so that no entries gives [] and not null.
    nlohmann::json result = nlohmann::json::array();
    for (const auto& e : a.adEntries) {
        nlohmann::json entry{{"adtype", e.adtype}};
        // An unset field leaves its key out, while an empty string is still sent as "".
        auto put = [&entry](const char* key, const std::optional<std::string>& value) {
            if (value) entry[key] = *value;
        };
        put("bannerKey", e.bannerKey);
        put("interstitialKey", e.interstitialKey);
        put("bannerPercent", e.bannerPercent);
        put("interstitialPercent", e.interstitialPercent);
        put("bannerType", e.bannerType);
        put("bannerH", e.bannerH);
        put("bannerV", e.bannerV);
        result.push_back(entry);
    }
    return nlohmann::json{{"errorCode", a.adErrorCode}, {"result", result}}.dump();
}

std::string FeedServer::promotionFeedBody() const {
    const FeedAnswers a = answers();
    std::string result = host() + "/ad/icons.png";
    if (!a.promotionLinks.empty()) {
        for (const auto& link : a.promotionLinks) result += "," + link;
    } else {
        // Even numbers give pages and odd ones ids: entry 0 is this server's /game/0, entry 1 is
        // id100001.
        for (int i = 0; i < a.promotionEntries; ++i)
            result +=
                i % 2 == 0 ? "," + host() + "/game/" + std::to_string(i) : ",id10000" + std::to_string(i);
    }
    return nlohmann::json{{"errorCode", a.promotionErrorCode}, {"result", result}}.dump();
}

std::vector<std::uint8_t> FeedServer::sheetPng() const {
    const FeedAnswers a = answers();
    // An explicit tile count wins, then the number of given links, then promotionEntries.
    const int tiles =
        a.sheetTiles > 0
            ? a.sheetTiles
            : (a.promotionLinks.empty() ? a.promotionEntries : static_cast<int>(a.promotionLinks.size()));
    const IconSheet sheet = drawIconSheet(tiles);
    return runtime::encodePng(sheet.pixels.data(), sheet.width, sheet.height, false);
}

void FeedServer::wait() {
    if (state_->thread.joinable()) state_->thread.join();
}

void FeedServer::stop() {
    // Set before the server is stopped, so that handlers still in a delay finish early and do not
    // hold up the join.
    state_->stopping = true;
    state_->server.stop();
}

}  // namespace feedserver
