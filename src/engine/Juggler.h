// The animation clock: a juggler advances everything added to it (tweens, movie clips, particle systems,
// delayed calls, other jugglers) by the time that passed. The engine's own juggler, juggler(), advances on
// every engine frame. An object drops out when it reports itself finished (a tween that completed, a clip or
// particle system that was disposed). UI thread only.
#pragma once

#include <functional>
#include <vector>

#include "runtime/EventDispatcher.h"
#include "runtime/Ref.h"

namespace engine {

using runtime::Ref;

class Juggler;
class Tween;

/// Times this close count as equal: frame steps of 1/60 s do not add up exactly in binary, and 30 of them
/// must make half a second.
inline constexpr double TIME_EPSILON = 1e-9;

/// Anything that moves on with time.
class Animatable {
public:
    virtual ~Animatable() = default;
    /// Moves the object on by `seconds`.
    virtual void advanceTime(double seconds) = 0;
    /// Whether its juggler should let it go (checked after each advance).
    virtual bool isFinished() const { return false; }
};

/// A call made once (or a number of times) after a delay of juggler time.
class DelayedCall : public runtime::RefCounted, public Animatable {
public:
    /// Throws std::invalid_argument for a negative delay.
    DelayedCall(std::function<void()> call, double delaySeconds);

    /// How often it calls (0: until removed); 1 by default.
    int repeatCount() const { return repeatCount_; }
    void setRepeatCount(int n) { repeatCount_ = n; }
    double currentTime() const { return currentTime_; }
    double totalTime() const { return totalTime_; }

    void advanceTime(double seconds) override;
    bool isFinished() const override { return finished_; }

private:
    std::function<void()> call_;
    double totalTime_, currentTime_ = 0;
    int repeatCount_ = 1;
    bool finished_ = false;
};

class Juggler : public runtime::RefCounted, public Animatable {
public:
    Juggler() = default;
    Juggler(const Juggler&) = delete;
    Juggler& operator=(const Juggler&) = delete;

    /// Adds an object (once: adding it again changes nothing); the juggler holds it until it is removed or
    /// finished.
    template <class T>
    void add(const Ref<T>& object) {
        if (object) addEntry(Ref<runtime::RefCounted>(object.get()), object.get());
    }
    void remove(const Animatable* object);
    bool contains(const Animatable* object) const;
    /// Removes every tween animating `target`.
    void removeTweens(const runtime::RefCounted* target);
    bool containsTweens(const runtime::RefCounted* target) const;
    /// The tweens of `target` now on this juggler, in the order they were added.
    std::vector<Ref<Tween>> tweensOf(const runtime::RefCounted* target) const;
    /// Removes everything at once.
    void purge();

    /// Calls `call` after `delaySeconds` of juggler time; remove() the result to cancel it.
    Ref<DelayedCall> delayedCall(std::function<void()> call, double delaySeconds);
    /// Calls `call` every `intervalSeconds`, `repeatCount` times (0: until removed).
    Ref<DelayedCall> repeatCall(std::function<void()> call, double intervalSeconds, int repeatCount = 0);

    /// Seconds this juggler has advanced in all.
    double elapsedTime() const { return elapsed_; }
    /// How many objects it holds.
    int size() const;

    /// Advances every object that was on the juggler when the call began; objects added meanwhile start
    /// with the next advance, objects removed meanwhile are skipped.
    void advanceTime(double seconds) override;

private:
    struct Entry {
        Ref<runtime::RefCounted> keep;
        Animatable* object;
    };
    void addEntry(Ref<runtime::RefCounted> keep, Animatable* object);
    void compact();

    std::vector<Entry> entries_;
    double elapsed_ = 0;
    int advancing_ = 0;
};

/// The engine's animation clock, advanced by the running engine each frame (lives for the whole run).
Juggler& juggler();

}  // namespace engine
