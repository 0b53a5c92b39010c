// Skinnable components: containers that take their look and their parts from a skin, as a rule a named
// sprite of the GUI package. A component binds its fields annotated "Skin" to the skin's children of the
// same names and then takes the skin's place (position, scale and children).
//
// Declaring a component type:
//
//     class Dialog : public dressup::SkinComponent {
//         DRESSUP_COMPONENT(Dialog, SkinComponent)
//     public:
//         Ref<engine::TextField> titleField;   // bound by name from the skin
//         Ref<PushButton> okButton;            // wrapped: a PushButton built around the skin's "okButton"
//     protected:
//         explicit Dialog(dressup::SkinSource source) : SkinComponent(std::move(source)) {}
//         void setUp();                        // optional: runs once the fields are bound
//     };
//
//     void Dialog::describeType(dressup::TypeBuilder<Dialog>& t) {
//         t.variable("titleField", &Dialog::titleField, {"Skin"});
//         t.variable("okButton", &Dialog::okButton, {"Skin(optional)"});
//     }
//
//     Ref<Dialog> d = dressup::make<Dialog>("gui_lumo/spr_dialog");
//
// make<T>(arguments...) constructs T with the arguments, binds its parts (through the plugins), calls
// initialize() and then the set-up code of every type from the base down (each type's own setUp(), if it
// declares one), so that a type's set-up finds its fields bound. Keep constructors protected: the factory is
// the only way to build a bound component. UI thread only.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "engine/DisplayObjectContainer.h"
#include "skin/Reflect.h"

namespace dressup {

class PluginManager;

/// A required skin part is missing; the message names the field, the component type and the skin.
class ReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Marker: a component of a type that implements it binds when it is first added to the stage.
class IScreen {
public:
    virtual ~IScreen() = default;
};

/// Grants the framework access to a component type and publishes it; put it first in the class body (it
/// leaves the access at public). `describeType` is the type's registration function, defined by the type.
#define DRESSUP_COMPONENT(Type, Base)                             \
public:                                                           \
    using DressupSelf = Type;                                     \
    using DressupBase = Base;                                     \
    static constexpr const char* dressupTypeName = #Type;         \
    static void describeType(::dressup::TypeBuilder<Type>& type); \
    friend struct ::dressup::ComponentAccess;

struct SkinInternals;

/// A container with a skin source, resolved into a skin on first use.
class Skinnable : public engine::Sprite {
public:
    explicit Skinnable(SkinSource source = {});

    /// The skin: resolved from the source on the first read (a name through GuiLibrary::create, a type by
    /// constructing it), stored, and returned ever after; null when it resolved to nothing.
    virtual Ref<engine::DisplayObject> skin();
    /// The dotted path of names from below the stage down to this component, or nullopt.
    virtual std::optional<std::string> toString() const;
    /// The component's type name (for diagnostics and the tree dump).
    const char* typeName() const override;

protected:
    /// Tells a bound component which annotation its parent's field carried. Empty.
    virtual void setMetadata(const Metadata& annotation);

private:
    friend struct SkinInternals;
    /// Stores the value in the public field of that name and marks it with the part's name.
    virtual void setVariableSkin(const std::string& field, Ref<engine::DisplayObject> value,
                                 const Metadata& annotation);

    SkinSource source_;
    Ref<engine::DisplayObject> skin_;
    bool resolved_ = false;
};

/// The base of every GUI component: bound by the plugins when built through make<T>.
class SkinComponent : public Skinnable {
    DRESSUP_COMPONENT(SkinComponent, Skinnable)

    /// Whether the parts have been bound (an IScreen waits for the stage).
    bool isBound() const { return bound_; }

protected:
    explicit SkinComponent(SkinSource source = {});
    /// Called once right after binding. Empty.
    virtual void initialize();

private:
    friend struct SkinInternals;
    PluginManager* pluginManager_;
    runtime::ListenerId stageListener_ = 0;
    bool bound_ = false;
};

/// Framework-only operations on components (the factory's steps).
struct SkinInternals {
    /// Binds now, or on the first added-to-stage for an IScreen; then runs the types' set-up code.
    static void afterConstruction(SkinComponent& component, const SType& type);
    /// The plugins' construction pass, then initialize().
    static void bind(SkinComponent& component);
    static void setVariableSkin(Skinnable& component, const std::string& field,
                                Ref<engine::DisplayObject> value, const Metadata& annotation);
};

/// Builds a component: constructs T, binds its parts, calls initialize() and the set-up code.
/// Exceptions of the binding (ReferenceError for a missing part) travel to the caller.
template <class T, class... Args>
requires detail::DescribedComponent<T> Ref<T> make(Args&&... arguments) {
    Ref<T> component = ComponentAccess::construct<T>(std::forward<Args>(arguments)...);
    SkinInternals::afterConstruction(*component, SType::of<T>());
    return component;
}

template <class T>
void ComponentAccess::describe(SType& type) {
    static_assert(std::is_same_v<typename T::DressupSelf, T>,
                  "a component type declares itself with DRESSUP_COMPONENT");
    const SType& base = SType::of<typename T::DressupBase>();
    type.name_ = T::dressupTypeName;
    type.base_ = &base;
    type.variables = base.variables;
    type.accessors = base.accessors;
    type.methods = base.methods;
    TypeBuilder<T> builder(type);
    T::describeType(builder);
    if constexpr (requires { T(std::declval<SkinSource>()); }) {
        type.fromSkin_ = [](SkinSource source) -> Ref<SkinComponent> { return make<T>(std::move(source)); };
    }
    if constexpr (requires { &T::setUp; }) {
        if constexpr (std::is_same_v<decltype(&T::setUp), void (T::*)()>) {
            type.setUp_ = [](SkinComponent& c) { static_cast<T&>(c).setUp(); };
        }
    }
}

}  // namespace dressup
