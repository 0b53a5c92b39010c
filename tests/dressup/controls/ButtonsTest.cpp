/*
 * Drives push buttons, toggles, labelled buttons and category tabs with simulated touches, and
 * checks their bounce, state, captions, icons and click sounds. The skins are built in code around
 * a 100 x 50 face, so the expected positions can be worked out from those two numbers. A button
 * takes its parts from its skin when it is made, which is why named children are put in before
 * construction. Several tests set the shared default font and clear it at their end, since it
 * would otherwise carry over into the next test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "dressup/controls/CatToggle.h"
#include "dressup/controls/ControlsFixture.h"
#include "dressup/controls/GuiSounds.h"
#include "dressup/controls/LabeledPushButton.h"
#include "dressup/controls/ToggleButton.h"
#include "engine/Fonts.h"
#include "engine/Quad.h"
#include "engine/filters/ColorMatrixFilter.h"
#include "runtime/Sound.h"
#include "runtime/Zip.h"
#include "system/TTFFont.h"

namespace {

using dressup::PushButton;
using dressup::ToggleButton;
using runtime::make;
using runtime::Ref;

/// A button skin: a 100 x 50 face at (x, y), plus named parts.
Ref<engine::Sprite> buttonSkin(float x, float y, std::vector<Ref<engine::DisplayObject>> parts = {}) {
    // The face is child 0 and the parts follow in the given order, which decides which text field
    // counts as the last one.
    auto skin = make<engine::Sprite>();
    skin->addChild(make<engine::Quad>(100, 50));
    for (auto& p : parts) skin->addChild(p);
    skin->setPosition(x, y);
    return skin;
}

// Returns the same object, so a part can be named inside an argument list.
Ref<engine::DisplayObject> named(Ref<engine::DisplayObject> o, const std::string& name) {
    o->setName(name);
    return o;
}

// The text "old" differs from the labels set later, so a label that was not applied would show.
Ref<engine::TextField> text(const std::string& name) {
    auto t = make<engine::TextField>(80, 30, "old");
    t->setName(name);
    return t;
}

class ButtonsTest : public controlstest::ControlsTest {};

// The touch at (60, 45) is the centre of a face at (10, 20): 10 + 100 / 2 and 20 + 50 / 2.
// Shrinking about the centre moves the corner by half of the lost size.
TEST_F(ButtonsTest, PressShrinksAboutTheCentreAndSpringsBackAndANewPressReplacesTheBounce) {
    auto button = dressup::make<PushButton>(buttonSkin(10, 20));
    root->addChild(button);
    down(60, 45);
    EXPECT_FLOAT_EQ(button->scaleX(), 0.8f);
    EXPECT_FLOAT_EQ(button->scaleY(), 0.8f);
    EXPECT_FLOAT_EQ(button->x(), 20);  // 10 + 100 * 0.2 / 2
    EXPECT_FLOAT_EQ(button->y(), 25);  // 20 + 50 * 0.2 / 2
    up(60, 45);
    frames(12);  // 0.2 s: still on the way, overshooting is allowed
    EXPECT_NE(button->scaleX(), 1.0f);
    // After 12 + 14 = 26 frames the bounce has ended at the exact starting scale and position.
    frames(14);
    EXPECT_FLOAT_EQ(button->scaleX(), 1);
    EXPECT_FLOAT_EQ(button->x(), 10);
    EXPECT_FLOAT_EQ(button->y(), 20);

    tap(60, 45);
    frames(3);
    // Values from the middle of the bounce. The next press takes them as its resting state, so the
    // button does not return to x = 10 and scale 1.
    const float midX = button->x(), midScale = button->scaleX();
    tap(60, 45);  // during the bounce: the new one settles where the button stood at this touch
    // Thirty frames are more than the 26 that were enough for a whole bounce above.
    frames(30);
    EXPECT_FLOAT_EQ(button->x(), midX);
    EXPECT_FLOAT_EQ(button->scaleX(), midScale);
}

TEST_F(ButtonsTest, GreyedButtonStillBouncesAndFires) {
    auto button = dressup::make<PushButton>(buttonSkin(0, 0));
    root->addChild(button);
    int presses = 0;
    // Counts touches that begin on the button, to show that greying it does not stop its touch
    // events.
    button->addEventListener(engine::TouchEvent::TOUCH, [&](runtime::Event& e) {
        if (static_cast<engine::TouchEvent&>(e).getTouch(button.get(), engine::TouchPhase::Began)) ++presses;
    });
    button->enable(false);
    EXPECT_FALSE(button->enabled);
    auto* grey = dynamic_cast<engine::ColorMatrixFilter*>(button->filter());
    ASSERT_NE(grey, nullptr);
    const auto& m = grey->matrix();
    // The three colour rows hold the same weights, so red, green and blue come out equal, which is
    // grey. The weights add up to 1, so white stays white, while pure red becomes about 0.3086 *
    // 255 = 79 in each channel. A row has five entries, hence the step of 5.
    for (int row = 0; row < 3; ++row) {
        EXPECT_FLOAT_EQ(m[row * 5 + 0], 0.3086f);
        EXPECT_FLOAT_EQ(m[row * 5 + 1], 0.6094f);
        EXPECT_FLOAT_EQ(m[row * 5 + 2], 0.082f);
    }
    EXPECT_EQ(engine::ColorMatrixFilter::transform(m, 0x80FF0000u) >> 24, 0x80u);  // alpha kept
    down(50, 25);
    EXPECT_EQ(presses, 1);
    EXPECT_FLOAT_EQ(button->scaleX(), 0.8f);
    up(50, 25);
    button->enable(true);
    // Enabling removes the filter altogether instead of leaving a neutral one in place.
    EXPECT_EQ(button->filter(), nullptr);
}

// The children named "selected" and "unselected" become the toggle's two looks, and exactly one of
// them is visible at a time after a change made by touch.
TEST_F(ButtonsTest, TogglesWithAndWithoutDisableWhenSelected) {
    for (bool disable : {true, false}) {
        auto toggle =
            dressup::make<ToggleButton>(buttonSkin(0, 0,
                                                   {named(make<engine::Quad>(100, 50), "selected"),
                                                    named(make<engine::Quad>(100, 50), "unselected")}));
        root->addChild(toggle);
        toggle->disableWhenSelected = disable;
        // The state is read inside the listener, so the recorded values also show that it is
        // updated before the event is sent.
        std::vector<bool> seen;  // the state each "change" listener finds
        toggle->addEventListener(ToggleButton::CHANGE,
                                 [&](runtime::Event&) { seen.push_back(toggle->_selected); });
        EXPECT_FALSE(toggle->_selected);
        EXPECT_FALSE(toggle->selected->visible());
        EXPECT_TRUE(toggle->unselected->visible());

        // With disableWhenSelected the first tap selects and switches touches off, so taps two and
        // three do nothing. Without it the three taps give true, false, true. The frames in
        // between let the bounce finish.
        for (int i = 0; i < 3; ++i) {
            tap(50, 25);
            frames(30);
        }
        if (disable) {
            EXPECT_EQ(seen, (std::vector<bool>{true})) << "a selected toggle takes no touches";
            EXPECT_FALSE(toggle->touchable());
            EXPECT_TRUE(toggle->selected->visible());
            EXPECT_FALSE(toggle->unselected->visible());
        } else {
            EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
            EXPECT_TRUE(toggle->touchable());
        }
        // Setting the current state changes nothing, not even a look changed behind the toggle's back.
        toggle->selected->setVisible(false);
        // The toggle is selected in both rounds by now. Its look and touchability are altered by
        // hand, so a repeated setSelected(true) that applied the state again would undo them and
        // be noticed.
        toggle->setTouchable(true);
        toggle->setSelected(true);
        EXPECT_FALSE(toggle->selected->visible());
        EXPECT_TRUE(toggle->touchable());
        // Both rounds place their toggle at the same spot, so the first one must leave before the
        // second is added.
        toggle->removeFromParent();
    }
}

TEST_F(ButtonsTest, LabelFieldIsTheBoundPartOrElseTheLastTextChild) {
    dressup::TTFFont::defaultFont.fontName = "Default Sans";
    // The field named "labelField" wins although "other" comes after it.
    auto bound = dressup::make<PushButton>(buttonSkin(0, 0, {text("labelField"), text("other")}));
    ASSERT_TRUE(bound->labelField);
    EXPECT_EQ(bound->labelField->name(), "labelField");
    // A bound field is adjusted by the button: it lets touches through and shrinks its text to
    // fit. A field found as the last text child, below, keeps its own settings.
    EXPECT_FALSE(bound->labelField->touchable());
    EXPECT_TRUE(bound->labelField->autoScale());
    bound->setLabel("OK");
    EXPECT_EQ(bound->labelField->text(), "OK");
    EXPECT_EQ(bound->labelField->fontName(), "Default Sans");

    auto found = dressup::make<PushButton>(buttonSkin(0, 0, {text("first"), text("last")}));
    ASSERT_TRUE(found->labelField);
    EXPECT_EQ(found->labelField->name(), "last");
    EXPECT_TRUE(found->labelField->touchable());
    EXPECT_FALSE(found->labelField->autoScale());
    found->setTextformat({.font = "Other", .size = 30, .color = 0x123456});
    EXPECT_EQ(found->labelField->fontName(), "Other");
    EXPECT_EQ(found->labelField->fontSize(), 30);
    EXPECT_EQ(found->labelField->color(), 0x123456u);

    // A skin without a text field leaves labelField empty. Setting a label is then harmless and
    // creates no field, so the face stays the single child.
    auto none = dressup::make<PushButton>(buttonSkin(0, 0));
    EXPECT_FALSE(none->labelField);
    none->setLabel("nothing happens");
    EXPECT_EQ(none->numChildren(), 1);
    dressup::TTFFont::defaultFont = {};
}

// The show screen's more-games caption: 22 units is wider than its 78-unit field, so it shrinks onto one
// line.
TEST_F(ButtonsTest, ABoundLabelShrinksOntoOneLineRatherThanWrapping) {
    const std::filesystem::path font = std::filesystem::path(DRESSUP_APP_DIR) / "fonts" / "wqy-microhei.ttc";
    if (!std::filesystem::exists(font)) GTEST_SKIP() << "no baked font at " << font;
    // The default font is looked up by name, so the file is registered under the name that
    // defaultFont receives next.
    engine::Fonts::registerFont("Caption Font", font.string());
    dressup::TTFFont::defaultFont.fontName = "Caption Font";
    // At size 22 the four full-width characters need about 4 * 22 = 88 units, more than the width
    // of 78. The height of 56 would have room for a second line, so the test can tell shrinking
    // from wrapping. The two-character text needs about 44 and keeps its size.
    auto field = make<engine::TextField>(78, 56, "", "", 18, 0xFFFFFF);
    field->setName("labelField");
    auto button = dressup::make<PushButton>(buttonSkin(0, 0, {field}));
    button->setLabel("更多游戏");
    button->setTextformat({.size = 22});
    EXPECT_EQ(field->lines(), (std::vector<std::string>{"更多游戏"}));
    EXPECT_LT(field->effectiveFontSize(), 22);
    EXPECT_LE(field->textBounds().width, 78);
    field->setText("确定");  // already fits: keeps its size
    EXPECT_EQ(field->effectiveFontSize(), 22);
    dressup::TTFFont::defaultFont = {};
}

// The caption does not come from the skin: setLabel creates it on top of the face at a fixed
// offset, and a second call reuses it.
TEST_F(ButtonsTest, CaptionsOfTheLabeledButtons) {
    dressup::TTFFont::defaultFont.fontName = "Default Sans";
    auto labeled = dressup::make<dressup::LabeledPushButton>(buttonSkin(0, 0));
    labeled->setLabel("Play");
    ASSERT_TRUE(labeled->caption);
    // Index -1 counts from the end and gives the topmost child.
    EXPECT_EQ(labeled->getChildAt(-1), labeled->caption.get());
    EXPECT_EQ(labeled->caption->fontSize(), 33);
    EXPECT_EQ(labeled->caption->color(), 0xFFFFFFu);
    EXPECT_EQ(labeled->caption->hAlign(), "center");
    EXPECT_EQ(labeled->caption->fontName(), "Default Sans");
    EXPECT_EQ(labeled->caption->x(), 15);
    EXPECT_EQ(labeled->caption->y(), 10);
    EXPECT_EQ(labeled->caption->boxWidth(), 100);
    EXPECT_EQ(labeled->caption->boxHeight(), 50);
    labeled->setLabel("Again");  // one caption, new text
    // Two children are the face and one caption, so the second label did not add another field.
    EXPECT_EQ(labeled->numChildren(), 2);
    EXPECT_EQ(labeled->caption->text(), "Again");

    auto alert = dressup::make<dressup::LabeledPushButtonAlert>(buttonSkin(0, 0));
    // The font is chosen before a caption exists and is applied once setLabel creates it. Passing
    // nullopt later switches the existing caption back to the default font at once.
    alert->setFontName("Dialog Serif");
    alert->setLabel("OK");
    EXPECT_EQ(alert->caption->fontSize(), 28);
    EXPECT_EQ(alert->caption->x(), 2);
    EXPECT_EQ(alert->caption->y(), 5);
    EXPECT_EQ(alert->caption->fontName(), "Dialog Serif");
    alert->setFontName(std::nullopt);
    EXPECT_EQ(alert->caption->fontName(), "Default Sans");
    dressup::TTFFont::defaultFont = {};
}

TEST_F(ButtonsTest, CategoryIconWithAndWithoutPngEnding) {
    loadFixtureLevel();
    auto tab = dressup::make<dressup::CatToggle>(buttonSkin(0, 0));
    tab->addIcon("skirt.png");  // texture "skirt", 30 x 20
    ASSERT_TRUE(tab->icon);
    EXPECT_EQ(tab->icon->texture()->name(), "skirt");
    EXPECT_EQ(tab->getChildAt(-1), tab->icon.get());
    // The icon is centred on the face and then moved 4 up and 4 left: (100 - 30) / 2 - 4 = 31
    // across and (50 - 20) / 2 - 4 = 11 down.
    EXPECT_FLOAT_EQ(tab->icon->x(), (100 - 30) / 2.0f - 4);
    EXPECT_FLOAT_EQ(tab->icon->y(), (50 - 20) / 2.0f - 4);
    const int withIcon = tab->numChildren();

    // A name without the ending gives no icon, but the previous icon is still taken off, so the
    // tab ends up with one child fewer.
    tab->addIcon("skirt");
    EXPECT_FALSE(tab->icon);
    EXPECT_EQ(tab->numChildren(), withIcon - 1);

    tab->addIcon("nothing.png");  // a texture the level does not hold: no icon
    EXPECT_FALSE(tab->icon);
}

TEST_F(ButtonsTest, PushButtonsAndTabsClickAt65AndTogglesAreSilent) {
    // The three click sounds of the baked main module, as the module registers them.
    std::ifstream in(std::filesystem::path(DRESSUP_APP_DIR) / "main.dmod", std::ios::binary);
    if (!in) GTEST_SKIP() << "the application folder is not baked";
    std::string error;
    auto module = runtime::ZipArchive::open(
        runtime::Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), error);
    ASSERT_TRUE(module) << error;
    // An entry such as "sounds/sfx_click1.mp3" is registered under its bare name "sfx_click1", the
    // name that the channels report later.
    for (std::size_t i = 0; i < module->size(); ++i)
        for (const char* click : dressup::GuiSounds::CLICKS)
            if (module->name(i) == std::string("sounds/") + click + ".mp3")
                runtime::EmbeddedAssets::add(
                    {click, "sound", std::make_shared<const runtime::Bytes>(*module->read(i, error))});
    dressup::GuiSounds::mapControls();

    // The skins stand 100 apart and are 50 high, so their centres lie at y = 25, 125, 225 and 325,
    // the values in the table of presses.
    auto push = dressup::make<PushButton>(buttonSkin(0, 0));
    auto toggle = dressup::make<ToggleButton>(buttonSkin(0, 100));
    auto tab = dressup::make<dressup::CatToggle>(buttonSkin(0, 200));
    auto labeled = dressup::make<dressup::LabeledPushButton>(buttonSkin(0, 300));
    // With the flag on, a toggle would stop taking touches once selected and the later rounds
    // would not press it.
    toggle->disableWhenSelected = tab->disableWhenSelected = false;  // pressed again every round
    for (auto* b :
         std::initializer_list<engine::DisplayObject*>{push.get(), toggle.get(), tab.get(), labeled.get()})
        root->addChild(b);
    const std::vector<std::pair<float, bool>> presses = {{25, true}, {125, false}, {225, true}, {325, true}};
    std::set<std::string> heard;
    // Twelve rounds with three clicking buttons make 36 clicks, which gives each of the three
    // sounds room to turn up at least once.
    for (int round = 0; round < 12; ++round)
        for (auto [y, clicks] : presses) {
            const auto before = runtime::playingChannels().size();
            tap(50, y);
            auto channels = runtime::playingChannels();
            // Exactly one new channel is expected for a clicking button and none for the plain
            // toggle.
            ASSERT_EQ(channels.size(), before + (clicks ? 1 : 0)) << "press at y " << y;
            if (clicks) {
                EXPECT_FLOAT_EQ(channels.back()->volume(), 0.65f);
                heard.insert(channels.back()->soundName());
            }
            // Stopping the channels and letting the bounce end keeps one press from affecting the
            // next.
            for (auto& c : channels) c->stop();
            frames(30);
        }
    EXPECT_EQ(heard, (std::set<std::string>{"sfx_click1", "sfx_click2", "sfx_click3"}));
}

}  // namespace
