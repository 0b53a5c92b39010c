// The build list: the lines and pieces of the list text.
#include "FuzzSupport.h"
#include "resources/GameConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::initOnce();
    (void)dressup::GameConfig::parseList(fuzzsupport::textOf(data, size));
    return 0;
}
