/*
 * Runs jobs from a locked queue and carries their completions back to the UI thread through a
 * second, process-wide queue. submit() keeps the callback in a map and queues the job under the
 * same id; a worker, or runQueued() where there are no threads, runs the job and posts a closure
 * that finds the callback by that id. drainCompletions() runs those closures once their frame has
 * come. Each queue has its own mutex, not held while a job or completion runs.
 */
#include "runtime/WorkerPool.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/Frame.h"
#include "runtime/UncaughtErrors.h"

namespace runtime {

namespace {

struct Completion {
    std::function<void()> fn;
    std::uint64_t notBefore;  // the first frame in which it may run
};

struct CompletionQueue {
    std::mutex mutex;
    std::deque<Completion> items;
};

CompletionQueue& completions() {
    // Never destroyed: a worker may still post while the program's static objects are being torn down at
    // exit.
    static CompletionQueue* q = new CompletionQueue;
    return *q;
}

void post(std::function<void()> fn, std::uint64_t notBefore) {
    CompletionQueue& q = completions();
    std::lock_guard lock(q.mutex);
    q.items.push_back({std::move(fn), notBefore});
}

SliceStats& sliceStats() {
    static SliceStats stats;
    return stats;
}

// Null until workers() is first called, so waiting or running a slice does not start a pool just
// to find it empty.
WorkerPool*& programPool() {
    static WorkerPool* pool = nullptr;
    return pool;
}

}  // namespace

struct WorkerPool::State {
    struct Job {
        std::uint64_t id;
        std::function<void()> work;
        std::uint64_t frame;
    };

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Job> queue;
    std::size_t pending = 0;
    bool stopping = false;
    std::vector<std::thread> threads;
    // UI thread only: the completions wait here, keyed by job, so they never leave the UI thread.
    std::map<std::uint64_t, std::function<void()>> onUi;
    std::uint64_t nextJob = 1;

    void loop(const std::weak_ptr<State>& weak) {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stopping || !queue.empty(); });
                // Tested before the queue is touched: on shutdown, jobs still queued are dropped,
                // while one already running finishes and posts.
                if (stopping) return;
                job = std::move(queue.front());
                queue.pop_front();
            }
            runJob(job, weak);
            idle.notify_all();
        }
    }

    // Runs one job taken off the queue and posts its completion.
    void runJob(Job& job, const std::weak_ptr<State>& weak) {
        std::string error;
        bool failed = false;
        try {
            job.work();
        } catch (const std::exception& e) {
            failed = true;
            error = e.what();
        } catch (...) {
            failed = true;
            error = "exception of unknown type";
        }
        job.work = nullptr;
        std::uint64_t id = job.id;
        post(
            [weak, id, failed, error] {
                // Taken out of the map before anything is called, so a failed job's callback is
                // discarded too. If the pool is gone, lock() yields null and no callback runs, but
                // a failure is still reported.
                std::function<void()> done;
                if (auto state = weak.lock()) {
                    auto it = state->onUi.find(id);
                    if (it != state->onUi.end()) {
                        done = std::move(it->second);
                        state->onUi.erase(it);
                    }
                }
                if (failed) {
                    reportUncaught(UncaughtError{error, "worker job", 0});
                    return;
                }
                if (done) done();
            },
            job.frame + 1);
        {
            // Lowered only after the post, so when waitIdle() sees 0 every completion is already
            // queued. The mutex keeps the change from slipping between its test and its sleep,
            // which would lose the wake-up.
            std::lock_guard lock(mutex);
            --pending;
        }
    }
};

bool WorkerPool::threadsAvailable() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return false;
#else
    return true;
#endif
}

WorkerPool::WorkerPool(unsigned threads) : state_(std::make_shared<State>()) {
    threads = threadsAvailable() ? std::max(1u, threads) : 0u;
    for (unsigned i = 0; i < threads; ++i) {
        // A raw pointer is enough for the thread, since the destructor joins it before the state
        // goes. Posted closures may outlive the pool, hence the weak one.
        State* s = state_.get();
        s->threads.emplace_back([s, weak = std::weak_ptr<State>(state_)] { s->loop(weak); });
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wake.notify_all();
    for (auto& t : state_->threads) t.join();
    if (programPool() == this) programPool() = nullptr;
}

void WorkerPool::submit(std::function<void()> job, std::function<void()> onUiThread) {
    std::uint64_t id = state_->nextJob++;
    if (onUiThread) state_->onUi.emplace(id, std::move(onUiThread));
    {
        std::lock_guard lock(state_->mutex);
        state_->queue.push_back({id, std::move(job), currentFrame()});
        ++state_->pending;
    }
    state_->wake.notify_one();
}

// The budget is tested after each job, never during one, so a slice can overrun: with 5 ms and
// jobs of 3 ms each, two run and it ends at about 6 ms.
std::size_t WorkerPool::runQueued(double budgetMs) {
    using namespace std::chrono;
    const auto start = steady_clock::now();
    std::size_t ran = 0;
    for (;;) {
        State::Job job;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->queue.empty()) break;
            job = std::move(state_->queue.front());
            state_->queue.pop_front();
        }
        const auto jobStart = steady_clock::now();
        state_->runJob(job, state_);
        ++ran;
        const double jobMs = duration<double, std::milli>(steady_clock::now() - jobStart).count();
        SliceStats& stats = sliceStats();
        ++stats.jobs;
        stats.totalMs += jobMs;
        stats.longestJobMs = std::max(stats.longestJobMs, jobMs);
        if (duration<double, std::milli>(steady_clock::now() - start).count() >= budgetMs) break;
    }
    if (ran) {
        const double sliceMs = duration<double, std::milli>(steady_clock::now() - start).count();
        sliceStats().longestSliceMs = std::max(sliceStats().longestSliceMs, sliceMs);
    }
    return ran;
}

void WorkerPool::waitIdle() {
    if (state_->threads.empty()) {
        // Without threads nobody else would empty the queue; the huge budget keeps this call
        // running until it is empty.
        runQueued(1e300);
        return;
    }
    std::unique_lock lock(state_->mutex);
    state_->idle.wait(lock, [&] { return state_->pending == 0; });
}

std::size_t WorkerPool::pending() const {
    std::lock_guard lock(state_->mutex);
    return state_->pending;
}

unsigned WorkerPool::threadCount() const {
    return static_cast<unsigned>(state_->threads.size());
}

WorkerPool& workers() {
    // hardware_concurrency() may return 0 when the count is unknown; the clamp turns 0 into 2 and
    // 16 into 4.
    static WorkerPool pool(std::clamp(std::thread::hardware_concurrency(), 2u, 4u));
    programPool() = &pool;
    return pool;
}

void waitForWorkers() {
    if (WorkerPool* pool = programPool()) pool->waitIdle();
}

SliceStats workerSliceStats() {
    return sliceStats();
}

void runWorkerSlice(double budgetMs) {
    WorkerPool* pool = programPool();
    if (pool && pool->threadCount() == 0) pool->runQueued(budgetMs);
}

void postToUi(std::function<void()> fn) {
    post(std::move(fn), 0);
}

std::size_t drainCompletions() {
    CompletionQueue& q = completions();
    std::uint64_t frame = currentFrame();
    // Callbacks are moved out under the lock and run after its release, because one that posts
    // again would otherwise lock the same mutex twice. Entries not yet due keep their place: a job
    // submitted in frame 7 has notBefore 8, so a drain in frame 7 passes it over.
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard lock(q.mutex);
        for (auto it = q.items.begin(); it != q.items.end();) {
            if (it->notBefore <= frame) {
                ready.push_back(std::move(it->fn));
                it = q.items.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& fn : ready) guarded("completion", fn);
    return ready.size();
}

}  // namespace runtime
