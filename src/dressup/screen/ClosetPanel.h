// The closet: the player's saved outfits of the level, six slots in a grid on a card over a dimmed
// backdrop. A tap on an empty slot saves the outfit worn now with a thumbnail of the heroine; a tap on a
// filled slot puts its outfit on and closes the closet; a slot's delete button asks for confirmation first.
// "Paste a code" puts on the outfit of a code on the clipboard. Built from the GUI package's "spr_closet"
// by the game screen, which it changes only through its outfit operations. UI thread only.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "dressup/controls/PushButton.h"
#include "engine/TextField.h"
#include "skin/SkinComponent.h"

namespace dressup {

class GameScreen;

class ClosetPanel : public SkinComponent {
    DRESSUP_COMPONENT(ClosetPanel, SkinComponent)

public:
    static constexpr const char* SKIN = "spr_closet";
    static constexpr int SLOTS = 6;
    /// The largest thumbnail, in pixels (drawn at half size in its slot).
    static constexpr int THUMB_W = 196, THUMB_H = 272;

    Ref<engine::TextField> titleField;
    Ref<engine::TextField> hintField;
    Ref<PushButton> pasteButton;
    Ref<PushButton> closeButton;

    /// The slot sprites (each: frame, "empty" mark, "thumbnail" holder, "deleteButton").
    engine::Sprite* slot(int index) const;
    /// Opens over the screen, showing the level's saved outfits.
    void open(GameScreen& screen);
    void close();
    bool isOpen() const { return parent() != nullptr; }
    /// The slot's actions, as its touches run them.
    void tapSlot(int index);
    void deleteSlot(int index);

protected:
    explicit ClosetPanel(SkinSource source) : SkinComponent(std::move(source)) {}
    void setUp();

private:
    static constexpr const char* BACKDROP = "closeButton2";
    static constexpr float MARGIN = 8;
    /// Scales the card down to fit a short stage and centres it; the backdrop covers the whole stage. On
    /// opening and on every resize of the stage.
    void fitStage();
    void refresh();
    void onPaste();

    GameScreen* screen_ = nullptr;
    std::array<Ref<engine::Sprite>, SLOTS> slots_;
};

}  // namespace dressup
