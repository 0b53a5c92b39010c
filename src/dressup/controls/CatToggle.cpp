// Category tab icon.
#include "dressup/controls/CatToggle.h"

#include "dressup/catalogue/Catalogue.h"

namespace dressup {

namespace {
// Fills a category tab's icon slot from a file-style name: the previous icon goes first, so a
// wrong name or missing texture leaves none.
const std::string PNG = ".png";
}

void CatToggle::describeType(TypeBuilder<CatToggle>&) {}

void CatToggle::addIcon(const std::string& name) {
    if (icon && icon->parent() == this) removeChild(icon.get());
    icon.reset();
    if (name.size() < PNG.size() || name.compare(name.size() - PNG.size(), PNG.size(), PNG) != 0) return;
    Ref<engine::Texture> texture = levelTexture(name.substr(0, name.size() - PNG.size()));
    if (!texture) return;
    icon = runtime::make<engine::Image>(texture);
    // Half the spare room, then the offset: a 60-wide icon on a 100-wide toggle lands at x = 20 -
    // 4 = 16.
    icon->setPosition((width() - icon->width()) / 2 + ICON_OFFSET,
                      (height() - icon->height()) / 2 + ICON_OFFSET);
    addChild(icon);
}

}  // namespace dressup
