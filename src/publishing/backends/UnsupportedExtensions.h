// The extensions of a platform that has none of its own: no ad networks, store or phone sharing. Each says
// "not supported" and the callers take their "not supported" paths. A platform with a few features of its
// own starts from this set and replaces those (backends/web/). UI thread only.
#pragma once

#include "runtime/extensions/Extensions.h"

namespace dressup {

runtime::ExtensionSet unsupportedExtensions();

}  // namespace dressup
