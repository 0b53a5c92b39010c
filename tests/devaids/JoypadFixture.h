// A native stage with a joypad atlas made from plain pictures (circle 160, cross 140, dot 64), touches given
// in stage units, and a log of the key events the stage hears.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devaids/JoypadArt.h"
#include "devaids/VirtualCrossController.h"
#include "engine/BitmapData.h"
#include "engine/NativeStage.h"
#include "runtime/EmbeddedAssets.h"
#include "runtime/KeyboardEvent.h"
#include "support/Frames.h"

namespace devaidstest {

inline void installJoypadAtlas() {
    engine::BitmapData sheet(400, 240, true, 0);
    sheet.fillRect({0, 0, 160, 160}, 0xFF3060C0);
    sheet.fillRect({170, 0, 140, 140}, 0xFFE0E0E0);
    sheet.fillRect({320, 0, 64, 64}, 0xFFC03030);
    const auto png = sheet.encodePng();
    const std::string xml = R"(<TextureAtlas imagePath="joypad.png">
  <SubTexture name="circle" x="0" y="0" width="160" height="160"/>
  <SubTexture name="cross" x="170" y="0" width="140" height="140"/>
  <SubTexture name="dot" x="320" y="0" width="64" height="64"/></TextureAtlas>)";
    runtime::EmbeddedAssets::add({"joypad", "image", std::make_shared<const runtime::Bytes>(png)});
    runtime::EmbeddedAssets::add(
        {"joypad.xml", "xml", std::make_shared<const runtime::Bytes>(xml.begin(), xml.end())});
    dressup::JoypadArt::reset();
}

class JoypadTest : public ::testing::Test {
protected:
    using Joypad = dressup::VirtualCrossController;

    void SetUp() override {
        installJoypadAtlas();
        Joypad::resetForTests();
        makeStage(540, 960);
    }
    void TearDown() override { Joypad::resetForTests(); }

    // Exact fit scales the axes separately: a 540 by 960 window over 480 by 800 units gives 1.125
    // pixels a unit across and 1.2 down. A test may call this again for another window shape. The
    // new stage replaces the old one, but the key log carries on.
    void makeStage(int windowWidth, int windowHeight) {
        stage = runtime::make<engine::NativeStage>(480, 800, windowWidth, windowHeight);
        stage->setScaleMode("exactFit");
        for (const char* type : {runtime::KEY_DOWN, runtime::KEY_UP})
            stage->addEventListener(type, [this](runtime::Event& e) {
                auto& k = static_cast<runtime::KeyboardEvent&>(e);
                keys.push_back(std::string(e.type() == runtime::KEY_DOWN ? "down " : "up ") +
                               std::to_string(k.keyCode()));
            });
    }
    /// A joypad with this key map, on the stage.
    Joypad* attach(const std::string& style = Joypad::ARROW) {
        auto pad = runtime::make<Joypad>();
        // Set between creation and attachment: a new joypad is expected to start with ARROW, and
        // its pad is built when it first joins the stage.
        Joypad::setupStyle(style);
        stage->addChild(pad);
        // The local reference ends here, so the returned pointer is good only while the joypad
        // stays held elsewhere, as by the stage.
        return pad.get();
    }
    void touch(runtime::InputEvent::Type type, engine::Point at, int id = 0) {
        // Input events carry window pixels, so the point is scaled first: in the default window
        // (240, 100) becomes (270, 120).
        const engine::Point w = stage->contentMatrix().transform(at);
        runtime::InputEvent e;
        e.type = type;
        e.x = w.x, e.y = w.y;
        e.pointerId = id;
        // Pointer 0 stands for the mouse and primary pointer, and other ids are extra fingers.
        e.primary = id == 0;
        e.mouse = id == 0;
        // Moves count as pressed too, which makes them drags.
        e.pressed = type != runtime::InputEvent::Type::PointerUp;
        stage->handleInput(e);
    }
    void down(engine::Point at, int id = 0) { touch(runtime::InputEvent::Type::PointerDown, at, id); }
    void move(engine::Point at, int id = 0) { touch(runtime::InputEvent::Type::PointerMove, at, id); }
    void up(engine::Point at, int id = 0) { touch(runtime::InputEvent::Type::PointerUp, at, id); }
    // Held directions send their key-downs from these frames, while buttons and releases act
    // during the touch call itself.
    void frames(int n) {
        for (int i = 0; i < n; ++i) testsupport::runFrame(false);
    }
    /// A point of the pad's own space, on the stage.
    engine::Point onPad(Joypad* j, engine::Point local) const { return j->pad()->localToGlobal(local); }

    runtime::Ref<engine::NativeStage> stage;
    // Entries look like "down 39", in the order heard.
    std::vector<std::string> keys;
};

}  // namespace devaidstest
