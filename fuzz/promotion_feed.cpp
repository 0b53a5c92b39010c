// The promotion feed: the body delivered to the feed resource, which checks it, asks for its icon sheet
// (a file of the empty application folder, so it never arrives) and gives up with the batch.
#include "FuzzSupport.h"
#include "publishing/CrossPromotion.h"
#include "resources/ResLoader.h"
#include "resources/ResManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::initOnce();
    {
        auto feed = runtime::make<dressup::CrossPromotionConfig>("feed");
        feed->complete(fuzzsupport::bytesOf(data, size));
        fuzzsupport::runFramesUntil(
            [] {
                return dressup::ResLoader::getInstance(dressup::ResManager::DEFAULT_LOADER)->state ==
                       dressup::ResLoaderState::Idle;
            },
            10);
        feed->dispose();
    }
    dressup::ResManager::clear();
    return 0;
}
