/*
 * Builds the promotion buttons from embedded atlases and switches their visibility as a group. A
 * picture and its XML become a cached atlas, clipOf turns frames of it into a playing clip, and
 * the button factories add a name and a click or touch action. Display-engine boxes go into
 * Managed's entries, native ones into GiftBox's own list. Both classes keep a default visibility
 * of their own, which new boxes take and updateAll changes, so both updateAll calls are needed to
 * reveal both kinds.
 */
#include "publishing/Managed.h"

#include <map>
#include <stdexcept>

#include "engine/NativeStage.h"
#include "engine/TextureAtlas.h"
#include "engine/TouchEvent.h"
#include "publishing/AdManager.h"
#include "publishing/PublishingSettings.h"
#include "runtime/Capabilities.h"
#include "runtime/EmbeddedAssets.h"
#include "runtime/NavigateToURL.h"
#include "runtime/Settings.h"
#include "system/GameInfo.h"

namespace dressup {

namespace {

std::map<std::string, Ref<engine::TextureAtlas>>& atlases() {
    static std::map<std::string, Ref<engine::TextureAtlas>> cache;
    return cache;
}
std::map<std::string, Ref<engine::Texture>>& textures() {
    static std::map<std::string, Ref<engine::Texture>> cache;
    return cache;
}

// Calls `action` when a touch begins on the engine object.
void onTouchBegan(engine::DisplayObject& object, std::function<void()> action) {
    // A plain pointer, because the listener belongs to the object itself: a counted reference here
    // would keep the object's count above 1, and forgetReleased would not drop it.
    engine::DisplayObject* self = &object;
    object.addEventListener(engine::TouchEvent::TOUCH, [self, action](runtime::Event& e) {
        auto* touch = dynamic_cast<engine::TouchEvent*>(&e);
        if (touch && touch->getTouch(self, engine::TouchPhase::Began)) action();
    });
}

Ref<engine::MovieClip> clipOf(const std::string& atlasName, const std::string& prefix, float fps) {
    auto frames = embeddedAtlas(atlasName)->getTextures(prefix);
    if (frames.empty())
        throw std::runtime_error("PROMOTION: atlas " + atlasName + " has no " + prefix + " frames");
    auto clip = runtime::make<engine::MovieClip>(frames, fps);
    engine::juggler().add(clip);
    clip->play();
    return clip;
}

}  // namespace

Ref<engine::Texture> embeddedTexture(const std::string& name) {
    if (auto it = textures().find(name); it != textures().end()) return it->second;
    auto asset = runtime::EmbeddedAssets::get(name);
    if (!asset || !asset->bytes) throw std::runtime_error("PROMOTION: no embedded picture " + name);
    auto texture = engine::Texture::fromEncodedBytes(*asset->bytes);
    if (!texture) throw std::runtime_error("PROMOTION: embedded picture " + name + " cannot be decoded");
    // Stored only after decoding succeeded, so a name that threw is looked up afresh on the next
    // call.
    textures()[name] = texture;
    return texture;
}

Ref<engine::TextureAtlas> embeddedAtlas(const std::string& name) {
    if (auto it = atlases().find(name); it != atlases().end()) return it->second;
    auto xml = runtime::EmbeddedAssets::get(name + ".xml");
    if (!xml || !xml->bytes)
        throw std::runtime_error("PROMOTION: no embedded atlas description " + name + ".xml");
    auto atlas = runtime::make<engine::TextureAtlas>(embeddedTexture(name),
                                                     std::string(xml->bytes->begin(), xml->bytes->end()));
    atlases()[name] = atlas;
    return atlas;
}

void clearEmbeddedTextures() {
    atlases().clear();
    textures().clear();
}

// ---------------------------------------------------------------- Managed

void Managed::apply(Entry& entry) {
    // Visibility is set before the action runs, so an action sees the new state and may still
    // change it.
    entry.object->setVisible(visible_);
    const Action& action = visible_ ? entry.onShow : entry.onHide;
    if (action) action();
}

void Managed::forgetReleased() {
    // An object that was disposed, or that nothing but this registry still holds, can never be shown again;
    // keeping it would keep a left level's controls, and what their actions hold, alive for the whole run.
    std::erase_if(entries_,
                  [](const Entry& e) { return e.object->isDisposed() || e.object->refCount() == 1; });
}

bool Managed::add(Ref<engine::DisplayObject> object, Action onShow, Action onHide) {
    if (!object) return false;
    // An object that is registered already is not dropped here for its count: its entry and this
    // parameter make at least 2. A disposed one is dropped and then counts as new.
    forgetReleased();
    // A repeated add still brings the object to the current default; just its actions are neither
    // run nor replaced.
    object->setVisible(visible_);
    if (contains(object.get())) return false;
    entries_.push_back({object, std::move(onShow), std::move(onHide)});
    apply(entries_.back());
    return true;
}

void Managed::updateAll(bool visible) {
    // Set first, since apply reads it, and so does add when an action registers something.
    visible_ = visible;
    forgetReleased();
    // An action may register further objects: walk by index.
    for (std::size_t i = 0; i < entries_.size(); ++i) apply(entries_[i]);
}

bool Managed::contains(const engine::DisplayObject* object) {
    for (const auto& e : entries_)
        if (e.object.get() == object) return true;
    return false;
}

void Managed::resetForTests() {
    entries_.clear();
    visible_ = false;
}

// ---------------------------------------------------------------- gift boxes

Ref<engine::MovieClip> PromotionEntry::createGiftBox() {
    return clipOf("promotion", "giftbox", GiftBox::FPS);
}

Ref<engine::MovieClip> GiftBox::get() {
    auto box = PromotionEntry::createGiftBox();
    box->setName("giftbox");
    onTouchBegan(*box, [] { AdManager::moregames(); });
    Managed::add(box);
    return box;
}

Ref<engine::MovieClip> GiftBox::createNative() {
    auto box = PromotionEntry::createGiftBox();
    box->setName("giftbox");
    box->setVisible(visible_);
    box->addEventListener(engine::NativeStage::CLICK, [](runtime::Event&) {
        // The click reaches the cross-promotion window through a stage event, so this code needs
        // no link to the window; without a stage the click does nothing.
        if (engine::NativeStage* s = publishingStage()) s->dispatchEventWith(AdManager::SHOW_CROSS_PROMOTION);
    });
    natives_.push_back(box);
    return box;
}

void GiftBox::updateAll(bool visible) {
    visible_ = visible;
    for (auto& box : natives_) box->setVisible(visible);
}

void GiftBox::show() {
    AdManager::moregames();
}

void GiftBox::resetForTests() {
    natives_.clear();
    visible_ = false;
}

// ---------------------------------------------------------------- logo

std::string TolviLogoForMultiPerpose::portalAddress(const std::string& screen, const std::string& trigger) {
    // The host is put in front unencoded, while the template values are encoded: screen "main
    // menu" with trigger "logo" gives utm_medium=main%20menu-logo. Without a host setting the
    // result starts at "/?".
    return runtime::Settings::get(PublishingKeys::PORTAL_HOST, "") +
           fillTemplate(PORTAL_TEMPLATE,
                        {runtime::capabilities().os, screen, trigger, GameInfo::managedID()});
}

Ref<engine::MovieClip> TolviLogoForMultiPerpose::create(const std::string& screen,
                                                        const std::string& trigger) {
    auto logo = clipOf("logo", "moviex instance", 15);
    logo->setName("logo");
    logo->setScale(0.5f);
    // Both strings are captured by value and the address is built at the touch, so it uses the
    // settings of that moment.
    onTouchBegan(*logo, [screen, trigger] { runtime::navigateToURL(portalAddress(screen, trigger)); });
    return logo;
}

}  // namespace dressup
