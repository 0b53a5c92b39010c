// Zip bundles read from memory: opening, the entry list, and reading every entry (one by one and all).
#include <string>

#include "FuzzSupport.h"
#include "runtime/Zip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::initOnce();
    std::string error;
    auto archive = runtime::ZipArchive::open(fuzzsupport::bytesOf(data, size), error);
    if (!archive) return 0;
    for (std::size_t i = 0; i < archive->size(); ++i) {
        (void)archive->name(i);
        (void)archive->read(i, error);
    }
    (void)archive->readAll(error);
    return 0;
}
