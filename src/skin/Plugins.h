// The three framework plugins: binding of "Skin" fields (construction pass), GUI sounds named in "Skin"
// annotations and captions from "Label" annotations (post-construction pass).
#pragma once

#include "skin/PluginManager.h"

namespace dressup {

/// Binds every "Skin" field to the skin's child of the same name (wrapping it in the field's component type
/// when the child is of another type), then moves the skin's children into the component.
/// Throws ReferenceError for a missing required part and std::runtime_error for a skin that is nothing.
class SkinningPlugin : public PluginBase {
public:
    void onConstruct(runtime::RefCounted& component, const SType& type) override;
};

/// Gives each bound object whose "Skin" annotation names sounds ("a,b") its own GUI sound list.
class GuiSoundPlugin : public PluginBase {
public:
    void postConstruct(runtime::RefCounted& component, const SType& type) override;
};

/// Fills captions from "Label" annotations: value (or the translation of i18n) into the property `field`
/// ("label" by default; called as a method when setter is true), or into a text field's text.
class AutoLabelPlugin : public PluginBase {
public:
    void postConstruct(runtime::RefCounted& component, const SType& type) override;
};

}  // namespace dressup
