// The WeChat extension: registering the application and sending an image message to a scene
// (0 a chat, 1 the timeline, 2 the favourites). UI thread only.
#pragma once

#include <string>

#include "runtime/EventDispatcher.h"

namespace runtime {

class ChatShareExtension : public EventDispatcher {
public:
    static constexpr int SCENE_SESSION = 0;
    static constexpr int SCENE_TIMELINE = 1;
    static constexpr int SCENE_FAVOURITE = 2;

    /// Only on phones with the extension present.
    virtual bool isSupported() const = 0;
    virtual void registerApp(const std::string& applicationId) = 0;
    /// Sends the picture file at a native path with a title to a scene.
    virtual void sendImage(const std::string& nativePath, const std::string& title, int scene) = 0;
};

}  // namespace runtime
