/*
 * Decodes a picture on a worker thread and publishes it on the UI thread as a bitmap, which can
 * then be turned into a texture. The file bytes move to the worker and come back with the result,
 * because takeTexture() later hands them to the texture. The base class's ticket decides whether a
 * finished decode is still wanted.
 */
#include "resources/ImageRes.h"

#include <memory>

#include "runtime/Console.h"
#include "runtime/ImageCodec.h"
#include "runtime/WorkerPool.h"
#include "runtime/Zip.h"

namespace dressup {

namespace {
struct ImageDecode {
    runtime::Bytes bytes;
    runtime::ImageResult result;
};
}  // namespace

ImageRes::ImageRes(std::string path) : LibRes(std::move(path)) {}

ImageRes::~ImageRes() = default;

void ImageRes::startDecoding(std::uint64_t ticket) {
    // The bytes travel to the worker and back instead of being copied.
    auto job = std::make_shared<ImageDecode>();
    // From here until the decode is delivered, `data` does not hold the file bytes and must not be
    // relied on.
    job->bytes = std::move(data);
    runtime::workers().submit(
        [job] { job->result = runtime::decodeImage(job->bytes); },
        [self = Ref<ImageRes>(this), job, ticket] {
            // A stale result leaves before touching any member, so it cannot overwrite newer bytes
            // or pixels.
            if (!self->decodeCurrent(ticket)) return;
            self->data = std::move(job->bytes);
            if (!job->result.ok()) {
                self->failProcessing(job->result.error);
                return;
            }
            if (!job->result.warning.empty())
                runtime::console("RES: " + self->path + ": decoded with a warning: " + job->result.warning);
            Ref<engine::BitmapData> bitmap;
            try {
                // An exception while building the bitmap becomes an ordinary processing failure
                // instead of escaping the callback.
                bitmap = runtime::make<engine::BitmapData>(std::move(job->result.image));
            } catch (const std::exception& e) {
                self->failProcessing(e.what());
                return;
            }
            self->finishDecoding(bitmap, "BitmapData");
        });
}

void ImageRes::finishDecoding(std::any decoded, std::string type) {
    // Done before `decoded` is moved to the base class, so bitmapData is set by the time that
    // finishes. Another type leaves it unchanged.
    if (auto* bitmap = std::any_cast<Ref<engine::BitmapData>>(&decoded)) bitmapData = *bitmap;
    LibRes::finishDecoding(std::move(decoded), std::move(type));
}

Ref<engine::Texture> ImageRes::takeTexture(float scale) {
    if (!bitmapData) return nullptr;
    runtime::DecodedImage image;
    image.width = bitmapData->width();
    image.height = bitmapData->height();
    image.hasAlpha = bitmapData->transparent();
    // Size and alpha are read first, then the pixels are moved out. Both references to the emptied
    // bitmap are dropped, so a second call returns null.
    image.pixels = std::move(bitmapData->mutablePixels());
    bitmapData = nullptr;
    content.reset();
    return engine::Texture::fromDecodedImage(data, std::move(image), scale);
}

bool ImageRes::dispose() {
    bitmapData = nullptr;
    return LibRes::dispose();
}

}  // namespace dressup
