// The Baitong ad network: a banner at a position code (the Baidu extension's position constants) and the
// network's own more-apps screen. UI thread only.
#pragma once

#include "runtime/EventDispatcher.h"

namespace runtime {

class BaitongExtension : public EventDispatcher {
public:
    virtual bool isSupportedDevice() const = 0;
    virtual void showBanner(int position) = 0;
    virtual void moreApps() = 0;
};

}  // namespace runtime
