// The application descriptor.
#include "FuzzSupport.h"
#include "runtime/ApplicationDescriptor.h"

// The bytes go in as a view with an explicit length, so zero bytes inside the input reach the
// parser too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::initOnce();
    std::string error;
    (void)runtime::ApplicationDescriptor::parse(std::string_view(reinterpret_cast<const char*>(data), size),
                                                error);
    return 0;
}
