// Annotation parsing, the type registry keyed by dynamic type, and display paths.
#include "skin/Reflect.h"

#include <cxxabi.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "engine/DisplayObjectContainer.h"
#include "engine/Stage.h"
#include "skin/SkinComponent.h"

namespace dressup {

namespace {

// Reads one annotation from left to right, with `pos_` as the cursor that the helpers share and
// advance. An instance is good for one parse, and the viewed text must outlive it.
class AnnotationParser {
public:
    explicit AnnotationParser(std::string_view text) : text_(text) {}

    // Skin(optional="true", sound="a,b") gives the name "Skin", `optional` as boolean true and
    // `sound` as the text "a,b". A bare name and empty parentheses are both accepted.
    Metadata parse() {
        Metadata m;
        skipSpace();
        m.name = word();
        if (m.name.empty()) fail("an annotation name");
        skipSpace();
        if (atEnd()) return m;
        expect('(');
        skipSpace();
        if (peek() == ')') {
            ++pos_;
        } else {
            for (;;) {
                readArgument(m);
                skipSpace();
                // A comma must be followed by another argument: in "Skin(a,)" the next
                // readArgument finds nothing before the bracket and fails.
                if (peek() == ',') {
                    ++pos_;
                    continue;
                }
                expect(')');
                break;
            }
        }
        skipSpace();
        if (!atEnd()) fail("the end of the annotation");
        return m;
    }

private:
    // The first word is a key if "=" follows, otherwise it is a value stored under the empty key.
    // A repeated key, or a second argument without one, overwrites the earlier entry. `sound=` is
    // accepted with empty text.
    void readArgument(Metadata& m) {
        skipSpace();
        std::string first = peek() == '"' ? quoted() : word();
        skipSpace();
        std::string key, value;
        if (peek() == '=') {
            ++pos_;
            skipSpace();
            key = first;
            value = peek() == '"' ? quoted() : word();
            if (key.empty()) fail("an argument name");
        } else {
            value = first;
        }
        if (value.empty() && key.empty()) fail("an argument");
        // Quotes make no difference here: "true" and true both become a boolean, so code that
        // wants text goes through text().
        if (value == "true")
            m.args[key] = true;
        else if (value == "false")
            m.args[key] = false;
        else
            m.args[key] = value;
    }
    // Returns an empty string without moving when no word character is next; callers decide
    // whether that is an error.
    std::string word() {
        const std::size_t start = pos_;
        while (!atEnd() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_' ||
                            text_[pos_] == '.' || text_[pos_] == '-'))
            ++pos_;
        return std::string(text_.substr(start, pos_ - start));
    }
    // Expects the cursor on the opening quote. A backslash makes the next character literal, so \"
    // gives a quote and \n gives a plain n, not a line break.
    std::string quoted() {
        ++pos_;
        std::string out;
        while (!atEnd() && text_[pos_] != '"') {
            if (text_[pos_] == '\\' && pos_ + 1 < text_.size()) ++pos_;
            out += text_[pos_++];
        }
        if (atEnd()) fail("a closing quote");
        ++pos_;
        return out;
    }
    void expect(char c) {
        if (peek() != c) fail(std::string("'") + c + "'");
        ++pos_;
    }
    void skipSpace() {
        while (!atEnd() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    }
    // Yields a zero character at the end, so callers can compare without a bounds check.
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }
    bool atEnd() const { return pos_ >= text_.size(); }
    [[noreturn]] void fail(const std::string& wanted) const {
        throw std::invalid_argument("annotation \"" + std::string(text_) + "\": expected " + wanted +
                                    " at position " + std::to_string(pos_));
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// Holds plain pointers and owns nothing: SType::of() never frees its descriptions, and get() keeps
// the bare ones itself.
std::unordered_map<std::type_index, const SType*>& registry() {
    static std::unordered_map<std::type_index, const SType*> types;
    return types;
}

}  // namespace

Metadata Metadata::parse(std::string_view text) {
    return AnnotationParser(text).parse();
}

std::optional<MetaValue> Metadata::get(const std::string& key) const {
    auto it = args.find(key);
    if (it == args.end()) return std::nullopt;
    return it->second;
}

std::string Metadata::text(const std::string& key) const {
    auto it = args.find(key);
    if (it == args.end()) return {};
    if (auto* b = std::get_if<bool>(&it->second)) return *b ? "true" : "false";
    return std::get<std::string>(it->second);
}

// Text is never true here, whatever it says; the parser has already turned the word "true" into a
// boolean.
bool Metadata::isTrue(const std::string& key) const {
    auto it = args.find(key);
    return it != args.end() && std::holds_alternative<bool>(it->second) && std::get<bool>(it->second);
}

const Metadata* TypeEntry::metadata(const std::string& annotation) const {
    auto it = metadatas.find(annotation);
    return it == metadatas.end() || it->second.empty() ? nullptr : &it->second.front();
}

// Replaces a bare description that get() may have entered earlier for the same type; references to
// the bare one stay valid because get() still owns it.
void SType::enter(std::type_index id, const SType* type) {
    registry()[id] = type;
}

// Matches the exact dynamic type. A subclass without its own description does not get its base's:
// it receives a bare one with no fields, so the plugins find nothing to bind in it. A described
// type is found once of<T>() has run for it.
const SType& SType::get(const runtime::RefCounted& object) {
    const std::type_index id(typeid(object));
    auto& types = registry();
    if (auto it = types.find(id); it != types.end()) return *it->second;
    // A type nobody described: a bare description, kept like the others and owned here.
    static std::vector<std::unique_ptr<SType>> bareTypes;
    // Each description is a separate allocation, so returned references survive growth of the
    // vector. The constructor is private, which rules out make_unique.
    auto* bare = bareTypes.emplace_back(new SType()).get();
    bare->name_ = ComponentAccess::readableName(typeid(object));
    bare->isInstance_ = [id](const runtime::RefCounted& o) { return std::type_index(typeid(o)) == id; };
    types[id] = bare;
    return *bare;
}

// Compares addresses, which works because of() builds one description per type; a bare description
// has no base and matches itself alone.
bool SType::isSubtypeOf(const SType& other) const {
    for (const SType* t = this; t; t = t->base_)
        if (t == &other) return true;
    return false;
}

Ref<SkinComponent> SType::constructFromSkin(SkinSource source) const {
    if (!fromSkin_) throw std::logic_error(toString() + " cannot be constructed from a skin");
    return fromSkin_(std::move(source));
}

std::string ComponentAccess::readableName(const std::type_info& info) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(info.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : info.name();
    // "dressup::Panel" becomes "Panel". Names with template arguments stay whole, since the last
    // "::" could lie inside the brackets.
    if (auto cut = name.rfind("::"); cut != std::string::npos && name.find('<') == std::string::npos)
        name = name.substr(cut + 2);
    return name;
}

// Walks up from the object and puts each parent's name in front: an okButton in a dialog below the
// engine root gives "okButton", then "dialog.okButton", and stops at the root.
std::optional<std::string> NameUtil::displayObjectToString(const engine::DisplayObject* object) {
    std::optional<std::string> result;
    for (const engine::DisplayObject* o = object; o; o = o->parent()) {
        // The stage, and the object directly on it (the engine root), are not part of the path.
        if (dynamic_cast<const engine::Stage*>(o) || dynamic_cast<const engine::Stage*>(o->parent())) break;
        const std::string& name = o->name();
        // Unnamed objects are skipped until a first name is found, so an unnamed child of "dialog"
        // reports "dialog"; if no name turns up at all, the result is nullopt.
        if (!result) {
            if (!name.empty()) result = name;
        } else {
            *result = (name.empty() ? std::string("null") : name) + "." + *result;
        }
    }
    return result;
}

}  // namespace dressup
