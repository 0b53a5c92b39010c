/*
 * Keeps one picture, stamps it with the watermark, and saves it or shares a scaled copy. snap sets
 * the picture that saveLocal and share work on; before it, or after clear, both do nothing. The
 * language picks the share route: "zh-cn" sends a file through the chat extension, others go
 * through SocialShareAgent. The agent posts at once when Facebook is authenticated, otherwise it
 * keeps photo, message and callback until the login event. initialize must run first, because it
 * registers the chat app or sets up Facebook and its listeners.
 */
#include "publishing/ShareUtil.h"

#include <algorithm>

#include "publishing/PublishingSettings.h"
#include "runtime/Album.h"
#include "runtime/Files.h"
#include "runtime/Settings.h"
#include "runtime/extensions/Extensions.h"
#include "system/GameInfo.h"
#include "system/Locale.h"
#include "system/Log.h"
#include "system/Screen.h"
#include "system/SystemUtil.h"

namespace dressup {

namespace {

runtime::DecodedImage toImage(const engine::BitmapData& bitmap) {
    runtime::DecodedImage image;
    image.width = bitmap.width();
    image.height = bitmap.height();
    image.hasAlpha = bitmap.transparent();
    image.pixels = bitmap.pixels();
    return image;
}

// The share message is a setting: a sentence and the game's address after it. The sentence is translated; the
// address is kept as it stands, a space apart from a translated sentence.
std::string shareMessage() {
    const std::string message = runtime::Settings::get(PublishingKeys::FACEBOOK_SHARE_MESSAGE, "");
    const size_t link = std::min(message.find("http://"), message.find("https://"));
    if (link == std::string::npos) return i18n(message);
    const std::string sentence = message.substr(0, link);
    std::string translated = i18n(sentence);
    // A sentence that came back unchanged keeps the spacing of the setting; only a changed one may
    // have lost the space before the address.
    if (translated != sentence && !translated.empty() && translated.back() != ' ') translated += ' ';
    return translated + message.substr(link);
}

void showAlert(const std::string& title, const std::string& message) {
    auto& ext = runtime::extensions().nativeUtility;
    if (ext && ext->isSupported()) ext->alert(title, message, {"OK"}, {});
}

}  // namespace

// ---------------------------------------------------------------- ShareUtil

void ShareUtil::initialize(Ref<engine::BitmapData> watermark, Ref<engine::BitmapData> watermark2x) {
    if (!watermarkChosen_) {
        // The first call decides until resetForTests, even when it passes null; watermarks given
        // later are ignored.
        watermarkChosen_ = true;
        // Strictly above 769: a stage 768 wide takes the plain picture, one 1536 wide the 2x one.
        watermark_ = Screen::STAGE_WIDTH > 769 ? watermark2x : watermark;
        if (!watermark_) trace2("no watermark");
    }
    if (SystemUtil::language() == "zh-cn") {
        auto& chat = runtime::extensions().chatShare;
        if (chat && chat->isSupported())
            chat->registerApp(runtime::Settings::get(PublishingKeys::WECHAT_APP_ID, ""));
    } else if (!agentInitialised_) {
        // Set before init() and not taken back, so a repeated initialize cannot subscribe the
        // agent's listeners twice.
        agentInitialised_ = true;
        SocialShareAgent::getInstance().init();
    }
}

void ShareUtil::snap(Ref<engine::BitmapData> bitmap) {
    picture_ = std::move(bitmap);
    if (picture_ && watermark_) {
        // Bottom right corner: a 1024 x 768 picture with a 200 x 50 watermark gives x = 824, y =
        // 718. The mark is drawn into the bitmap passed in, not into a copy.
        const float x = static_cast<float>(picture_->width() - watermark_->width());
        const float y = static_cast<float>(picture_->height() - watermark_->height());
        picture_->draw(*watermark_, engine::Matrix::translation(x, y), true);
    }
}

bool ShareUtil::saveLocal() {
    if (!picture_) return false;
    // The file names the game and its maker, so album and file viewers show where the photo came from.
    const std::string name = i18n(GameInfo::name_zh_CN);
    const runtime::PngTexts texts = {{"Title", name}, {"Software", name}};
    // With an album both outcomes ask for an alert; the save dialog below leads to one only when
    // it does not return ok.
    if (runtime::Album::supportsAddPicture()) {
        const auto result =
            runtime::Album::addPicture(picture_->width(), picture_->height(), picture_->pixels(), texts);
        if (!result.ok) {
            // The failure is known before the alert: the player is told, not thanked.
            trace2("ALBUM: " + result.error);
            showAlert(i18n("提示"), i18n(SAVE_FAILED));
            return false;
        }
        showAlert(i18n("提示"), i18n("已经将照片保存到您的相册"));
        return true;
    }
    const auto png = runtime::withPngTexts(picture_->encodePng(), texts);
    if (!runtime::SaveDialog::save(png, "png").ok) {
        showAlert(i18n("提示"), i18n(SAVE_FAILED));
        return false;
    }
    return true;
}

void ShareUtil::share() {
    if (!picture_) return;
    if (!copy_) {
        // The cast cuts off the fraction, so a scaled side below 1 would become 0; max keeps the
        // bitmap at least 1 x 1.
        const int w = std::max(1, static_cast<int>(picture_->width() * SHARE_SCALE));
        const int h = std::max(1, static_cast<int>(picture_->height() * SHARE_SCALE));
        copy_ = runtime::make<engine::BitmapData>(w, h, false, 0xFF000000);
    }
    copy_->draw(*picture_, engine::Matrix::scaling(SHARE_SCALE, SHARE_SCALE), false);
    if (SystemUtil::language() == "zh-cn") {
        const auto png = copy_->encodePng();
        // The chat extension takes a path, so the file must be written first; when that fails
        // nothing is sent, and an older temp file is not shared in its place.
        if (auto error = runtime::Files::writeStorage(TEMP_FILE, png); error != runtime::FileError::None) {
            trace2("SHARE: could not write temp.png:", runtime::describe(error));
            return;
        }
        auto& chat = runtime::extensions().chatShare;
        if (chat && chat->isSupported()) {
            chat->sendImage(runtime::Files::storagePath(TEMP_FILE)->string(),
                            runtime::Settings::get(PublishingKeys::WECHAT_SHARE_TITLE, ""),
                            runtime::ChatShareExtension::SCENE_TIMELINE);
        }
    } else {
        SocialShareAgent::getInstance().postPhotoFacebook(shareMessage(), copy_, [] {});
    }
}

void ShareUtil::clear() {
    picture_.reset();
}

void ShareUtil::resetForTests() {
    watermark_.reset();
    watermarkChosen_ = false;
    picture_.reset();
    copy_.reset();
    agentInitialised_ = false;
    SocialShareAgent::getInstance().resetForTests();
}

// ---------------------------------------------------------------- SocialShareAgent

SocialShareAgent& SocialShareAgent::getInstance() {
    static SocialShareAgent agent;
    return agent;
}

void SocialShareAgent::log(const std::string& line) const {
    trace2("[SocialShareAgent] " + line);
}

// Only a missing or unsupported extension skips subscribe(); a device without Facebook, or a
// failed Facebook start, still gets the listeners, whose events also cover mail and Twitter.
void SocialShareAgent::init() {
    auto& ext = runtime::extensions().socialShare;
    if (!ext || !ext->isSupported()) {
        log("Extension is not supported on this platform.");
        return;
    }
    if (ext->isFacebookSupported()) {
        try {
            ext->initFacebook(runtime::Settings::get(PublishingKeys::FACEBOOK_APP_ID, ""), "");
        } catch (const std::exception& e) {
            log(std::string("Facebook initialisation failed: ") + e.what());
        }
    } else {
        log("Warning: Facebook not supported on this device.");
    }
    subscribe();
}

void SocialShareAgent::callPending() {
    if (pendingCallback_) pendingCallback_();
}

void SocialShareAgent::subscribe() {
    auto& ext = runtime::extensions().socialShare;
    using E = runtime::SocialShareEvent;
    // The scoped listeners are kept in listeners_, because a subscription lasts only as long as
    // its listener. Events that are not an E are ignored, so the handlers get a typed reference.
    auto on = [this, &ext](const char* type, std::function<void(E&)> fn) {
        listeners_.push_back(runtime::listenScoped(*ext, type, [fn](runtime::Event& e) {
            if (auto* s = dynamic_cast<E*>(&e)) fn(*s);
        }));
    };
    on(E::LOGIN_CANCELLED, [this](E&) { log("Canceled facebook login."); });
    on(E::LOGIN_FAILED, [this](E& e) {
        callPending();
        log("Login failed:" + e.message + " " + e.userTitle + " " + e.userMessage);
    });
    on(E::REQUEST_FAILED, [this](E& e) {
        callPending();
        log("Facebook '" + e.graphPath + "' failed:" + e.message);
    });
    on(E::RAW_RESPONSE, [this](E& e) {
        callPending();
        // With `friends` set, the path decides: "me" is a profile, "me/friends" a list, and any
        // other path is taken as a finished share and thanked for. Without it the response is just
        // logged.
        if (e.friends) {
            if (e.graphPath == "me") {
                log("profile: " + e.response);
            } else if (e.graphPath == "me/friends") {
                std::string names;
                for (const auto& n : *e.friends) names += (names.empty() ? "" : ", ") + n;
                log("friends: " + names);
            } else {
                showAlert("Thank You!", "Share Successfully");
                log(e.graphPath + " " + e.response);
            }
        } else {
            log(e.graphPath + " " + e.response);
        }
    });
    on(E::AD_ID_RESPONSE, [this](E& e) {
        callPending();
        log("ad id: " + e.response);
    });
    for (const char* type :
         {E::DIALOG_CANCELLED, E::DIALOG_FAILED, E::DIALOG_FINISHED, E::LOGGED_OUT, E::MAIL_CANCELLED,
          E::MAIL_FAILED, E::MAIL_SAVED, E::MAIL_SENT, E::TWITTER_CANCELLED, E::TWITTER_FAILED,
          E::TWITTER_FINISHED, E::SHARE_DONE, E::SHARE_CANCELLED, E::SHARE_FINISHED}) {
        on(type, [this](E& e) { log(e.type() + (e.message.empty() ? "" : ": " + e.message)); });
    }
}

void SocialShareAgent::loginFacebook(Ref<engine::BitmapData>) {
    auto& ext = runtime::extensions().socialShare;
    if (ext && ext->isSupported() && !ext->isFacebookAuthenticated())
        ext->authenticateWithFacebook("public_profile");
}

void SocialShareAgent::postPhotoFacebook(const std::string& message, Ref<engine::BitmapData> bitmap,
                                         Callback callback) {
    // Stored before the checks, because the login listener and callPending read them after this
    // call has returned.
    pendingCallback_ = std::move(callback);
    pendingMessage_ = message;
    auto& ext = runtime::extensions().socialShare;
    if (!ext || !ext->isSupported() || !bitmap) return;
    if (!ext->isFacebookAuthenticated()) {
        loginFacebook(bitmap);
        // A clone, because share() draws the next picture into the same copy_ while the login is
        // still open. Another post before the login replaces this photo.
        pendingPhoto_ = bitmap->clone();
        // One login listener serves all later logins; adding one per attempt would handle and log
        // each login several times.
        if (!loginSubscribed_) {
            loginSubscribed_ = true;
            listeners_.push_back(
                runtime::listenScoped(*ext, runtime::SocialShareEvent::LOGGED_IN, [this](runtime::Event&) {
                    // The pending photo is posted once, however many logins were started for it.
                    if (Ref<engine::BitmapData> photo = std::move(pendingPhoto_))
                        postPhotoFacebook(pendingMessage_, photo, pendingCallback_);
                    log("Logged in to facebook!");
                }));
        }
        return;
    }
    log("post facebook pic...");
    ext->postPhotoToFacebook(message, toImage(*bitmap));
    log("posted fb pic.");
}

void SocialShareAgent::resetForTests() {
    // The listeners must go, since ShareUtil::resetForTests also clears agentInitialised_ and the
    // next init() subscribes again.
    listeners_.clear();
    pendingPhoto_.reset();
    pendingMessage_.clear();
    pendingCallback_ = nullptr;
    loginSubscribed_ = false;
}

}  // namespace dressup
