#include "harness/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "dressup/avatar/Avatar.h"
#include "engine/DisplayObjectContainer.h"
#include "engine/NativeStage.h"
#include "engine/TouchEvent.h"
#include "kit/Button.h"
#include "kit/ScrollContainer.h"

namespace dressup {
namespace {

using engine::DisplayObject;
using engine::DisplayObjectContainer;
using engine::Rectangle;

// Rounding of scaled bounds: a pixel of slack on every edge.
constexpr float SLACK = 1.0f;

bool takesTouches(const DisplayObject& o) {
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o); c && c->touchGroup()) return true;
    for (const char* type :
         {engine::TouchEvent::TOUCH, kit::Button::TRIGGERED, engine::NativeStage::MOUSE_DOWN,
          engine::NativeStage::CLICK, engine::NativeStage::TOUCH_BEGIN})
        if (o.hasEventListener(type)) return true;
    return false;
}

std::string rect(const Rectangle& r) {
    return describeRect(r);
}

bool inside(const Rectangle& inner, const Rectangle& outer) {
    return inner.x >= outer.x - SLACK && inner.y >= outer.y - SLACK &&
           inner.right() <= outer.right() + SLACK && inner.bottom() <= outer.bottom() + SLACK;
}

bool overlaps(const Rectangle& a, const Rectangle& b) {
    const Rectangle i = a.intersection(b);
    return i.width > SLACK && i.height > SLACK;
}

// Neighbouring controls drawn with soft, transparent edges may share a thin seam: up to 10 % of the smaller
// one's size across it.
bool overlapBeyondSeam(const Rectangle& a, const Rectangle& b) {
    constexpr float SEAM = 0.1f;
    const Rectangle i = a.intersection(b);
    return i.width > std::max(SLACK, SEAM * std::min(a.width, b.width)) &&
           i.height > std::max(SLACK, SEAM * std::min(a.height, b.height));
}

// An object that presses falling on it hit (a picture, a button, a dialog's backdrop, a window of the native
// layer): what was drawn before it beneath it is out of the player's reach.
struct Blocker {
    int order;
    Rectangle bounds;
};

// The heroine's hands and feet (window pixels) and where she is drawn.
struct HeroineArea {
    int order;
    Rectangle bounds;
};

struct Finder {
    const LayoutLayer& layer;
    std::vector<LayoutControl> out;
    std::vector<int> orders;  // for each control in out: the drawing order after it and what it holds
    std::vector<Blocker> blockers;
    int order = 0;
    int bannerOrder = -1;
    std::vector<HeroineArea> heroine;

    // Returns whether the subtree holds a control. `clip` is in window pixels.
    bool visit(DisplayObject& o, const std::string& path, std::optional<Rectangle> clip, bool scrolled) {
        if (!o.visible() || !o.touchable()) return false;
        const int myOrder = order++;
        const Rectangle bounds = layer.toWindow.transformBounds(o.getBounds(layer.root));
        // What a press hits is the topmost touchable picture (or touch group, or scroll view) under it,
        // listening or not: a dialog's dimmed backdrop takes the presses meant for what lies beneath.
        auto* asContainer = dynamic_cast<DisplayObjectContainer*>(&o);
        const bool hitItself =
            !asContainer || asContainer->touchGroup() || dynamic_cast<kit::ScrollContainer*>(&o);
        if (&o != layer.root && o.name() != "adBanner" && hitItself) blockers.push_back({myOrder, bounds});
        if (o.name() == "adBanner") bannerOrder = myOrder;
        if (auto* avatar = dynamic_cast<Avatar*>(&o))
            for (const Rectangle& r : avatar->handsAndFeet(layer.root))
                heroine.push_back({myOrder, layer.toWindow.transformBounds(r)});
        if (o.layoutExempt() || o.name() == "adBanner") return false;
        auto* container = dynamic_cast<DisplayObjectContainer*>(&o);
        const bool isRoot = &o == layer.root;
        const bool scroller = dynamic_cast<kit::ScrollContainer*>(&o) != nullptr;
        bool inner = scrolled;
        if (container && !isRoot) {
            if (scroller) {
                inner = true;
                clip = clip ? clip->intersection(bounds) : bounds;
            } else if (auto* sprite = dynamic_cast<engine::Sprite*>(container);
                       sprite && sprite->clipRect()) {
                const Rectangle own = layer.toWindow.transformBounds(
                    sprite->getTransformationMatrix(layer.root).transformBounds(*sprite->clipRect()));
                clip = clip ? clip->intersection(own) : own;
            }
        }
        bool holdsControl = false;
        if (container && !container->touchGroup()) {
            for (int i = 0; i < container->numChildren(); ++i) {
                DisplayObject* child = container->getChildAt(i);
                const std::string segment = !child->name().empty()   ? child->name()
                                            : !child->part().empty() ? child->part()
                                                                     : "#" + std::to_string(i);
                holdsControl |= visit(*child, path + (isRoot ? "" : ".") + segment, clip, inner);
            }
        }
        // A scroll view is the surface its content is dragged on, not a control.
        if (holdsControl || isRoot || scroller || !takesTouches(o)) return holdsControl;
        if (bounds.width <= 0 || bounds.height <= 0) return false;
        const Rectangle shown = clip ? clip->intersection(bounds) : bounds;
        if (!scrolled && clip && shown.width <= 0) return false;  // scrolled away inside a pane
        out.push_back({path, &o, scrolled ? bounds : shown, scrolled});
        orders.push_back(order);  // what is drawn from here on lies above the control and all it holds
        return true;
    }
};

kit::ScrollContainer* scrollerOf(DisplayObject& o) {
    for (DisplayObject* p = o.parent(); p; p = p->parent())
        if (auto* s = dynamic_cast<kit::ScrollContainer*>(p)) return s;
    return nullptr;
}

// Scrolls the control's container so that the control comes into view as far as the scroll range allows,
// and answers its window bounds there (the scroll position is put back).
std::optional<Rectangle> boundsScrolledIntoView(const LayoutLayer& layer, DisplayObject& o,
                                                kit::ScrollContainer& scroller, std::string& why) {
    const float h0 = scroller.horizontalScrollPosition(), v0 = scroller.verticalScrollPosition();
    const Rectangle own = o.getBounds(&scroller);
    if (own.width > scroller.viewWidth() + SLACK || own.height > scroller.viewHeight() + SLACK) {
        why = "is larger than its scroll container's view " + rect(scroller.getBounds(layer.root));
        return std::nullopt;
    }
    auto target = [](float position, float start, float end, float view) {
        if (start < 0) return position + start;
        if (end > view) return position + end - view;
        return position;
    };
    const float h = std::clamp(target(h0, own.x, own.right(), scroller.viewWidth()), 0.0f,
                               std::max(0.0f, scroller.maxHorizontalScrollPosition()));
    const float v = std::clamp(target(v0, own.y, own.bottom(), scroller.viewHeight()), 0.0f,
                               std::max(0.0f, scroller.maxVerticalScrollPosition()));
    scroller.setHorizontalScrollPosition(h);
    scroller.setVerticalScrollPosition(v);
    const Rectangle view = layer.toWindow.transformBounds(scroller.getBounds(layer.root));
    const Rectangle there = layer.toWindow.transformBounds(o.getBounds(layer.root));
    scroller.setHorizontalScrollPosition(h0);
    scroller.setVerticalScrollPosition(v0);
    if (!inside(there, view)) {
        why = "cannot be scrolled fully into view: at best " + rect(there) + " in the view " + rect(view);
        return std::nullopt;
    }
    return there;
}

}  // namespace

std::string describeRect(const Rectangle& r) {
    std::ostringstream s;
    s << "[" << std::lround(r.x) << ", " << std::lround(r.y) << ", " << std::lround(r.width) << " x "
      << std::lround(r.height) << "]";
    return s.str();
}

std::vector<LayoutControl> findControls(const LayoutLayer& layer) {
    Finder finder{layer, {}, {}, {}, 0, -1, {}};
    if (layer.root) finder.visit(*layer.root, layer.prefix + ":", std::nullopt, false);
    return std::move(finder.out);
}

std::optional<Rectangle> bannerBand(const LayoutLayer& native, float windowWidth) {
    auto* root = dynamic_cast<DisplayObjectContainer*>(native.root);
    if (!root) return std::nullopt;
    for (int i = 0; i < root->numChildren(); ++i) {
        DisplayObject* child = root->getChildAt(i);
        if (child->name() != "adBanner" || !child->visible()) continue;
        const Rectangle b = native.toWindow.transformBounds(child->getBounds(native.root));
        return Rectangle{0, b.y, windowWidth, b.height};
    }
    return std::nullopt;
}

std::vector<std::string> checkLayout(const std::vector<LayoutLayer>& layers,
                                     const std::optional<Rectangle>& band) {
    std::vector<std::string> problems;
    std::vector<LayoutControl> shown;  // every control with the bounds it has in view
    // Every layer is drawn above the ones before it: drawing orders go on from layer to layer.
    std::vector<Finder> finders;
    std::vector<Blocker> blockers;
    int order = 0, bannerOrder = -1;
    for (const LayoutLayer& layer : layers) {
        Finder& f = finders.emplace_back(Finder{layer, {}, {}, {}, order, -1, {}});
        // A layer whose root stops presses on their way down (a modal window) shuts off the layers beneath.
        if (layer.root && (layer.root->hasCaptureListener(engine::NativeStage::MOUSE_DOWN) ||
                           layer.root->hasCaptureListener(engine::NativeStage::TOUCH_BEGIN)))
            blockers.push_back({order, {-1e6f, -1e6f, 2e6f, 2e6f}});
        if (layer.root) f.visit(*layer.root, layer.prefix + ":", std::nullopt, false);
        order = f.order;
        if (f.bannerOrder >= 0) bannerOrder = f.bannerOrder;
        blockers.insert(blockers.end(), f.blockers.begin(), f.blockers.end());
    }
    for (Finder& f : finders) {
        const LayoutLayer* layer = &f.layer;
        for (std::size_t k = 0; k < f.out.size(); ++k) {
            LayoutControl& c = f.out[k];
            const int mine = f.orders[k];
            if (std::any_of(blockers.begin(), blockers.end(),
                            [&](const Blocker& b) { return b.order >= mine && inside(c.bounds, b.bounds); }))
                continue;  // beneath a dialog or a window drawn over it: out of the player's reach
            Rectangle at = c.bounds;
            if (c.scrolled) {
                kit::ScrollContainer* scroller = scrollerOf(*c.object);
                std::string why;
                const auto there = scroller ? boundsScrolledIntoView(*layer, *c.object, *scroller, why) : at;
                if (!there) {
                    problems.push_back(c.path + " " + rect(at) + " " + why);
                    continue;
                }
                at = *there;
            }
            if (!inside(at, layer->visible))
                problems.push_back(c.path + " " + rect(at) + " lies outside the visible stage " +
                                   rect(layer->visible));
            // A window drawn over the banner (a full-screen ad) is not under it.
            if (band && (bannerOrder < 0 || mine <= bannerOrder) && overlaps(at, *band))
                problems.push_back(c.path + " " + rect(at) + " lies under the banner's band " + rect(*band));
            if (c.scrolled) {
                // Overlaps count where the control is now, not where scrolling could bring it.
                const Rectangle now =
                    layer->toWindow.transformBounds(scrollerOf(*c.object)->getBounds(layer->root))
                        .intersection(c.bounds);
                if (now.width <= 0 || now.height <= 0) continue;
                c.bounds = now;
            } else {
                c.bounds = at;
            }
            shown.push_back(c);
        }
    }
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            if (overlapBeyondSeam(shown[i].bounds, shown[j].bounds))
                problems.push_back(shown[i].path + " " + rect(shown[i].bounds) + " overlaps " +
                                   shown[j].path + " " + rect(shown[j].bounds));
    for (const Finder& f : finders)
        for (const HeroineArea& area : f.heroine) {
            if (std::any_of(blockers.begin(), blockers.end(), [&](const Blocker& b) {
                    return b.order > area.order && inside(area.bounds, b.bounds);
                }))
                continue;  // a screen drawn over her (the show screen) hides her anyway
            if (!inside(area.bounds, f.layer.visible))
                problems.push_back("the heroine's hand or foot " + rect(area.bounds) +
                                   " lies outside the visible stage");
            for (const LayoutControl& c : shown)
                if (overlaps(area.bounds, c.bounds))
                    problems.push_back(c.path + " " + rect(c.bounds) + " covers the heroine's hand or foot " +
                                       rect(area.bounds));
        }
    return problems;
}

}  // namespace dressup
