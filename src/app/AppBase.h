// The base of the program's entry object: a native display object with two stages (frames of the entry),
// stopped on the first until the boot moves it on. Constructing it writes the run's first log line and
// installs the handler that logs every error nobody else caught, after which the program goes on.
#pragma once

#include <string>

#include "engine/DisplayObjectContainer.h"
#include "runtime/EventDispatcher.h"
#include "runtime/UncaughtErrors.h"

namespace dressup {

using runtime::Ref;

class AppBase : public engine::Sprite {
public:
    /// The first line every run writes to the log.
    static constexpr const char* FIRST_LOG_LINE = "what is the problem?";

    AppBase();
    ~AppBase() override;

    int totalStages() const { return 2; }
    /// 1 or 2.
    int currentStage() const { return currentStage_; }

    /// The log line of an uncaught error: an exception as the error text and where it escaped; an error
    /// notification (a non-zero error id) as "error occured: [ID] ,DESCRIPTION".
    static std::string describeUncaught(const runtime::UncaughtError& error);

    const char* typeName() const override { return "AppBase"; }

protected:
    /// Moves the entry to its second stage.
    void nextStage() { currentStage_ = 2; }

private:
    int currentStage_ = 1;
    runtime::ScopedListener uncaughtListener_;
};

}  // namespace dressup
