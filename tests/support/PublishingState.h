// The publishing layer's program-wide state, put back to a fresh program's between tests: the frame wiring,
// the ad manager, the managed objects and gift boxes, the promotion entries, sharing, the embedded atlases
// the publishing objects keep, the embedded assets, the installed extensions and the simulations' record.
#pragma once

#include "publishing/AdManager.h"
#include "publishing/CrossPromotion.h"
#include "publishing/FrameWiring.h"
#include "publishing/Managed.h"
#include "publishing/ShareUtil.h"
#include "publishing/backends/headless/SimulatedExtensions.h"
#include "runtime/EmbeddedAssets.h"
#include "runtime/extensions/Extensions.h"

namespace testsupport {

inline void resetPublishingState() {
    dressup::publishing::resetFrameForTests();
    dressup::AdManager::resetForTests();
    dressup::Managed::resetForTests();
    dressup::GiftBox::resetForTests();
    dressup::PromotionEntryNative::resetForTests();
    dressup::ShareUtil::resetForTests();
    dressup::clearEmbeddedTextures();
    runtime::EmbeddedAssets::clear();
    runtime::extensions() = runtime::ExtensionSet{};
    dressup::simulationRecord() = dressup::SimulationRecord{};
}

}  // namespace testsupport
