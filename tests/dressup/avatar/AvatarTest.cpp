/*
 * Dresses an avatar with pictures from the fixture's level and checks which layer a touch raises,
 * how slots are replaced or kept, which face is shown and how the sparkle moves. Each test builds
 * its avatar with makeAvatar, dresses it through updatePart and reads the result back as layer
 * names from bottom to top. Taps go through real stage coordinates, so drawing offsets,
 * transparent pixels and stacking all take part. Order changes collect in one vector that lives as
 * long as the test. Time passes only through frames(), so counts taken before such a call see the
 * state right after dressing.
 */
#include <gtest/gtest.h>

#include "dressup/avatar/Avatar.h"
#include "dressup/avatar/AvatarFixture.h"
#include "dressup/items/ItemEvent.h"

namespace {

using dressup::Avatar;
using dressup::ItemRecord;
using dressup::PixelPerfactImage;
using runtime::make;
using runtime::Ref;

class AvatarTest : public avatartest::AvatarFixture {
protected:
    // The base set-up comes first, because the level is written to the application folder and
    // loaded by running frames, which both need the engine in place.
    void SetUp() override {
        AvatarFixture::SetUp();
        loadLevel();
    }

    // The body is an empty sprite, so the pixels on show come from the dressed layers. The
    // listener writes to the fixture's vector, so several avatars in one test would share it.
    Ref<Avatar> makeAvatar() {
        Ref<Avatar> avatar = dressup::make<Avatar>(Ref<engine::DisplayObject>(make<engine::Sprite>()));
        avatar->setPosition(100, 100);
        root->addChild(avatar);
        avatar->addEventListener(dressup::ItemEvent::ORDER_CHANGE, [this](runtime::Event& e) {
            orderChanges.push_back(dressup::ItemEvent::dataOf(e));
        });
        return avatar;
    }

    static ItemRecord item(const std::string& name, float x = 0, float y = 0) {
        ItemRecord r;
        r.name = name;
        r.x = x, r.y = y;
        return r;
    }

    // Index 0 is the lowest layer and the last name is the topmost one, the order in which the
    // expectations below are written.
    static std::vector<std::string> layers(const Avatar& avatar) {
        std::vector<std::string> names;
        for (int i = 0; i < avatar.numLayers(); ++i) names.push_back(avatar.layerName(i));
        return names;
    }

    /// Taps the stage where a pixel of the layer named `name` lies.
    void tapPixel(const Avatar& avatar, const std::string& name, float px, float py) {
        // Layers carry the name of their item, which is why the child can be looked up by it. The
        // point is given in the layer's own picture pixels, and onStage turns it into a stage
        // position with the layer's scale and offset included.
        const engine::DisplayObject* layer = avatar.getChildByName(name);
        ASSERT_NE(layer, nullptr) << name;
        const engine::Point p = onStage(*layer, {px, py});
        tap(p.x, p.y);
        frames(1);
    }

    std::vector<int> orderChanges;
};

// The points are in picture units before scaling. For cat05_01 at (40, 59.5) the stored row is
// 59.5 - 40 = 19.5, still inside the 20 stored rows, while x = 61 gives 21 and misses.
TEST_F(AvatarTest, PixelTestReadsThePictureWhereItIsDrawnAlsoWhenTrimmed) {
    struct Case {
        const char* texture;
        float x, y;
        bool hit;
    };
    // cat03_01 is drawn on its left half; cat05_01 stores only its 20 x 20 middle at (40, 40) of 100 x 100.
    // Reading the stored pixels without the frame's offset would hit at (5, 5) and miss at (50, 50).
    const Case cases[] = {
        {"cat03_01", 10, 50, true},  {"cat03_01", 75, 50, false}, {"cat03_01", 101, 50, false},
        {"cat05_01", 5, 5, false},   {"cat05_01", 50, 50, true},  {"cat05_01", 40, 59.5f, true},
        {"cat05_01", 61, 50, false}, {"cat05_01", 99, 99, false}, {"cat05_01", -1, 50, false}};
    for (const auto& c : cases) {
        auto res = runtime::dynamicRef<dressup::TextureRes>(dressup::ResManager::getRes(c.texture));
        ASSERT_TRUE(res);
        auto image = make<PixelPerfactImage>(res, 1.6f);
        // The second constructor argument divides the size: 1 / 1.6 = 0.625.
        EXPECT_FLOAT_EQ(image->scaleX(), 1 / 1.6f);
        EXPECT_EQ(image->hitTest({c.x, c.y}) != nullptr, c.hit) << c.texture << " at " << c.x << ", " << c.y;
    }
    // A missing texture is refused at construction, so no image exists without pixels to test.
    EXPECT_THROW(PixelPerfactImage(nullptr, 1.6f), std::invalid_argument);
}

// A touch falls through each layer that is transparent at that point until it meets a drawn pixel,
// and that layer moves to the top. All three pictures share the same origin, so one picture point
// means the same place in each of them.
TEST_F(AvatarTest, TouchRaisesTheUpperLayerDrawnUnderTheFinger) {
    Ref<Avatar> avatar = makeAvatar();
    // The order of dressing is the order of the layers: each new part goes on top of the earlier
    // ones.
    avatar->updatePart("cat04", item("cat04_01"));
    avatar->updatePart("cat03", item("cat03_01"));
    avatar->updatePart("cat05", item("cat05_01"));
    ASSERT_EQ(layers(*avatar), (std::vector<std::string>{"cat04_01", "cat03_01", "cat05_01"}));

    // The trimmed margin of the top picture lets the touch through to the half-drawn one below it...
    tapPixel(*avatar, "cat05_01", 20, 20);
    EXPECT_EQ(layers(*avatar), (std::vector<std::string>{"cat04_01", "cat05_01", "cat03_01"}));
    // ...whose transparent half lets it through to the lowest one.
    tapPixel(*avatar, "cat03_01", 75, 20);
    EXPECT_EQ(layers(*avatar), (std::vector<std::string>{"cat05_01", "cat03_01", "cat04_01"}));
    // With the opaque top taken off, the trimmed picture's drawn middle catches the touch itself (the
    // half-drawn picture above it is transparent there).
    ASSERT_TRUE(avatar->removeItem(2));
    tapPixel(*avatar, "cat05_01", 50, 50);
    EXPECT_EQ(layers(*avatar), (std::vector<std::string>{"cat03_01", "cat05_01"}));
    // The announced numbers match the index where the raised layer ends up: 2 twice while three
    // layers are worn, then 1 with two layers left.
    EXPECT_EQ(orderChanges, (std::vector<int>{2, 2, 1}));

    // Where nothing is drawn nothing is raised and nothing is announced.
    tapPixel(*avatar, "cat05_01", 95, 95);
    // The point (95, 95) lies outside the drawn middle of cat05_01 and in the transparent half of
    // cat03_01, so the count stays at three.
    EXPECT_EQ(orderChanges.size(), 3u);
}

TEST_F(AvatarTest, DressingReplacesWithinTheSlotAndTheWornItemAgainChangesNothing) {
    Ref<Avatar> avatar = makeAvatar();
    avatar->updatePart("cat03", item("cat03_01", 12, 34));
    avatar->updatePart("cat04", item("cat04_01"));
    // Holding a reference keeps the first picture alive after it is replaced, so its parent can
    // still be examined below.
    Ref<PixelPerfactImage> old = avatar->partDic.at("cat03");
    EXPECT_EQ(old->x(), 12);
    EXPECT_EQ(old->y(), 34);

    avatar->updatePart("cat03", item("cat03_02"));
    // The replacement does not take over the old picture's depth. It goes on top, so cat04_01
    // slips to the bottom.
    EXPECT_EQ(layers(*avatar), (std::vector<std::string>{"cat04_01", "cat03_02"}));
    EXPECT_EQ(avatar->partDic.at("cat03")->name(), "cat03_02");
    EXPECT_EQ(old->parent(), nullptr);
    // Three dressings have added three steps, and none has left because no frame has run yet.
    EXPECT_EQ(avatar->runningSweepSteps(), 3);

    // Comparing the references shows that the same image object stays. The position 50, 50 of the
    // repeated item is ignored as well, so x remains 0.
    const auto before = avatar->partDic.at("cat03");
    avatar->updatePart("cat03", item("cat03_02", 50, 50));
    EXPECT_EQ(avatar->partDic.at("cat03"), before);
    EXPECT_EQ(before->x(), 0);
    EXPECT_EQ(avatar->runningSweepSteps(), 3) << "no sparkle for the worn item";

    // An item whose picture the level lacks is not dressed.
    avatar->updatePart("cat06", item("cat06_99"));
    // The failed dressing leaves neither a layer nor a slot entry, and the console names the item
    // once.
    EXPECT_EQ(avatar->numLayers(), 2);
    EXPECT_EQ(avatar->partDic.count("cat06"), 0u);
    EXPECT_EQ(countConsole("cat06_99"), 1u);
}

// The third argument of updatePart marks the slot as fixed. The mark belongs to the slot and not
// to the item, so replacing cat02_01 without it does not make cat02 removable.
TEST_F(AvatarTest, FixedSlotsRefuseRemovalEvenAfterTheirItemWasReplaced) {
    Ref<Avatar> avatar = makeAvatar();
    avatar->updatePart("cat02", item("cat02_01"), true);
    avatar->updatePart("cat01", item("cat01_01"), true);
    avatar->updatePart("cat03", item("cat03_01"));
    avatar->updatePart("cat02", item("cat02_02"));
    ASSERT_EQ(layers(*avatar), (std::vector<std::string>{"cat01_01", "cat03_01", "cat02_02"}));

    EXPECT_FALSE(avatar->removeItem(2)) << "cat02 stays fixed";
    EXPECT_FALSE(avatar->removeItem(0));
    // Indexes outside the layers are refused with false: 3 equals the number of layers, and -1
    // lies below the first.
    EXPECT_FALSE(avatar->removeItem(3));
    EXPECT_FALSE(avatar->removeItem(-1));
    EXPECT_EQ(avatar->numLayers(), 3);

    EXPECT_TRUE(avatar->removeItem(1));
    EXPECT_EQ(layers(*avatar), (std::vector<std::string>{"cat01_01", "cat02_02"}));
    // Taking a layer off also clears its slot entry, otherwise the slot would still count as
    // dressed.
    EXPECT_EQ(avatar->partDic.count("cat03"), 0u);
    // The slot can be dressed again after taking off.
    avatar->updatePart("cat03", item("cat03_02"));
    EXPECT_EQ(avatar->layerName(2), "cat03_02");
}

TEST_F(AvatarTest, LayersFollowTheInventoryRows) {
    loadGuiPackage();
    // A skip raised inside the helper returns from the helper alone, so the test has to leave by
    // itself.
    if (IsSkipped()) return;
    auto inventory = dressup::make<dressup::Inventory>(guiPart("spr_game", "inventory"));
    root->addChild(inventory);
    Ref<Avatar> avatar = makeAvatar();
    for (const char* name : {"cat03_01", "cat04_01", "cat02_01"}) {
        // slotKey returns an optional. It can be dereferenced here because each name starts with
        // "cat", two digits and an underscore.
        avatar->updatePart(*dressup::slotKey(name), item(name));
        inventory->updatePart(*dressup::slotKey(name), item(name));
    }
    // The avatar raises one, the inventory follows it; then the inventory's order comes back to the avatar.
    tapPixel(*avatar, "cat02_01", 10, 10);
    // updateOrder takes the order from its argument and applies it to the object it is called on,
    // so the two calls run in opposite directions.
    inventory->updateOrder(*avatar);
    tapPixel(*avatar, "cat04_01", 10, 10);
    avatar->updateOrder(*inventory);
    std::vector<std::string> rows;
    for (int i = 0; i < inventory->numRows(); ++i) rows.push_back(inventory->rowName(i));
    // Row i names layer i, so row 0 stands for the lowest layer.
    EXPECT_EQ(layers(*avatar), rows);
    EXPECT_EQ(rows, (std::vector<std::string>{"cat03_01", "cat04_01", "cat02_01"}));
}

// Each step moves to the next entry of a ring that starts at the cartoon face. With two cameras
// the ring is cartoon, camera1, camera0. The snap puts the photo second, giving cartoon, face,
// camera1, camera0, so from the photo the next steps are camera1, camera0, cartoon, face.
TEST_F(AvatarTest, FaceModesCycleByTheNumberOfCameras) {
    struct Case {
        int cameras;
        std::vector<std::string> beforeSnap;
        std::vector<std::string> afterSnap;  // empty: no snap
    };
    const Case cases[] = {
        {0, {"cartoon", "cartoon", "cartoon", "cartoon"}, {}},
        {1, {"camera0", "cartoon", "camera0", "cartoon"}, {"camera0", "cartoon", "face", "camera0"}},
        {2, {"camera1", "camera0", "cartoon", "camera1"}, {"camera1", "camera0", "cartoon", "face"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cameras);
        // The camera count is set before the avatar is made, so the avatar is built under the
        // count of its case.
        useCameras(c.cameras);
        Ref<Avatar> avatar = makeAvatar();
        EXPECT_EQ(avatar->faceMode(), "cartoon");
        // The mask position is given in unscaled units. Divided by 1.6 it becomes 32 / 1.6 = 20
        // and 48 / 1.6 = 30, the position checked for the video below.
        avatar->updateMaskPosition(engine::Point{32, 48});
        // The mode alone reads "camera" for each camera, so the id is appended to tell camera0
        // from camera1.
        auto state = [&] {
            const std::string& mode = avatar->faceMode();
            return mode == "camera" ? "camera" + avatar->cameraID : mode;
        };
        // Where the camera face is: shown above the body for a live camera, gone for the cartoon face,
        // frozen where it was for the photo face.
        bool shown = false;
        auto check = [&](const std::string& expected) {
            EXPECT_EQ(state(), expected);
            const bool inBody = avatar->video && avatar->video->parent() == avatar->heroC.get();
            if (expected.rfind("camera", 0) == 0) {
                ASSERT_TRUE(inBody);
                // Index 1 puts the video directly above the first child of heroC.
                EXPECT_EQ(avatar->heroC->getChildIndex(avatar->video.get()), 1);
                EXPECT_TRUE(avatar->video->live());
                EXPECT_EQ(avatar->video->camera()->index(), expected == "camera1" ? 1 : 0);
                EXPECT_FLOAT_EQ(avatar->video->x(), 20);
                EXPECT_FLOAT_EQ(avatar->video->y(), 30);
            } else if (expected == "cartoon") {
                EXPECT_FALSE(inBody);
            } else {
                // The photo inherits the visibility of the step before it. Right after a snap it
                // is on show, but when reached from the cartoon face it stays out of the body.
                EXPECT_EQ(inBody, shown);
                EXPECT_FALSE(avatar->video->live());
            }
            shown = inBody;
        };
        for (const auto& expected : c.beforeSnap) {
            avatar->setNextFaceMode();
            frames(2);
            check(expected);
        }
        if (c.afterSnap.empty()) {
            // Without cameras the cycle never leaves the cartoon face, so no video object is
            // created.
            EXPECT_EQ(avatar->video, nullptr);
            avatar->dispose();
            continue;
        }
        avatar->setNextFaceMode();  // to a live camera, then the snap freezes it in place
        ASSERT_EQ(avatar->faceMode(), "camera");
        // No check ran after the last step, so the flag is set by hand for the comparison that
        // follows the snap.
        shown = true;
        avatar->snapFace();
        check("face");
        EXPECT_EQ(avatar->faceArr[1], "face");
        avatar->snapFace();
        EXPECT_EQ(std::count(avatar->faceArr.begin(), avatar->faceArr.end(), "face"), 1) << "inserted once";
        for (const auto& expected : c.afterSnap) {
            avatar->setNextFaceMode();
            check(expected);
        }
        // The size is that of the "headmask" picture, which embedMainModule registers as 16 x 20.
        EXPECT_FLOAT_EQ(avatar->video->w(), 16) << "the built-in mask's size";
        EXPECT_FLOAT_EQ(avatar->video->h(), 20);
        avatar->dispose();
    }
}

// Each dressing adds a step that lifts the emitter by 10 a frame from 800. Two steps climb 20 a
// frame, so after 39 frames the emitter stands at 800 - 39 * 20 = 20, and frame 40 brings it to 0,
// where emission stops.
TEST_F(AvatarTest, EachDressingAddsAStepToTheSparkleSweep) {
    Ref<Avatar> avatar = makeAvatar();
    avatar->updatePart("cat03", item("cat03_01"));
    avatar->updatePart("cat04", item("cat04_01"));
    engine::ParticleSystem* sparkle = avatar->sparkle();
    ASSERT_NE(sparkle, nullptr);
    // The sparkle lies above the layers, so it must not take the touches meant for them.
    EXPECT_FALSE(sparkle->touchable());
    EXPECT_EQ(sparkle->emitterX(), 60);
    EXPECT_EQ(sparkle->emitterY(), 800);
    EXPECT_TRUE(sparkle->isEmitting());
    frames(1);
    EXPECT_EQ(sparkle->emitterY(), 780) << "two dressings in one frame climb 20 a frame";
    frames(38);
    EXPECT_EQ(sparkle->emitterY(), 20);
    EXPECT_TRUE(sparkle->isEmitting());
    frames(1);
    EXPECT_LE(sparkle->emitterY(), 0);
    EXPECT_FALSE(sparkle->isEmitting());
    EXPECT_EQ(avatar->runningSweepSteps(), 2);
    frames(1);
    EXPECT_EQ(avatar->runningSweepSteps(), 0) << "the steps leave on the first frame after the sweep";

    // A later dressing restarts the sweep, and the sparkle stays above the new layer.
    avatar->updatePart("cat02", item("cat02_01"));
    EXPECT_EQ(sparkle->emitterY(), 800);
    // The sparkle is the last child, yet layerName ends with the new item, so the sparkle is not
    // counted as a layer.
    EXPECT_EQ(avatar->getChildAt(avatar->numChildren() - 1), sparkle);
    EXPECT_EQ(avatar->layerName(avatar->numLayers() - 1), "cat02_01");
    frames(1);
    // The two old steps are gone, so one step alone moves the emitter: 800 - 10 = 790.
    EXPECT_EQ(sparkle->emitterY(), 790);
}

}  // namespace
