#include "scenes/level/DressupScene.h"

#include <stdexcept>

#include "dressup/dialogs/CustomAlert.h"
#include "dressup/screen/GameScreen.h"
#include "publishing/AdManager.h"
#include "resources/BundleRes.h"
#include "resources/ResManager.h"
#include "resources/qdrx/Qdrx.h"
#include "runtime/Console.h"
#include "skin/GuiLibrary.h"
#include "skin/SoundManager.h"
#include "system/CallLater.h"
#include "system/Screen.h"

namespace dressup {

namespace {

std::string folderOf(const SceneParams& params) {
    for (auto it = params.rbegin(); it != params.rend(); ++it) {
        if (const auto* text = std::any_cast<std::string>(&*it)) return *text;
        if (const auto* text = std::any_cast<const char*>(&*it)) return *text;
    }
    throw std::invalid_argument("SCENES: a DressupScene needs the level's folder name");
}

}  // namespace

bool DressupScene::isFolderName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) return false;
    return true;
}

DressupScene::DressupScene(const SceneParams& params) : DressupScene(folderOf(params)) {
    _params = params;
}

DressupScene::DressupScene(const std::string& respath) : DeferedScene({respath}), folder_(respath) {
    setName("dressupScene");
    ResManager::mapResource("qdr", resType<Qdrx>());
    ResManager::mapResource("zip", resType<BundleRes>());
    GuiLibrary::guiName = GUI_NAME;
    GuiLibrary::resPath = GUI_RES_PATH;
    root_ = runtime::make<LevelRoot>(GUI_BUNDLE, folder_ + "/work.qdr", folder_);
    addChild(root_);
    root_->addEventListener(LevelRoot::LOAD_FAILED, [this](runtime::Event&) { showFailure(); });
    // A prefetched scene is made before it shows: its music and banner wait for it.
    addEventListener(engine::DisplayObject::ADDED_TO_STAGE,
                     [](runtime::Event&) {
                         SoundManager::initialize();
                         SoundManager::playAmbient(SoundType{MUSIC});
                         AdManager::enableBanner();
                     },
                     {.once = true});
}

void DressupScene::prefetch() {
    if (root_) root_->prefetch();
}

void DressupScene::addBackFunction() {
    DeferedScene::addBackFunction();
    _backButton->setVisible(false);
    if (goBackListener_) removeEventListener(goBackListener_);
    goBackListener_ = addEventListener(GameScreen::GO_BACK, [this](runtime::Event&) { onGoBack(); });
}

void DressupScene::onGoBack() {
    if (leaving_) return;
    // The dialog closes itself after its confirm action.
    CustomAlert::show(CONFIRM_TEXT, CONFIRM_TITLE, [this](CustomAlert&) { returnToMap(); });
}

void DressupScene::showFailure() {
    if (panel_ || leaving_) return;
    panel_ = runtime::make<LoadFailedPanel>(static_cast<float>(Screen::designW),
                                            static_cast<float>(Screen::designH), [this] { returnToMap(); });
    // The entering picture says the level is on its way: beside the panel that says it is not, it goes.
    removeLoading();
    addChild(panel_);
}

void DressupScene::returnToMap() {
    if (leaving_) return;
    leaving_ = true;
    // The dialog or the panel whose button asked for this is still handling its touch: the pop, which
    // disposes both with the scene, waits for the next frame. The scene stays alive until then.
    callLater([self = Ref<DressupScene>(this)] {
        if (self->isDisposed()) return;
        if (BaseScene* parent = self->parentScene()) parent->popScene();
    });
}

void DressupScene::dispose() {
    if (goBackListener_) removeEventListener(goBackListener_);
    goBackListener_ = 0;
    panel_ = nullptr;
    root_ = nullptr;
    DeferedScene::dispose();
}

void registerDressupScene() {
    SceneTypes::add<DressupScene>(DressupScene::TYPE_NAME);
}

}  // namespace dressup
