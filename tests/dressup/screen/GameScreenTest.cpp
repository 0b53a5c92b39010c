#include <gtest/gtest.h>

#include <algorithm>

#include "dressup/screen/GameScreenFixture.h"

namespace {

using dressup::GameScreen;
using runtime::Ref;
using screentest::GameScreenTest;
using screentest::PHONE;
using screentest::TABLET;

// Where a part stands in a fresh "spr_game", before any layout moves it.
float skinY(const std::string& part) {
    const Ref<engine::DisplayObject> skin = dressup::GuiLibrary::create("spr_game");
    const auto* sprite = dynamic_cast<const engine::DisplayObjectContainer*>(skin.get());
    const engine::DisplayObject* found = sprite ? sprite->getChildByName(part) : nullptr;
    EXPECT_NE(found, nullptr) << part;
    return found ? found->y() : 0;
}

class GameScreenLayoutTest : public GameScreenTest,
                             public ::testing::WithParamInterface<screentest::Shape> {};

// On 9:16 nothing moves or shrinks; on 3:4 the frame, the list and the four buttons move up by 160 and the
// columns and the heroine lose 160 of height, keeping their proportions; on both the frame's right rim runs
// outside the worn-items column. The screenshots show a full outfit.
TEST_P(GameScreenLayoutTest, FitsTheScreenAndDressesAFullOutfit) {
    const screentest::Shape shape = GetParam();
    host(shape);
    if (IsSkipped() || HasFatalFailure()) return;
    const int expected = shape.aspect > 0.6 ? -160 : 0;
    EXPECT_EQ(screen->hOffset, expected);
    for (const auto& [part, moved] : std::initializer_list<std::pair<const char*, engine::DisplayObject*>>{
             {"window", screen->window.get()},
             {"itemList", screen->itemList.get()},
             {"settingsButton", screen->settingsButton.get()},
             {"soundToggle", screen->soundToggle.get()},
             {"ideaButton", screen->ideaButton.get()},
             {"resetButton", screen->resetButton.get()}})
        EXPECT_FLOAT_EQ(moved->y(), skinY(part) + expected) << part;

    // What the player touches lies wholly on the stage: the round buttons (shown or not), the worn-items
    // column with its show button, and every icon of the strip.
    const float stageW = float(screen->stage()->stageWidth()), stageH = float(screen->stage()->stageHeight());
    auto expectOnStage = [&](const engine::DisplayObject& part, const std::string& what) {
        const engine::Rectangle box = part.getBounds(screen->stage());
        EXPECT_GE(box.left(), 0) << what;
        EXPECT_GE(box.top(), 0) << what;
        EXPECT_LE(box.right(), stageW) << what;
        EXPECT_LE(box.bottom(), stageH) << what;
    };
    for (const engine::DisplayObject* button : std::initializer_list<const engine::DisplayObject*>{
             screen->settingsButton.get(), screen->soundToggle.get(), screen->ideaButton.get(),
             screen->resetButton.get()})
        expectOnStage(*button, button->name());
    expectOnStage(*screen->inventory, "inventory");
    // The frame's right rim lies on the stage outside the worn-items column, its picture still covering the
    // stage's width.
    const engine::Rectangle frame = screen->window->getBounds(screen->stage());
    const float rim = frame.x + GameScreen::FRAME_RIM * screen->window->scaleX();
    EXPECT_GE(rim, screen->inventory->getBounds(screen->stage()).right());
    EXPECT_LT(rim, stageW);
    EXPECT_LE(frame.left(), 0);
    EXPECT_GE(frame.right(), stageW);
    ASSERT_GT(screen->itemList->numChildren(), 0);
    for (int i = 0; i < screen->itemList->numChildren(); ++i)
        expectOnStage(*screen->itemList->getChildAt(i), "icon " + std::to_string(i));
    EXPECT_FLOAT_EQ(screen->bg()->y(), float(expected));
    EXPECT_FLOAT_EQ(screen->cat->y(), 500.0f + expected);

    // Heights measured against the unscaled parts: 740 (panel) less 160, the heroine likewise.
    const float panelHeight = screen->itemPanel->getBounds(screen->itemPanel.get()).height;
    EXPECT_NEAR(screen->itemPanel->scaleY(), (panelHeight + expected) / panelHeight, 0.02);
    EXPECT_FLOAT_EQ(screen->itemPanel->scaleX(), screen->itemPanel->scaleY());
    EXPECT_FLOAT_EQ(screen->inventory->scaleX(), screen->inventory->scaleY());
    EXPECT_FLOAT_EQ(screen->model->scaleX(), screen->model->scaleY());
    if (expected == 0) {
        EXPECT_FLOAT_EQ(screen->model->scaleY(), 1);
        EXPECT_FLOAT_EQ(screen->inventory->x(), float(shape.width) - GameScreen::INVENTORY_ROOM);
    } else {
        EXPECT_LT(screen->model->scaleY(), 1);
        EXPECT_LT(screen->inventory->scaleY(), 1);
    }

    for (int category = 0; category < static_cast<int>(GameScreen::gameConfig.size()); ++category)
        if (category != 1) dressByDrag(category, 1);  // the dress stays the default one
    EXPECT_EQ(screen->model->numLayers(), static_cast<int>(GameScreen::gameConfig.size()));
    EXPECT_EQ(layers(), rows());
    screentest::GameScreenTest::screenshot(std::string("game-") + shape.name);
}

INSTANTIATE_TEST_SUITE_P(Shapes, GameScreenLayoutTest, ::testing::Values(PHONE, TABLET),
                         [](const auto& info) {
                             return std::string(info.param.name[0] == '9' ? "Phone" : "Tablet");
                         });

// Game mode reads the catalogue: the two defaults are worn in fixed slots, the tabs are built and the
// first category is listed.
TEST_F(GameScreenTest, FirstEntryDressesTheDefaultsAndListsTheFirstCategory) {
    host();
    if (IsSkipped() || HasFatalFailure()) return;
    EXPECT_EQ(screen->mode(), GameScreen::GAME);
    EXPECT_TRUE(screen->initialized);
    EXPECT_EQ(layers(), (std::vector<std::string>{"cat02_01", "cat01_01"}));
    EXPECT_EQ(rows(), layers());
    EXPECT_EQ(screen->itemPanel->buttonPlaceHolder->numChildren(),
              static_cast<int>(GameScreen::gameConfig.size()));
    EXPECT_EQ(screen->currentCategory(), 0);
    EXPECT_EQ(screen->itemList->numChildren(), static_cast<int>(GameScreen::gameConfig[0].data.size()));
    EXPECT_FLOAT_EQ(screen->itemList->threshold, -float(GameScreen::gameConfig[0].threshold));
    EXPECT_TRUE(screen->bg()->parent() == screen->bgGround.get());
    EXPECT_FALSE(screen->landingScreen->visible());
    EXPECT_TRUE(screen->cat->visible());
    EXPECT_EQ(countConsole("[GA]: /loadsuccess"), 1u);
    // Settings unselected: sound, idea and reset stay hidden after the layout.
    EXPECT_TRUE(screen->settingsButton->visible());
    EXPECT_FALSE(screen->soundToggle->visible());
    EXPECT_FALSE(screen->ideaButton->visible());
    EXPECT_FALSE(screen->resetButton->visible());
}

// An icon let go more than the threshold above the list dresses its item, replacing the slot's item; one
// let go below the line glides back and dresses nothing.
TEST_F(GameScreenTest, DraggingAnIconAboveTheLineDressesAndReplacesWithinTheSlot) {
    host();
    if (IsSkipped() || HasFatalFailure()) return;
    const engine::Point home{icon(2).x(), icon(2).y()};
    dragFrom(centreOf(icon(2)), 0, -140);  // its top edge ends 140 above the list: below the line of 150
    settle();
    EXPECT_EQ(layers(), (std::vector<std::string>{"cat02_01", "cat01_01"}));
    EXPECT_FLOAT_EQ(icon(2).x(), home.x);
    EXPECT_FLOAT_EQ(icon(2).y(), home.y);

    dragFrom(centreOf(icon(2)), 0, -230);
    settle();
    EXPECT_EQ(layers(), (std::vector<std::string>{"cat02_01", "cat01_03"}));
    EXPECT_EQ(rows(), layers());
    EXPECT_FLOAT_EQ(icon(2).y(), home.y);

    dressByDrag(2, 0);  // a top: a new slot, on top
    EXPECT_EQ(layers(), (std::vector<std::string>{"cat02_01", "cat01_03", "cat03_01"}));
    EXPECT_EQ(rows(), layers());
}

// Re-layering from the inventory (a row dragged down) and from the avatar (a touched item raised) keeps
// the rows and the layers in the same order.
TEST_F(GameScreenTest, InventoryAndAvatarKeepOneOrderFromEitherSide) {
    host();
    if (IsSkipped() || HasFatalFailure()) return;
    dressByDrag(2, 0);
    dressByDrag(3, 0);
    ASSERT_EQ(layers(), (std::vector<std::string>{"cat02_01", "cat01_01", "cat03_01", "cat04_01"}));

    // The top row (the skirt) dragged down two rows' worth.
    dragFrom(centreOf(row(3)), 0, 130 * screen->inventory->scaleY());
    settle();
    EXPECT_NE(layers().back(), "cat04_01");
    EXPECT_EQ(rows(), layers());

    // A touch on the avatar raises the upper opaque item under the finger, and the rows follow.
    const std::optional<engine::Point> spot = spotOnLowerLayer();
    ASSERT_TRUE(spot);
    const std::string touched = engine_->stage().hitTest(*spot)->name();
    tapAt(*spot);
    settle();
    EXPECT_EQ(layers().back(), touched);
    EXPECT_EQ(rows(), layers());
}

// A row dragged left past the line takes its item off; the default items' slots refuse, and so does the
// reset button, which takes off everything else.
TEST_F(GameScreenTest, TakingOffByRowAndResetSpareTheFixedSlots) {
    host();
    if (IsSkipped() || HasFatalFailure()) return;
    dressByDrag(2, 0);
    dressByDrag(6, 0);
    ASSERT_EQ(rows(), (std::vector<std::string>{"cat02_01", "cat01_01", "cat03_01", "cat07_01"}));

    dragFrom(centreOf(row(3)), -150 * screen->inventory->scaleX(), 0);  // the hat
    settle();
    EXPECT_EQ(rows(), (std::vector<std::string>{"cat02_01", "cat01_01", "cat03_01"}));
    EXPECT_EQ(layers(), rows());

    dragFrom(centreOf(row(0)), -150 * screen->inventory->scaleX(), 0);  // the default dress: refused
    settle();
    EXPECT_EQ(rows(), (std::vector<std::string>{"cat02_01", "cat01_01", "cat03_01"}));
    EXPECT_FLOAT_EQ(row(0).x(), 0);
    EXPECT_FLOAT_EQ(row(0).alpha(), 1);

    // A replaced default keeps its slot fixed.
    dressByDrag(1, 2);
    tapOn(*screen->settingsButton);
    ASSERT_TRUE(screen->resetButton->visible());
    tapOn(*screen->resetButton);
    settle();
    std::vector<std::string> left = rows();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"cat01_01", "cat02_03"}));
    EXPECT_EQ(layers(), rows());
    EXPECT_EQ(countConsole("[GA]: /retry"), 1u);

    // With only fixed items worn, reset removes nothing.
    tapOn(*screen->resetButton);
    settle();
    EXPECT_EQ(screen->model->numLayers(), 2);
}

// The idea picture: the touch that opens it does not close it; the next touch anywhere does.
TEST_F(GameScreenTest, IdeaPictureClosesOnTheNextTouchOnly) {
    host();
    if (IsSkipped() || HasFatalFailure()) return;
    tapOn(*screen->settingsButton);
    ASSERT_TRUE(screen->ideaButton->visible());
    const engine::Point idea = centreOf(*screen->ideaButton);
    down(idea.x, idea.y);
    step(3);
    EXPECT_TRUE(screen->isIdeaShown());
    EXPECT_EQ(screen->getChildIndex(screen->idea()), screen->numChildren() - 1);
    up(idea.x, idea.y);
    step(3);
    EXPECT_TRUE(screen->isIdeaShown());
    EXPECT_EQ(countConsole("[GA]: /tips"), 1u);

    tapAt({200, 300});
    EXPECT_FALSE(screen->isIdeaShown());
    // Closed for good: nothing listens any more, the next touch reaches the game again.
    EXPECT_EQ(screen->model->numLayers(), 2);
}

// The settings toggle shows the three buttons; the sound toggle mutes and recovers.
TEST_F(GameScreenTest, SettingsShowTheButtonsAndTheSoundToggleMutes) {
    host();
    if (IsSkipped() || HasFatalFailure()) return;
    tapOn(*screen->settingsButton);
    EXPECT_TRUE(screen->soundToggle->visible() && screen->ideaButton->visible() &&
                screen->resetButton->visible());
    tapOn(*screen->soundToggle);
    EXPECT_TRUE(dressup::SoundManager::isMute());
    tapOn(*screen->soundToggle);
    EXPECT_FALSE(dressup::SoundManager::isMute());
    tapOn(*screen->settingsButton);
    EXPECT_FALSE(screen->soundToggle->visible() || screen->ideaButton->visible() ||
                 screen->resetButton->visible());
}

// The snap button shows only while a live camera face is on: it goes with a switch back to the cartoon
// face and after its first press.
TEST_F(GameScreenTest, SnapButtonOnlyInCameraMode) {
    host(PHONE, 1);
    if (IsSkipped() || HasFatalFailure()) return;
    auto& panel = *screen->itemPanel;
    auto snapShown = [&] { return panel.snapButton->parent() == &panel && panel.snapButton->visible(); };
    ASSERT_TRUE(panel.faceToggle->parent() == &panel);
    EXPECT_FALSE(snapShown());

    tapOn(*panel.faceToggle);  // camera "0"
    EXPECT_EQ(screen->model->faceMode(), dressup::Avatar::CAMERA);
    EXPECT_TRUE(snapShown());
    EXPECT_EQ(countConsole("[GA]: /paizhao"), 1u);
    tapOn(*panel.faceToggle);  // cartoon
    EXPECT_FALSE(snapShown());

    tapOn(*panel.faceToggle);  // camera "0" again
    ASSERT_TRUE(snapShown());
    tapOn(*panel.snapButton);
    EXPECT_EQ(screen->model->faceMode(), dressup::Avatar::FACE);
    EXPECT_FALSE(snapShown());
    EXPECT_EQ(countConsole("[GA]: /paizhao_step2"), 1u);
}

// Without cameras the panel has no face toggle, and no snap button ever shows.
TEST_F(GameScreenTest, NoCameraNoFaceToggle) {
    host(PHONE, 0);
    if (IsSkipped() || HasFatalFailure()) return;
    EXPECT_FALSE(screen->itemPanel->faceToggle->parent() == screen->itemPanel.get());
    EXPECT_FALSE(screen->itemPanel->snapButton->parent() == screen->itemPanel.get());
}

// Show mode photographs the scene without the cat and hides the panels; closing it returns to the game
// without reading the catalogue again: the outfit stays, the panels slide in again, the cat is back home.
TEST_F(GameScreenTest, ShowModeAndBackWithoutReadingTheCatalogueAgain) {
    host(TABLET);
    if (IsSkipped() || HasFatalFailure()) return;
    dressByDrag(0, 3);
    dressByDrag(4, 1);
    const std::vector<std::string> outfit = layers();
    const Ref<dressup::Res> catalogue = dressup::ResManager::getRes("_g");
    ASSERT_TRUE(catalogue);
    const auto catalogueVisits = catalogue->numVisited;
    // Its place: the usual one, or the nearest that leaves her hands and feet visible on this tablet.
    const engine::Point catHome{screen->cat->x(), screen->cat->y()};
    dragFrom(centreOf(*screen->cat), 120, -200);
    ASSERT_NE(screen->cat->x(), catHome.x);

    std::vector<bool> catDuringPhoto;
    screen->addEventListener(GameScreen::BEFORE_SCREENSHOT,
                             [&](runtime::Event&) { catDuringPhoto.push_back(screen->cat->visible()); });
    tapOn(*screen->inventory->showButton);
    EXPECT_EQ(screen->mode(), GameScreen::SHOW);
    ASSERT_EQ(catDuringPhoto.size(), 1u);
    EXPECT_FALSE(catDuringPhoto[0]);
    EXPECT_FALSE(screen->cat->visible());
    EXPECT_TRUE(screen->showScreen->visible());
    EXPECT_TRUE(screen->showScreen->photo());
    for (auto* hidden : {screen->window.get(), static_cast<engine::DisplayObject*>(screen->itemPanel.get()),
                         static_cast<engine::DisplayObject*>(screen->itemList.get()),
                         static_cast<engine::DisplayObject*>(screen->inventory.get()),
                         static_cast<engine::DisplayObject*>(screen->settingsButton.get())})
        EXPECT_FALSE(hidden->visible()) << hidden->name();
    EXPECT_EQ(countConsole("[GA]: /showclick"), 1u);
    settle();
    screenshot("show-3x4");

    const float inventoryHome = screen->inventory->x(), panelHome = screen->itemPanel->x();
    tapOn(*screen->showScreen->closeButton);
    EXPECT_EQ(screen->mode(), GameScreen::GAME);
    EXPECT_GT(screen->inventory->x(), inventoryHome);  // sliding in from the right
    EXPECT_LT(screen->itemPanel->x(), panelHome);      // and from the left
    settle();
    EXPECT_FLOAT_EQ(screen->inventory->x(), inventoryHome);
    EXPECT_FLOAT_EQ(screen->itemPanel->x(), panelHome);
    EXPECT_EQ(layers(), outfit);
    EXPECT_EQ(catalogue->numVisited, catalogueVisits);
    EXPECT_TRUE(screen->cat->visible());
    EXPECT_FLOAT_EQ(screen->cat->x(), catHome.x);
    EXPECT_FLOAT_EQ(screen->cat->y(), catHome.y);
}

// Show pressed right after a dressing: the photo is taken without the dressing's sparkle.
TEST_F(GameScreenTest, ThePhotoLeavesOutTheSparkleOfTheLastDressing) {
    host();
    if (IsSkipped() || HasFatalFailure()) return;
    dressByDrag(0, 2);
    ASSERT_TRUE(screen->model->sparkle());
    ASSERT_EQ(screen->model->sparkle()->parent(), screen->model.get()) << "sparkling when show is pressed";
    std::vector<bool> sparkleInPhoto;
    screen->addEventListener(GameScreen::BEFORE_SCREENSHOT, [&](runtime::Event&) {
        sparkleInPhoto.push_back(screen->model->sparkle()->parent() != nullptr);
    });
    tapOn(*screen->inventory->showButton);
    EXPECT_EQ(sparkleInPhoto, std::vector<bool>{false});
    tapOn(*screen->showScreen->closeButton);
    settle();
    dressByDrag(0, 3);
    EXPECT_EQ(screen->model->sparkle()->parent(), screen->model.get()) << "the next dressing sparkles again";
}

// The cat: a tap asks to go back, a drag moves it and asks nothing; its greeting gives way to the idle
// loop; its hints come after 10 s, stay 4 s and follow in order.
TEST_F(GameScreenTest, TutorialCatTapsDragsAndHints) {
    host();
    if (IsSkipped() || HasFatalFailure()) return;
    dressup::CatButton& cat = *screen->cat;
    ASSERT_TRUE(cat.animation());
    EXPECT_FLOAT_EQ(cat.scaleX(), dressup::CatButton::SCALE);

    const float x0 = cat.x(), y0 = cat.y();
    dragFrom(centreOf(cat), 60, -42);
    EXPECT_EQ(goBacks, 0);
    // It follows the finger from the first move on, which started the drag (a sixth of the way).
    EXPECT_NEAR(cat.x(), x0 + 50, 1);
    EXPECT_NEAR(cat.y(), y0 - 35, 1);
    EXPECT_FALSE(cat.isDragging());
    tapOn(cat);
    EXPECT_EQ(goBacks, 1);

    // The greeting has played through by now (it is short); the idle loop keeps playing.
    step(600);
    ASSERT_TRUE(cat.animation());
    EXPECT_TRUE(cat.animation()->loop());
    ASSERT_TRUE(cat.bubble());  // 10 s have passed since the cat was made
    EXPECT_FALSE(cat.bubble()->touchable());
}

TEST_F(GameScreenTest, HintsCycleOnTheirTimers) {
    host();
    if (IsSkipped() || HasFatalFailure()) return;
    dressup::CatButton& cat = *screen->cat;
    const double made =
        runtime::getTimer() - 40 * 1000.0 / 60 - 1;  // host() settled 40 frames after making it
    auto runUntil = [&](double ms) {
        while (runtime::getTimer() < made + ms) step();
    };
    runUntil(dressup::CatButton::FIRST_HINT_MS - 200);
    EXPECT_FALSE(cat.bubble() && cat.bubble()->visible());
    runUntil(dressup::CatButton::FIRST_HINT_MS + 100);
    ASSERT_TRUE(cat.bubble() && cat.bubble()->visible());
    EXPECT_EQ(cat.hintField()->text(), dressup::CatButton::HINTS[0]);
    runUntil(dressup::CatButton::FIRST_HINT_MS + dressup::CatButton::SHOW_MS + 100);
    EXPECT_FALSE(cat.bubble()->visible());
    // The next one within 5 to 20 s of hiding, shown as written.
    int shownAfter = -1;
    for (int frame = 0; frame < 21 * 60 && shownAfter < 0; ++frame) {
        step();
        if (cat.bubble()->visible()) shownAfter = frame;
    }
    EXPECT_GE(shownAfter, 5 * 60 - 10);
    EXPECT_EQ(cat.hintField()->text(), dressup::CatButton::HINTS[1]);
}

}  // namespace

// With more rows than the column's window holds, dragging a row up and down scrolls the rows inside the
// window: the window stays where the column is and every row is drawn within it, never over the show
// button or the icon strip.
TEST_F(GameScreenTest, TheWornColumnScrollsItsRowsInsideAFixedWindow) {
    host();
    if (IsSkipped() || HasFatalFailure()) return;
    for (int category : {2, 3, 4, 5, 6, 7}) dressByDrag(category, 1);
    dressup::DraggableViewport& column = *screen->inventory->elements;
    ASSERT_GT(column.getContentHeight(), column.getViewportHeight());
    auto windowOnStage = [&] {
        const engine::Rectangle w = column.window();
        const engine::Point a = column.localToGlobal({w.x, w.y}),
                            b = column.localToGlobal({w.right(), w.bottom()});
        return engine::Rectangle{a.x, a.y, b.x - a.x, b.y - a.y};
    };
    const engine::Rectangle before = windowOnStage();
    // A vertical drag on a row: the row's layer drag and the column's scrolling both follow the finger.
    // (Scrolling comes on at the end of the first touch on a row.)
    tapOn(row(screen->inventory->numRows() - 1));
    dragFrom(centreOf(row(screen->inventory->numRows() - 2)), 0, 90);
    settle();
    EXPECT_GT(column.getContentY(), 0) << "the drag did not scroll";
    const engine::Rectangle after = windowOnStage();
    EXPECT_FLOAT_EQ(after.y, before.y);
    EXPECT_FLOAT_EQ(after.bottom(), before.bottom());
    EXPECT_LE(after.bottom(), screen->inventory->showButton->getBounds(nullptr).top() + 1);
    EXPECT_EQ(layers(), rows());
}
