// Skin resolution, field storage and the component lifecycle (bind now, or on reaching the stage).
#include "skin/SkinComponent.h"

#include <vector>

#include "skin/GuiLibrary.h"
#include "skin/PluginManager.h"

namespace dressup {

Skinnable::Skinnable(SkinSource source) : source_(std::move(source)) {}

Ref<engine::DisplayObject> Skinnable::skin() {
    // The flag goes up before the source is resolved, so a source that yields null is not tried
    // again, and a nested read during creation returns null instead of starting a second creation.
    if (skin_ || resolved_) return skin_;
    resolved_ = true;
    if (auto* name = std::get_if<std::string>(&source_)) {
        skin_ = GuiLibrary::create(*name);
    } else if (auto* type = std::get_if<const SType*>(&source_)) {
        skin_ = *type ? (*type)->newInstance() : nullptr;
    } else if (auto* object = std::get_if<Ref<engine::DisplayObject>>(&source_)) {
        skin_ = *object;
    }
    source_ = std::monostate{};
    return skin_;
}

std::optional<std::string> Skinnable::toString() const {
    return NameUtil::displayObjectToString(this);
}

const char* Skinnable::typeName() const {
    return SType::get(*this).name().c_str();
}

void Skinnable::setMetadata(const Metadata&) {}

void Skinnable::setVariableSkin(const std::string& field, Ref<engine::DisplayObject> value,
                                const Metadata& annotation) {
    const SType& type = SType::get(*this);
    auto it = type.variables.find(field);
    // A field that is unknown or has no writer throws, and so does a value the writer refuses. A
    // null that the writer accepts is stored, but there is then nothing to name or annotate.
    if (it == type.variables.end() || !it->second.write)
        throw std::logic_error(type.toString() + " has no display-object field " + field);
    if (!it->second.write(*this, value))
        throw std::logic_error(field + " of " + type.toString() + " cannot hold a " +
                               (value ? value->typeName() : "null"));
    if (!value) return;
    value->setPart(field);
    if (auto* bound = dynamic_cast<Skinnable*>(value.get())) bound->setMetadata(annotation);
}

SkinComponent::SkinComponent(SkinSource source)
    : Skinnable(std::move(source)), pluginManager_(&PluginManager::getInstance()) {}

void SkinComponent::initialize() {}

void SkinComponent::describeType(TypeBuilder<SkinComponent>&) {}

// For an IScreen only the listener is registered here, so the set-up code below runs before its
// parts are bound; for other components binding has already finished.
void SkinInternals::afterConstruction(SkinComponent& component, const SType& type) {
    if (dynamic_cast<IScreen*>(&component)) {
        component.stageListener_ = component.addEventListener(
            engine::DisplayObject::ADDED_TO_STAGE, [&component](runtime::Event&) { bind(component); });
    } else {
        bind(component);
    }
    // Collected from the derived type up and walked in reverse, so with Dialog over SkinComponent
    // the set-up of SkinComponent's level comes first. Levels without set-up code of their own are
    // skipped.
    std::vector<const SType*> chain;
    for (const SType* t = &type; t; t = t->base()) chain.push_back(t);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if ((*it)->setUp_) (*it)->setUp_(component);
}

void SkinInternals::bind(SkinComponent& component) {
    // Dropping the listener keeps a screen that is added to the stage again from coming back here.
    if (component.stageListener_) {
        component.removeEventListener(component.stageListener_);
        component.stageListener_ = 0;
    }
    if (component.bound_) return;
    // Set before the plugins run, so a nested bind() returns at once. If a plugin throws,
    // initialize() is not reached and the component still counts as bound.
    component.bound_ = true;
    component.pluginManager_->onConstruct(component);
    component.initialize();
}

void SkinInternals::setVariableSkin(Skinnable& component, const std::string& field,
                                    Ref<engine::DisplayObject> value, const Metadata& annotation) {
    component.setVariableSkin(field, std::move(value), annotation);
}

}  // namespace dressup
