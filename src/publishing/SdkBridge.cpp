/*
 * Lets scripts run publishing operations by name through one table, and offers some of them as
 * plain functions too. SDKAPI::setup fills the table with lambdas that unpack dynamic arguments
 * with apiText, apiFlag and apiObject and pass the work on to AdManager, ShareUtil or the joypad
 * hooks. Both forms of sdk_manage share manage(), which registers the object with Managed and then
 * adds the click handler. The hooks are read when an operation runs, so they may also be connected
 * after setup.
 */
#include "publishing/SdkBridge.h"

#include "engine/Engine.h"
#include "engine/NativeStage.h"
#include "engine/TouchEvent.h"
#include "publishing/AdManager.h"
#include "publishing/Managed.h"
#include "publishing/ShareUtil.h"
#include "system/GameInfo.h"
#include "system/Log.h"

namespace dressup {

VaskAPI vaskapi;

namespace {

// The dotted path of names from the top of the object's display list down to it ("#INDEX" for unnamed).
std::string displayPath(const engine::DisplayObject* object) {
    // Built from the object upwards, with each ancestor put in front: "ok" inside an unnamed child
    // at index 2 of "root" goes "ok", "#2.ok", "root.#2.ok". An unnamed top has no index and shows
    // its type name.
    std::string path;
    for (const engine::DisplayObject* o = object; o; o = o->parent()) {
        std::string name = o->name();
        if (name.empty()) {
            const int index = o->parent() ? o->parent()->getChildIndex(o) : -1;
            name = index >= 0 ? "#" + std::to_string(index) : o->typeName();
        }
        path = path.empty() ? name : name + "." + path;
    }
    return path;
}

// Calls fn on a click: a native click, or a touch of the display engine ending on the object.
void onClick(engine::DisplayObject& object, std::function<void()> fn) {
    engine::DisplayObject* self = &object;
    object.addEventListener(engine::NativeStage::CLICK, [fn](runtime::Event&) { fn(); });
    object.addEventListener(engine::TouchEvent::TOUCH, [self, fn](runtime::Event& e) {
        auto* touch = dynamic_cast<engine::TouchEvent*>(&e);
        if (touch && touch->getTouch(self, engine::TouchPhase::Ended)) fn();
    });
}

// The table's "sdk_manage" and the global one differ in their log lines and in what a click calls.
bool manage(Ref<engine::DisplayObject> object, const std::string& type, bool viaTable) {
    if (!object) throw VaskApiError("sdk_manage needs a display object");
    if (viaTable) trace2("sdk_manage(" + displayPath(object.get()) + "," + type + ")");
    // An object registered before stops here, so it does not get a second click handler and one
    // click does not ask twice.
    if (!Managed::add(object)) return false;
    // The name is copied so that the handler holds no reference to the object, which would keep it
    // in Managed's list.
    const std::string name = object->name();
    onClick(*object, [name, type, viaTable] {
        if (viaTable) trace2("managed obj(" + name + ", clicked:type:" + type + ")");
        if (type == "promotion") {
            if (viaTable) {
                // Goes through the table, so an operation that replaced "promote" is the one run;
                // the global form calls the function directly.
                vaskapi.call("promote");
            } else {
                promote();
            }
        } else if (viaTable) {
            vaskapi.call("showAD");
        } else {
            showAD();
        }
    });
    return true;
}

Ref<engine::BitmapData> engineScreenshot() {
    engine::Engine* e = engine::Engine::current();
    return e ? e->drawToBitmapData() : nullptr;
}

}  // namespace

std::string apiText(const ApiArgs& args, std::size_t index, const std::string& fallback) {
    if (index >= args.size()) return fallback;
    // The pointer form of any_cast gives null for another type instead of throwing. Text literals
    // are stored as const char*, hence the second test.
    if (auto* s = std::any_cast<std::string>(&args[index])) return *s;
    if (auto* c = std::any_cast<const char*>(&args[index])) return *c ? std::string(*c) : fallback;
    return fallback;
}

bool apiFlag(const ApiArgs& args, std::size_t index, bool fallback) {
    if (index >= args.size()) return fallback;
    if (auto* b = std::any_cast<bool>(&args[index])) return *b;
    return fallback;
}

Ref<engine::DisplayObject> apiObject(const ApiArgs& args, std::size_t index) {
    if (index >= args.size()) return nullptr;
    // The match is on the exact stored type: an argument holding a Ref<engine::MovieClip> is not
    // found here and gives null, so callers must store it as the base type.
    if (auto* r = std::any_cast<Ref<engine::DisplayObject>>(&args[index])) return *r;
    if (auto* p = std::any_cast<engine::DisplayObject*>(&args[index])) return Ref<engine::DisplayObject>(*p);
    return nullptr;
}

// ---------------------------------------------------------------- VaskAPI

std::any VaskAPI::call(const std::string& name, const ApiArgs& args) {
    auto it = _api.find(name);
    if (it == _api.end()) throw VaskApiError("vaskapi has no operation \"" + name + "\"");
    // An alias made before its target existed is in the table but empty; it is reported apart from
    // an unknown name.
    if (!it->second) throw VaskApiError("vaskapi." + name + " is not a function");
    // A copy: the operation may replace itself in the table while it runs.
    ApiOperation operation = it->second;
    return operation(args);
}

void VaskAPI::assign(const std::string& name, std::any value) {
    // For example, assign("joypad", true) finds "set_joypad" and calls it with one argument, true.
    if (!has("set_" + name)) throw VaskApiError("vaskapi." + name + " cannot be assigned");
    call("set_" + name, {std::move(value)});
}

std::optional<ApiOperation> VaskAPI::get(const std::string& name) const {
    auto it = _api.find(name);
    if (it == _api.end()) return std::nullopt;
    return it->second;
}

bool VaskAPI::has(const std::string& name) const {
    return _api.count(name) != 0;
}

void VaskAPI::addMethod(const std::string& name, ApiOperation operation) {
    _api[name] = std::move(operation);
}

void VaskAPI::addMethod(const std::string& name, const std::string& existing) {
    auto it = _api.find(existing);
    // Copies the operation as it is now; replacing `existing` later does not change this name.
    _api[name] = it == _api.end() ? ApiOperation() : it->second;
}

// ---------------------------------------------------------------- SDKAPI

void SDKAPI::setup() {
    if (!screenshot) screenshot = engineScreenshot;
    vaskapi.addMethod("set_useVideoAD", [](const ApiArgs& a) -> std::any {
        if (apiFlag(a, 0)) AdManager::preferVideo();
        return {};
    });
    vaskapi.addMethod("showAD", [](const ApiArgs& a) -> std::any {
        std::string id = apiText(a, 0);
        if (id.empty()) id = GameInfo::managedID();
        AdManager::show(id);
        return {};
    });
    vaskapi.addMethod("promote", [](const ApiArgs&) -> std::any {
        AdManager::moregames();
        return {};
    });
    vaskapi.addMethod("sdk_manage", [](const ApiArgs& a) -> std::any {
        return manage(apiObject(a, 0), apiText(a, 1, "promotion"), true);
    });
    vaskapi.addMethod("saveToLocal", [](const ApiArgs&) -> std::any {
        // Without a picture, snap stores null and saveLocal then returns false.
        ShareUtil::snap(screenshot ? screenshot() : nullptr);
        return ShareUtil::saveLocal();
    });
    vaskapi.addMethod("set_joypad", [](const ApiArgs& a) -> std::any {
        if (apiFlag(a, 0)) {
            if (enableJoypad) enableJoypad();
        } else if (disableJoypad) {
            disableJoypad();
        }
        return {};
    });
    // Must follow the registration of "sdk_manage", or the alias would be empty.
    vaskapi.addMethod("manage", "sdk_manage");
}

// ---------------------------------------------------------------- globals

void showAD(const std::string& id) {
    AdManager::show(id.empty() ? GameInfo::managedID() : id);
}

void showPopup(const std::string& id) {
    // By way of the table, unlike showAD, so a replaced operation takes effect here.
    vaskapi.call("showAD", {id});
}

void promote(const std::string&) {
    AdManager::moregames();
}

bool sdk_manage(Ref<engine::DisplayObject> object, const std::string& type) {
    return manage(std::move(object), type, false);
}

}  // namespace dressup
