#include "runtime/Timers.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "runtime/Clock.h"
#include "runtime/UncaughtErrors.h"

namespace runtime {

namespace {

struct Timer {
    double due;
    double interval;  // < 0 for one-shot timers
    std::function<void()> fn;
};

// Ordered by handle, which is creation order: ties between equal due times go to the older timer.
std::map<TimerId, Timer>& table() {
    static std::map<TimerId, Timer> timers;
    return timers;
}

TimerId nextId = 1;

TimerId add(double ms, double interval, std::function<void()> fn) {
    TimerId id = nextId++;
    if (!(ms >= 0)) ms = 0;  // negative and NaN delays run at the next frame
    table().emplace(id, Timer{getTimer() + ms, interval, std::move(fn)});
    return id;
}

}  // namespace

TimerId setTimeout(double ms, std::function<void()> fn) {
    return add(ms, -1, std::move(fn));
}

TimerId setInterval(double ms, std::function<void()> fn) {
    if (!(ms >= 0)) ms = 0;
    return add(ms, ms, std::move(fn));
}

void clearTimer(TimerId id) {
    table().erase(id);
}

namespace timers {

void runDue(double nowMs) {
    std::vector<std::pair<double, TimerId>> due;
    for (const auto& [id, timer] : table())
        if (timer.due <= nowMs) due.emplace_back(timer.due, id);
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    for (const auto& [when, id] : due) {
        auto it = table().find(id);
        if (it == table().end()) continue;  // cancelled by an earlier callback of this pass
        std::function<void()> fn;
        Timer& timer = it->second;
        if (timer.interval < 0) {
            fn = std::move(timer.fn);
            table().erase(it);
        } else {
            fn = timer.fn;  // the callback may cancel its own timer
            double next = timer.due + timer.interval;
            if (timer.interval > 0 && next <= nowMs)
                next = timer.due + timer.interval * (std::floor((nowMs - timer.due) / timer.interval) + 1);
            else if (timer.interval == 0)
                next = nowMs;
            timer.due = next;
        }
        guarded("timer", fn);
    }
}

std::size_t count() {
    return table().size();
}

void clearAll() {
    table().clear();
}

}  // namespace timers

}  // namespace runtime
