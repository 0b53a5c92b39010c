// Tab-separated tables: the first byte picks how column names are converted, the rest is the table.
#include "FuzzSupport.h"
#include "system/TabTxtPaser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::initOnce();
    if (size == 0) return 0;
    static const char* const cases[] = {"", "lower", "upper", "other"};
    const auto rows =
        dressup::TabTxtPaser::parse(fuzzsupport::textOf(data + 1, size - 1), cases[data[0] & 3]);
    for (const auto& row : rows)
        for (const auto& [name, value] : row) (void)dressup::toText(value);
    double number = 0;
    (void)dressup::TabTxtPaser::readNumber(fuzzsupport::textOf(data + 1, size - 1), number);
    return 0;
}
