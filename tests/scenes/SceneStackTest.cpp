/*
 * Exercises the two ways one scene gives way to another: pushing a child over a parent that stays
 * alive, and replacing a scene by type name through a mosaic transition. The replacement tests
 * start a transition, run the clock past its end and then read the new scene from the top of a
 * common root sprite. What lets a scene be rebuilt on the way back is held in static queues of
 * class names and parameters, so the tests compare those queues as well as the display list. Type
 * names must be registered before a replacement asks for them, which the fixture does.
 */
#include <gtest/gtest.h>

#include <any>
#include <stdexcept>

#include "SceneFixture.h"
#include "engine/TextField.h"
#include "scenes/BaseSceneLoading.h"

namespace scenestest {
namespace {

using dressup::BaseScene;
using dressup::SceneParams;
using dressup::SceneTypes;

// A scene that says it is ready as soon as it is built, as scenes built by replacement do.
class ReadyScene : public BaseScene {
public:
    explicit ReadyScene(const SceneParams& params) : BaseScene(params) { dispatchBuliderComplete(); }
    // Parameter 0 must hold a std::string exactly: any_cast throws std::bad_any_cast for another
    // type, a const char* included, which is why the tests wrap their literals in std::string.
    std::string label() const { return params().empty() ? "" : std::any_cast<std::string>(params()[0]); }
    // Fires the trigger event on the button itself, so the handler the scene wired runs without a
    // simulated touch. The button is dereferenced unchecked, so call this only on a scene that has
    // one.
    void goBack() { _backButton->dispatchEventWith(engine::Button::TRIGGERED, true); }
};
// The three types behave alike but must stay distinct: the registry tells them apart by name, and
// the dynamic_casts after going back prove which type was rebuilt.
class SceneA : public ReadyScene {
    using ReadyScene::ReadyScene;
};
class SceneB : public ReadyScene {
    using ReadyScene::ReadyScene;
};
class SceneC : public ReadyScene {
    using ReadyScene::ReadyScene;
};
// Built, but never announces that it is ready.
class SilentScene : public BaseScene {
public:
    explicit SilentScene(const SceneParams& params) : BaseScene(params) {}
};
// Exposes addBackFunction publicly, so that a test can call it on a scene with no behaviour of its
// own.
class PlainScene : public BaseScene {
public:
    using BaseScene::addBackFunction;
};

class SceneStackTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        SceneTypes::add<SceneA>("SceneA");
        SceneTypes::add<SceneB>("SceneB");
        SceneTypes::add<SceneC>("SceneC");
        SceneTypes::add<SilentScene>("SilentScene");
        // With no texture given, back buttons take their plain drawn form; the texture test calls
        // this again with a picture.
        BaseScene::initBaseScene(nullptr, nullptr);
        root_ = runtime::make<engine::Sprite>();
    }
    void TearDown() override {
        // The registry is static, so the names added in SetUp are taken out again before the next
        // test runs.
        for (const char* type : {"SceneA", "SceneB", "SceneC", "SilentScene"}) SceneTypes::remove(type);
        // The root is disposed and released before the base fixture tears down, the reverse of the
        // order in SetUp.
        root_->dispose();
        root_.reset();
        SceneFixture::TearDown();
    }
    // The scene on top of the root.
    ReadyScene* top() const { return dynamic_cast<ReadyScene*>(root_->getChildAt(root_->numChildren() - 1)); }
    // Both halves of the transition and the 1 ms announcement between them.
    void finishReplacement() { run(BaseSceneLoading::HALF_SECONDS * 2000 + 100); }
    using BaseSceneLoading = dressup::BaseSceneLoading;

    // top() reads its last child, so it needs at least one: with none the index would be -1. top()
    // also gives null when that child is not a ReadyScene.
    Ref<engine::Sprite> root_;
};

// popScene disposes the child by default, while popScene(false) only detaches it, clearing the
// links on both sides. Those cleared links are what let the same object be pushed a second time.
TEST_F(SceneStackTest, PushHidesTheParentAndPopShowsItAgainDisposingOnlyWhenAsked) {
    auto parent = runtime::make<PlainScene>();
    root_->addChild(parent);
    auto child = runtime::make<PlainScene>();
    parent->pushScene(child);
    EXPECT_FALSE(parent->visible());
    // The child is placed beside the parent in the root, not inside it, since hiding the parent
    // would otherwise hide the child too.
    EXPECT_EQ(root_->getChildAt(1), child.get());
    EXPECT_EQ(child->parentScene(), parent.get());
    EXPECT_EQ(parent->childScene(), child.get());
    EXPECT_EQ(child->arrival(), BaseScene::Arrival::Pushed);

    auto other = runtime::make<PlainScene>();
    parent->pushScene(other);  // one child at a time
    EXPECT_EQ(parent->childScene(), child.get());
    EXPECT_EQ(other->parent(), nullptr);

    parent->popScene(false);
    EXPECT_TRUE(parent->visible());
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(child->parentScene(), nullptr);
    EXPECT_EQ(parent->childScene(), nullptr);
    EXPECT_FALSE(child->isDisposed());
    parent->pushScene(child);  // kept alive, so it can come back
    EXPECT_EQ(child->parent(), root_.get());

    parent->popScene();
    EXPECT_TRUE(child->isDisposed());
    parent->popScene();  // nothing left to pop
    EXPECT_TRUE(parent->visible());
}

TEST_F(SceneStackTest, PushWithoutHidingAndTheBackButtonOfAPushedScene) {
    auto parent = runtime::make<PlainScene>();
    root_->addChild(parent);
    // This scene announces completion in its constructor, before it has a parent, yet it must own
    // a back button once the push returns.
    auto child = runtime::make<ReadyScene>(SceneParams{});
    parent->pushScene(child, false);
    EXPECT_TRUE(parent->visible());
    ASSERT_NE(child->backButton(), nullptr);
    // Going back from a pushed scene has the effect of popScene() with its default: the link is
    // cleared and the child disposed.
    child->goBack();
    EXPECT_EQ(parent->childScene(), nullptr);
    EXPECT_TRUE(child->isDisposed());
}

TEST_F(SceneStackTest, TheDefaultBackButtonIsABlackSquareWithAnArrowAboveTheContent) {
    auto scene = runtime::make<PlainScene>();
    scene->addChild(runtime::make<engine::Quad>(100.f, 100.f));
    scene->addBackFunction();
    engine::Button* button = scene->backButton();
    ASSERT_NE(button, nullptr);
    // The quad took index 0, so index 1 puts the button above content that was added before it.
    EXPECT_EQ(scene->getChildIndex(button), 1);
    EXPECT_FLOAT_EQ(button->x(), 14);
    EXPECT_FLOAT_EQ(button->y(), 7.5f);
    EXPECT_FLOAT_EQ(button->upState()->width(), 40);
    EXPECT_FLOAT_EQ(button->upState()->height(), 40);
    auto pixels = button->upState()->root()->readSourcePixels();
    ASSERT_FALSE(pixels.empty());
    // Opaque black, with alpha in the top byte.
    EXPECT_EQ(pixels[0], 0xFF000000u);
    auto* label = dynamic_cast<engine::TextField*>(button->getChildByName("label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "<-");

    scene->addBackFunction();  // made once, rewired
    EXPECT_EQ(scene->backButton(), button);
    EXPECT_EQ(scene->numChildren(), 2);
}

TEST_F(SceneStackTest, TheBackButtonShowsTheTextureGivenToTheStack) {
    auto texture = engine::Texture::fromColor(64, 64, 0xFFFF0000);
    BaseScene::initBaseScene(texture, nullptr);
    auto scene = runtime::make<PlainScene>();
    scene->addBackFunction();
    // The up state is the very texture passed in, not a copy, and the arrow label is left out.
    EXPECT_EQ(scene->backButton()->upState(), texture.get());
    EXPECT_EQ(scene->backButton()->getChildByName("label"), nullptr);
}

// Going A to B to C gives scene numbers 0, 1, 2 and a name queue of {A, B}. The first step back
// shortens it to {A}, the second empties it. Scene 0 has nothing behind it, hence no back button.
TEST_F(SceneStackTest, ReplacingThroughThreeScenesAndBackRebuildsEachWithItsParameters) {
    auto a = runtime::make<SceneA>(SceneParams{std::string("a")});
    root_->addChild(a);
    EXPECT_EQ(BaseScene::currentScene(), a.get());

    a->replaceClass("SceneB", {std::string("b")});
    EXPECT_FALSE(a->touchable());
    run(BaseSceneLoading::HALF_SECONDS * 500);  // halfway through the first half
    EXPECT_NEAR(BaseScene::overlay().currentBlockSize(), 6.05f, 0.5f);
    // During the first half the outgoing scene is the one being pixelated: it carries the mosaic
    // filter and the overlay names it as replaceScene.
    EXPECT_NE(dynamic_cast<engine::MosaicFilter*>(a->filter()), nullptr);
    EXPECT_EQ(BaseScene::overlay().replaceScene(), a.get());
    // Runs a whole transition's time although part of the first half is already spent, so the end
    // is passed with time to spare.
    finishReplacement();
    EXPECT_TRUE(a->isDisposed());
    ReadyScene* b = top();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(root_->numChildren(), 1);
    EXPECT_EQ(b->label(), "b");
    EXPECT_EQ(b->sceneNumber(), 1);
    EXPECT_EQ(BaseScene::currentScene(), b);
    ASSERT_NE(b->backButton(), nullptr);
    // A finished transition leaves nothing behind: no target in the overlay, a block size of 0 and
    // no filter on the new scene.
    EXPECT_EQ(BaseScene::overlay().targetScene(), nullptr);
    EXPECT_FLOAT_EQ(BaseScene::overlay().currentBlockSize(), 0);
    EXPECT_EQ(b->filter(), nullptr);

    b->replaceClass("SceneC", {std::string("c")});
    finishReplacement();
    ReadyScene* c = top();
    EXPECT_EQ(c->label(), "c");
    EXPECT_EQ(c->sceneNumber(), 2);
    EXPECT_EQ(BaseScene::sceneClassNameQueue(), (std::vector<std::string>{"SceneA", "SceneB"}));
    ASSERT_EQ(BaseScene::sceneParamsQueue().size(), 2u);

    c->goBack();
    finishReplacement();
    ReadyScene* b2 = top();
    ASSERT_NE(dynamic_cast<SceneB*>(b2), nullptr);
    // The scene was built anew from the queues, so the label "b" shows that the parameters were
    // kept along with the type name.
    EXPECT_EQ(b2->label(), "b");
    // Going back removes B's entry and does not add C; if it did, the next step back would lead
    // forward again.
    EXPECT_EQ(BaseScene::sceneClassNameQueue(), (std::vector<std::string>{"SceneA"}));
    ASSERT_NE(b2->backButton(), nullptr);

    b2->goBack();
    finishReplacement();
    ReadyScene* a2 = top();
    ASSERT_NE(dynamic_cast<SceneA*>(a2), nullptr);
    EXPECT_EQ(a2->label(), "a");
    EXPECT_EQ(a2->sceneNumber(), 0);
    EXPECT_EQ(a2->backButton(), nullptr);
    EXPECT_TRUE(BaseScene::sceneClassNameQueue().empty());
    EXPECT_TRUE(BaseScene::sceneParamsQueue().empty());
    EXPECT_EQ(BaseScene::sceneNumberQueue(), 0);
    EXPECT_EQ(root_->numChildren(), 1);
}

TEST_F(SceneStackTest, ReplacingAsRootClearsTheHistoryAndCallsBackWithTheNewScene) {
    auto a = runtime::make<SceneA>(SceneParams{std::string("a")});
    root_->addChild(a);
    a->replaceClass("SceneB", {std::string("b")});
    finishReplacement();
    ASSERT_EQ(BaseScene::sceneClassNameQueue().size(), 1u);

    BaseScene* received = nullptr;
    // The callback writes to a local captured by reference, which works because it runs inside
    // finishReplacement, while that local is alive.
    top()->replaceClassBeRoot("SceneC", {std::string("c")}, [&](BaseScene& s) { received = &s; });
    finishReplacement();
    ReadyScene* c = top();
    EXPECT_EQ(received, c);
    // An ordinary replacement would have given number 2 and a back button; as root the count
    // starts again at 0.
    EXPECT_EQ(c->sceneNumber(), 0);
    EXPECT_EQ(c->backButton(), nullptr);
    EXPECT_TRUE(BaseScene::sceneClassNameQueue().empty());
    EXPECT_EQ(BaseScene::sceneNumberQueue(), 0);
}

TEST_F(SceneStackTest, ReplacementFailuresLeaveEverythingAsItWas) {
    auto orphan = runtime::make<SceneA>(SceneParams{});
    try {
        orphan->replaceClass("SceneB", {});
        FAIL() << "replacing a scene without a parent must fail";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "没有父级，不能替换");
    }
    // The orphan ends up untouchable, unlike the scene with the unknown type name below, while the
    // overlay has taken hold of nothing.
    EXPECT_FALSE(orphan->touchable());
    EXPECT_EQ(BaseScene::overlay().replaceScene(), nullptr);

    auto a = runtime::make<SceneA>(SceneParams{});
    root_->addChild(a);
    EXPECT_THROW(a->replaceClass("NoSuchScene", {}), std::invalid_argument);
    EXPECT_TRUE(a->touchable());
    // Letting a full transition's time pass shows that the failed call scheduled nothing: the root
    // keeps one child and no history entry appears.
    finishReplacement();
    EXPECT_EQ(root_->numChildren(), 1);
    EXPECT_TRUE(BaseScene::sceneClassNameQueue().empty());
}

TEST_F(SceneStackTest, AReplacementThatNeverAnnouncesItselfIsNeverShown) {
    auto a = runtime::make<SceneA>(SceneParams{});
    root_->addChild(a);
    a->replaceClass("SilentScene", {});
    // The swap waits for the announcement, however long that takes. The new scene exists as the
    // overlay's target, but the old one stays in the root, alive and current, with touch still
    // off.
    run(5000);
    EXPECT_EQ(root_->numChildren(), 1);
    EXPECT_EQ(root_->getChildAt(0), a.get());
    EXPECT_FALSE(a->isDisposed());
    EXPECT_FALSE(a->touchable());
    EXPECT_NE(BaseScene::overlay().targetScene(), nullptr);
    EXPECT_EQ(BaseScene::currentScene(), a.get());
}

}  // namespace
}  // namespace scenestest
