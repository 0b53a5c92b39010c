// A texture holding many named regions, described by the atlas XML (<TextureAtlas><SubTexture name x y width
// height [frameX frameY frameWidth frameHeight]/>) or filled region by region. UI thread only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Texture.h"

namespace engine {

class TextureAtlas : public runtime::RefCounted {
public:
    /// An atlas over a texture, with the regions of the XML (pixel values of the atlas picture) when given.
    /// Throws std::invalid_argument for a null texture or XML that is not an atlas description.
    explicit TextureAtlas(Ref<Texture> texture, const std::string& xml = {});
    ~TextureAtlas() override;

    Texture* texture() const { return texture_.get(); }
    /// The imagePath attribute of the description, or empty.
    const std::string& imagePath() const { return imagePath_; }

    /// Adds or replaces a region, in units of the atlas texture, optionally with a frame.
    void addRegion(const std::string& name, Rectangle region, std::optional<Rectangle> frame = {});
    void removeRegion(const std::string& name);
    /// The region's texture (the same object on every call; its language twin first, see
    /// runtime::AssetVariants), or null.
    Ref<Texture> getTexture(const std::string& name) const;
    /// Every region whose name starts with prefix, in name order (language twins stand in for their
    /// plain region and are not listed by their own names).
    std::vector<Ref<Texture>> getTextures(const std::string& prefix = {}) const;
    std::vector<std::string> getNames(const std::string& prefix = {}) const;
    std::optional<Rectangle> getRegion(const std::string& name) const;
    std::optional<Rectangle> getFrame(const std::string& name) const;

    /// Disposes the atlas texture (the regions' pixels go with it).
    void dispose();

private:
    void parse(const std::string& xml);

    Ref<Texture> texture_;
    std::string imagePath_;
    std::map<std::string, Ref<Texture>> regions_;
};

}  // namespace engine
