// The promotion feed: the body delivered to the feed resource, which checks it, asks for its icon sheet
// (a file of the empty application folder, so it never arrives) and gives up with the batch. Frames run
// until the feed has been read to its end (refused, or failed with its sheet), so that every input reaches
// the feed's reading; then every entry and next-frame call of the input is gone before the next one.
#include "FuzzSupport.h"
#include "publishing/CrossPromotion.h"
#include "resources/ResEvent.h"
#include "resources/ResManager.h"
#include "system/CallLater.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::initOnce();
    {
        auto feed = runtime::make<dressup::CrossPromotionConfig>("feed");
        bool ended = false;
        feed->addEventListener(dressup::ResEvent::FAILED, [&](runtime::Event&) { ended = true; });
        feed->addEventListener(runtime::URLLoader::COMPLETE, [&](runtime::Event&) { ended = true; });
        feed->complete(fuzzsupport::bytesOf(data, size));
        fuzzsupport::runFramesUntil([&] { return ended; }, 30);
        if (!ended) __builtin_trap();  // the feed was never read to its end
        feed->dispose();
    }
    dressup::PromotionEntryNative::resetForTests();
    dressup::ResManager::clear();
    fuzzsupport::runFramesUntil([] { return dressup::pendingCallLaterCount() == 0; }, 10);
    return 0;
}
