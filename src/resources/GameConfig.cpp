/*
 * Reads a text list of resource paths and loads them one by one through a chain of promises.
 * completeHandler() parses the text and adds one loadStep() per path; each step waits for the
 * manager to deliver its resource or report it failed. The first failure skips the remaining
 * steps. Both outcomes end in announceComplete(), so listeners must read errorCode to tell them
 * apart.
 */
#include "resources/GameConfig.h"

#include <memory>

#include "resources/Promise.h"
#include "resources/ResManager.h"
#include "runtime/Console.h"

namespace dressup {

namespace {

std::string trim(const std::string& s) {
    const char* space = " \t\n\r\f\v";
    const auto first = s.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

// Keeps empty pieces, so n separators give n + 1 pieces: "a,,b" becomes "a", "", "b", and an empty
// string gives one empty piece.
std::vector<std::string> split(const std::string& s, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const auto at = s.find(separator, start);
        pieces.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return pieces;
        start = at + 1;
    }
}

// One step of the chain: requests the path and settles when the manager delivers it or reports it failed.
Ref<Promise> loadStep(const std::string& path) {
    Deferred deferred;
    if (path.empty()) {
        deferred.reject("empty path in the build list");
        return deferred.promise();
    }
    // The listener's id is known only after registration, yet the settling function registered
    // with it needs that id to remove it; the shared cell fills the gap.
    auto failure = std::make_shared<runtime::ListenerId>(0);
    auto settleWith = [deferred, failure](bool ok, const std::string& why) {
        if (*failure) ResManager::notifications().removeEventListener(*failure);
        *failure = 0;
        if (ok) {
            deferred.resolve();
        } else {
            deferred.reject(why);
        }
    };
    *failure = ResManager::notifications().addEventListener(
        ResManager::RESOURCE_FAILED, [settleWith, path](runtime::Event& e) {
            // This notification covers every resource, so failures of other paths must be ignored.
            if (e.dataAs<std::string>() == path) settleWith(false, "could not load " + path);
        });
    // Requested only after the failure listener is in place, so a failure reported during the call
    // itself is not missed.
    ResManager::getResAsync(path, [settleWith](Ref<Res>) { settleWith(true, {}); });
    return deferred.promise();
}

}  // namespace

GameConfig::GameConfig(std::string path) : Res(std::move(path)) {
    dataFormat = runtime::URLLoaderDataFormat::TEXT;
}

std::vector<std::string> GameConfig::parseList(const std::string& text) {
    std::vector<std::string> list;
    // For "# c\r a.png, b.png\r\n" the lines are "# c", " a.png, b.png" and "\n". The first is a
    // comment, the last trims to nothing, and the result is "a.png", "b.png".
    for (const auto& raw : split(text, '\r')) {
        const std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        for (const auto& piece : split(line, ',')) list.push_back(trim(piece));
    }
    return list;
}

void GameConfig::completeHandler(runtime::Event& event) {
    takeRawCompletion(event);
    paths = parseList(text);
    Ref<Promise> chain = Promise::resolved();
    // Each step starts only when the one before has resolved. An empty list leaves the chain
    // already resolved and completes with errorCode 0.
    for (const auto& p : paths) chain = chain->then([p] { return loadStep(p); });
    Ref<GameConfig> self(this);
    chain->then(
        [self] {
            self->errorCode = 0;
            self->announceComplete();
            return Ref<Promise>();
        },
        [self](const std::string& reason) {
            runtime::console("RES: build list " + self->path + " stopped: " + reason);
            self->errorCode = LOAD_FAILED;
            self->announceComplete();
        });
}

}  // namespace dressup
