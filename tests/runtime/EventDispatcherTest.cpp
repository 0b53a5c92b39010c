/*
 * Exercises event delivery: the order of listeners on one dispatcher, the path through parents,
 * and changes made to the listener list while a dispatch is running. Node supplies the parent link
 * that the capture and bubble phases follow, and most tests record calls in a string or counter
 * and compare the trace. The later tests cover typed listeners and ScopedListener, a handle that
 * removes its listener when it ends. The recurring rule is that a listener may remove, add,
 * dispatch again or release the dispatcher from inside its own call.
 */
#include "runtime/EventDispatcher.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/Frame.h"

using runtime::Event;
using runtime::EventDispatcher;
using runtime::ListenerId;
using runtime::Ref;

namespace {

// A dispatcher with a settable parent. The link is a raw pointer that owns nothing, so a test has
// to keep the parent's Ref alive for as long as a child may dispatch.
class Node : public EventDispatcher {
public:
    Node* parent = nullptr;
    EventDispatcher* bubbleParent() const override { return parent; }
};

}  // namespace

TEST(EventDispatcher, PrioritiesRunHighestFirstAndKeepInsertionOrder) {
    Ref<Node> d = runtime::make<Node>();
    std::string order;
    d->addEventListener("x", [&](Event&) { order += "a"; });
    d->addEventListener("x", [&](Event&) { order += "b"; }, {.priority = 5});
    d->addEventListener("x", [&](Event&) { order += "c"; });
    d->addEventListener("x", [&](Event&) { order += "d"; }, {.priority = 5});
    d->dispatchEventWith("x");
    // b and d have priority 5 and run before a and c, which have the default; within each pair the
    // order of adding decides.
    EXPECT_EQ(order, "bdac");
}

TEST(EventDispatcher, ListenerRemovingItselfOrAnotherDuringDispatch) {
    Ref<Node> d = runtime::make<Node>();
    std::vector<std::string> calls;
    // Captured by reference, because the ids are known only after addEventListener returns, while
    // the first listener needs them during the dispatch.
    ListenerId second = 0, self = 0;
    self = d->addEventListener("x", [&](Event&) {
        calls.push_back("first");
        d->removeEventListener(self);
        d->removeEventListener(second);
    });
    second = d->addEventListener("x", [&](Event&) { calls.push_back("second"); });
    d->addEventListener("x", [&](Event&) { calls.push_back("third"); });
    d->dispatchEventWith("x");
    d->dispatchEventWith("x");
    // The second listener is removed before its turn, so it stays silent even in the dispatch
    // already under way. The first removed itself, which leaves only "third" for the second
    // dispatch.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third", "third"}));
}

TEST(EventDispatcher, ListenerAddedDuringDispatchHearsOnlyLaterEvents) {
    Ref<Node> d = runtime::make<Node>();
    int late = 0;
    bool added = false;
    d->addEventListener("x", [&](Event&) {
        // Priority 10 puts the new listener ahead of the running one, yet it must wait for the
        // next dispatch. The flag keeps that next dispatch from adding another.
        if (!added) d->addEventListener("x", [&](Event&) { ++late; }, {.priority = 10});
        added = true;
    });
    d->dispatchEventWith("x");
    EXPECT_EQ(late, 0);
    d->dispatchEventWith("x");
    EXPECT_EQ(late, 1);
}

TEST(EventDispatcher, OnceListenerRunsOnceEvenWhenReDispatchedFromItself) {
    Ref<Node> d = runtime::make<Node>();
    int count = 0;
    d->addEventListener("x",
                        [&](Event&) {
                            ++count;
                            // The listener has to be taken off the list before it is called. If it
                            // were removed only afterwards, this inner dispatch would call it
                            // again without end.
                            d->dispatchEventWith("x");
                        },
                        {.once = true});
    d->dispatchEventWith("x");
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(d->hasEventListener("x"));
}

TEST(EventDispatcher, CaptureTargetBubbleOrderAndStops) {
    Ref<Node> root = runtime::make<Node>(), mid = runtime::make<Node>(), leaf = runtime::make<Node>();
    mid->parent = root.get();
    leaf->parent = mid.get();
    std::string trail;
    auto log = [&](const char* tag) { return [&trail, tag](Event&) { trail += tag; }; };
    // Tags ending in "<" mark capture listeners, those ending in ">" bubble listeners, so the
    // trail reads as the path down from the root to the leaf and back up.
    root->addEventListener("t", log("R<"), {.capture = true});
    mid->addEventListener("t", log("M<"), {.capture = true});
    leaf->addEventListener("t", log("L"));
    mid->addEventListener("t", log("M>"));
    root->addEventListener("t", log("R>"));

    Event bubbling("t", true);
    leaf->dispatchEvent(bubbling);
    EXPECT_EQ(trail, "R<M<LM>R>");

    trail.clear();
    Event flat("t", false);
    leaf->dispatchEvent(flat);
    // An event that doesn't bubble still passes the capture listeners of its ancestors; only the
    // way back up is missing.
    EXPECT_EQ(trail, "R<M<L");

    trail.clear();
    // Priority -1 places the stopper after "M>", and -2 places "m>" after the stopper. So "m>"
    // shows that the rest of the same dispatcher still runs, while the missing "R>" shows that the
    // root is no longer reached.
    auto stopper = mid->addEventListener("t", [](Event& e) { e.stopPropagation(); }, {.priority = -1});
    mid->addEventListener("t", log("m>"), {.priority = -2});
    Event stopped("t", true);
    leaf->dispatchEvent(stopped);
    EXPECT_EQ(trail, "R<M<LM>m>") << "stopPropagation lets the current dispatcher finish";
    mid->removeEventListener(stopper);

    trail.clear();
    // At priority 100 this runs before the other bubble listeners on mid, so neither "M>" nor "m>"
    // appears. The capture listeners and the leaf have had their turn by then.
    mid->addEventListener("t", [](Event& e) { e.stopImmediatePropagation(); }, {.priority = 100});
    Event immediate("t", true);
    leaf->dispatchEvent(immediate);
    EXPECT_EQ(trail, "R<M<L");
}

TEST(EventDispatcher, TargetsAndRemovalByType) {
    Ref<Node> parent = runtime::make<Node>(), child = runtime::make<Node>();
    child->parent = parent.get();
    EventDispatcher* seenTarget = nullptr;
    EventDispatcher* seenCurrent = nullptr;
    parent->addEventListener("t", [&](Event& e) {
        seenTarget = e.target();
        seenCurrent = e.currentTarget();
    });
    child->dispatchEventWith("t", true);
    // While the event is at the parent, target still names the node that dispatched it and
    // currentTarget the node whose listener is running.
    EXPECT_EQ(seenTarget, child.get());
    EXPECT_EQ(seenCurrent, parent.get());
    // The child has no listener for "t" itself; the answer comes from its parent.
    EXPECT_TRUE(child->willTrigger("t"));
    parent->addEventListener("u", [](Event&) {});
    parent->removeEventListeners("t");
    EXPECT_FALSE(parent->hasEventListener("t"));
    EXPECT_TRUE(parent->hasEventListener("u"));
    parent->removeEventListeners();
    EXPECT_FALSE(parent->hasEventListener("u"));
}

TEST(EventDispatcher, DispatcherReleasedByItsOwnListenerSurvivesTheDispatch) {
    Ref<Node> holder = runtime::make<Node>();
    bool after = false;
    // This drops the only Ref from inside the dispatch. The dispatch has to hold the node itself,
    // or the second listener would run on a destroyed object.
    holder->addEventListener("x", [&](Event&) { holder.reset(); });
    holder->addEventListener("x", [&](Event&) { after = true; });
    // Taken beforehand because holder is empty by the time the call returns.
    Node* raw = holder.get();
    raw->dispatchEventWith("x");
    EXPECT_TRUE(after);
    EXPECT_EQ(holder.get(), nullptr);
}

TEST(EventDispatcher, PreventDefaultIsReported) {
    Node stackNode;  // dispatchers need not be reference-held
    stackNode.addEventListener("k", [](Event& e) { e.preventDefault(); });
    // The result is false once a listener has prevented the default, and true when nobody listens.
    EXPECT_FALSE(stackNode.dispatchEventWith("k"));
    EXPECT_TRUE(stackNode.dispatchEventWith("other"));
}

namespace {
// Carries a payload, so a listener that gets the wrong event class would read a field that isn't
// there.
struct ScoreEvent : Event {
    explicit ScoreEvent(int value) : Event("score"), value(value) {}
    int value;
};
}  // namespace

TEST(TypedListening, HandsTheEventClassAndRefusesAnother) {
    auto node = runtime::make<Node>();
    int got = 0;
    node->on<ScoreEvent>("score", [&](ScoreEvent& e) { got = e.value; });
    ScoreEvent score(7);
    node->dispatchEvent(score);
    EXPECT_EQ(got, 7);
    // A plain event of the same name is a programming error, not a silent bad cast.
    EXPECT_THROW(node->dispatchEventWith("score"), std::logic_error);
}

TEST(ScopedListener, ListensWhileItLivesAndMovesWithoutDoubling) {
    auto node = runtime::make<Node>();
    int calls = 0;
    runtime::ScopedListener kept;
    {
        runtime::ScopedListener first = runtime::listenScoped(*node, "ping", [&](Event&) { ++calls; });
        node->dispatchEventWith("ping");
        // After the move, first is empty and its end at the closing brace must not remove the
        // listener: one call before the move and one after make 2.
        kept = std::move(first);
    }
    node->dispatchEventWith("ping");
    EXPECT_EQ(calls, 2) << "moving the handle keeps one listener";
    kept.reset();
    node->dispatchEventWith("ping");
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(node->hasEventListener("ping"));
    EXPECT_FALSE(kept.active());
}

TEST(ScopedListener, ResetFromItsOwnListenerDuringDispatch) {
    auto node = runtime::make<Node>();
    int calls = 0;
    runtime::ScopedListener handle;
    // The handle is declared first and captured by reference, so that the listener can reset the
    // very handle that owns it. Its closure has to survive until the call returns.
    handle = runtime::listenScoped(*node, "ping", [&](Event&) {
        ++calls;
        handle.reset();
    });
    node->dispatchEventWith("ping");
    node->dispatchEventWith("ping");
    EXPECT_EQ(calls, 1);
}

// A handle holds its dispatcher: on a program-wide one it must not destroy it, and on one no Ref holds it
// refuses up front instead of deleting an object it does not own.
TEST(ScopedListener, HoldsProgramWideDispatchersAndRefusesUnheldOnes) {
    int frames = 0;
    {
        runtime::ScopedListener handle =
            runtime::listenScoped(runtime::frameEvents(), "scopedPing", [&](Event&) { ++frames; });
        runtime::frameEvents().dispatchEventWith("scopedPing");
    }
    runtime::frameEvents().dispatchEventWith("scopedPing");
    EXPECT_EQ(frames, 1);
    EXPECT_FALSE(runtime::frameEvents().hasEventListener("scopedPing"));

    // On the stack and held by no Ref. listenScoped must throw before it adds the listener, as the
    // check after it confirms.
    runtime::EventDispatcher local;
    EXPECT_THROW(runtime::listenScoped(local, "ping", [](Event&) {}), std::logic_error);
    EXPECT_FALSE(local.hasEventListener("ping")) << "no listener is left behind";
}
