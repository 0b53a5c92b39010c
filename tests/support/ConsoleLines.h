// The console lines written while a test runs (from any thread), for asserting on what was logged.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "runtime/Console.h"

namespace testsupport {

class ConsoleLines {
public:
    ConsoleLines() : hook_(runtime::addConsoleHook([this](const std::string& l) { add(l); })) {}
    ~ConsoleLines() { runtime::removeConsoleHook(hook_); }
    ConsoleLines(const ConsoleLines&) = delete;
    ConsoleLines& operator=(const ConsoleLines&) = delete;

    /// How many lines contain `text`.
    int count(const std::string& text) const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const auto& l : lines_) n += l.find(text) != std::string::npos;
        return n;
    }
    bool has(const std::string& text) const { return count(text) > 0; }
    std::vector<std::string> all() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    void add(const std::string& l) {
        std::lock_guard lock(mutex_);
        lines_.push_back(l);
    }
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    runtime::ConsoleHookId hook_;
};

}  // namespace testsupport
