// Key/value texts: the first byte picks the separator and the character set, the rest is the text.
#include "system/Properties.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::initOnce();
    if (size == 0) return 0;
    static const char* const separators[] = {" ", "=", "", ":="};
    static const char* const charsets[] = {"utf-8", "gbk", "iso-8859-1", "no-such-set"};
    const std::string separator = separators[data[0] & 3];
    const std::string charset = charsets[(data[0] >> 2) & 3];
    dressup::Properties known;
    known.set("a", "1");
    const auto read =
        dressup::Properties::readFile(fuzzsupport::bytesOf(data + 1, size - 1), separator, charset, &known);
    (void)read.toString();
    return 0;
}
