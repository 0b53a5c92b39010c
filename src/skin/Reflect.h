// Type descriptions for the skin framework: which public fields a component type has, their declared types
// and the annotations written on them ("Skin", "Skin(optional)", "Label(value=\"OK\")"). Each component type
// publishes its fields once in a registration function (see SkinComponent.h); SType::of<T>() builds and
// caches the description, inherited fields included. Nothing here inspects code at run time. UI thread only.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <variant>
#include <vector>

#include "engine/DisplayObject.h"
#include "runtime/Ref.h"

namespace dressup {

using runtime::Ref;

class SType;
class SkinComponent;
struct SkinInternals;

/// What a component is built around: nothing, a display object, a name of the GUI package, or a type to
/// construct with no arguments.
using SkinSource = std::variant<std::monostate, Ref<engine::DisplayObject>, std::string, const SType*>;

/// An annotation argument: text, or a boolean for the words "true" and "false".
using MetaValue = std::variant<std::string, bool>;

/// One annotation with its arguments.
class Metadata {
public:
    std::string name;
    /// Argument key -> value; an argument without a key is stored under "".
    std::map<std::string, MetaValue> args;

    /// Parses an annotation as written: `Skin`, `Skin(optional)`, `Skin(optional="true", sound="a,b")`.
    /// Values may be quoted (with \" and \\ escapes) or bare words. Throws std::invalid_argument naming the
    /// fault for malformed text.
    static Metadata parse(std::string_view text);

    /// The argument's value, or nullopt.
    std::optional<MetaValue> get(const std::string& key) const;
    /// Whether the argument is present with any value (false included).
    bool has(const std::string& key) const { return args.count(key) != 0; }
    /// The argument as text ("" when absent; "true"/"false" for booleans).
    std::string text(const std::string& key) const;
    /// Whether the argument is the boolean true.
    bool isTrue(const std::string& key) const;
};

/// A member of a type: its name, declared type (null when it has none or is not a described type) and
/// annotations by name. A member carrying one annotation twice holds both, in declaration order.
struct TypeEntry {
    std::string name;
    const SType* type = nullptr;
    std::map<std::string, std::vector<Metadata>> metadatas;

    /// The first annotation of that name, or null.
    const Metadata* metadata(const std::string& annotation) const;
};

/// A public field or read/write property. Fields holding display objects can be read and written through
/// a component; properties taking text can be assigned.
struct Property : TypeEntry {
    std::function<Ref<engine::DisplayObject>(runtime::RefCounted&)> read;
    /// Stores the value; false when it is not of the declared type.
    std::function<bool(runtime::RefCounted&, Ref<engine::DisplayObject>)> write;
    std::function<void(runtime::RefCounted&, const std::string&)> assignText;
};

/// A public method: its result type (TypeEntry::type) and parameter type names; one taking a single text
/// can be called through a component.
struct Method : TypeEntry {
    std::vector<std::string> parameters;
    std::function<void(runtime::RefCounted&, const std::string&)> callWithText;
};

/// The description of one type, built once per type and kept for the life of the process.
class SType {
public:
    SType(const SType&) = delete;
    SType& operator=(const SType&) = delete;

    /// The description of T (built on the first request).
    template <class T>
    static const SType& of();
    /// The description of the object's dynamic type; a bare description (name only, exact-type instance
    /// test) for a type that was never described.
    static const SType& get(const runtime::RefCounted& object);
    static const SType& get(const SType& type) { return type; }

    const std::string& name() const { return name_; }
    /// The described base type, or null.
    const SType* base() const { return base_; }
    /// Public fields, inherited ones included.
    std::map<std::string, Property> variables;
    /// Public read/write properties, inherited ones included.
    std::map<std::string, Property> accessors;
    /// Public methods, inherited ones included.
    std::map<std::string, Method> methods;

    /// Whether the object is of this type or a subtype.
    bool isInstance(const runtime::RefCounted* object) const { return object && isInstance_(*object); }
    /// Whether this type is `other` or derives from it.
    bool isSubtypeOf(const SType& other) const;
    /// A new instance made with no arguments, or null when the type has no such constructor.
    Ref<engine::DisplayObject> newInstance() const { return newInstance_ ? newInstance_() : nullptr; }
    /// Whether components of this type can be built around a skin source.
    bool constructibleFromSkin() const { return static_cast<bool>(fromSkin_); }
    /// A component of this type built around the source (bound as the factory binds); throws
    /// std::logic_error when the type is not constructible from a skin source.
    Ref<SkinComponent> constructFromSkin(SkinSource source) const;
    /// "[class NAME]", the way messages name a type.
    std::string toString() const { return "[class " + name_ + "]"; }

private:
    template <class T>
    friend class TypeBuilder;
    friend struct ComponentAccess;
    friend struct SkinInternals;
    SType() = default;
    static void enter(std::type_index id, const SType* type);

    std::string name_;
    const SType* base_ = nullptr;
    std::function<bool(const runtime::RefCounted&)> isInstance_;
    std::function<Ref<engine::DisplayObject>()> newInstance_;
    std::function<Ref<SkinComponent>(SkinSource)> fromSkin_;
    /// The type's own set-up code, run by the factory after binding (base types first).
    std::function<void(SkinComponent&)> setUp_;
};

/// Display names of objects for messages and logs.
class NameUtil {
public:
    NameUtil() = delete;
    /// The dotted names from just below the stage down to the object ("dialog.okButton"); outside the
    /// display tree, from the topmost ancestor. nullopt for an object directly on the stage (or the stage).
    /// Unnamed objects below the first named one are written "null".
    static std::optional<std::string> displayObjectToString(const engine::DisplayObject* object);
};

/// Fills a type's description: the registration function of a component type receives one.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(SType& type) : type_(type) {}

    /// Publishes a field holding a display object, with its annotations as written ("Skin(optional)").
    /// Throws std::invalid_argument for a malformed annotation.
    template <class Owner, class V>
    TypeBuilder& variable(const std::string& name, Ref<V> Owner::*field,
                          std::initializer_list<std::string_view> annotations = {});
    /// Publishes a field of another kind (a flag, a text): name and annotations, no declared type.
    template <class Owner, class V>
    TypeBuilder& plainVariable(const std::string& name, V Owner::*field,
                               std::initializer_list<std::string_view> annotations = {});
    /// Publishes a property that takes text.
    TypeBuilder& accessor(const std::string& name, std::function<void(T&, const std::string&)> assign);
    /// Publishes a method taking one text.
    TypeBuilder& method(const std::string& name, std::function<void(T&, const std::string&)> call);

private:
    static void annotate(TypeEntry& entry, std::initializer_list<std::string_view> annotations) {
        for (auto text : annotations) {
            Metadata m = Metadata::parse(text);
            entry.metadatas[m.name].push_back(std::move(m));
        }
    }
    SType& type_;
};

/// Framework access to described types (their set-up code and constructors), granted by DRESSUP_COMPONENT.
struct ComponentAccess {
    /// Name, instance test and no-argument constructor of any type.
    template <class T>
    static void basics(SType& type);
    /// A component type's base, fields and factory entries (SkinComponent.h).
    template <class T>
    static void describe(SType& type);
    /// Constructs a component type through its (protected) constructor; the factory binds it.
    template <class T, class... Args>
    static Ref<T> construct(Args&&... arguments) {
        return Ref<T>(new T(std::forward<Args>(arguments)...));
    }
    /// A readable name of a type without its namespaces.
    static std::string readableName(const std::type_info& info);
};

namespace detail {
template <class T>
concept DescribedComponent = requires {
    typename T::DressupBase;
};
}  // namespace detail

template <class T>
const SType& SType::of() {
    static const SType* const type = [] {
        auto* t = new SType();  // kept for the life of the process, like the type itself
        ComponentAccess::basics<T>(*t);
        if constexpr (detail::DescribedComponent<T>) ComponentAccess::describe<T>(*t);
        enter(std::type_index(typeid(T)), t);
        return t;
    }();
    return *type;
}

template <class T>
template <class Owner, class V>
TypeBuilder<T>& TypeBuilder<T>::variable(const std::string& name, Ref<V> Owner::*field,
                                         std::initializer_list<std::string_view> annotations) {
    static_assert(std::is_base_of_v<Owner, T>, "the field must belong to the type or a base");
    static_assert(std::is_base_of_v<engine::DisplayObject, V>, "a skin field holds a display object");
    Property p;
    p.name = name;
    p.type = &SType::of<V>();
    annotate(p, annotations);
    p.read = [field](runtime::RefCounted& o) -> Ref<engine::DisplayObject> {
        auto* owner = dynamic_cast<Owner*>(&o);
        return owner ? Ref<engine::DisplayObject>((owner->*field).get()) : nullptr;
    };
    p.write = [field](runtime::RefCounted& o, Ref<engine::DisplayObject> value) {
        auto* owner = dynamic_cast<Owner*>(&o);
        auto* typed = dynamic_cast<V*>(value.get());
        if (!owner || (value && !typed)) return false;
        owner->*field = Ref<V>(typed);
        return true;
    };
    type_.variables[name] = std::move(p);
    return *this;
}

template <class T>
template <class Owner, class V>
TypeBuilder<T>& TypeBuilder<T>::plainVariable(const std::string& name, V Owner::*,
                                              std::initializer_list<std::string_view> annotations) {
    static_assert(std::is_base_of_v<Owner, T>, "the field must belong to the type or a base");
    Property p;
    p.name = name;
    annotate(p, annotations);
    type_.variables[name] = std::move(p);
    return *this;
}

template <class T>
TypeBuilder<T>& TypeBuilder<T>::accessor(const std::string& name,
                                         std::function<void(T&, const std::string&)> assign) {
    Property p;
    p.name = name;
    p.assignText = [assign](runtime::RefCounted& o, const std::string& v) {
        if (auto* t = dynamic_cast<T*>(&o)) assign(*t, v);
    };
    type_.accessors[name] = std::move(p);
    return *this;
}

template <class T>
TypeBuilder<T>& TypeBuilder<T>::method(const std::string& name,
                                       std::function<void(T&, const std::string&)> call) {
    Method m;
    m.name = name;
    m.parameters = {"String"};
    m.callWithText = [call](runtime::RefCounted& o, const std::string& v) {
        if (auto* t = dynamic_cast<T*>(&o)) call(*t, v);
    };
    type_.methods[name] = std::move(m);
    return *this;
}

template <class T>
void ComponentAccess::basics(SType& type) {
    type.name_ = readableName(typeid(T));
    type.isInstance_ = [](const runtime::RefCounted& o) { return dynamic_cast<const T*>(&o) != nullptr; };
    if constexpr (std::is_base_of_v<engine::DisplayObject, T> && std::is_default_constructible_v<T> &&
                  !std::is_abstract_v<T> && !detail::DescribedComponent<T>) {
        type.newInstance_ = [] { return Ref<engine::DisplayObject>(new T()); };
    }
}

}  // namespace dressup
