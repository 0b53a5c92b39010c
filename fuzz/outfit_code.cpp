// Outfit codes as players paste them and as links carry them. The first byte picks the level and the way:
// below 128 the rest is a code, decoded against a small catalogue (a code that decodes must encode to the
// very same text, and only codes of the level may pass its check); from 128 up the rest picks an outfit,
// one item of a slot at most, whose code must decode to it again.
#include <set>
#include <string>

#include "FuzzSupport.h"
#include "dressup/outfit/OutfitCode.h"

namespace {

const std::vector<dressup::CategoryRecord>& catalogue() {
    static const std::vector<dressup::CategoryRecord> records = [] {
        std::vector<dressup::CategoryRecord> out(4);
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < 7 + c * 20; ++i)
                out[c].data.push_back(
                    {"part_cat0" + std::to_string(c + 1) + "_" + std::to_string(i), "", 0, 0, 0.f, 0.f});
        return out;
    }();
    return records;
}

std::string trimmed(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t\n\v\f\r");
    if (begin == std::string::npos) return {};
    return text.substr(begin, text.find_last_not_of(" \t\n\v\f\r") - begin + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::initOnce();
    if (size == 0) return 0;
    using dressup::OutfitCode;
    const std::string level = data[0] & 1 ? "level3" : "level10";
    constexpr int COLOURS = 11;
    if (data[0] < 128) {
        const std::string code = fuzzsupport::textOf(data + 1, size - 1);
        const auto decoded = OutfitCode::decode(code, level, catalogue(), COLOURS);
        const bool belongs = OutfitCode::belongsTo(code, level);
        if (const auto* outfit = std::get_if<dressup::Outfit>(&decoded)) {
            if (!belongs || OutfitCode::encode(*outfit, level, catalogue(), COLOURS) != trimmed(code))
                __builtin_trap();
        } else {
            const auto error = std::get<OutfitCode::Error>(decoded);
            const bool levelKnown = error == OutfitCode::Error::UnknownItem ||
                                    error == OutfitCode::Error::UnknownColour ||
                                    error == OutfitCode::Error::SlotTwice;
            if (belongs != levelKnown) __builtin_trap();
            (void)OutfitCode::describe(error);
        }
        return 0;
    }
    std::vector<const dressup::ItemRecord*> items;
    for (const auto& category : catalogue())
        for (const auto& item : category.data) items.push_back(&item);
    dressup::Outfit outfit;
    std::set<std::string> slots;
    for (std::size_t i = 1; i + 1 < size; i += 2) {
        const auto& name = items[data[i] % items.size()]->name;
        if (slots.insert(*dressup::slotKey(name)).second)
            outfit.items.push_back({name, data[i + 1] % COLOURS});
    }
    const auto code = OutfitCode::encode(outfit, level, catalogue(), COLOURS);
    if (!code) __builtin_trap();
    const auto back = OutfitCode::decode(*code, level, catalogue(), COLOURS);
    const auto* outfitBack = std::get_if<dressup::Outfit>(&back);
    if (!outfitBack || !(*outfitBack == outfit)) __builtin_trap();
    return 0;
}
