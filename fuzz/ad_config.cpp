// The ad configuration feed: the body taken the way the feed resource takes it, then applied by an ad
// manager (network entries, error codes given as numbers or texts).
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "publishing/AdConfig.h"
#include "publishing/AdManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::initOnce();
    if (size > dressup::AdConfig::MAX_BODY_BYTES) return 0;
    auto feed = nlohmann::json::parse(data, data + size, nullptr, false);
    if (feed.is_discarded() || !feed.is_object()) return 0;
    {
        auto manager = runtime::make<dressup::AdManager>("fuzz");
        manager->applyConfig(feed);
    }
    dressup::AdManager::resetForTests();
    return 0;
}
