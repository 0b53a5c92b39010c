// A GUI package made here, loaded from a zip bundle through GuiLibrary::load, building a component whose
// parts bind; the builder's objects, frame rule and load-time checks.
#include <gtest/gtest.h>

#include "builder/GuiBuilder.h"
#include "engine/MovieClip.h"
#include "engine/TextField.h"
#include "resources/BundleRes.h"
#include "resources/ResourcesFixture.h"
#include "runtime/ImageCodec.h"
#include "skin/GuiLibrary.h"
#include "skin/SkinComponent.h"
#include "support/ZipMaker.h"

using namespace dressup;
using runtime::Ref;

namespace {

// A component with no parts of its own. It exists so that Alert::okButton has a component type,
// which makes binding wrap the plain sprite of that name instead of storing it directly.
class OkButton : public SkinComponent {
    DRESSUP_COMPONENT(OkButton, SkinComponent)
protected:
    explicit OkButton(SkinSource s) : SkinComponent(std::move(s)) {}
};
void OkButton::describeType(TypeBuilder<OkButton>&) {}

// Both parts are marked plain Skin and so are required: a package object without a titleField or
// an okButton child could not be bound to this type.
class Alert : public SkinComponent {
    DRESSUP_COMPONENT(Alert, SkinComponent)
public:
    Ref<engine::TextField> titleField;
    Ref<OkButton> okButton;

protected:
    explicit Alert(SkinSource s) : SkinComponent(std::move(s)) {}
};
void Alert::describeType(TypeBuilder<Alert>& t) {
    // The strings are what binding matches against child names, so they have to stay equal to the
    // "name" values inside spr_alert below.
    t.variable("titleField", &Alert::titleField, {"Skin"}).variable("okButton", &Alert::okButton, {"Skin"});
}

// Two objects are sound and one is faulty on purpose. "broken" holds an unknown node type, a
// texture that the atlas lacks and a reference to itself, so one load covers both the building and
// the checks. Renaming a node here changes the problem texts expected further down.
const char* PACKAGE = R"({ "format": "gui-package", "version": 1, "textureScale": 1.6, "objects": {
  "spr_alert": { "type": "sprite", "children": [
     { "type": "image", "name": "bg", "texture": "img_bg" },
     { "type": "text", "name": "titleField", "text": "title", "width": 100, "height": 20, "color": "#ff0000" },
     { "type": "sprite", "name": "okButton", "x": 10.9, "y": 20, "children": [ { "type": "object", "object": "img_ok" } ] },
     { "type": "movieclip", "name": "spark", "frames": "spark", "fps": 24 },
     { "type": "quad", "name": "shade", "width": 30, "height": 40, "color": "#000000", "alpha": 0.5, "rotation": 90 } ] },
  "img_ok": { "type": "image", "texture": "img_ok" },
  "broken": { "type": "sprite", "children": [
     { "type": "widget" }, { "type": "image", "name": "gone", "texture": "nope" },
     { "type": "object", "name": "loop", "object": "broken" } ] } } })";

// Fills the picture with one repeated pixel value, since the tests look at sizes and names and not
// at colours. The bytes go into a string because the zip entries carry their content that way.
std::string makePng(int w, int h) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w * h), 0xFF336699);
    auto bytes = runtime::encodePng(pixels.data(), w, h, true);
    return {bytes.begin(), bytes.end()};
}

// spark_0002 is listed before spark_0001 so that a builder keeping atlas order would show the
// wrong first frame, and spark2_0001 is there to catch a loose prefix match. The regions stay
// inside the 64 by 64 page: the rightmost one ends at 56 + 8 = 64.
const char* ATLAS = R"(<TextureAtlas imagePath="gui_atlas.png">
  <SubTexture name="img_bg" x="0" y="0" width="32" height="32"/>
  <SubTexture name="img_ok" x="32" y="0" width="16" height="16"/>
  <SubTexture name="spark_0002" x="48" y="0" width="8" height="8"/>
  <SubTexture name="spark_0001" x="56" y="0" width="8" height="8"/>
  <SubTexture name="spark2_0001" x="0" y="32" width="8" height="8"/>
</TextureAtlas>)";

// GuiLibrary and GuiBuilder keep static state, so the fixture sets up names, root and bundle
// before each test and takes them back afterwards. The package itself is loaded only when a test
// calls loadPackage.
class GuiLibraryTest : public testsupport::ResourcesTest {
protected:
    void SetUp() override {
        ResourcesTest::SetUp();
        ResManager::mapResource("zip", resType<BundleRes>());
        root = runtime::make<engine::Sprite>();
        // The builder is given a bare pointer, so the root member has to keep the sprite alive
        // until TearDown registers nullptr.
        builder::GuiBuilder::registerRoot(root.get());
        GuiLibrary::guiName = "gui_test";
        // Folder and name must agree with the zip entries below: "assets/gui_test/" plus
        // "gui_test" plus ".json" is the entry that holds the compressed description.
        GuiLibrary::resPath = "assets/gui_test/";
        const auto description = builder::GuiBuilder::compress(PACKAGE);
        writeFile("res.zip",
                  testsupport::makeZip({
                      {"assets/gui_test/gui_test.json", std::string(description.begin(), description.end())},
                      {"assets/gui_test/pages/", "", true},
                      {"assets/gui_test/pages/gui_atlas.png", makePng(64, 64), false},
                      {"assets/gui_test/pages/gui_atlas.xml", ATLAS, true},
                  }));
    }
    void TearDown() override {
        GuiLibrary::clear();
        builder::GuiBuilder::registerRoot(nullptr);
        ResourcesTest::TearDown();
    }
    // The load finishes in a callback, so frames are run until it fires, 200 at the most. A failed
    // ASSERT inside a helper leaves only the helper; the calling test goes on and then stops at
    // its own checks.
    void loadPackage() {
        bool ready = false;
        GuiLibrary::load("res.zip", [&] { ready = true; });
        ASSERT_GE(testsupport::framesUntil([&] { return ready; }, 200), 0);
    }
    Ref<engine::Sprite> root;
};

}  // namespace

TEST_F(GuiLibraryTest, LoadsFromTheBundleAndBindsAComponent) {
    loadPackage();
    auto set = GuiLibrary::getAssetManager("res.zip");
    ASSERT_TRUE(set);
    // The nested folder was expanded and its files are named without folders.
    EXPECT_TRUE(set->getTexture("gui_atlas"));
    EXPECT_TRUE(set->getTexture("img_ok"));

    // The folder part differs from guiName and the object is found all the same: the name after
    // the slash picks it, as the create calls below confirm.
    auto alert = make<Alert>(std::string("gui_lumo/spr_alert"));
    EXPECT_EQ(alert->titleField->text(), "title");
    EXPECT_EQ(alert->titleField->color(), 0xFF0000u);
    // The package says 10.9; the fraction is cut off, not rounded to 11.
    EXPECT_EQ(alert->okButton->x(), 10);
    ASSERT_EQ(alert->okButton->numChildren(), 1);
    EXPECT_FLOAT_EQ(alert->okButton->getChildAt(0)->width(), 10) << "16 pixels at 1.6 per unit";
    // bg, titleField, okButton, spark and shade. The wrapper replaces the okButton sprite, so
    // wrapping does not change the count.
    ASSERT_EQ(alert->numChildren(), 5);
    auto* spark = dynamic_cast<engine::MovieClip*>(alert->getChildByName("spark"));
    ASSERT_TRUE(spark);
    EXPECT_EQ(spark->numFrames(), 2) << "spark2_0001 is another animation's frame";
    // Frame 0 is spark_0001 although the atlas names spark_0002 first, so frames are ordered by
    // name.
    EXPECT_EQ(spark->frameTexture(0), set->getTexture("spark_0001").get());
    auto* shade = alert->getChildByName("shade");
    EXPECT_FLOAT_EQ(shade->alpha(), 0.5f);
    // The package gives 90 degrees and the display object reports radians, about pi / 2.
    EXPECT_NEAR(shade->rotation(), 1.5707963f, 1e-5);

    // Path and bare name build equal objects, afresh each time; unknown names build nothing.
    auto a = GuiLibrary::create("gui_lumo/spr_alert"), b = GuiLibrary::create("spr_alert");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a->name(), "spr_alert");
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(a.get())->numChildren(),
              dynamic_cast<engine::Sprite*>(b.get())->numChildren());
    EXPECT_FALSE(GuiLibrary::create("spr_missing"));

    // The local reference keeps the manager object alive past clear, which is what allows
    // isDisposed to be asked afterwards.
    GuiLibrary::clear();
    EXPECT_FALSE(GuiLibrary::getAssetManager("res.zip"));
    EXPECT_TRUE(set->isDisposed());
}

TEST_F(GuiLibraryTest, LoadTimeChecksNameTheFaultyNodes) {
    loadPackage();
    // Read before anything is created from "broken", so the entries can only come from the load
    // itself.
    const auto& problems = GuiLibrary::currentBuilder()->problems();
    auto has = [&](const std::string& text) {
        return std::any_of(problems.begin(), problems.end(), [&](const std::string& p) { return p == text; });
    };
    // A node without a name is reported by its index among the children, here #0; the two named
    // ones below appear under their names.
    EXPECT_TRUE(has("broken.#0: unknown node type \"widget\""));
    EXPECT_TRUE(has("broken.gone: no texture \"nope\""));
    EXPECT_TRUE(has("broken.loop: reference cycle through \"broken\""));
    auto broken = GuiLibrary::create("broken");
    ASSERT_TRUE(broken) << "faulty nodes are left out, the rest is built";
    // Its three children are the three faulty nodes, so the sprite is built but stays empty.
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(broken.get())->numChildren(), 0);
}

// Each refused input fails at a different stage: bytes that are not compressed, compressed text
// that is not complete JSON, valid JSON with the wrong format, and a compressed stream cut in
// half.
TEST(GuiBuilder, RefusesUnreadableDescriptionsAndNeedsARoot) {
    builder::TextureLookup none;
    const std::string notZlib = "{\"format\": \"gui-package\"}";
    EXPECT_THROW(builder::GuiBuilder(runtime::Bytes(notZlib.begin(), notZlib.end()), none, 30),
                 builder::GuiPackageError);
    EXPECT_THROW(builder::GuiBuilder(builder::GuiBuilder::compress("[1, 2"), none, 30),
                 builder::GuiPackageError);
    EXPECT_THROW(
        builder::GuiBuilder(
            builder::GuiBuilder::compress(R"({"format": "other", "version": 1, "objects": {}})"), none, 30),
        builder::GuiPackageError);
    auto cut = builder::GuiBuilder::compress(PACKAGE);
    cut.resize(cut.size() / 2);
    EXPECT_THROW(builder::GuiBuilder(cut, none, 30), builder::GuiPackageError);

    // A quad uses no texture, so the empty lookup is enough and construction succeeds. What fails
    // below is therefore the build without a root, and it does so with logic_error and not
    // GuiPackageError.
    builder::GuiBuilder ok(
        builder::GuiBuilder::compress(R"({"format": "gui-package", "version": 1, "objects": {
        "q": {"type": "quad", "width": 2, "height": 2}}})"),
        none, 30);
    builder::GuiBuilder::registerRoot(nullptr);
    EXPECT_THROW(ok.build("q"), std::logic_error);
}

TEST(GuiBuilder, FrameRuleTakesExactlyFourDigits) {
    // Only the first two qualify. cat2_0001 has another prefix, cat_01 has two digits, cat_00010
    // has five, and cat_x001 has four characters of which one is no digit. The expected result is
    // also sorted, unlike this input.
    const std::vector<std::string> names = {"cat_0002", "cat_0001",  "cat2_0001",
                                            "cat_01",   "cat_00010", "cat_x001"};
    EXPECT_EQ(builder::GuiBuilder::frameNames("cat", names),
              (std::vector<std::string>{"cat_0001", "cat_0002"}));
}
