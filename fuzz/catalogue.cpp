// The level catalogue: parsing, then the look-ups the game screen makes with what it read.
#include "dressup/catalogue/Catalogue.h"
#include "FuzzSupport.h"

// Nothing is caught here, so malformed bytes have to come back from read() as a catalogue, not as
// an exception.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::initOnce();
    const auto catalogue = dressup::Catalogue::read(fuzzsupport::bytesOf(data, size));
    for (std::size_t c = 0; c < catalogue.game.size(); ++c) {
        const auto* category = catalogue.category(static_cast<int>(c));
        if (!category) continue;
        // The loop has no count: it stops at the first null item, so item() must return null for
        // the index just past the last one.
        for (int i = 0; const auto* item = catalogue.item(static_cast<int>(c), i); ++i) {
            (void)catalogue.findItem(item->name);
            (void)dressup::slotKey(item->name);
        }
    }
    (void)catalogue.findItem(catalogue.defaultc);
    (void)catalogue.reportMissingTextures([](const std::string& name) { return name.size() % 2 == 0; });
    return 0;
}
