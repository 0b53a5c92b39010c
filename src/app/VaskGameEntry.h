// The entry's preload screen and boot. Once on the native stage it shows a white background, plays the
// preload animation centred on the screen and, from the animation's last frame, a "Loading..." text; it
// owns `boot`, which loads the optional build list and creates the application frame; it removes the
// preload elements (and sends the launch statistics, once) when the game announces "gameReady".
// A file the boot needs that cannot be loaded is named under the animation and on the console; the
// program stays up. UI thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppBase.h"
#include "app/PreloadVideo.h"
#include "engine/NativeStage.h"
#include "engine/Quad.h"
#include "engine/TextField.h"

namespace dressup {

class VaskGameEntry : public AppBase {
public:
    static constexpr const char* LOADING_TEXT = "Loading...";
    static constexpr const char* BUILD_LIST = "res.txt";
    static constexpr double BOOT_RETRY_MS = 10;
    /// Setting: "1" where the fonts folder is filled after the start (a browser page fetches the font while
    /// the program starts); the entry's texts and the boot then wait for its first font file.
    static constexpr const char* LATE_FONTS_SETTING = "app.lateFonts";

    explicit VaskGameEntry(PreloadVideoClass videoClass);
    ~VaskGameEntry() override;

    /// The chosen animation (empty: none), the running clip once decoded, its holder, the white background,
    /// the "Loading..." text and the line naming files that could not be loaded (null until shown).
    PreloadVideoClass videoClass() const { return videoClass_; }
    engine::MovieClip* videoObj() const { return videoObj_.get(); }
    engine::Sprite& videoContainer() const { return *videoContainer_; }
    engine::Quad* bgShape() const { return bgShape_.get(); }
    engine::TextField* loadingText() const { return loadingText_.get(); }
    engine::TextField* failureText() const { return failureText_.get(); }
    /// The application frame the boot created, or null.
    engine::DisplayObject* mainFrame() const { return mainFrame_.get(); }

    bool animationEnd() const { return animationEnd_; }
    /// Whether the application folder's font is there (at once unless LATE_FONTS_SETTING is set).
    bool fontReady() const { return fontReady_; }
    bool gameReady() const { return gameReady_; }

    const char* typeName() const override { return "VaskGameEntry"; }

protected:
    /// Loads the build list `resTxt` (a path in the application folder) when it exists, then creates the
    /// application frame; from the first of two stages it first moves on and runs again 10 ms later.
    void boot(std::optional<std::string> resTxt = std::nullopt);
    /// Runs when the animation starts decoding: what the boot needs can load alongside it.
    virtual void onPreloadVideoStarted() {}
    /// Runs once the animation has been decoded and started.
    virtual void onPreloadVideoLoaded() {}
    /// Runs when the animation shows its last frame.
    virtual void onVideoLastFrame() {}
    /// Runs when a font that arrived after the start has been installed.
    virtual void onFontReady() {}
    /// Removes the preload elements (the animation and the statistics only once the animation has ended).
    void removeVideo();

private:
    void onAddedToStage();
    void onVideoDecoded(Ref<engine::MovieClip> clip, const std::string& error);
    void onLastFrame();
    void showLoadingText();
    void showFailure(const std::string& what);
    /// Shows the failure lines gathered so far (once there is a font to draw them with).
    void refreshFailureText();
    void watchFont();
    void placeFailureText();
    /// Places the background, the animation, the text and the failure line on the screen as it is now.
    void layOut();
    void createMainFrame();
    void stopWatchingFailures();

    PreloadVideoClass videoClass_;
    Ref<engine::MovieClip> videoObj_;
    Ref<engine::Sprite> videoContainer_;
    Ref<engine::Quad> bgShape_;
    Ref<engine::TextField> loadingText_;
    Ref<engine::TextField> failureText_;
    Ref<engine::Quad> failureBacking_;
    Ref<engine::DisplayObject> mainFrame_;
    std::unique_ptr<PreloadPlayer> player_;
    Ref<engine::NativeStage> nativeStage_;
    std::vector<std::string> failures_;
    bool animationEnd_ = false;
    bool gameReady_ = false;
    runtime::ListenerId addedListener_ = 0;  // on itself: a handle would hold the entry alive
    runtime::ScopedListener gameReadyListener_, failureListener_, resizeListener_, fontListener_;
    bool fontReady_ = true;
};

}  // namespace dressup
