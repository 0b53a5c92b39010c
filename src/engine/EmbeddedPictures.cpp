/*
 * Decodes embedded pictures on worker threads ahead of use and hands each finished texture out
 * once. prefetch puts an empty entry under the name, the job's completion fills it, and take
 * removes it, decoding on the spot if no current texture is there. The entries have no lock, so
 * these calls and the completions must stay on the UI thread.
 */
#include "engine/EmbeddedPictures.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "runtime/EmbeddedAssets.h"
#include "runtime/WorkerPool.h"

namespace engine {

namespace {

struct Prepared {
    // The asset's bytes the picture is made of: an asset replaced meanwhile is decoded afresh.
    std::shared_ptr<const runtime::Bytes> source;
    Ref<Texture> texture;  // null while decoding
};

struct State {
    std::map<std::string, Prepared> pictures;
    // Raised by clear, so that completions of jobs started earlier can tell they are out of date.
    std::uint64_t generation = 0;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void EmbeddedPictures::prefetch(const std::string& name) {
    auto& s = state();
    if (s.pictures.count(name)) return;
    auto asset = runtime::EmbeddedAssets::get(name);
    if (!asset || !asset->bytes) return;
    struct Job {
        std::shared_ptr<const runtime::Bytes> bytes;
        runtime::ImageResult result;
    };
    auto job = std::make_shared<Job>(Job{asset->bytes, {}});
    // The entry without a texture marks the decode as on its way: a second prefetch stops at it,
    // and the completion looks for it.
    s.pictures[name] = {asset->bytes, nullptr};
    runtime::workers().submit([job] { job->result = runtime::decodeImage(*job->bytes); },
                              [job, name, generation = s.generation] {
                                  auto& st = state();
                                  auto at = st.pictures.find(name);
                                  // The result is used only if its entry still waits for it. After
                                  // a take and a new prefetch of the same name, two jobs may run:
                                  // with the same bytes, the first to finish fills the entry and
                                  // the second stops here; with replaced bytes, the old job fails
                                  // the source check.
                                  if (generation != st.generation || at == st.pictures.end() ||
                                      at->second.source != job->bytes || at->second.texture)
                                      return;
                                  Ref<Texture> texture;
                                  if (job->result.ok())
                                      texture = Texture::fromDecodedImage(
                                          std::vector<std::uint8_t>(job->bytes->begin(), job->bytes->end()),
                                          std::move(job->result.image));
                                  // A picture that cannot be decoded is decoded again when taken, which
                                  // logs why.
                                  if (!texture) {
                                      st.pictures.erase(at);
                                      return;
                                  }
                                  at->second.texture = texture;
                                  uploadAhead(texture);
                              });
}

Ref<Texture> EmbeddedPictures::take(const std::string& name) {
    auto asset = runtime::EmbeddedAssets::get(name);
    auto& pictures = state().pictures;
    if (auto at = pictures.find(name); at != pictures.end()) {
        Ref<Texture> texture = at->second.texture;
        // Compares pointers, not contents: a texture made from an asset that has since been
        // replaced is not handed out.
        const bool current = asset && at->second.source == asset->bytes;
        // Still decoding: the worker's picture is left to its completion, which finds no entry.
        pictures.erase(at);
        if (texture && current) return texture;
    }
    if (!asset || !asset->bytes) return nullptr;
    return Texture::fromEncodedBytes(std::vector<std::uint8_t>(asset->bytes->begin(), asset->bytes->end()));
}

std::size_t EmbeddedPictures::pending() {
    return state().pictures.size();
}

void EmbeddedPictures::clear() {
    ++state().generation;
    state().pictures.clear();
}

}  // namespace engine
