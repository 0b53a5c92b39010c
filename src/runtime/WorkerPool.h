// The worker pool and the completion queue. A job runs on a worker thread and must not touch display
// objects, resources or listeners (nor capture references to them); its completion runs on the UI thread
// at the start of the first frame after the job finished. In headless mode each frame first waits for
// every job submitted before it, so scripted runs are reproducible.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace runtime {

class WorkerPool {
public:
    /// Starts `threads` workers (at least one).
    explicit WorkerPool(unsigned threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    /// Runs job on a worker; then onUiThread (which never leaves the UI thread) runs on the UI thread when
    /// the completions are next drained. An exception escaping the job is reported as an uncaught error on
    /// the UI thread and onUiThread is not called. UI thread.
    void submit(std::function<void()> job, std::function<void()> onUiThread = {});
    /// Blocks until every job submitted so far has finished and posted its completion. UI thread.
    void waitIdle();
    /// Jobs submitted and not yet finished.
    std::size_t pending() const;
    unsigned threadCount() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

/// The program's pool (created on first use; as many workers as cores, 2 to 4).
WorkerPool& workers();
/// Waits for the program pool's jobs when the pool has been started (the headless frame does this).
void waitForWorkers();

/// Queues fn to run on the UI thread at the next drain. Any thread (the network thread uses this).
void postToUi(std::function<void()> fn);

/// Runs the completions queued before this call, in the order queued, each inside the uncaught-error guard;
/// completions queued while they run wait for the next drain, and a job's completion waits for a frame after
/// the one that submitted it (currentFrame()). Returns how many ran. UI thread (the application loop calls
/// it once per frame).
std::size_t drainCompletions();

}  // namespace runtime
