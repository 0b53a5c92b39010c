// The browser page's own extensions. A page has no ad network or store of its own: those say "not
// supported" and the callers take their "not supported" paths. Its alert is the dialog drawn on the native
// layer (a page's own dialogs would stop the frames), so the back key's exit question is asked as on a
// phone. Both sharing paths (the photo post and the chat image) hand the picture to the browser's share
// sheet where the browser can share files; where it cannot, the player is told so.
#include <emscripten.h>

#include "publishing/backends/Extensions.h"
#include "publishing/backends/UnsupportedExtensions.h"
#include "publishing/backends/headless/SimulatedExtensions.h"
#include "runtime/Console.h"
#include "runtime/Files.h"
#include "runtime/extensions/Extensions.h"
#include "system/Locale.h"

namespace dressup {

namespace {

// 1: the share sheet was asked for (its outcome follows through dressup_page_shared); 0: the browser cannot
// share files.
EM_JS(int, jsSharePicture, (const std::uint8_t* bytes, int size, const char* text), {
    if (!Module.dressupPage) return 0;
    return Module.dressupPage.sharePicture(HEAPU8.slice(bytes, bytes + size), UTF8ToString(text)) ? 1 : 0;
});

constexpr const char* SHARE_FILE_NAME = "dressup.png";

void tell(const std::string& message) {
    auto& ext = runtime::extensions().nativeUtility;
    if (ext && ext->isSupported()) ext->alert(i18n("提示"), i18n(message), {"OK"}, {});
}

// Where the share sheet's outcome goes: the photo post's extension, which reports it as its events.
runtime::EventDispatcher* shareListener = nullptr;

void sharePicture(std::span<const std::uint8_t> png, const std::string& text) {
    if (png.empty()) {
        tell("分享没有成功");
        return;
    }
    if (!jsSharePicture(png.data(), static_cast<int>(png.size()), text.c_str())) {
        runtime::console("SHARE: this browser cannot share pictures");
        tell("这个浏览器不能分享图片，请先保存照片，再从相册分享");
    }
}

// The photo post: the share sheet stands in for the social network, so there is no login to make.
class WebSocialShare : public runtime::SocialShareExtension {
public:
    WebSocialShare() { shareListener = this; }
    ~WebSocialShare() override {
        if (shareListener == this) shareListener = nullptr;
    }
    bool isSupported() const override { return true; }
    bool isFacebookSupported() const override { return true; }
    void initFacebook(const std::string&, const std::string&) override {}
    bool isFacebookAuthenticated() const override { return true; }
    void authenticateWithFacebook(const std::string&) override {}
    void postPhotoToFacebook(const std::string& message, const runtime::DecodedImage& photo) override {
        sharePicture(runtime::encodePng(photo.pixels.data(), photo.width, photo.height, photo.hasAlpha),
                     message);
    }
};

// The chat image: the picture file the game wrote, through the same share sheet.
class WebChatShare : public runtime::ChatShareExtension {
public:
    bool isSupported() const override { return true; }
    void registerApp(const std::string&) override {}
    void sendImage(const std::string& nativePath, const std::string& title, int) override {
        auto file = runtime::Files::read(nativePath);
        if (file.error != runtime::FileError::None)
            runtime::console("SHARE: could not read " + nativePath + ": " + runtime::describe(file.error));
        sharePicture(file.bytes, title);
    }
};

}  // namespace

runtime::ExtensionSet deviceExtensions() {
    runtime::ExtensionSet set = unsupportedExtensions();
    set.nativeUtility = simulatedExtensions().nativeUtility;
    set.socialShare = runtime::make<WebSocialShare>();
    set.chatShare = runtime::make<WebChatShare>();
    return set;
}

}  // namespace dressup

// Called by the page's script with the share sheet's outcome: 0 shared, 1 cancelled by the player, 2 failed.
extern "C" EMSCRIPTEN_KEEPALIVE void dressup_page_shared(int outcome) {
    using runtime::SocialShareEvent;
    if (outcome == 2) dressup::tell("分享没有成功");
    if (!dressup::shareListener) return;
    const char* type = outcome == 0   ? SocialShareEvent::SHARE_DONE
                       : outcome == 1 ? SocialShareEvent::SHARE_CANCELLED
                                      : SocialShareEvent::DIALOG_FAILED;
    SocialShareEvent event(type);
    dressup::shareListener->dispatchEvent(event);
}
