/*
 * Turns the zipped animation into a movie clip in two steps and plays it. A worker unpacks the zip
 * and decodes the picture into a shared job; the completion callback then builds the texture,
 * atlas and clip from that job. PreloadPlayer advances the clip from frame events until it is
 * stopped.
 */
#include "app/PreloadVideo.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/TextureAtlas.h"
#include "runtime/Clock.h"
#include "runtime/Frame.h"
#include "runtime/ImageCodec.h"
#include "runtime/WorkerPool.h"
#include "runtime/Zip.h"

namespace dressup {

namespace {

// What the worker makes of the zip: the atlas picture decoded, the description and the timing.
struct DecodeJob {
    runtime::Bytes zip;
    runtime::Bytes png;
    runtime::DecodedImage image;
    // An empty error means success so far; the completion callback builds a clip only then.
    std::string xml, name, error;
    // Kept when animation.json gives no rate, or one that is not a positive number.
    float fps = 24;
};

void readAnimation(DecodeJob& job) {
    if (job.zip.empty()) {
        job.error = "no preload animation";
        return;
    }
    auto archive = runtime::ZipArchive::open(job.zip, job.error);
    if (!archive) return;
    auto entries = archive->readAll(job.error);
    if (!entries) return;
    std::string json;
    // Entries may come in any order; completeness is checked after the loop. The picture is moved
    // out, not copied.
    for (auto& entry : *entries) {
        if (entry.name == "animation.json") json.assign(entry.bytes.begin(), entry.bytes.end());
        if (entry.name == "frames.xml") job.xml.assign(entry.bytes.begin(), entry.bytes.end());
        if (entry.name == "frames.png") job.png = std::move(entry.bytes);
    }
    if (json.empty() || job.xml.empty() || job.png.empty()) {
        job.error = "the animation lacks animation.json, frames.xml or frames.png";
        return;
    }
    // With exceptions switched off, malformed JSON yields a discarded value, which the is_object
    // test below rejects.
    const auto info = nlohmann::json::parse(json, nullptr, false);
    if (!info.is_object() || !info.contains("name") || !info["name"].is_string()) {
        job.error = "animation.json names no animation";
        return;
    }
    job.name = info["name"];
    if (info.contains("fps") && info["fps"].is_number() && info["fps"].get<double>() > 0)
        job.fps = info["fps"];
    runtime::ImageResult decoded = runtime::decodeImage(job.png);
    if (!decoded.ok()) {
        job.error = decoded.error;
        return;
    }
    job.image = std::move(decoded.image);
}

// Moves the picture out of the job, so it can run once per job. Exceptions become the error text,
// so that the caller's callback still runs.
runtime::Ref<engine::MovieClip> makeClip(DecodeJob& job, std::string& error) {
    try {
        auto texture = engine::Texture::fromDecodedImage(std::move(job.png), std::move(job.image));
        auto atlas = runtime::make<engine::TextureAtlas>(texture, job.xml);
        // Frames are found by prefix: an animation named "intro" uses the textures whose names
        // start with "intro_".
        auto frames = atlas->getTextures(job.name + "_");
        if (frames.empty()) {
            error = "the atlas holds no frames of " + job.name;
            return nullptr;
        }
        auto clip = runtime::make<engine::MovieClip>(std::move(frames), job.fps);
        clip->setLoop(false);
        clip->setName(job.name);
        return clip;
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}

}  // namespace

void PreloadVideo::decode(PreloadVideoClass video, Decoded done) {
    auto job = std::make_shared<DecodeJob>();
    // The job owns a copy of the bytes, so the worker does not depend on the caller's span.
    job->zip.assign(video.begin(), video.end());
    runtime::workers().submit([job] { readAnimation(*job); },
                              [job, done = std::move(done)] {
                                  std::string error = job->error;
                                  runtime::Ref<engine::MovieClip> clip;
                                  if (error.empty()) clip = makeClip(*job, error);
                                  done(clip, error);
                              });
}

PreloadPlayer::PreloadPlayer(runtime::Ref<engine::MovieClip> clip, std::function<void()> lastFrameAction)
    : clip_(std::move(clip)),
      juggler_(runtime::make<engine::Juggler>()),
      lastFrameAction_(std::move(lastFrameAction)),
      lastTime_(runtime::getTimer()) {
    clip_->setCurrentFrame(0);
    clip_->play();
    juggler_->add(clip_);
    frameListener_ = runtime::listenScoped(runtime::frameEvents(), runtime::ENTER_FRAME,
                                           [this](runtime::Event&) { onFrame(); });
}

PreloadPlayer::~PreloadPlayer() {
    stop();
}

void PreloadPlayer::stop() {
    // The active listener doubles as the playing flag, so a second stop, such as the destructor's
    // after an explicit one, does nothing.
    if (!frameListener_.active()) return;
    frameListener_.reset();
    clip_->pause();
    juggler_->purge();
}

void PreloadPlayer::onFrame() {
    const double now = runtime::getTimer();
    // The timer counts milliseconds and the juggler takes seconds: 40 ms between frames advances
    // the clip by 0.04.
    juggler_->advanceTime((now - lastTime_) / 1000.0);
    lastTime_ = now;
    // Frame indices start at 0, so a clip of 24 frames is at its end on index 23.
    if (lastFrameSeen_ || clip_->currentFrame() != clip_->numFrames() - 1) return;
    // Set before the action runs, because the action may call stop() from inside this handler, as
    // the entry's does.
    lastFrameSeen_ = true;
    lastFrameAction_();
}

}  // namespace dressup
