// The statistics server's answer: whether it acknowledges the counted launches.
#include "FuzzSupport.h"
#include "publishing/SimpleAnalysis.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::initOnce();
    (void)dressup::SimpleAnalysis::isAcknowledgement(fuzzsupport::textOf(data, size));
    return 0;
}
