// The resource handle: one loaded file or server answer, transferred by the runtime's URL loader.
// Derived types turn the bytes into something usable; they follow one contract (below). UI thread only.
//
// Contract for a type that processes its data:
//  1. Optionally set dataFormat to text in its constructor.
//  2. Override completeHandler: call takeRawCompletion(event) (the type's handler leaves the resource and the
//     raw "complete" reaches no other listener), then process `data`.
//  3. When done, announceComplete(): that "complete" reaches the queue (which registers the resource) and
//     then the requester.
//  4. When processing fails, failProcessing(reason): no "complete" follows, the queue counts the resource
//     finished without registering it, and the requester is never called.
//  5. dispose() frees what processing made, then calls the base dispose().
#pragma once

#include <climits>
#include <cstddef>
#include <functional>
#include <string>

#include "runtime/Ref.h"
#include "runtime/URLLoader.h"

namespace dressup {

using runtime::Ref;

struct ResState {
    static constexpr int Idle = 1;
    static constexpr int LoadInProgress = 2;
    static constexpr int LoadComplete = 3;
    static constexpr int Error = 4;
};

class Res;

/// A resource type: how the manager makes a resource for a path. Compared by identity (resType<T>()).
struct ResType {
    std::function<Ref<Res>(const std::string& path)> create;
};

/// The one ResType of a class T constructible from a path.
template <class T>
const ResType* resType() {
    static const ResType type{[](const std::string& path) -> Ref<Res> { return runtime::make<T>(path); }};
    return &type;
}

class Res : public runtime::URLLoader {
public:
    /// Priority of the listeners that must run before any requester's: the resource's own and its queue's.
    static constexpr int HIGHEST_PRIORITY = INT_MAX;

    explicit Res(std::string path);
    ~Res() override;

    std::string path;
    /// The transfer address: ResManager::getAbsoluteURL(path).
    std::string url;
    int state = ResState::Idle;
    bool cacheable = true;
    /// Start counter: -1 before the first start, then +1 per start.
    int retired = -1;
    int numVisited = 1;
    double lastVisited = 0;
    /// The largest content the transfer may hold (URLRequest::maxBytes).
    std::size_t maxBytes = runtime::URLRequest::DEFAULT_MAX_BYTES;
    /// Read position in `data`; every visit rewinds it, so each requester reads from the start.
    std::size_t position = 0;

    /// Counts a hand-out: numVisited + 1, lastVisited = now, `data` rewound.
    virtual void markAsVisited();
    virtual void securityErrorHandler(runtime::Event& event);
    virtual void ioErrorHandler(runtime::Event& event);
    /// The transfer's raw completion. Base: state LoadComplete; the same event goes on to queue and
    /// requester.
    virtual void completeHandler(runtime::Event& event);
    /// Starts the transfer of `url`; retired + 1, LoadInProgress, announces "start".
    virtual void startLoad();
    /// The path from its last "." on (".png"); the whole path without one.
    virtual std::string extension() const;
    virtual runtime::URLRequest urlRequest() const;
    /// Takes `bytes` as the transferred content and announces "complete" on the next frame.
    virtual void complete(std::vector<std::uint8_t> bytes);
    /// Cancels a transfer in progress and announces "dispose". Returns true.
    virtual bool dispose();

    /// Whether dispose() has run (late results of background work are then dropped).
    bool disposed() const { return disposed_; }

protected:
    /// Contract step 2: the resource's own completion handler leaves and the raw event stops here.
    void takeRawCompletion(runtime::Event& event);
    /// Contract step 3: a fresh "complete".
    void announceComplete();
    /// Contract step 4: a console line and the processing-failure notification.
    void failProcessing(const std::string& reason);

private:
    runtime::ListenerId completeListener_ = 0;
    bool disposed_ = false;
};

}  // namespace dressup
