// Outfit codes: a round trip for outfits of every level, their length, foreign codes, and a table of bad
// codes, each refused with its reason. Outfits as stored text and the undo history's ends and capacity.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "dressup/catalogue/Catalogue.h"
#include "dressup/outfit/Outfit.h"
#include "dressup/outfit/OutfitCode.h"
#include "dressup/outfit/OutfitHistory.h"
#include "dressup/outfit/Palette.h"

namespace {

using dressup::Catalogue;
using dressup::Outfit;
using dressup::OutfitCode;
using Error = OutfitCode::Error;

// A level's catalogue together with the guid that its outfit codes are tied to.
struct Level {
    std::string guid;
    Catalogue catalogue;
};

std::vector<Level> levels() {
    std::vector<Level> found;
    const std::filesystem::path root = std::filesystem::path(DRESSUP_SOURCE_DIR) / "assets" / "levels";
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
        std::ifstream in(entry.path() / "level.json");
        // With exceptions off, a missing or broken file gives a discarded value, which is no
        // object, so that folder is skipped instead of ending the test.
        const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        if (!doc.is_object()) continue;
        // Catalogue::read takes bytes, so this part of the document is turned back into text.
        const std::string text = doc["catalogue"].dump();
        found.push_back(
            {doc["guid"].get<std::string>(), Catalogue::read(runtime::Bytes(text.begin(), text.end()))});
    }
    // Directory order is unspecified. Sorting by guid keeps all[0] the same level everywhere and
    // hands the seeded random outfits to the same levels on each run.
    std::sort(found.begin(), found.end(), [](const Level& a, const Level& b) { return a.guid < b.guid; });
    return found;
}

/// A random outfit of a catalogue: one item of each category (or none), in a shuffled order, coloured.
Outfit randomOutfit(const Catalogue& c, std::mt19937& rng, bool full) {
    Outfit outfit;
    for (const auto& category : c.game) {
        // For a category of 48 items, a full outfit picks 0 to 47. Otherwise 48 can come up too,
        // which matches no item and leaves the category out.
        const int pick = int(rng() % (category.data.size() + (full ? 0 : 1)));
        if (pick < int(category.data.size()))
            outfit.items.push_back(
                {category.data[std::size_t(pick)].name, int(rng() % dressup::Palette::SIZE)});
    }
    std::shuffle(outfit.items.begin(), outfit.items.end(), rng);
    return outfit;
}

constexpr const char* ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

/// The same code with its check char made right again (to build codes that are bad in another way).
std::string rechecked(std::string code) {
    // A char's value is its place in ALPHABET: 'A' is 0, 'a' 26, '0' 52 and '_' 63.
    auto digit = [](char ch) { return int(std::string(ALPHABET).find(ch)); };
    // The check char counts as 0 while the sum is taken, so its old value has no influence.
    code.back() = 'A';
    // The length goes in as a leading digit. Without it, adding "AA" to a 10-char code would leave
    // the sum as it was, since both add 0 and the other digits keep their doubling; with it the
    // digit changes from 10 to 12.
    std::vector<int> digits{int(code.size() % 64)};
    for (char ch : code) digits.push_back(digit(ch));
    int sum = 0;
    bool doubled = false;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        int a = *it * (doubled ? 2 : 1);
        // A doubled value is folded back into one digit by adding its two base-64 digits: 40
        // becomes 80, then 1 + 16 = 17. The 64 values fold to 64 different results, so changing
        // any single char changes the sum modulo 64.
        sum += a / 64 + a % 64;
        doubled = !doubled;
    }
    // Brings the whole sum to a multiple of 64: a sum of 130 leaves 2, so the check digit is 62,
    // '-'. The outer remainder turns 64 into 0 when the sum already fits.
    code.back() = ALPHABET[(64 - sum % 64) % 64];
    return code;
}

TEST(OutfitCode, EveryLevelsOutfitsComeBackExactlyInFewChars) {
    const std::vector<Level> all = levels();
    ASSERT_EQ(all.size(), 10u);
    std::mt19937 rng(11);
    for (const Level& level : all)
        for (int i = 0; i < 20; ++i) {
            // Even rounds fill each category, odd ones may leave some out, so both long and short
            // codes are tried.
            const Outfit outfit = randomOutfit(level.catalogue, rng, i % 2 == 0);
            const auto code =
                OutfitCode::encode(outfit, level.guid, level.catalogue.game, dressup::Palette::SIZE);
            ASSERT_TRUE(code) << level.guid;
            EXPECT_LE(code->size(), 40u);
            EXPECT_EQ(code->find_first_not_of(ALPHABET), std::string::npos) << *code;
            auto back = OutfitCode::decode(*code, level.guid, level.catalogue.game, dressup::Palette::SIZE);
            ASSERT_TRUE(std::holds_alternative<Outfit>(back)) << *code;
            EXPECT_EQ(std::get<Outfit>(back), outfit) << *code;
            EXPECT_TRUE(OutfitCode::belongsTo(*code, level.guid));
            // Pasted with spaces around it.
            EXPECT_TRUE(std::holds_alternative<Outfit>(OutfitCode::decode(
                "  " + *code + "\n", level.guid, level.catalogue.game, dressup::Palette::SIZE)));
        }
    // The level tags of the ten levels differ, so every level knows another's code as foreign.
    std::set<int> tags;
    // A set drops duplicates, so its size equals the number of levels only if no two tags are the
    // same.
    for (const Level& level : all) tags.insert(OutfitCode::levelTag(level.guid));
    EXPECT_EQ(tags.size(), all.size());
    const Outfit outfit = randomOutfit(all[0].catalogue, rng, true);
    const auto code = *OutfitCode::encode(outfit, all[0].guid, all[0].catalogue.game, dressup::Palette::SIZE);
    EXPECT_EQ(
        std::get<Error>(OutfitCode::decode(code, all[1].guid, all[1].catalogue.game, dressup::Palette::SIZE)),
        Error::OtherLevel);
    EXPECT_FALSE(OutfitCode::belongsTo(code, all[1].guid));
}

TEST(OutfitCode, BadCodesAreRefusedWithTheirReason) {
    const std::vector<Level> all = levels();
    ASSERT_FALSE(all.empty());
    const Level& level = all[0];
    const auto& game = level.catalogue.game;
    const Outfit outfit{{{game[1].data[0].name, 0}, {game[0].data[2].name, 3}, {game[2].data[1].name, 0}}};
    const std::string good = *OutfitCode::encode(outfit, level.guid, game, dressup::Palette::SIZE);
    std::string newer = good, farItem = good, farColour = good;
    // The first char is the version: 'B' is 1 in a good code, 'C' is 2, and 'A', version 0, is
    // refused as malformed below.
    newer[0] = 'C';                      // version 2
    // Chars 3 and 4 hold the first item as 12 bits, the index above four bits of colour. '_' and
    // 'A' give 63 * 64 + 0 = 4032, and 4032 / 16 = 252 with colour 0.
    farItem[3] = '_', farItem[4] = 'A';  // item index 252 of 48
    // Puts the first item in once more before the check char; the final "A" only holds the place
    // that rechecked fills.
    const std::string twice = rechecked(good.substr(0, good.size() - 1) + good.substr(3, 2) + "A");
    // Only the low four bits are set. The upper two belong to the item index and stay, so the item
    // is still known and the colour alone is wrong.
    farColour[4] = ALPHABET[(std::string(ALPHABET).find(good[4]) & ~15) | 15];  // colour 15 of 11
    // The codes that went through rechecked pass the check, so their refusal has to come from the
    // field that was spoilt; otherwise they would end as BadCheck.
    const struct {
        std::string code;
        Error error;
    } cases[] = {
        {"", Error::Empty},
        {"   ", Error::Empty},
        {"B", Error::Malformed},
        {good.substr(0, good.size() - 1), Error::Malformed},  // cut by one: an odd length
        {good.substr(0, good.size() - 2), Error::BadCheck},   // cut by a whole item
        {good + "AA", Error::BadCheck},
        {"BA!AAA", Error::Malformed},
        {"Ünicode", Error::Malformed},
        {"B AA A", Error::Malformed},
        {rechecked(newer), Error::NewerVersion},
        {rechecked("A" + good.substr(1)), Error::Malformed},
        {rechecked(farItem), Error::UnknownItem},
        {rechecked(farColour), Error::UnknownColour},
        {twice, Error::SlotTwice},
    };
    for (const auto& c : cases) {
        auto result = OutfitCode::decode(c.code, level.guid, game, dressup::Palette::SIZE);
        ASSERT_TRUE(std::holds_alternative<Error>(result)) << "accepted: " << c.code;
        EXPECT_EQ(std::get<Error>(result), c.error)
            << c.code << ": " << OutfitCode::describe(std::get<Error>(result));
    }
    // Every single mistyped char is caught by the check.
    for (std::size_t i = 0; i < good.size(); ++i)
        for (const char* ch = ALPHABET; *ch; ++ch) {
            // Putting in the same char would give the good code again, which must be accepted.
            if (*ch == good[i]) continue;
            std::string typo = good;
            typo[i] = *ch;
            EXPECT_FALSE(std::holds_alternative<Outfit>(
                OutfitCode::decode(typo, level.guid, game, dressup::Palette::SIZE)))
                << typo;
        }
    // An item the catalogue does not have, or a colour the palette lacks, has no code.
    EXPECT_FALSE(OutfitCode::encode(Outfit{{{"cat09_99", 0}}}, level.guid, game, dressup::Palette::SIZE));
    // Colours run from 0 to SIZE - 1, so SIZE itself is the first one without a code.
    EXPECT_FALSE(OutfitCode::encode(Outfit{{{game[0].data[0].name, dressup::Palette::SIZE}}}, level.guid,
                                    game, dressup::Palette::SIZE));
}

TEST(Outfit, StoredTextRoundTripsAndRefusesWhatItCannotRead) {
    const Outfit outfit{{{"cat02_01", 0}, {"cat03_02", 4}}};
    EXPECT_EQ(Outfit::fromJson(outfit.toJson()), outfit);
    EXPECT_NE(outfit.toJson().find("\"version\":1"), std::string::npos);
    // In turn: no text, no object, no version, a version other than 1, an item without a name, and
    // no item list, which is not taken for an empty outfit.
    for (const char* bad : {"", "[]", "{\"items\": []}", "{\"version\": 2, \"items\": []}",
                            "{\"version\": 1, \"items\": [{\"colour\": 1}]}", "{\"version\": 1}"}) {
        std::string why;
        EXPECT_FALSE(Outfit::fromJson(bad, &why)) << bad;
        EXPECT_FALSE(why.empty()) << bad;
    }
}

TEST(OutfitHistory, UndoRedoEndsDropRedoOnANewStepAndKeepTheCapacity) {
    dressup::OutfitHistory h;
    // Gives a different outfit for each number, so that each record is a real change: 27 becomes
    // cat03_07 in colour 2.
    auto outfit = [](int i) { return Outfit{{{"cat03_0" + std::to_string(i % 10), i / 10}}}; };
    h.reset(outfit(0));
    EXPECT_FALSE(h.canUndo());
    EXPECT_FALSE(h.record(outfit(0))) << "no change, no step";
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(h.record(outfit(i)));
    EXPECT_EQ(h.undo(), outfit(2));
    EXPECT_EQ(h.undo(), outfit(1));
    EXPECT_EQ(h.redo(), outfit(2));
    // The history stands at outfit 2 with outfit 3 still ahead; recording 7 drops 3, and undo
    // leads back to 2.
    h.record(outfit(7));
    EXPECT_FALSE(h.canRedo()) << "a new step drops the steps undone";
    EXPECT_EQ(h.undo(), outfit(2));

    h.reset(outfit(0));
    // 20 steps more than the history holds, so the oldest 20 fall out. Undoing to the end then
    // stops at outfit(20) and not at the outfit given to reset.
    const int steps = int(dressup::OutfitHistory::CAPACITY) + 20;
    for (int i = 1; i <= steps; ++i) h.record(outfit(i));
    int undone = 0;
    while (h.undo()) ++undone;
    EXPECT_EQ(undone, int(dressup::OutfitHistory::CAPACITY));
    EXPECT_EQ(h.current(), outfit(steps - int(dressup::OutfitHistory::CAPACITY)));
}

}  // namespace
