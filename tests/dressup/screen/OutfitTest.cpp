// The outfit features on a real level through real touch input: tap to wear, undo and redo, the outfit kept
// across visits and restarts, the closet, dress me up with locked categories, recolouring in the saved
// picture, outfit codes on the screen, and the slots that exclude each other.
#include <gtest/gtest.h>

#include <set>

#include "dressup/dialogs/CustomAlert.h"
#include "dressup/outfit/OutfitCode.h"
#include "dressup/outfit/OutfitStore.h"
#include "dressup/outfit/Palette.h"
#include "dressup/screen/GameScreenFixture.h"
#include "publishing/ShareUtil.h"
#include "runtime/Clipboard.h"
#include "runtime/Random.h"
#include "system/Locale.h"

namespace {

using dressup::GameScreen;
using dressup::Outfit;
using runtime::Ref;
using screentest::GameScreenTest;

class OutfitTest : public GameScreenTest {
protected:
    const std::string& itemName(int category, int item) const {
        return GameScreen::gameConfig[std::size_t(category)].data[std::size_t(item)].name;
    }
    void tapIcon(int category, int item) {
        showCategory(category);
        tapOn(icon(item));
        step(2);
    }
    void key(int code, bool shift = false) {
        for (auto type : {runtime::InputEvent::Type::KeyDown, runtime::InputEvent::Type::KeyUp}) {
            runtime::InputEvent e;
            e.type = type;
            e.keyCode = code;
            e.modifiers.ctrl = true;
            e.modifiers.shift = shift;
            native->handleInput(e);
        }
        step(2);
    }
    Outfit outfit() const { return screen->currentOutfit(); }
    /// The worn item of a slot key, or "".
    std::string wornIn(const std::string& slot) const {
        auto found = screen->model->partDic.find(slot);
        return found != screen->model->partDic.end() && found->second ? found->second->name() : std::string();
    }
    /// Selects a worn item by a tap on its row and taps a palette entry.
    void recolourByTouch(const std::string& name, int entry) {
        const int row = screen->model->layerOf(name);
        ASSERT_GE(row, 0) << name;
        tapOn(this->row(row));
        ASSERT_EQ(screen->selectedItem(), name);
        ASSERT_TRUE(screen->palette());
        tapOn(*screen->palette()->getChildByName("swatch" + std::to_string(entry)));
        step(2);
    }
    /// Rests a finger on a category's tab long enough to lock or unlock it.
    void holdTab(int category) {
        const engine::Point p = centreOf(*screen->itemPanel->buttonPlaceHolder->getChildAt(category));
        down(p.x, p.y);
        step(int(GameScreen::LOCK_PRESS_MS / (1000.0 / 60)) + 3);
        up(p.x, p.y);
        step(2);
    }
    void openCloset() {
        ASSERT_TRUE(screen->closetButton);
        tapOn(*screen->closetButton);
        step(2);
        ASSERT_TRUE(screen->closet() && screen->closet()->isOpen());
    }
};

// A tap on an icon dresses its item as a drop does; a second tap takes it off; the default dress's icon,
// worn in a fixed slot, stays on however often it is tapped.
TEST_F(OutfitTest, ATapDressesASecondTapTakesOffAndFixedSlotsStay) {
    host();
    if (IsSkipped() || HasFatalFailure()) return;
    const std::vector<std::string> defaults = layers();
    tapIcon(2, 0);
    EXPECT_EQ(layers().back(), itemName(2, 0));
    EXPECT_EQ(rows(), layers());
    ASSERT_TRUE(screen->model->sparkle()) << "dressed without its sparkle";
    tapIcon(2, 0);
    EXPECT_EQ(layers(), defaults);
    EXPECT_EQ(rows(), layers());
    tapIcon(1, 0);
    tapIcon(1, 0);
    EXPECT_EQ(layers(), defaults);
    tapIcon(1, 2);  // another dress replaces the default one in its slot
    EXPECT_EQ(wornIn("cat02"), itemName(1, 2));
}

// 60 changes by taps; 60 undos (keys and the button) walk back through every outfit, the avatar and the
// worn-items column alike, and redos walk forward again.
TEST_F(OutfitTest, SixtyUndoStepsAndRedoBack) {
    host();
    if (IsSkipped() || HasFatalFailure()) return;
    std::vector<Outfit> seen{outfit()};
    for (int k = 0; k < 60; ++k) {
        tapIcon(2 + k % 6, (k / 6) % 6);
        ASSERT_NE(outfit(), seen.back()) << "tap " << k << " changed nothing";
        seen.push_back(outfit());
    }
    for (int k = 59; k >= 0; --k) {
        if (k % 3 == 0)
            tapOn(*screen->undoButton);
        else
            key(90);  // Ctrl+Z
        ASSERT_EQ(outfit(), seen[std::size_t(k)]) << "undo to step " << k;
        ASSERT_EQ(rows(), layers());
    }
    EXPECT_FALSE(screen->history().canUndo());
    for (int k = 1; k <= 60; ++k) {
        if (k % 3 == 0)
            tapOn(*screen->redoButton);
        else if (k % 3 == 1)
            key(90, true);  // Ctrl+Shift+Z
        else
            key(89);  // Ctrl+Y
        ASSERT_EQ(outfit(), seen[std::size_t(k)]) << "redo to step " << k;
    }
    EXPECT_EQ(rows(), layers());
}

// Each kind of change is one step: undo gives back the outfit from before it exactly (items, order,
// colours), redo the one after it.
TEST_F(OutfitTest, UndoAfterEachKindOfChange) {
    levelId = screentest::LEVEL;
    host();
    if (IsSkipped() || HasFatalFailure()) return;
    tapOn(*screen->settingsButton);  // shows the reset button
    dressup::CustomAlert::instance = nullptr;
    std::string code;
    struct Case {
        const char* what;
        std::function<void()> prepare, change;
    };
    const std::vector<Case> cases = {
        {"dress", [] {}, [&] { tapIcon(3, 1); }},
        {"re-layer", [&] { tapIcon(2, 1); },
         [&] {
             dragFrom(centreOf(row(screen->inventory->numRows() - 1)), 0, 130 * screen->inventory->scaleY());
         }},
        {"recolour", [] {}, [&] { recolourByTouch(itemName(2, 1), 4); }},
        {"take off", [] {},
         [&] {
             dragFrom(centreOf(row(screen->model->layerOf(itemName(3, 1)))),
                      -150 * screen->inventory->scaleX(), 0);
         }},
        {"reset", [&] { tapIcon(6, 0); }, [&] { tapOn(*screen->resetButton); }},
        {"dress me up", [] {}, [&] { tapOn(*screen->dressMeUpButton); }},
        {"saved outfit",
         [&] {
             openCloset();
             tapOn(*screen->closet()->slot(0));
             tapOn(*screen->closet()->closeButton);
             tapIcon(4, 4);
         },
         [&] {
             openCloset();
             tapOn(*screen->closet()->slot(0));
         }},
        {"code",
         [&] {
             code = screen->outfitCode();
             tapIcon(5, 5);
             runtime::setClipboardText(code);
         },
         [&] {
             openCloset();
             tapOn(*screen->closet()->pasteButton);
         }},
    };
    for (const Case& c : cases) {
        c.prepare();
        settle();
        const Outfit before = outfit();
        c.change();
        settle();
        const Outfit after = outfit();
        ASSERT_NE(after, before) << c.what << " changed nothing";
        tapOn(*screen->undoButton);
        EXPECT_EQ(outfit(), before) << "undo after " << c.what;
        EXPECT_EQ(rows(), layers()) << c.what;
        tapOn(*screen->redoButton);
        EXPECT_EQ(outfit(), after) << "redo after " << c.what;
    }
}

// What she wore comes back when the level is visited again and when the game starts again (the store read
// afresh from disk); items the level no longer has are skipped with a console line; reset forgets it.
TEST_F(OutfitTest, TheOutfitIsKeptAcrossVisitsAndRestartsUntilReset) {
    levelId = screentest::LEVEL;
    host();
    if (IsSkipped() || HasFatalFailure()) return;
    tapIcon(2, 1);
    tapIcon(4, 2);
    tapIcon(6, 3);
    recolourByTouch(itemName(2, 1), 7);
    dragFrom(centreOf(row(screen->inventory->numRows() - 1)), 0, 70 * screen->inventory->scaleY());
    settle();
    const Outfit worn = outfit();
    ASSERT_EQ(worn.items.size(), 5u);

    buildScreen();
    EXPECT_EQ(outfit(), worn) << "after leaving and coming back";
    EXPECT_EQ(rows(), layers());
    EXPECT_FALSE(screen->history().canUndo()) << "the kept outfit is where the visit starts";

    runtime::SharedObject::forgetAll();
    buildScreen();
    EXPECT_EQ(outfit(), worn) << "after a restart";
    const runtime::ReadResult file = runtime::Files::readStorage(runtime::SharedObject::fileName("outfits"));
    ASSERT_TRUE(file.ok());
    EXPECT_NE(file.text().find("\"version\""), std::string::npos);

    Outfit newer = worn;
    newer.items.insert(newer.items.begin() + 2, {"cat03_99", 0});
    auto store = runtime::SharedObject::getLocal(dressup::OutfitStore::STORE);
    store->set(std::string("kept/") + screentest::LEVEL, newer.toJson());
    ASSERT_EQ(store->flush(), runtime::FileError::None);
    runtime::SharedObject::forgetAll();
    console.clear();
    buildScreen();
    EXPECT_EQ(outfit(), worn);
    EXPECT_EQ(countConsole("no item \"cat03_99\""), 1u);

    tapOn(*screen->settingsButton);
    tapOn(*screen->resetButton);
    settle();
    buildScreen();
    EXPECT_EQ(layers(), (std::vector<std::string>{"cat02_01", "cat01_01"}));
}

// The closet saves the outfit with a thumbnail of the heroine, puts it back on exactly, and deletes it
// only after the confirmation.
TEST_F(OutfitTest, TheClosetSavesRestoresExactlyAndDeletesAfterConfirming) {
    levelId = screentest::LEVEL;
    host();
    if (IsSkipped() || HasFatalFailure()) return;
    auto alert = dressup::make<dressup::CustomAlert>(
        dressup::SkinSource(dressup::GuiLibrary::create("spr_AlertAsset")));
    tapIcon(2, 3);
    tapIcon(7, 1);
    tapIcon(1, 4);
    recolourByTouch(itemName(7, 1), 2);
    const Outfit saved = outfit();

    openCloset();
    dressup::ClosetPanel& closet = *screen->closet();
    const float stageW = float(screen->stage()->stageWidth()), stageH = float(screen->stage()->stageHeight());
    for (int i = 0; i < dressup::ClosetPanel::SLOTS; ++i) {
        const engine::Rectangle b = closet.slot(i)->getBounds(nullptr);
        EXPECT_TRUE(b.left() >= 0 && b.right() <= stageW && b.top() >= 0 && b.bottom() <= stageH)
            << "slot " << i;
    }
    tapOn(*closet.slot(1));
    ASSERT_EQ(dressup::OutfitStore::saved(screentest::LEVEL, 1), saved);
    EXPECT_TRUE(runtime::Files::readStorage(dressup::OutfitStore::thumbnailPath(screentest::LEVEL, 1)).ok());
    auto* thumbnail = dynamic_cast<engine::Sprite*>(closet.slot(1)->getChildByName("thumbnail"));
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->numChildren(), 1);
    EXPECT_TRUE(closet.slot(1)->getChildByName("deleteButton")->visible());
    screenshot("closet");
    tapOn(*closet.closeButton);
    EXPECT_FALSE(closet.isOpen());

    tapIcon(2, 3);
    tapIcon(1, 0);
    tapIcon(5, 2);
    ASSERT_NE(outfit(), saved);
    openCloset();
    tapOn(*closet.slot(1));
    settle();
    EXPECT_EQ(outfit(), saved);
    EXPECT_EQ(rows(), layers());
    EXPECT_FALSE(closet.isOpen());

    openCloset();
    tapOn(*closet.slot(1)->getChildByName("deleteButton"));
    settle();
    ASSERT_TRUE(alert->stage()) << "no confirmation was asked";
    EXPECT_TRUE(dressup::OutfitStore::saved(screentest::LEVEL, 1)) << "deleted before the confirmation";
    tapOn(*alert->okButton);
    settle();
    EXPECT_FALSE(dressup::OutfitStore::saved(screentest::LEVEL, 1));
    EXPECT_FALSE(runtime::Files::readStorage(dressup::OutfitStore::thumbnailPath(screentest::LEVEL, 1)).ok());
    EXPECT_FALSE(closet.slot(1)->getChildByName("deleteButton")->visible());
    alert->dispose();
}

// A saved outfit this version cannot read (a newer version's, a spoilt one) keeps its slot: the slot shows as
// taken, a tap says it cannot be opened and saves nothing over it, and only deleting it frees the slot.
TEST_F(OutfitTest, AnUnreadableSavedOutfitKeepsItsSlotUntilDeleted) {
    levelId = screentest::LEVEL;
    host();
    if (IsSkipped() || HasFatalFailure()) return;
    auto alert = dressup::make<dressup::CustomAlert>(
        dressup::SkinSource(dressup::GuiLibrary::create("spr_AlertAsset")));
    const std::string key = std::string("saved/") + screentest::LEVEL + "/2";
    const std::string newer = R"({"version":2,"items":[{"name":"x","colour":0,"pattern":"dots"}]})";
    auto store = runtime::SharedObject::getLocal(dressup::OutfitStore::STORE);
    store->set(key, newer);
    ASSERT_EQ(store->flush(), runtime::FileError::None);
    tapIcon(2, 3);
    const Outfit worn = outfit();

    openCloset();
    dressup::ClosetPanel& closet = *screen->closet();
    EXPECT_TRUE(closet.slot(2)->getChildByName("deleteButton")->visible());
    EXPECT_FALSE(closet.slot(2)->getChildByName("empty")->visible());
    tapOn(*closet.slot(2));
    settle();
    EXPECT_EQ(screen->notice(), dressup::i18n("这套搭配打不开"));
    EXPECT_EQ(outfit(), worn);
    runtime::SharedObject::forgetAll();
    EXPECT_EQ(runtime::SharedObject::getLocal(dressup::OutfitStore::STORE)->getString(key), newer);

    tapOn(*closet.slot(2)->getChildByName("deleteButton"));
    settle();
    ASSERT_TRUE(alert->stage()) << "no confirmation was asked";
    tapOn(*alert->okButton);
    settle();
    EXPECT_FALSE(dressup::OutfitStore::holds(screentest::LEVEL, 2));
    tapOn(*closet.slot(2));
    EXPECT_EQ(dressup::OutfitStore::saved(screentest::LEVEL, 2), worn);
    alert->dispose();
}

// Two categories locked by resting a finger on their tabs keep their items over 100 presses of dress me
// up, while the others change; the same seed gives the same outfits; a second long press unlocks.
TEST_F(OutfitTest, DressMeUpKeepsTwoLockedCategoriesOver100Presses) {
    host();
    if (IsSkipped() || HasFatalFailure()) return;
    tapIcon(0, 3);
    tapIcon(3, 2);
    holdTab(0);
    holdTab(3);
    ASSERT_TRUE(screen->isLocked(0) && screen->isLocked(3));
    EXPECT_TRUE(screen->itemPanel->buttonPlaceHolder->getChildAt(3)->getBounds(nullptr).width > 0);
    EXPECT_TRUE(
        dynamic_cast<engine::DisplayObjectContainer*>(screen->itemPanel->buttonPlaceHolder->getChildAt(3))
            ->getChildByName("lockMark"));
    const std::string hair = wornIn("cat01"), bottom = wornIn("cat04");
    const Outfit start = outfit();
    runtime::seedRandom(2024);
    std::set<std::string> tops;
    std::vector<Outfit> first;
    for (int i = 0; i < 100; ++i) {
        tapOn(*screen->dressMeUpButton);
        ASSERT_EQ(wornIn("cat01"), hair) << "press " << i;
        ASSERT_EQ(wornIn("cat04"), bottom) << "press " << i;
        // The locked bottom keeps the dress at the base it sits on.
        ASSERT_EQ(wornIn("cat02"), "cat02_01") << "press " << i;
        ASSERT_EQ(rows(), layers());
        tops.insert(wornIn("cat03"));
    }
    EXPECT_GE(tops.size(), 5u) << "dress me up hardly varies";
    // The same seed, the same outfits (called directly: the cat's hint timers draw from the same source
    // while frames run).
    for (int run = 0; run < 2; ++run) {
        screen->wearOutfit(start);
        runtime::seedRandom(77);
        for (int i = 0; i < 10; ++i) {
            screen->dressMeUp();
            if (run == 0)
                first.push_back(outfit());
            else
                EXPECT_EQ(outfit(), first[std::size_t(i)]) << "press " << i << " with the same seed";
        }
    }
    holdTab(3);
    EXPECT_FALSE(screen->isLocked(3));
    EXPECT_FALSE(
        dynamic_cast<engine::DisplayObjectContainer*>(screen->itemPanel->buttonPlaceHolder->getChildAt(3))
            ->getChildByName("lockMark"));
}

// A top or a bottom puts a long dress back to the default one; a long dress takes tops and bottoms off;
// either is one step.
TEST_F(OutfitTest, TopsAndBottomsAndLongDressesExcludeEachOtherBothWays) {
    host();
    if (IsSkipped() || HasFatalFailure()) return;
    tapIcon(1, 2);
    ASSERT_EQ(wornIn("cat02"), itemName(1, 2));
    tapIcon(2, 0);
    EXPECT_EQ(wornIn("cat02"), "cat02_01");
    EXPECT_EQ(wornIn("cat03"), itemName(2, 0));
    tapIcon(3, 0);
    const Outfit separates = outfit();
    tapIcon(1, 3);
    EXPECT_EQ(wornIn("cat02"), itemName(1, 3));
    EXPECT_EQ(wornIn("cat03"), "");
    EXPECT_EQ(wornIn("cat04"), "");
    EXPECT_EQ(rows(), layers());
    tapOn(*screen->undoButton);
    EXPECT_EQ(outfit(), separates);
    // The default dress is the base: wearing it again keeps the separates.
    tapIcon(1, 0);
    EXPECT_EQ(outfit(), separates);
}

// A recoloured item shows in its new colours in the saved picture, and in its own again once put back.
TEST_F(OutfitTest, RecolourShowsInTheSavedPicture) {
    host();
    if (IsSkipped() || HasFatalFailure()) return;
    const std::filesystem::path saved = appDir / "saved";
    runtime::config().saveDir = saved.string();
    dressup::ShareUtil::resetForTests();
    tapIcon(1, 1);  // a dress: a large area
    step(400);      // until the dressing sparkle's last particles are gone
    auto savePicture = [&]() -> Ref<engine::BitmapData> {
        std::set<std::filesystem::path> before;
        if (std::filesystem::exists(saved))
            for (const auto& e : std::filesystem::directory_iterator(saved)) before.insert(e.path());
        tapOn(*screen->inventory->showButton);
        settle();
        EXPECT_TRUE(screen->codeBar() && screen->codeBar()->visible());
        tapOn(*screen->showScreen->saveButton);
        settle();
        runtime::clock::setVirtualTime(runtime::getTimer() + 1000);
        step(2);
        tapOn(*screen->showScreen->closeButton);
        settle();
        for (const auto& e : std::filesystem::directory_iterator(saved))
            if (!before.count(e.path())) {
                runtime::ReadResult file = runtime::Files::read(e.path());
                runtime::ImageResult image = runtime::decodeImage(file.bytes);
                if (image.ok()) return runtime::make<engine::BitmapData>(std::move(image.image));
            }
        ADD_FAILURE() << "no picture was saved";
        return nullptr;
    };
    const std::string dress = wornIn("cat02");
    auto own = savePicture();
    auto rowPicture = [&] {
        auto* row =
            dynamic_cast<engine::DisplayObjectContainer*>(screen->inventory->elements->getChildByName(dress));
        return row ? row->getChildAt(1) : nullptr;
    };
    recolourByTouch(dress, 10);  // ink: the dark end of the palette
    ASSERT_TRUE(rowPicture());
    EXPECT_TRUE(rowPicture()->filter()) << "the worn-items column shows its own colours";
    auto inked = savePicture();
    recolourByTouch(dress, 0);
    EXPECT_FALSE(rowPicture()->filter());
    auto back = savePicture();
    ASSERT_TRUE(own && inked && back);
    ASSERT_EQ(own->pixels().size(), inked->pixels().size());
    int darker = 0, lighter = 0;
    auto luma = [](std::uint32_t p) { return (p >> 16 & 255) * 3 + (p >> 8 & 255) * 6 + (p & 255); };
    for (std::size_t i = 0; i < own->pixels().size(); ++i) {
        const int d = int(luma(inked->pixels()[i])) - int(luma(own->pixels()[i]));
        darker += d < -200;
        lighter += d > 200;
    }
    EXPECT_GT(darker, int(own->pixels().size() / 50)) << "the dress does not look inked";
    EXPECT_LT(lighter, darker / 20);
    EXPECT_EQ(back->pixels(), own->pixels()) << "its own colours did not come back";
    runtime::config().saveDir.clear();
    dressup::ShareUtil::resetForTests();
}

// The show screen's code is the outfit's; copying it puts it on the clipboard; a bad code pasted in the
// closet says so and changes nothing, one of another level says that.
TEST_F(OutfitTest, CodesOnTheShowScreenAndBadCodesPasted) {
    levelId = screentest::LEVEL;
    host();
    if (IsSkipped() || HasFatalFailure()) return;
    tapIcon(2, 2);
    tapIcon(6, 1);
    const std::string code = screen->outfitCode();
    ASSERT_FALSE(code.empty());
    tapOn(*screen->inventory->showButton);
    settle();
    ASSERT_TRUE(screen->codeBar());
    auto* field = dynamic_cast<engine::TextField*>(screen->codeBar()->getChildByName("codeField"));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), code);
    runtime::setClipboardText("");
    tapOn(*screen->copyButton);
    EXPECT_EQ(runtime::clipboardText(), code);
    EXPECT_FALSE(screen->notice().empty());
    screenshot("show-code");
    tapOn(*screen->showScreen->closeButton);
    settle();

    const Outfit worn = outfit();
    for (const std::string& bad :
         {std::string("not a code"), code.substr(0, code.size() - 2) + "zz", std::string("BAAAAA")}) {
        runtime::setClipboardText(bad);
        openCloset();
        tapOn(*screen->closet()->pasteButton);
        EXPECT_EQ(outfit(), worn) << bad;
        EXPECT_FALSE(screen->notice().empty()) << bad;
        EXPECT_TRUE(screen->closet()->isOpen());
        tapOn(*screen->closet()->closeButton);
    }
    EXPECT_FALSE(screen->history().canRedo());
    tapIcon(2, 2);  // off again
    runtime::setClipboardText(code);
    openCloset();
    tapOn(*screen->closet()->pasteButton);
    EXPECT_EQ(outfit(), worn);

    // A host opening the game from a code (the web build's "?outfit=CODE") finds its level, whose next start
    // wears it as a step that can be undone; a code of no level starts nothing.
    const std::vector<std::string> folders{"8D294823-F0A8-45BB-80FA-2A4E1D80FBBA", screentest::LEVEL};
    EXPECT_EQ(GameScreen::startWithOutfitCode("BAAAAA", folders), "");
    EXPECT_TRUE(GameScreen::codeForNextLevel.empty());
    tapOn(*screen->settingsButton);
    tapOn(*screen->resetButton);
    settle();
    EXPECT_EQ(GameScreen::startWithOutfitCode(code, folders), screentest::LEVEL);
    buildScreen();
    EXPECT_EQ(outfit(), worn);
    EXPECT_TRUE(GameScreen::codeForNextLevel.empty());
    tapOn(*screen->undoButton);
    EXPECT_EQ(layers(), (std::vector<std::string>{"cat02_01", "cat01_01"}));
}

}  // namespace

namespace {

class OutfitShapesTest : public OutfitTest, public ::testing::WithParamInterface<screentest::Shape> {};

// Every outfit control lies wholly on the stage of a 9:16 phone and of a 3:4 tablet: the tools, the palette's
// swatches, the wardrobe's slots and buttons, and the show screen's code bar.
TEST_P(OutfitShapesTest, EveryOutfitControlFitsTheScreen) {
    levelId = screentest::LEVEL;
    host(GetParam());
    if (IsSkipped() || HasFatalFailure()) return;
    const float stageW = float(screen->stage()->stageWidth()), stageH = float(screen->stage()->stageHeight());
    auto expectOnStage = [&](const engine::DisplayObject& part, const std::string& what) {
        const engine::Rectangle b = part.getBounds(screen->stage());
        EXPECT_TRUE(b.left() >= 0 && b.top() >= 0 && b.right() <= stageW && b.bottom() <= stageH)
            << what << " at " << b.x << ", " << b.y << ", " << b.width << " x " << b.height;
    };
    for (auto* tool : {screen->undoButton.get(), screen->redoButton.get(), screen->dressMeUpButton.get(),
                       screen->closetButton.get()}) {
        ASSERT_TRUE(tool);
        expectOnStage(*tool, tool->name());
        // Neither over the column (its background, lowest) nor over its gift box (topmost).
        const dressup::Inventory& column = *screen->inventory;
        for (const engine::DisplayObject* part :
             {column.getChildAt(0), column.getChildAt(column.numChildren() - 1)})
            EXPECT_TRUE(tool->getBounds(nullptr).intersection(part->getBounds(nullptr)).isEmpty())
                << tool->name() << " lies over the worn-items column";
    }
    tapIcon(2, 0);
    recolourByTouch(itemName(2, 0), 1);
    for (int entry = 0; entry < dressup::Palette::SIZE; ++entry)
        expectOnStage(*screen->palette()->getChildByName("swatch" + std::to_string(entry)),
                      "swatch " + std::to_string(entry));
    openCloset();
    for (int i = 0; i < dressup::ClosetPanel::SLOTS; ++i)
        expectOnStage(*screen->closet()->slot(i), "slot " + std::to_string(i));
    expectOnStage(*screen->closet()->pasteButton, "paste");
    expectOnStage(*screen->closet()->closeButton, "close");
    screenshot(std::string("closet-") + GetParam().name);
    tapOn(*screen->closet()->closeButton);
    tapOn(*screen->inventory->showButton);
    settle();
    ASSERT_TRUE(screen->codeBar() && screen->copyButton);
    expectOnStage(*screen->codeBar(), "code bar");
    expectOnStage(*screen->copyButton, "copy");
}

INSTANTIATE_TEST_SUITE_P(Shapes, OutfitShapesTest, ::testing::Values(screentest::PHONE, screentest::TABLET),
                         [](const auto& info) {
                             return std::string(info.param.name[0] == '9' ? "Phone" : "Tablet");
                         });

}  // namespace
