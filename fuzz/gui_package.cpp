// The GUI package description: the input as JSON (compressed the way packages are) and as the compressed
// description itself; then every object the package holds is built.
#include "FuzzSupport.h"
#include "builder/GuiBuilder.h"
#include "engine/DisplayObjectContainer.h"
#include "engine/Texture.h"

namespace {

void buildAll(const runtime::Bytes& description) {
    static const auto texture = engine::Texture::fromColor(8, 8, 0xFFFFFFFF);
    builder::TextureLookup lookup{
        [](const std::string& name) { return name.rfind("missing", 0) == 0 ? nullptr : texture; },
        [](const std::string& prefix) {
            return std::vector<std::string>{prefix + "_0001", prefix + "_0002", prefix + "x"};
        }};
    try {
        auto gui = runtime::make<builder::GuiBuilder>(description, lookup, 24.0f);
        for (const auto& name : gui->names()) (void)gui->build(name);
    } catch (const builder::GuiPackageError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::initOnce();
    static const auto root = runtime::make<engine::Sprite>();
    builder::GuiBuilder::registerRoot(root.get());
    buildAll(builder::GuiBuilder::compress(std::string_view(reinterpret_cast<const char*>(data), size)));
    buildAll(fuzzsupport::bytesOf(data, size));
    return 0;
}
