// The strip of the current category's icons. The player drags an icon up out of the strip: let go with its
// top edge above the drop line it announces "itemChange" with the item's index and jumps home; let go
// below the line it glides home over 0.2 s. A tap on an icon (a touch that stays within TAP_SLOP) announces
// "itemTap" instead. The list knows nothing of the avatar. UI thread only.
#pragma once

#include <vector>

#include "dressup/catalogue/Catalogue.h"
#include "dressup/controls/StageListener.h"
#include "engine/DisplayObjectContainer.h"
#include "skin/SkinComponent.h"

namespace dressup {

class ItemList : public SkinComponent {
    DRESSUP_COMPONENT(ItemList, SkinComponent)

public:
    /// Icons over this size in either direction are fitted into ICON_FIT, keeping their aspect.
    static constexpr float ICON_LIMIT = 80;
    static constexpr float ICON_FIT = 76;
    static constexpr double GLIDE_SECONDS = 0.2;
    /// A touch that never moves further than this from where it began (stage units) is a tap: it sends
    /// "itemTap" instead of dropping the icon.
    static constexpr float TAP_SLOP = 10;

    /// The drop line, as a y of the list: the negative of the category's "threshold".
    float threshold = 0;
    /// The icon under the finger, or null.
    Ref<engine::Sprite> draggingMC;
    /// Where that icon rests.
    engine::Point draggingInfo;

    void updateThreshold(int value) { threshold = static_cast<float>(-value); }
    /// Makes, fills and adds the icon of an item (named with its index, at x, y); null and nothing for none.
    Ref<engine::Sprite> setItem(const ItemRecord* item, int index, int x, int y);
    /// Removes every icon, ending the drag of one that is under the finger.
    void clear();

    void dispose() override;

protected:
    explicit ItemList(SkinSource source) : SkinComponent(std::move(source)) {}
    void setUp();

private:
    struct Icon {
        Ref<engine::Sprite> sprite;
        engine::Point home;
    };
    void onIconTouch(engine::Sprite* icon, engine::TouchEvent& event);
    void onStageTouch(engine::TouchEvent& event);
    const Icon* iconOf(const engine::Sprite* sprite) const;
    /// Forgets the icon under the finger and lets go of the stage and of the drag gate.
    void endDrag();

    std::vector<Icon> icons_;
    bool waitingForMove_ = false;
    /// The finger that holds draggingMC, where it began (stage units) and how far it has been from there.
    int touchId_ = -1;
    engine::Point pressedAt_;
    float travel_ = 0;
    StageListener stageTouches_;
};

}  // namespace dressup
