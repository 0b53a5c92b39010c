// Embedded pictures decoded ahead: a picture a later screen shows (the scene change's entering picture, the
// world map's clouds) is decoded on the workers and queued for upload while the player still looks at the
// screen before it, and taken as a texture when that screen is built, instead of being decoded and uploaded
// in the frame that builds it. UI thread only.
#pragma once

#include <string>

#include "engine/Texture.h"

namespace engine {

class EmbeddedPictures {
public:
    EmbeddedPictures() = delete;

    /// Starts decoding the embedded picture `name` on the workers; nothing when it is not embedded, already
    /// prepared or on its way. The texture, once made, is queued for upload (uploadAhead).
    static void prefetch(const std::string& name);
    /// A texture of the embedded picture `name`: the prepared one when it is ready (each is handed out once,
    /// later calls decode again), else decoded now. Null when the picture is not embedded or cannot be
    /// decoded (logged).
    static Ref<Texture> take(const std::string& name);
    /// Prepared pictures not taken yet, and decodes on their way.
    static std::size_t pending();
    /// Drops the prepared pictures; decodes on their way are dropped when they finish (tests).
    static void clear();
};

}  // namespace engine
