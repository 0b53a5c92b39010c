// The line reader: the first byte picks the character set, the rest is read line by line to the end.
#include <stdexcept>

#include "FuzzSupport.h"
#include "system/Reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::initOnce();
    if (size == 0) return 0;
    static const char* const charsets[] = {"utf-8", "gb2312", "utf-16le", "shift_jis"};
    try {
        dressup::Reader reader(fuzzsupport::bytesOf(data + 1, size - 1), charsets[data[0] & 3]);
        std::size_t lines = 0;
        while (reader.hasNextline()) {
            (void)reader.readLine();
            if (++lines > size) __builtin_trap();  // a reader that stops advancing
        }
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
