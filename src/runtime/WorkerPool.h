// The worker pool and the completion queue. A job runs on a worker thread and must not touch display
// objects, resources or listeners (nor capture references to them); its completion runs on the UI thread
// at the start of the first frame after the job finished. In headless mode each frame first waits for
// every job submitted before it, so scripted runs are reproducible. Where the platform has no threads (a
// browser page that is not cross-origin isolated) the pool has no workers: jobs wait in its queue and run on
// the UI thread in slices between frames (runWorkerSlice), one whole job at a time, with the same
// completion rules.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace runtime {

class WorkerPool {
public:
    /// Whether this platform runs jobs on threads of their own.
    static bool threadsAvailable();

    /// Starts `threads` workers (at least one; none where threads are not available).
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
    /// Without workers: runs queued jobs on this thread until `budgetMs` have passed (at least one job).
    /// Returns how many ran. UI thread.
    std::size_t runQueued(double budgetMs);

private:
    struct State;
    std::shared_ptr<State> state_;
};

/// The program's pool (created on first use; as many workers as cores, 2 to 4).
WorkerPool& workers();
/// Waits for the program pool's jobs when the pool has been started (the headless frame does this).
void waitForWorkers();

/// What the slices ran on the UI thread so far (none where workers exist): how long the page was held.
struct SliceStats {
    std::size_t jobs = 0;
    double totalMs = 0;
    double longestJobMs = 0;
    double longestSliceMs = 0;
};
SliceStats workerSliceStats();

/// Runs a slice of the program pool's queued jobs when the pool has no workers (the frame does this).
void runWorkerSlice(double budgetMs);

/// Queues fn to run on the UI thread at the next drain. Any thread (the network thread uses this).
void postToUi(std::function<void()> fn);

/// Runs the completions queued before this call, in the order queued, each inside the uncaught-error guard;
/// completions queued while they run wait for the next drain, and a job's completion waits for a frame after
/// the one that submitted it (currentFrame()). Returns how many ran. UI thread (the application loop calls
/// it once per frame).
std::size_t drainCompletions();

}  // namespace runtime
