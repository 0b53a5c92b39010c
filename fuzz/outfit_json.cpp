// Outfits as the local store keeps them (kept and saved outfits): a text that reads as an outfit must be
// written back as a text that reads as the same outfit.
#include "FuzzSupport.h"
#include "dressup/outfit/Outfit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::initOnce();
    std::string why;
    const auto outfit = dressup::Outfit::fromJson(fuzzsupport::textOf(data, size), &why);
    if (!outfit) {
        if (why.empty()) __builtin_trap();  // refused without a reason for the console
        return 0;
    }
    const auto again = dressup::Outfit::fromJson(outfit->toJson());
    if (!again || !(*again == *outfit)) __builtin_trap();
    return 0;
}
