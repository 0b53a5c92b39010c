// The social sharing extension (Facebook): login, photo posts, and the events its answers arrive as.
// A photo travels as plain pixels (runtime::DecodedImage), so the extension needs nothing of the display
// engine. Events are SocialShareEvents. UI thread only.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/EventDispatcher.h"
#include "runtime/ImageCodec.h"

namespace runtime {

class SocialShareEvent : public Event {
public:
    static constexpr const char* LOGGED_IN = "loggedIn";
    static constexpr const char* LOGIN_CANCELLED = "loginCancelled";
    static constexpr const char* LOGIN_FAILED = "loginFailed";
    static constexpr const char* REQUEST_FAILED = "requestFailed";
    static constexpr const char* RAW_RESPONSE = "rawResponse";
    static constexpr const char* AD_ID_RESPONSE = "adIdResponse";
    static constexpr const char* DIALOG_CANCELLED = "dialogCancelled";
    static constexpr const char* DIALOG_FAILED = "dialogFailed";
    static constexpr const char* DIALOG_FINISHED = "dialogFinished";
    static constexpr const char* LOGGED_OUT = "loggedOut";
    static constexpr const char* MAIL_CANCELLED = "mailCancelled";
    static constexpr const char* MAIL_FAILED = "mailFailed";
    static constexpr const char* MAIL_SAVED = "mailSaved";
    static constexpr const char* MAIL_SENT = "mailSent";
    static constexpr const char* TWITTER_CANCELLED = "twitterCancelled";
    static constexpr const char* TWITTER_FAILED = "twitterFailed";
    static constexpr const char* TWITTER_FINISHED = "twitterFinished";
    static constexpr const char* SHARE_DONE = "shareDone";
    static constexpr const char* SHARE_CANCELLED = "shareCancelled";
    static constexpr const char* SHARE_FINISHED = "shareFinished";

    explicit SocialShareEvent(std::string type) : Event(std::move(type)) {}

    std::string message;    ///< error message (failures)
    std::string userTitle;  ///< the platform's user notification (login failures)
    std::string userMessage;
    std::string graphPath;  ///< the request's graph path (responses and request failures)
    std::string response;   ///< raw response text, or the ad id
    std::optional<std::vector<std::string>> friends;  ///< present when the response is a friend list
};

class SocialShareExtension : public EventDispatcher {
public:
    /// Whether the extension exists on this platform at all.
    virtual bool isSupported() const = 0;
    virtual bool isFacebookSupported() const = 0;
    /// Throws std::runtime_error when the platform refuses the application id.
    virtual void initFacebook(const std::string& applicationId, const std::string& urlSchemeSuffix) = 0;
    virtual bool isFacebookAuthenticated() const = 0;
    /// Starts a login asking for read permissions; LOGGED_IN, LOGIN_CANCELLED or LOGIN_FAILED follows.
    virtual void authenticateWithFacebook(const std::string& readPermissions) = 0;
    /// Posts a photo with a message; RAW_RESPONSE or REQUEST_FAILED follows.
    virtual void postPhotoToFacebook(const std::string& message, const DecodedImage& photo) = 0;
};

}  // namespace runtime
