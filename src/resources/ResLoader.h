// Named loader queues: a bounded number of transfers at a time, three attempts per transfer, a batch counted
// to its end, and every completed resource handed to the registry. Queues are shared by name and all work
// alike; separate names only give separate batches and slots. UI thread only.
//
// Events on the queue: "start" and "progress" (passed on from its resources), "ioError" (a resource given
// up; an ErrorEvent with the path), "complete" (the batch has finished).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "resources/Res.h"
#include "runtime/EventDispatcher.h"

namespace dressup {

struct ResLoaderState {
    static constexpr int Idle = 1;
    static constexpr int Busy = 2;
};

struct ResLoaderNames {
    static constexpr const char* BlockUserOperation = "BlockUserOperation";
    static constexpr const char* Background = "Background";
    static constexpr const char* DoubleThreading = "DoubleThreading";
};

class ResLoader : public runtime::EventDispatcher {
public:
    static constexpr int DefaultThreads = 1;
    static constexpr int DefaultMaxRetires = 1;

    explicit ResLoader(std::string name);
    ~ResLoader() override;

    /// The shared queue of that name, created on first use.
    static Ref<ResLoader> getInstance(const std::string& name = ResLoaderNames::BlockUserOperation);
    /// Makes `queue` the shared one for `name`, replacing any earlier.
    static void registerQueue(const std::string& name, Ref<ResLoader> queue);
    /// Removes every element identical to `value`; returns how many were removed.
    static int removeValueFromArray(std::vector<Ref<Res>>& list, const Res* value);

    std::string name;
    /// The current batch, in the order added.
    std::vector<Ref<Res>> resList;
    /// Started and not yet finished.
    std::vector<Ref<Res>> resLoadingList;
    int threadsMax = 0;
    int threadsRunning = 0;
    /// Resources of the batch that are finished: completed, given up, or failed in their processing.
    int resLoaded = 0;
    int maxRetires = DefaultMaxRetires;
    int state = ResLoaderState::Idle;

    int resTotal() const { return static_cast<int>(resList.size()); }
    int threadsIdle() const { return threadsMax - threadsRunning; }

    /// Attaches the queue's listeners (highest priority) and appends the resource to the batch.
    void addRes(Ref<Res> res);
    /// Sets the slot count and starts idle resources while slots are free; an empty batch completes at once.
    void start(int threadsMax = DefaultThreads);
    void loadNext();
    /// The first cacheable, completed resource of the batch with that path; none for an empty path.
    Ref<Res> getSamePathRes(const std::string& path) const;
    /// The first resource of the batch in the state Idle.
    Ref<Res> getIdleRes() const;
    /// Ends the batch.
    void reset();

private:
    void onResComplete(Res* res);
    void onTransferError(Res* res, runtime::Event& event);
    void onProcessingFailed(Res* res);
    void finishWithoutRegistering(Res* res);
    void freeSlot(Res* res);
    void detach(Res* res);
    void checkBatch();

    std::map<Res*, std::vector<runtime::ListenerId>> listeners_;
};

}  // namespace dressup
