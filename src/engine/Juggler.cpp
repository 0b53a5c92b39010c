/*
 * Steps a list of time-driven objects and fires delayed calls from accumulated time. Callbacks may
 * add, remove or purge while the list is being walked, so removal during an advance blanks the
 * entry and leaves its slot in place. The outermost advance compacts the list when it ends.
 */
#include "engine/Juggler.h"

#include <algorithm>
#include <stdexcept>

#include "engine/Tween.h"

namespace engine {

DelayedCall::DelayedCall(std::function<void()> call, double delaySeconds)
    : call_(std::move(call)), totalTime_(delaySeconds) {
    if (delaySeconds < 0) throw std::invalid_argument("DelayedCall: negative delay");
}

// Carries surplus time over, so one long step can call several times. With an interval of 0.5 and
// three calls left, a step of 1.2 calls twice and leaves 0.2 on the clock and one call to go.
void DelayedCall::advanceTime(double seconds) {
    if (finished_) return;
    currentTime_ += seconds;
    while (!finished_ && currentTime_ >= totalTime_ - TIME_EPSILON) {
        if (repeatCount_ == 1) {
            finished_ = true;
        } else if (repeatCount_ > 1) {
            --repeatCount_;
        }
        // Clamped because the epsilon lets a call fire slightly early, which would leave a
        // negative time. Count and clock are updated before the callback runs, so it sees the new
        // state.
        currentTime_ = std::max(0.0, currentTime_ - totalTime_);
        if (call_) call_();
        // A zero interval repeating forever would spin: it calls once per advance instead.
        if (totalTime_ <= 0) break;
    }
}

void Juggler::addEntry(Ref<runtime::RefCounted> keep, Animatable* object) {
    if (object == this) throw std::invalid_argument("Juggler: cannot add itself");
    if (contains(object)) return;
    entries_.push_back({std::move(keep), object});
}

void Juggler::remove(const Animatable* object) {
    for (auto& e : entries_)
        if (e.object == object) {
            if (advancing_) {
                e.object = nullptr;  // compacted when the advance ends; keeps indices stable meanwhile
            } else {
                auto keep = std::move(e.keep);  // released after the vector is consistent again
                e.object = nullptr;
                compact();
            }
            return;
        }
}

bool Juggler::contains(const Animatable* object) const {
    return object && std::any_of(entries_.begin(), entries_.end(),
                                 [object](const Entry& e) { return e.object == object; });
}

std::vector<Ref<Tween>> Juggler::tweensOf(const runtime::RefCounted* target) const {
    std::vector<Ref<Tween>> out;
    // Blanked entries drop out here, since dynamic_cast of a null pointer gives null.
    for (auto& e : entries_)
        if (auto* t = dynamic_cast<Tween*>(e.object); t && target && t->target() == target)
            out.emplace_back(t);
    return out;
}

void Juggler::removeTweens(const runtime::RefCounted* target) {
    // Walks a separate list of references, so remove() can change entries_ meanwhile.
    for (auto& t : tweensOf(target)) remove(t.get());
}

bool Juggler::containsTweens(const runtime::RefCounted* target) const {
    return !tweensOf(target).empty();
}

void Juggler::purge() {
    if (advancing_) {
        for (auto& e : entries_) e.object = nullptr;
        return;
    }
    // The references are released on return, when entries_ is already empty.
    auto old = std::move(entries_);
    entries_.clear();
}

Ref<DelayedCall> Juggler::delayedCall(std::function<void()> call, double delaySeconds) {
    auto c = runtime::make<DelayedCall>(std::move(call), delaySeconds);
    add(c);
    return c;
}

Ref<DelayedCall> Juggler::repeatCall(std::function<void()> call, double intervalSeconds, int repeatCount) {
    auto c = runtime::make<DelayedCall>(std::move(call), intervalSeconds);
    c->setRepeatCount(repeatCount);
    add(c);
    return c;
}

// Skips entries blanked during an advance but not yet compacted.
int Juggler::size() const {
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.object != nullptr; }));
}

void Juggler::advanceTime(double seconds) {
    elapsed_ += seconds;
    // A depth count rather than a flag: a callback may advance this juggler again, and compacting
    // in the inner call would shift the outer loop's indices.
    ++advancing_;
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Animatable* object = entries_[i].object;
        if (!object) continue;
        // Hold the object: a callback may remove it (and drop the juggler's reference) mid-advance.
        Ref<runtime::RefCounted> keep = entries_[i].keep;
        if (!object->isFinished()) object->advanceTime(seconds);
        // The callback may already have blanked this slot, hence the second look at the entry.
        if (object->isFinished() && i < entries_.size() && entries_[i].object == object)
            entries_[i].object = nullptr;
    }
    if (--advancing_ == 0) compact();
}

// Keeps the remaining objects in the order they were added. Dropped references are released after
// the erase, so a destructor that reaches this juggler finds a consistent list.
void Juggler::compact() {
    std::vector<Entry> dropped;
    auto it = std::stable_partition(entries_.begin(), entries_.end(),
                                    [](const Entry& e) { return e.object != nullptr; });
    std::move(it, entries_.end(), std::back_inserter(dropped));
    entries_.erase(it, entries_.end());
}

Juggler& juggler() {
    // Never destroyed: what it holds may outlive other program-wide state at exit.
    static Juggler* instance = [] {
        auto* j = new Juggler;
        j->retain();
        return j;
    }();
    return *instance;
}

}  // namespace engine
