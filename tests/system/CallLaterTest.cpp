/*
 * Checks callLater's queue by dispatching the enter-frame event directly, so a test decides
 * exactly when queued calls run. The tests then look at the order of the calls, the pending count
 * and whether a listener is still attached. The queue is shared by the whole program, so both
 * tests leave it empty.
 */
#include <gtest/gtest.h>

#include "runtime/Frame.h"
#include "system/CallLater.h"

namespace dressup {
namespace {

void frame() {
    runtime::frameEvents().dispatchEventWith(runtime::ENTER_FRAME);
}

TEST(CallLater, RunsQueuedCallsInOrderAtTheNextFrameIncludingThoseQueuedMeanwhile) {
    std::vector<std::string> order;
    callLater([&] {
        order.push_back("first");
        callLater([&] { order.push_back("queued by first"); });
    });
    callLater([&](const std::string& word) { order.push_back(word); }, std::string("second"));
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(runtime::frameEvents().hasEventListener(runtime::ENTER_FRAME));

    frame();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "queued by first"}));
    EXPECT_EQ(pendingCallLaterCount(), 0u);
    EXPECT_FALSE(runtime::frameEvents().hasEventListener(runtime::ENTER_FRAME));
    frame();
    EXPECT_EQ(order.size(), 3u);
}

TEST(CallLater, ACallThatThrowsLeavesTheRestForTheNextFrame) {
    std::vector<int> ran;
    callLater([] { throw std::runtime_error("boom"); });
    callLater([&] { ran.push_back(2); });
    // The throwing call is used up and its exception reaches the dispatcher, leaving one pending
    // call.
    EXPECT_THROW(frame(), std::runtime_error);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(pendingCallLaterCount(), 1u);
    frame();
    EXPECT_EQ(ran, std::vector<int>{2});
    EXPECT_FALSE(runtime::frameEvents().hasEventListener(runtime::ENTER_FRAME));
}

}  // namespace
}  // namespace dressup
