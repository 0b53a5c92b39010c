// The one place that holds the native extensions of this run (analytics: runtime/AnalyticsExtension.h). The
// layer above the runtime installs an implementation of each (desktop: "not supported" ones, or simulations
// chosen by settings); until then a slot is null and callers take their "not supported" path. UI thread only.
#pragma once

#include "runtime/Ref.h"
#include "runtime/extensions/AdMobExtension.h"
#include "runtime/extensions/BaiduAdExtension.h"
#include "runtime/extensions/BaitongExtension.h"
#include "runtime/extensions/ChatShareExtension.h"
#include "runtime/extensions/NativeUtilityExtension.h"
#include "runtime/extensions/SocialShareExtension.h"

namespace runtime {

struct ExtensionSet {
    Ref<AdMobExtension> adMob;
    Ref<BaiduAdExtension> baidu;
    Ref<BaitongExtension> baitong;
    Ref<NativeUtilityExtension> nativeUtility;
    Ref<SocialShareExtension> socialShare;
    Ref<ChatShareExtension> chatShare;
};

/// The installed extensions (mutable: the installer fills it, tests replace single slots).
ExtensionSet& extensions();

}  // namespace runtime
