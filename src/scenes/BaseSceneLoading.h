// The scene-replacement overlay: the two halves of the pixelating transition. The first half pixelates the
// scene being left (mosaic blocks growing from 0.1 to 12 units over 0.3 s), the second the scene being
// entered (12 back to 0.1 over 0.3 s), both on the engine's animation clock. The scene stack sets the two
// scenes; everyone else only reads them. UI thread only.
#pragma once

#include <functional>

#include "engine/DisplayObject.h"
#include "engine/Tween.h"
#include "engine/filters/MosaicFilter.h"
#include "runtime/Ref.h"

namespace dressup {

class BaseScene;

class BaseSceneLoading : public runtime::RefCounted {
public:
    static constexpr float SMALLEST_BLOCK = 0.1f;
    static constexpr float LARGEST_BLOCK = 12;
    static constexpr double HALF_SECONDS = 0.3;

    BaseSceneLoading() = default;
    ~BaseSceneLoading() override;

    BaseScene* replaceScene() const { return replaceScene_.get(); }
    BaseScene* targetScene() const { return targetScene_.get(); }

    /// Pixelates replaceScene out, then removes its filter and calls `then` (at once without a scene).
    /// Starting a half ends the one still running without its `then`.
    virtual void show(std::function<void()> then);
    /// Pixelates targetScene in, then removes its filter and calls `then` (at once without a scene).
    virtual void hide(std::function<void()> then);

    /// The block size of the half now running, or 0 between halves.
    float currentBlockSize() const;

private:
    friend class BaseScene;
    void setReplaceScene(runtime::Ref<BaseScene> scene);
    void setTargetScene(runtime::Ref<BaseScene> scene);
    void pixelate(engine::DisplayObject* scene, float from, float to, std::function<void()> then);

    runtime::Ref<BaseScene> replaceScene_, targetScene_;
    void finish();

    runtime::Ref<engine::Tween> tween_;
    runtime::Ref<engine::MosaicFilter> filter_;
    runtime::Ref<engine::DisplayObject> filtered_;
};

}  // namespace dressup
