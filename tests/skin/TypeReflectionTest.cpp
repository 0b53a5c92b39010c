// Annotation parsing and type descriptions.
#include <gtest/gtest.h>

#include "engine/Quad.h"
#include "skin/SkinComponent.h"

using namespace dressup;

TEST(Metadata, ParsesTheWrittenForms) {
    struct Case {
        const char* text;
        std::string name;
        std::map<std::string, MetaValue> args;
    };
    // A bare word is stored under the empty key, and true or false becomes a bool whether quoted
    // or not. A comma inside quotes does not split the arguments, and a backslash keeps a quote
    // inside the value.
    const Case cases[] = {
        {"Skin", "Skin", {}},
        {"Skin()", "Skin", {}},
        {"Skin(optional)", "Skin", {{"", std::string("optional")}}},
        {"Skin(optional=\"true\")", "Skin", {{"optional", true}}},
        {"Skin(optional = false)", "Skin", {{"optional", false}}},
        {"Skin(sound=\"a,b\", optional=\"true\")",
         "Skin",
         {{"sound", std::string("a,b")}, {"optional", true}}},
        {"Label(value=\"say \\\"hi\\\"\")", "Label", {{"value", std::string("say \"hi\"")}}},
    };
    for (const auto& c : cases) {
        Metadata m = Metadata::parse(c.text);
        EXPECT_EQ(m.name, c.name) << c.text;
        EXPECT_EQ(m.args, c.args) << c.text;
    }
    // In order: no text, no name, an open bracket, an open quote, a value without a key, and text
    // after the closing bracket. Each must throw rather than give a partial result.
    for (const char* bad : {"", "(x)", "Skin(", "Skin(a=\"x)", "Skin(=x)", "Skin(a) b"})
        EXPECT_THROW(Metadata::parse(bad), std::invalid_argument) << bad;
}

TEST(Metadata, FalseIsPresentButFalse) {
    Metadata m = Metadata::parse("Skin(optional=\"false\")");
    EXPECT_TRUE(m.has("optional"));
    // Compared with a value because get returns something that may be absent: a stored false is
    // present, while the missing "sound" below is empty.
    EXPECT_EQ(m.get("optional"), MetaValue(false));
    EXPECT_FALSE(m.isTrue("optional"));
    EXPECT_FALSE(m.get("sound"));
    // The value was turned into a bool, yet it can still be read as text.
    EXPECT_EQ(m.text("optional"), "false");
}

namespace {

// Declares its members in the ways a description offers: an annotated part, a part annotated
// twice, a plain variable, and a caption reached through a setter.
class Panel : public SkinComponent {
    DRESSUP_COMPONENT(Panel, SkinComponent)
public:
    Ref<engine::Quad> bg;
    Ref<engine::DisplayObject> twice;
    bool enabled = true;
    std::string caption;

protected:
    explicit Panel(SkinSource source) : SkinComponent(std::move(source)) {}
};
void Panel::describeType(TypeBuilder<Panel>& t) {
    t.variable("bg", &Panel::bg, {"Skin"})
        .variable("twice", &Panel::twice, {"Skin(optional)", "Skin(sound=\"x\")"})
        .plainVariable("enabled", &Panel::enabled)
        .accessor("caption", [](Panel& p, const std::string& v) { p.caption = v; });
}

// Adds nothing, so whatever its description lists must have come from Panel.
class WidePanel : public Panel {
    DRESSUP_COMPONENT(WidePanel, Panel)
protected:
    explicit WidePanel(SkinSource source) : Panel(std::move(source)) {}
};
void WidePanel::describeType(TypeBuilder<WidePanel>&) {}

}  // namespace

TEST(SType, DescribesFieldsTypesAndInheritance) {
    const SType& panel = SType::of<Panel>();
    EXPECT_EQ(panel.toString(), "[class Panel]");
    ASSERT_TRUE(panel.variables.count("bg"));
    // Compared by address: a type has one shared description object, so equal types give equal
    // pointers.
    EXPECT_EQ(panel.variables.at("bg").type, &SType::of<engine::Quad>());
    // A bool is no described type, so code that reads a variable's type has to expect null here.
    EXPECT_EQ(panel.variables.at("enabled").type, nullptr);
    EXPECT_EQ(panel.variables.at("twice").metadatas.at("Skin").size(), 2u)
        << "a repeated annotation is a list";

    const SType& wide = SType::of<WidePanel>();
    EXPECT_TRUE(wide.variables.count("bg")) << "inherited fields";
    EXPECT_TRUE(wide.accessors.count("caption"));
    EXPECT_TRUE(wide.isSubtypeOf(panel));
    EXPECT_FALSE(panel.isSubtypeOf(wide));
    EXPECT_TRUE(wide.constructibleFromSkin());

    auto skin = runtime::make<engine::Sprite>();
    // addChild hands back the child, so the name goes to the quad and not to the sprite; without
    // it the required bg would not be found.
    skin->addChild(runtime::make<engine::Quad>(1, 1))->setName("bg");
    auto w = make<WidePanel>(Ref<engine::DisplayObject>(skin));
    EXPECT_TRUE(w->bg);
    EXPECT_EQ(&SType::get(*w), &wide) << "the object and its type share one description";
    EXPECT_TRUE(panel.isInstance(w.get()));
    EXPECT_FALSE(wide.isInstance(runtime::make<engine::Quad>(1, 1).get()));
    EXPECT_STREQ(w->typeName(), "WidePanel");
    // Text is assigned through WidePanel's description, but the setter that runs is the one
    // written for Panel.
    wide.accessors.at("caption").assignText(*w, "hello");
    EXPECT_EQ(w->caption, "hello");
}

TEST(SType, UndescribedTypesGetABareDescription) {
    auto q = runtime::make<engine::Quad>(1, 1);
    const SType& t = SType::get(*q);
    // Two separate quads lead to the same description, so it belongs to the type and is not made
    // anew for each object.
    EXPECT_EQ(&SType::get(*runtime::make<engine::Quad>(2, 2)), &t);
    EXPECT_TRUE(t.variables.empty());
    EXPECT_TRUE(t.isInstance(q.get()));
    // A bare description can recognise instances but cannot build one from a skin, so callers
    // should ask constructibleFromSkin first.
    EXPECT_THROW(t.constructFromSkin({}), std::logic_error);
}
