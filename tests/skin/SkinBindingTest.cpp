// Binding of skin parts: required and optional parts, pre-set fields, wrapping, single-image skins,
// inherited fields, the IScreen wait for the stage, the plugin passes and display paths.
#include <gtest/gtest.h>

#include "builder/GuiBuilder.h"
#include "engine/Quad.h"
#include "engine/Stage.h"
#include "engine/TextField.h"
#include "skin/Plugins.h"
#include "skin/SkinComponent.h"

using namespace dressup;
using engine::DisplayObject;
using engine::Quad;
using engine::Sprite;

namespace {

// Adds the children in the order given. Tests that check getChildAt after binding depend on that
// order.
Ref<Sprite> sprite(const std::string& name, std::initializer_list<Ref<DisplayObject>> children = {}) {
    auto s = runtime::make<Sprite>();
    s->setName(name);
    for (auto& c : children) s->addChild(c);
    return s;
}

Ref<Quad> quad(const std::string& name, float x = 0, float y = 0) {
    auto q = runtime::make<Quad>(10, 10);
    q->setName(name);
    q->setPosition(x, y);
    return q;
}

// Its one part is optional, so a skin with no matching child is accepted. The two extra fields
// record how often set-up ran and whether the label was already bound by then.
class Button : public SkinComponent {
    DRESSUP_COMPONENT(Button, SkinComponent)
public:
    Ref<engine::TextField> labelField;
    int setUpRuns = 0;
    bool labelBoundAtSetUp = false;

protected:
    explicit Button(SkinSource source) : SkinComponent(std::move(source)) {}
    // Not virtual: Toggle declares its own setUp, which hides this one instead of overriding it.
    // Both still run for a Toggle, as the inheritance test checks.
    void setUp() {
        ++setUpRuns;
        labelBoundAtSetUp = labelField != nullptr;
    }
};
void Button::describeType(TypeBuilder<Button>& t) {
    t.variable("labelField", &Button::labelField, {"Skin(optional)"});
}

// Adds a required part to Button's optional one, so a skin that suits a Button may be refused
// here.
class Toggle : public Button {
    DRESSUP_COMPONENT(Toggle, Button)
public:
    Ref<DisplayObject> selected;
    std::vector<std::string> order;

protected:
    explicit Toggle(SkinSource source) : Button(std::move(source)) {}
    // Uses Button's counter as evidence of order: 1 means that Button's set-up has already run, 0
    // would mean that it has not.
    void setUp() { order.push_back(setUpRuns == 1 ? "after Button" : "before Button"); }
};
void Toggle::describeType(TypeBuilder<Toggle>& t) {
    t.variable("selected", &Toggle::selected, {"Skin"});
}

// Mixes the cases that binding must tell apart: a part of a display type, a part of a component
// type, one that the constructor may fill in advance, and optional parts in both spellings.
class Dialog : public SkinComponent {
    DRESSUP_COMPONENT(Dialog, SkinComponent)
public:
    Ref<Quad> window;
    Ref<Button> okButton;
    Ref<DisplayObject> extra;
    Ref<DisplayObject> optionalTrue, optionalBare;
    // Starts at -1 so that a set-up that never ran cannot be mistaken for one that saw no
    // children.
    int childrenAtSetUp = -1;

protected:
    explicit Dialog(SkinSource source, Ref<DisplayObject> preset = nullptr)
        : SkinComponent(std::move(source)) {
        // Runs in the constructor, before binding looks at the fields, so a preset passed to make
        // is already in place by then.
        extra = preset;
    }
    void setUp() { childrenAtSetUp = numChildren(); }
};
void Dialog::describeType(TypeBuilder<Dialog>& t) {
    t.variable("window", &Dialog::window, {"Skin"})
        .variable("okButton", &Dialog::okButton, {"Skin"})
        .variable("extra", &Dialog::extra, {"Skin(optional=\"true\")"})
        .variable("optionalTrue", &Dialog::optionalTrue, {"Skin(optional=\"true\")"})
        .variable("optionalBare", &Dialog::optionalBare, {"Skin(optional)"});
}

// Spells "required" in two ways, without an argument and with optional="false". Leaving out either
// part has to fail.
class Strict : public SkinComponent {
    DRESSUP_COMPONENT(Strict, SkinComponent)
public:
    Ref<DisplayObject> plain, falseOptional;

protected:
    explicit Strict(SkinSource source) : SkinComponent(std::move(source)) {}
};
void Strict::describeType(TypeBuilder<Strict>& t) {
    t.variable("plain", &Strict::plain, {"Skin"})
        .variable("falseOptional", &Strict::falseOptional, {"Skin(optional=\"false\")"});
}

// Deriving from IScreen is what postpones the binding until the object reaches the stage;
// otherwise it is declared like the other components here.
class Screen : public SkinComponent, public IScreen {
    DRESSUP_COMPONENT(Screen, SkinComponent)
public:
    Ref<Quad> window;
    // Starts as true so that finding false afterwards proves both that set-up ran and that window
    // was still empty.
    bool windowAtSetUp = true;

protected:
    explicit Screen(SkinSource source) : SkinComponent(std::move(source)) {}
    void setUp() { windowAtSetUp = window != nullptr; }
};
void Screen::describeType(TypeBuilder<Screen>& t) {
    t.variable("window", &Screen::window, {"Skin"});
}

}  // namespace

TEST(SkinBinding, BindsFieldsWrapsChildrenAndTakesOverTheSkin) {
    // A plain sprite, while Dialog::okButton is a Button, so binding has to build a Button around
    // it. The window quad below already has its field's type and needs no wrapper.
    auto okSkin = sprite("okButton", {quad("face")});
    // The wrapper's position is cut toward zero: 12.7 gives 12 and -3.5 gives -3, where rounding
    // down would give -4.
    okSkin->setPosition(12.7f, -3.5f);
    auto window = quad("window");
    auto skin = sprite("spr_dialog", {window, okSkin, quad("other")});
    skin->setPosition(30, 40);
    skin->setScaleX(0.5f);

    auto d = make<Dialog>(Ref<DisplayObject>(skin));

    EXPECT_EQ(d->window.get(), window.get()) << "a child of the field's type is stored as it is";
    ASSERT_TRUE(d->okButton);
    EXPECT_EQ(d->okButton->x(), 12);
    EXPECT_EQ(d->okButton->y(), -3);
    // part() holds the field name that the object was bound to and is separate from name(), which
    // stays empty on the wrapper.
    EXPECT_EQ(d->okButton->part(), "okButton");
    EXPECT_EQ(d->okButton->name(), "") << "the wrapper does not take the child's name";
    EXPECT_EQ(d->window->part(), "window");
    // The component stands where the skin stood and holds its children in the same order.
    EXPECT_EQ(d->x(), 30);
    EXPECT_EQ(d->y(), 40);
    EXPECT_EQ(d->scaleX(), 0.5f);
    ASSERT_EQ(d->numChildren(), 3);
    EXPECT_EQ(d->getChildAt(0), window.get());
    EXPECT_EQ(d->getChildAt(1), d->okButton.get()) << "the wrapper stands in the child's place";
    // No field is called "other"; unmatched children move into the component too and keep their
    // place.
    EXPECT_EQ(d->getChildAt(2)->name(), "other");
    EXPECT_EQ(skin->numChildren(), 0);
    EXPECT_EQ(d->childrenAtSetUp, 3) << "set-up code sees the children already inside";
    EXPECT_FALSE(d->optionalTrue);
    EXPECT_FALSE(d->optionalBare);
}

TEST(SkinBinding, WrappedSpriteKeepsItsOwnProperties) {
    // The button's skin is the okButton sprite; its children move into the button, the sprite itself is
    // dropped, and its name, rotation and scale stay with it.
    auto face = quad("face");
    auto okSkin = sprite("okButton", {face});
    okSkin->setRotation(0.5f);
    okSkin->setScale(2);
    auto d = make<Dialog>(Ref<DisplayObject>(sprite("s", {quad("window"), okSkin})));
    // The face sits directly in the button, with no okButton sprite in between.
    EXPECT_EQ(d->okButton->getChildAt(0), face.get());
    EXPECT_EQ(d->okButton->scaleX(), 2) << "the wrapper takes the skin's scale when it takes it over";
    EXPECT_EQ(d->okButton->rotation(), 0);
}

TEST(SkinBinding, PresetFieldIsKeptAndTheSameNamedChildIsAdopted) {
    auto preset = quad("mine");
    auto skinExtra = quad("extra");
    auto d = make<Dialog>(Ref<DisplayObject>(sprite("s", {quad("window"), sprite("okButton"), skinExtra})),
                          preset);
    // The constructor has filled the field, so binding leaves it alone although the skin offers a
    // child called "extra".
    EXPECT_EQ(d->extra.get(), preset.get());
    EXPECT_EQ(skinExtra->parent(), d.get()) << "the skin's child of that name moves in like any other";
}

// Uses try and catch because the exact text matters: it joins the missing field, the type's string
// form and the skin's name. FAIL covers the case that make returns normally.
TEST(SkinBinding, MissingRequiredPartsFailWithTheMessage) {
    try {
        make<Dialog>(Ref<DisplayObject>(sprite("spr_dialog", {quad("window")})));
        FAIL() << "no error";
    } catch (const ReferenceError& e) {
        EXPECT_STREQ(e.what(), "okButton is required in [class Dialog] but not found in skin spr_dialog");
    }
    // Plain Skin and optional="false" are both required.
    EXPECT_THROW(make<Strict>(Ref<DisplayObject>(sprite("s", {quad("falseOptional")}))), ReferenceError);
    EXPECT_THROW(make<Strict>(Ref<DisplayObject>(sprite("s", {quad("plain")}))), ReferenceError);
    // The counterpart to the two failures above: with both parts present the same type is built,
    // so the errors came from the missing names.
    EXPECT_NO_THROW(make<Strict>(Ref<DisplayObject>(sprite("s", {quad("plain"), quad("falseOptional")}))));
}

// Covers a source that holds nothing and a path whose object cannot be found. Both end in an
// exception out of make, not in a component without a skin.
TEST(SkinBinding, SkinThatIsNothingFailsTheConstruction) {
    EXPECT_THROW(make<Button>(SkinSource{}), std::runtime_error);
    auto root = runtime::make<Sprite>();
    // Registered so that the unknown name, not a missing root, is what the second case runs into.
    // It is taken back at the end because the sprite is local to this test.
    builder::GuiBuilder::registerRoot(root.get());
    EXPECT_THROW(make<Button>(std::string("gui_lumo/spr_unknown")), std::runtime_error)
        << "not in any package";
    builder::GuiBuilder::registerRoot(nullptr);
}

TEST(SkinBinding, SingleImageSkinBecomesTheOnlyChild) {
    auto image = quad("img");
    image->setPosition(5, 6);
    image->setScale(3);
    auto b = make<Button>(Ref<DisplayObject>(image));
    ASSERT_EQ(b->numChildren(), 1);
    EXPECT_EQ(b->getChildAt(0), image.get());
    // The position moves from the image to the component, 5 and 6 here, so the image goes back to
    // 0, 0 inside it. Keeping it on both would shift the picture twice.
    EXPECT_EQ(image->x(), 0);
    EXPECT_EQ(image->y(), 0);
    EXPECT_EQ(image->scaleX(), 3) << "the image keeps its scale";
    EXPECT_EQ(b->scaleX(), 3) << "and the component takes it too";
    EXPECT_EQ(b->x(), 5);
    EXPECT_FALSE(b->labelField);
    // Toggle requires "selected" and a lone image called "img" does not supply it, whereas the
    // Button above merely kept an empty labelField.
    EXPECT_THROW(make<Toggle>(Ref<DisplayObject>(quad("img"))), ReferenceError)
        << "only optional parts are met";
}

// The skin leaves its holder and hands its position to the component, but the component has no
// parent afterwards. A caller who wants it in the holder must add it there.
TEST(SkinBinding, SkinWithAParentIsTakenOutButTheComponentIsNotPutThere) {
    auto holder = sprite("holder");
    auto skin = sprite("s", {quad("x")});
    skin->setPosition(7, 8);
    holder->addChild(skin);
    auto b = make<Button>(Ref<DisplayObject>(skin));
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(holder->numChildren(), 0);
    EXPECT_EQ(b->x(), 7);
}

TEST(SkinBinding, InheritedFieldsBindAndSetUpRunsBaseFirst) {
    auto label = runtime::make<engine::TextField>(50, 20, "hi");
    label->setName("labelField");
    // labelField is declared by Button and selected by Toggle; one pass over the same skin has to
    // fill both.
    auto t = make<Toggle>(Ref<DisplayObject>(sprite("s", {label, quad("selected")})));
    EXPECT_EQ(t->labelField.get(), label.get());
    ASSERT_TRUE(t->selected);
    EXPECT_EQ(t->setUpRuns, 1) << "Button's set-up runs once, not again for the subtype";
    EXPECT_TRUE(t->labelBoundAtSetUp);
    EXPECT_EQ(t->order, std::vector<std::string>{"after Button"});
    EXPECT_TRUE(SType::of<Toggle>().variables.count("labelField"));
}

TEST(SkinBinding, ScreenBindsOnlyOnReachingTheStage) {
    auto s = make<Screen>(Ref<DisplayObject>(sprite("s", {quad("window")})));
    // Construction alone binds nothing, not even a required part that the skin does contain.
    EXPECT_FALSE(s->window);
    EXPECT_FALSE(s->windowAtSetUp) << "its set-up runs before the binding";
    EXPECT_FALSE(s->isBound());
    auto stage = runtime::make<engine::Stage>(480, 800);
    stage->addChild(s);
    EXPECT_TRUE(s->window);
    EXPECT_EQ(s->numChildren(), 1);
    // Leaving and entering the stage again repeats the event that started the binding, so this
    // checks that the second arrival is ignored.
    stage->removeChild(s.get());
    stage->addChild(s);
    EXPECT_EQ(s->numChildren(), 1) << "bound once";
}

namespace {
// Reads skin() in the constructor and again in set-up, that is before and after binding, so the
// two results can be compared.
class Probe : public SkinComponent {
    DRESSUP_COMPONENT(Probe, SkinComponent)
public:
    Ref<DisplayObject> skinBeforeBinding, skinAtSetUp;

protected:
    explicit Probe(SkinSource source) : SkinComponent(std::move(source)) { skinBeforeBinding = skin(); }
    void setUp() { skinAtSetUp = skin(); }
};
void Probe::describeType(TypeBuilder<Probe>&) {}
}  // namespace

TEST(SkinBinding, ReadingTheSkinFirstBindsThatSameObject) {
    // A type source builds its object once: at the first read of skin, which binding then reuses.
    auto p = make<Probe>(&SType::of<Sprite>());
    ASSERT_TRUE(p->skinBeforeBinding);
    EXPECT_EQ(p->skinAtSetUp, p->skinBeforeBinding);
    EXPECT_EQ(p->skinBeforeBinding->parent(), p.get())
        << "an empty sprite skin becomes the component's child";
}

TEST(SkinBinding, RegisteringAPluginTwiceRunsItTwice) {
    struct Counter : PluginBase {
        int runs = 0;
        void onConstruct(runtime::RefCounted& c, const SType&) override {
            // The hook receives constructed objects of other types too, so the count is limited to
            // Strict.
            if (dynamic_cast<Strict*>(&c)) ++runs;
        }
    };
    auto counter = runtime::make<Counter>();
    PluginManager::add(counter);
    PluginManager::add(counter);
    make<Strict>(Ref<DisplayObject>(sprite("s", {quad("plain"), quad("falseOptional")})));
    // One Strict is built and the same plugin is registered twice, so 1 x 2 = 2 calls;
    // registrations are not merged.
    EXPECT_EQ(counter->runs, 2);
}

TEST(SkinBinding, DisplayPathRunsFromBelowTheStage) {
    auto stage = runtime::make<engine::Stage>(480, 800);
    auto root = sprite("root");
    auto dialog = sprite("dialog");
    auto unnamed = sprite("");
    auto ok = quad("okButton");
    stage->addChild(root);
    root->addChild(dialog);
    dialog->addChild(unnamed);
    unnamed->addChild(ok);
    // The chain is stage, root, dialog, the unnamed sprite, okButton. The stage and its direct
    // child are left out, and an unnamed link in the middle is written as "null".
    EXPECT_EQ(NameUtil::displayObjectToString(ok.get()), "dialog.null.okButton");
    EXPECT_EQ(NameUtil::displayObjectToString(root.get()), std::nullopt) << "directly on the stage";
    // Unnamed objects at the start of the upward walk are skipped, so the path begins at the
    // nearest named ancestor.
    EXPECT_EQ(NameUtil::displayObjectToString(unnamed.get()), "dialog") << "no name before the first one";
    // Once root is off the stage nothing above it ends the walk early, so root now appears in the
    // path as well.
    root->removeFromParent();
    EXPECT_EQ(NameUtil::displayObjectToString(ok.get()), "root.dialog.null.okButton") << "up to the topmost";

    auto d = make<Dialog>(Ref<DisplayObject>(sprite("s", {quad("window"), sprite("okButton")})));
    d->setName("dlg");
    stage->addChild(d);
    // A component's toString follows the same path rule: it sits directly on the stage and so has
    // no path, although its name is "dlg".
    EXPECT_EQ(d->toString(), std::nullopt);
}
