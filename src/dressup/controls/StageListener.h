// One touch listener on a stage, owned by the object that needs it: the dress-up parts follow a finger on
// the stage after a touch began on them and must let go of the stage when they stop, are disposed or die.
// It keeps the stage alive while it listens, so the owner removes it at the touch's end and in dispose().
// UI thread only.
#pragma once

#include <functional>

#include "engine/Stage.h"
#include "engine/TouchEvent.h"

namespace dressup {

class StageListener {
public:
    StageListener() = default;
    StageListener(const StageListener&) = delete;
    StageListener& operator=(const StageListener&) = delete;
    ~StageListener() { remove(); }

    /// Listens for touch events on the stage (replacing a previous listener); nothing for a null stage.
    void listen(engine::Stage* stage, std::function<void(engine::TouchEvent&)> onTouch) {
        remove();
        if (!stage) return;
        stage_ = stage;
        id_ = stage->on<engine::TouchEvent>(engine::TouchEvent::TOUCH, std::move(onTouch));
    }
    void remove() {
        if (stage_) stage_->removeEventListener(id_);
        stage_ = nullptr;
        id_ = 0;
    }
    bool active() const { return static_cast<bool>(stage_); }
    engine::Stage* stage() const { return stage_.get(); }

private:
    runtime::Ref<engine::Stage> stage_;
    runtime::ListenerId id_ = 0;
};

}  // namespace dressup
