// The level's textures as the catalogue names them: the atlas entries its bundle registered.
#include "dressup/catalogue/Catalogue.h"
#include "resources/ResManager.h"
#include "resources/TextureRes.h"

namespace dressup {

bool levelTextureExists(const std::string& name) {
    auto it = ResManager::resList.find(name);
    return it != ResManager::resList.end() && runtime::dynamicRef<TextureRes>(it->second);
}

Ref<engine::Texture> levelTexture(const std::string& name) {
    if (!levelTextureExists(name)) return nullptr;
    auto res = runtime::dynamicRef<TextureRes>(ResManager::getRes(name));
    return res ? res->texture() : nullptr;
}

}  // namespace dressup
