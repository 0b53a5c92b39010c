// The level bundle: a zip whose entries are classified and registered (catalogue, atlas descriptions and
// images, other files), then rolled back or completed once the atlas images are decoded.
#include <string>

#include "FuzzSupport.h"
#include "resources/ResManager.h"
#include "resources/qdrx/QdrParser.h"
#include "runtime/Zip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::initOnce();
    std::string error;
    auto archive = runtime::ZipArchive::open(fuzzsupport::bytesOf(data, size), error);
    if (!archive) return 0;
    auto entries = archive->readAll(error);
    if (!entries) return 0;
    bool finished = false;
    dressup::QdrParser::parse(
        std::move(*entries), [&] { finished = true; }, [&](const std::string&) { finished = true; });
    fuzzsupport::runFramesUntil([&] { return finished; }, 20);
    dressup::QdrParser::reset();
    dressup::ResManager::clear();
    return 0;
}
