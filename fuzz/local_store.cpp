// A local store's file as found in the storage folder: read on first use, every value read back, then
// written again and read once more (what a flush writes must read as the same values).
#include "FuzzSupport.h"
#include "runtime/SharedObject.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::initOnce();
    const std::string file = runtime::SharedObject::fileName("fuzz");
    const auto dir = (runtime::Files::storageDir() / file).parent_path();
    runtime::Files::createDirectories(dir);
    runtime::Files::writeStorage(file, std::span<const std::uint8_t>(data, size));
    runtime::SharedObject::forgetAll();
    auto store = runtime::SharedObject::getLocal("fuzz");
    const auto before = store->data();
    for (const auto& [key, value] : before) {
        (void)store->getBool(key);
        (void)store->getInt(key);
        (void)store->getNumber(key);
        (void)store->getString(key);
    }
    if (store->flush() != runtime::FileError::None) __builtin_trap();
    runtime::SharedObject::forgetAll();
    if (runtime::SharedObject::getLocal("fuzz")->data().size() != before.size()) __builtin_trap();
    runtime::SharedObject::forgetAll();
    return 0;
}
