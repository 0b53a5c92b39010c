// The script bridge: the global object `vaskapi`, which runs operations by name, the SDK's table of
// operations (SDKAPI::setup), and the global functions showAD, showPopup, promote and sdk_manage.
//
// `vaskapi` answers four kinds of access by name, as a dynamic object would:
//   call(name, args)      runs the operation registered under name (arguments are dynamic values);
//   assign(name, value)   runs the operation registered under "set_" + name with the value;
//   get(name)             the operation itself, or nullopt;
//   has(name)             whether an operation is registered under name.
// A call of an unknown name, or an assignment without its "set_" operation, throws VaskApiError and runs
// nothing. UI thread only.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/BitmapData.h"
#include "engine/DisplayObject.h"

namespace dressup {

using runtime::Ref;

using ApiArgs = std::vector<std::any>;
using ApiOperation = std::function<std::any(const ApiArgs&)>;

class VaskApiError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class VaskAPI {
public:
    /// name -> operation. An alias of a name registered later is an empty operation.
    std::map<std::string, ApiOperation> _api;

    std::any call(const std::string& name, const ApiArgs& args = {});
    void assign(const std::string& name, std::any value);
    std::optional<ApiOperation> get(const std::string& name) const;
    bool has(const std::string& name) const;

    /// Registers the operation under name, replacing an earlier one.
    void addMethod(const std::string& name, ApiOperation operation);
    /// Registers under name the operation now registered under `existing` (empty when there is none).
    void addMethod(const std::string& name, const std::string& existing);
};

/// The program's one bridge object.
extern VaskAPI vaskapi;

class SDKAPI {
public:
    SDKAPI() = delete;

    /// Fills vaskapi's table: set_useVideoAD, showAD, promote, sdk_manage, saveToLocal, set_joypad, manage.
    static void setup();

    /// Where "saveToLocal" takes its screenshot (the application frame's screenshot of the engine layer).
    /// Default: the current display engine's picture, or null without one.
    static inline std::function<Ref<engine::BitmapData>()> screenshot;
    /// How "set_joypad" shows and hides the virtual joypad (the frame connects it).
    static inline std::function<void()> enableJoypad;
    static inline std::function<void()> disableJoypad;
};

/// Interstitial request for the id (empty: the managed id).
void showAD(const std::string& id = "");
/// vaskapi.showAD(id).
void showPopup(const std::string& id = "");
/// The more-games window.
void promote(const std::string& id = "");
/// Registers a promotion button whose click asks for more games ("promotion") or an interstitial (other
/// types); returns whether it was newly registered.
bool sdk_manage(Ref<engine::DisplayObject> object, const std::string& type = "promotion");

/// The argument at index as text / flag / display object; the fallback when absent or of another type.
std::string apiText(const ApiArgs& args, std::size_t index, const std::string& fallback = "");
bool apiFlag(const ApiArgs& args, std::size_t index, bool fallback = false);
Ref<engine::DisplayObject> apiObject(const ApiArgs& args, std::size_t index);

}  // namespace dressup
