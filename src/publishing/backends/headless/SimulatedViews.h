// Shared by the simulated extensions: the simulation record, and the views they draw on the native layer.
// Internal to backends/headless/. UI thread only.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "engine/DisplayObjectContainer.h"
#include "engine/TextField.h"
#include "runtime/extensions/Extensions.h"

namespace dressup::simulated {

using runtime::Ref;

/// A caption that takes no touches.
Ref<engine::TextField> label(const std::string& text, float w, float h, float size, std::uint32_t color);
/// A named button of a coloured rectangle and a caption; `onClick` runs on a native click.
Ref<engine::Sprite> button(const std::string& name, const std::string& caption, float w, float h,
                           std::uint32_t color, std::function<void()> onClick);
/// A full-screen ad panel closed through its "adClose" button; null without a native stage.
Ref<engine::Sprite> fullScreenPanel(const std::string& name, const std::string& caption,
                                    std::function<void()> onClose);

/// One banner slot per network on the native stage.
class BannerSlot {
public:
    void show(const std::string& network, const std::string& type, const std::string& h,
              const std::string& v);
    void hide();

private:
    Ref<engine::Sprite> banner_;
};

/// How long a simulated ad load takes (sim.ads.delayMs) and whether it fails (sim.ads.fail).
double loadDelay();
bool loadsFail();

/// Fill the simulated slots of `set`: the three ad networks, and the alert and sharing services.
void addSimulatedAds(runtime::ExtensionSet& set);
void addSimulatedServices(runtime::ExtensionSet& set);

}  // namespace dressup::simulated
