// The column of worn items: one framed thumbnail (row) per worn item, the top layer at the top. Dragging a
// row up or down moves its item to another layer while the finger is down; dragging it left past the
// take-off line and letting go asks for the item to be taken off ("removeItem"). Every layout announces
// "orderChange" so the avatar follows the rows. The column also holds the show button and the gift box.
// UI thread only.
#pragma once

#include <map>
#include <string>

#include "dressup/catalogue/Catalogue.h"
#include "dressup/controls/PushButton.h"
#include "dressup/controls/StageListener.h"
#include "dressup/inventory/LayeredModel.h"
#include "dressup/viewports/ScrollPane.h"

namespace dressup {

class Inventory : public SkinComponent {
    DRESSUP_COMPONENT(Inventory, SkinComponent)

public:
    /// Kinds of row drag.
    static constexpr int HORIZONTAL = 1;
    static constexpr int VERTICAL = 0;
    static constexpr float ROW_PITCH = 65;
    /// A vertical drag finds its target layer by the row's y divided by this (not by the pitch).
    static constexpr float LAYER_DIVISOR = 80;
    /// A row let go left of this x is taken off; it can be dragged at most TAKE_OFF_REACH to the left.
    static constexpr float TAKE_OFF_LINE = -75;
    static constexpr float TAKE_OFF_REACH = 200;
    /// How far a finger must move (row units) to start the take-off drag (leftwards) or the layer drag.
    static constexpr float HORIZONTAL_START = 10;
    static constexpr float VERTICAL_START = 15;
    /// Room kept around a thumbnail inside its frame.
    static constexpr float FRAME_MARGIN = 10;
    static constexpr const char* FRAME_NAME = "gui_lumo/img_inventoryFrame";
    /// Where the promotion gift box sits on the column.
    static constexpr float GIFT_BOX_X = -70, GIFT_BOX_Y = 28, GIFT_BOX_SCALE = 0.6f;

    Ref<PushButton> showButton;
    Ref<ScrollPane> scrollPane;

    /// The rows' container (the pane's viewport): index 0 is the bottom layer.
    Ref<DraggableViewport> elements;
    /// The row of each occupied slot key.
    std::map<std::string, Ref<engine::Sprite>> partDic;
    /// The row under the finger, or null.
    Ref<engine::Sprite> draggingMC;
    /// Where the touch began, in the row's coordinates.
    engine::Point draggingStartPoint;
    int draggingDir = VERTICAL;
    /// The row position kept empty during a vertical drag; -1 for none.
    int blankIndex = -1;

    /// Lists an item at the top, replacing the slot's row; the slot's row of the same name changes nothing.
    void updatePart(const std::string& slotKey, const ItemRecord& item);
    /// Removes the row at that index, forgets its slot and lays out the rest.
    void removeItem(int index);
    /// Puts the rows in the avatar's layer order and lays them out.
    void updateOrder(const LayeredModel& avatar);
    /// Places the rows (65 apart, top layer first), fits their thumbnails, then announces "orderChange".
    void updateElements();

    int numRows() const { return elements ? elements->numChildren() : 0; }
    /// The item name of the row at a position (0 = bottom layer); empty outside the rows.
    std::string rowName(int index) const;

    /// Fits a row's picture (child 1) into its frame (child 0) less FRAME_MARGIN, keeping its aspect, and
    /// centres it there.
    static void fitThumbnail(engine::Sprite& row);

    void dispose() override;

protected:
    explicit Inventory(SkinSource source) : SkinComponent(std::move(source)) {}
    void setUp();

private:
    Ref<engine::Sprite> makeRow(const ItemRecord& item);
    void onRowTouch(engine::Sprite* row, engine::TouchEvent& event);
    void onStageMove(engine::TouchEvent& event);
    void onStageEnd(engine::TouchEvent& event);

    bool waitingForMove_ = false;
    /// The finger that holds draggingMC.
    int touchId_ = -1;
    StageListener stageEnd_;
    StageListener stageMoves_;
};

}  // namespace dressup
