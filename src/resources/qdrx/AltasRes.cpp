#include "resources/qdrx/AltasRes.h"

#include "engine/Texture.h"
#include "resources/ResManager.h"

namespace dressup {

AltasRes::AltasRes(std::string path) : ImageRes(std::move(path)) {}

AltasRes::AltasRes(std::string name, runtime::Bytes bytes) : ImageRes(std::move(name)) {
    ResManager::addFile(path, bytes);
    setContent(std::move(bytes));
    ResManager::addRes(Ref<Res>(this));
    announceComplete();
}

AltasRes::~AltasRes() = default;

void AltasRes::finishDecoding(std::any decoded, std::string type) {
    auto* bitmap = std::any_cast<Ref<engine::BitmapData>>(&decoded);
    if (!bitmap || !*bitmap) {
        failProcessing("atlas image without pixels");
        return;
    }
    // The atlas takes the pixels: they are held once, by its texture, until it uploads them.
    bitmapData = *bitmap;
    try {
        auto picture = takeTexture(1);
        // Uploaded after the frames that show while the level still loads, not in its first frame.
        engine::uploadAhead(picture);
        texture = runtime::make<engine::TextureAtlas>(std::move(picture));
    } catch (const std::exception& e) {
        failProcessing(std::string("atlas not built: ") + e.what());
        return;
    }
    ImageRes::finishDecoding(std::any(), std::move(type));
    dispatchEventWith(DONE);
}

bool AltasRes::dispose() {
    if (texture) texture->dispose();
    texture = nullptr;
    return ImageRes::dispose();
}

}  // namespace dressup
