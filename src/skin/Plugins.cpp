// Binding of skin parts, GUI sound lists and automatic captions.
#include "skin/Plugins.h"

#include <cmath>
#include <stdexcept>

#include "engine/TextField.h"
#include "skin/SkinComponent.h"
#include "skin/SoundManager.h"
#include "system/Locale.h"
#include "system/TTFFont.h"

namespace dressup {

namespace {

// Accepts both spellings: Skin(optional) stores the text "optional" under the empty key, while
// Skin(optional=true), quoted or not, stores a boolean.
bool isOptional(const Metadata& skin) {
    if (skin.isTrue("optional")) return true;
    auto bare = skin.get("");
    return bare && std::holds_alternative<std::string>(*bare) && std::get<std::string>(*bare) == "optional";
}

// Fills {0}, {1} and so on from `values` by index, replacing one occurrence of each; a placeholder
// without a value stays in the text.
std::string format(std::string pattern, const std::vector<std::string>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string key = "{" + std::to_string(i) + "}";
        if (auto at = pattern.find(key); at != std::string::npos) pattern.replace(at, key.size(), values[i]);
    }
    return pattern;
}

/// Moves the skin's place and children to the component.
void takeOver(SkinComponent& component, const Ref<engine::DisplayObject>& skin) {
    component.setX(skin->x());
    component.setY(skin->y());
    component.setScaleX(skin->scaleX());
    component.setScaleY(skin->scaleY());
    skin->removeFromParent();
    auto* container = dynamic_cast<engine::DisplayObjectContainer*>(skin.get());
    // The loop keeps taking child 0 because each addChild moves that child out of the skin, so the
    // order is kept and the count falls to zero. A skin with no children, such as a plain picture,
    // becomes the child itself.
    if (container && container->numChildren() > 0) {
        while (container->numChildren() > 0) component.addChild(container->getChildAt(0));
    } else {
        component.addChild(skin);
        // The component has already taken the position: a skin at (40, 25) puts the component
        // there, and the skin must sit at (0, 0) inside it or the offset would count twice.
        skin->setPosition(0, 0);
    }
}

}  // namespace

void SkinningPlugin::onConstruct(runtime::RefCounted& object, const SType& type) {
    auto* component = dynamic_cast<SkinComponent*>(&object);
    if (!component) return;
    Ref<engine::DisplayObject> skin = component->skin();
    if (!skin) throw std::runtime_error("GUI: the skin of " + type.toString() + " resolved to nothing");
    auto* container = dynamic_cast<engine::DisplayObjectContainer*>(skin.get());
    for (const auto& [name, field] : type.variables) {
        const Metadata* annotation = field.metadata("Skin");
        // Fields published with plainVariable have no read function and are skipped here, which
        // also guarantees that field.type is set for the code below.
        if (!annotation || !field.read) continue;
        // A field that already holds an object is left alone, so a part assigned earlier is not
        // replaced by the skin's child.
        if (field.read(*component)) continue;
        // The field name is the lookup key. A skin that is not a container has no parts, so a
        // required field then ends in the ReferenceError below.
        engine::DisplayObject* child = container ? container->getChildByName(name) : nullptr;
        if (!child) {
            if (isOptional(*annotation)) continue;
            throw ReferenceError(format("{0} is required in {1} but not found in skin {2}",
                                        {name, type.toString(), skin->name()}));
        }
        if (field.type->isInstance(child)) {
            SkinInternals::setVariableSkin(*component, name, Ref<engine::DisplayObject>(child), *annotation);
            continue;
        }
        // Slot and position are read before the wrapper is built, because the wrapper's own
        // binding takes the child out of this container. Fractions are cut toward zero: 12.7
        // becomes 12 and -3.5 becomes -3.
        const int index = container->getChildIndex(child);
        const float x = std::trunc(child->x()), y = std::trunc(child->y());
        Ref<SkinComponent> wrapper = field.type->constructFromSkin(Ref<engine::DisplayObject>(child));
        SkinInternals::setVariableSkin(*component, name, wrapper, *annotation);
        wrapper->setPosition(x, y);
        // Back in the child's old slot, so the stacking order among its siblings does not change.
        container->addChildAt(wrapper, index);
    }
    // Must come last: the parts are looked up by name in the skin, and this call empties it.
    takeOver(*component, skin);
}

void GuiSoundPlugin::postConstruct(runtime::RefCounted& component, const SType& type) {
    for (const auto& [name, field] : type.variables) {
        const Metadata* annotation = field.metadata("Skin");
        if (!annotation || !field.read) continue;
        // Reads what the construction pass stored in the field, so that pass must have run before;
        // an optional part that was not found is null and gets no sounds.
        Ref<engine::DisplayObject> bound = field.read(component);
        const std::string sounds = annotation->text("sound");
        if (!bound || sounds.empty()) continue;
        std::vector<SoundSpec> list;
        std::size_t start = 0;
        // For "a,b" the first round adds "a" and moves start to 2; the second finds no comma, and
        // substr runs to the end and adds "b". Spaces are not trimmed, and "a," would add an empty
        // alias.
        for (;;) {
            const std::size_t comma = sounds.find(',', start);
            list.push_back(SoundSpec::alias(sounds.substr(start, comma - start)));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        SoundManager::mapGUI(*bound, SoundSpec::list(std::move(list)));
    }
}

void AutoLabelPlugin::postConstruct(runtime::RefCounted& component, const SType& type) {
    if (!dynamic_cast<SkinComponent*>(&component)) return;
    for (const auto& [name, field] : type.variables) {
        const Metadata* annotation = field.metadata("Label");
        if (!annotation || !field.read) continue;
        Ref<engine::DisplayObject> target = field.read(component);
        if (!target) continue;
        std::string caption = annotation->text("value");
        // A non-empty value wins; the i18n key is translated just when value is absent or empty.
        if (caption.empty() && annotation->has("i18n")) caption = i18n(annotation->text("i18n"));
        const std::string property = annotation->has("field") ? annotation->text("field") : "label";
        // Looks at the object's dynamic type rather than the field's declared type, so members
        // published by a subtype are found too.
        const SType& targetType = SType::get(*target);
        // With setter true, accessors are not tried: if no such method takes text, control goes on
        // to the text field case. A target that matches none of the cases keeps its caption.
        if (annotation->isTrue("setter")) {
            if (auto m = targetType.methods.find(property);
                m != targetType.methods.end() && m->second.callWithText) {
                m->second.callWithText(*target, caption);
                continue;
            }
        } else if (auto a = targetType.accessors.find(property);
                   a != targetType.accessors.end() && a->second.assignText) {
            a->second.assignText(*target, caption);
            continue;
        }
        if (auto* text = dynamic_cast<engine::TextField*>(target.get())) {
            text->setAutoScale(true);
            text->setText(caption);
            text->setFontName(TTFFont::defaultFont.fontName);
        }
    }
}

}  // namespace dressup
