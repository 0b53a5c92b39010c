/*
 * Checks the path of a job from submit() on the UI thread, through a worker thread, to its
 * completion back on the UI thread in a later frame. Most tests hold a headless Application and
 * call step(), which waits for earlier jobs and runs their completions, so results can be checked
 * right after it without polling. The remaining cases cover a throwing job, a call posted from a
 * foreign thread and a pool destroyed before its completion ran.
 */
#include "runtime/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "runtime/Application.h"
#include "runtime/UncaughtErrors.h"

namespace {

std::unique_ptr<runtime::Application> headless() {
    runtime::ApplicationOptions options;
    options.headless = true;
    options.width = 16;
    options.height = 16;
    return std::make_unique<runtime::Application>(options);
}

}  // namespace

TEST(WorkerPool, CompletionRunsOnTheUiThreadInTheFrameAfterTheSubmit) {
    auto app = headless();
    const auto uiThread = std::this_thread::get_id();
    // Atomic because the job writes it on a worker. The two variables below are written by the
    // completion, which runs on this thread, and need no such care.
    std::atomic<bool> ranOnWorker{false};
    std::uint64_t completedIn = 0;
    std::thread::id completionThread;
    app->step();  // frame 1 submits
    runtime::workers().submit([&] { ranOnWorker = std::this_thread::get_id() != uiThread; },
                              [&] {
                                  completedIn = app->frameCount();
                                  completionThread = std::this_thread::get_id();
                              });
    // Even a job that is already done does not complete inside the frame that submitted it.
    runtime::workers().waitIdle();
    // The job has finished, yet nothing is drained: completions become due by frame, not by
    // readiness. The submit was in frame 1, so the completion is expected in frame 2.
    EXPECT_EQ(runtime::drainCompletions(), 0u);
    app->step();
    EXPECT_TRUE(ranOnWorker);
    EXPECT_EQ(completedIn, 2u);
    EXPECT_EQ(completionThread, uiThread);
}

TEST(WorkerPool, HeadlessFrameWaitsForSlowJobsSubmittedBeforeIt) {
    auto app = headless();
    // A plain int is enough, as the increments are in completions that run one after another
    // inside step(), not in the jobs.
    int done = 0;
    for (int i = 0; i < 8; ++i)
        runtime::workers().submit([] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); },
                                  [&] { ++done; });
    app->step();
    EXPECT_EQ(done, 8);
    EXPECT_EQ(runtime::workers().pending(), 0u);
}

TEST(WorkerPool, AFailingJobIsReportedAndItsCompletionSkipped) {
    auto app = headless();
    std::vector<runtime::UncaughtError> reported;
    auto listener =
        runtime::uncaughtErrorEvents().addEventListener(runtime::UNCAUGHT_ERROR, [&](runtime::Event& e) {
            reported.push_back(e.dataAs<runtime::UncaughtError>());
            e.preventDefault();
        });
    bool completed = false;
    runtime::workers().submit([] { throw std::runtime_error("decode failed"); }, [&] { completed = true; });
    app->step();
    // The listener holds a reference to the local list, so it is removed before the assertions,
    // one of which can leave the test early.
    runtime::uncaughtErrorEvents().removeEventListener(listener);
    EXPECT_FALSE(completed);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].message, "decode failed");
    EXPECT_EQ(reported[0].source, "worker job");
}

TEST(WorkerPool, PostToUiFromAnotherThreadRunsAtTheNextDrain) {
    auto app = headless();
    int ran = 0;
    std::thread other([&] { runtime::postToUi([&] { ++ran; }); });
    // Joining first guarantees that the call is already queued when the step begins.
    other.join();
    app->step();
    EXPECT_EQ(ran, 1);
}

TEST(WorkerPool, CompletionOfADestroyedPoolIsDropped) {
    auto app = headless();
    bool completed = false;
    {
        runtime::WorkerPool pool(1);
        pool.submit([] {}, [&] { completed = true; });
        // Lets the job finish while the pool exists, so what the destruction drops is a waiting
        // completion and not an unstarted job.
        pool.waitIdle();
    }
    app->step();
    EXPECT_FALSE(completed);
}
