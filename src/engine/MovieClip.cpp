/*
 * Plays a list of textures by tracking the time within one pass and the index of the frame shown.
 * Advancing adds the elapsed seconds, walks over the frame ends passed, swaps the texture and then
 * announces the end if it was reached. Frame starts and the total length are summed from the
 * durations on demand, so editing frames leaves no cached table to update.
 */
#include "engine/MovieClip.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

namespace {
Ref<Texture> firstFrame(const std::vector<Ref<Texture>>& frames) {
    if (frames.empty()) throw std::invalid_argument("MovieClip: no frames");
    return frames.front();
}
}  // namespace

// The base needs a texture before frames_ is filled, so firstFrame rejects an empty list up front.
// fps_ must be set before the loop, because addFrame takes its default duration from it.
MovieClip::MovieClip(std::vector<Ref<Texture>> frames, float fps) : Image(firstFrame(frames)), fps_(fps) {
    if (!(fps > 0)) throw std::invalid_argument("MovieClip: the frame rate must be positive");
    for (auto& f : frames) addFrame(f);
}

void MovieClip::addFrame(Ref<Texture> texture, double duration) {
    addFrameAt(numFrames(), std::move(texture), duration);
}

void MovieClip::addFrameAt(int index, Ref<Texture> texture, double duration) {
    if (!texture) throw std::invalid_argument("MovieClip: null frame");
    if (index < 0 || index > numFrames()) throw std::out_of_range("MovieClip: frame index out of range");
    frames_.insert(frames_.begin() + index, {std::move(texture), duration < 0 ? 1.0 / fps_ : duration});
}

void MovieClip::removeFrameAt(int index) {
    if (index < 0 || index >= numFrames()) throw std::out_of_range("MovieClip: frame index out of range");
    if (numFrames() == 1) throw std::logic_error("MovieClip: a clip keeps at least one frame");
    frames_.erase(frames_.begin() + index);
    if (currentFrame_ >= numFrames()) currentFrame_ = numFrames() - 1;
    currentTime_ = std::min(currentTime_, totalTime());
    showFrame();
}

Texture* MovieClip::frameTexture(int index) const {
    if (index < 0 || index >= numFrames()) throw std::out_of_range("MovieClip: frame index out of range");
    return frames_[static_cast<std::size_t>(index)].texture.get();
}

double MovieClip::frameDuration(int index) const {
    if (index < 0 || index >= numFrames()) throw std::out_of_range("MovieClip: frame index out of range");
    return frames_[static_cast<std::size_t>(index)].duration;
}

void MovieClip::setFrameDuration(int index, double seconds) {
    if (index < 0 || index >= numFrames()) throw std::out_of_range("MovieClip: frame index out of range");
    // Zero is allowed: playback passes straight over such a frame, unless it ends a clip that does
    // not loop.
    frames_[static_cast<std::size_t>(index)].duration = std::max(0.0, seconds);
}

void MovieClip::setFps(float fps) {
    if (!(fps > 0)) throw std::invalid_argument("MovieClip: the frame rate must be positive");
    // Scaling the time with the durations keeps the clip at the same point of the same frame: from
    // 12 to 24 the factor is 0.5, so 1/12 second becomes 1/24.
    const double factor = fps_ / fps;
    for (auto& f : frames_) f.duration *= factor;
    currentTime_ *= factor;
    fps_ = fps;
}

double MovieClip::frameStart(int index) const {
    double t = 0;
    for (int i = 0; i < index; ++i) t += frames_[static_cast<std::size_t>(i)].duration;
    return t;
}

double MovieClip::totalTime() const {
    return frameStart(numFrames());
}

void MovieClip::setCurrentFrame(int index) {
    if (index < 0 || index >= numFrames()) throw std::out_of_range("MovieClip: frame index out of range");
    currentFrame_ = index;
    currentTime_ = frameStart(index);
    showFrame();
}

void MovieClip::stop() {
    playing_ = false;
    setCurrentFrame(0);
}

bool MovieClip::isPlaying() const {
    return playing_ && (loop_ || currentTime_ < totalTime());
}

bool MovieClip::isComplete() const {
    return !loop_ && currentTime_ >= totalTime();
}

void MovieClip::showFrame() {
    Texture* t = frames_[static_cast<std::size_t>(currentFrame_)].texture.get();
    if (t != texture()) {
        setTexture(t);
        readjustSize();
    }
}

void MovieClip::advanceTime(double seconds) {
    if (!playing_ || seconds <= 0 || isDisposed()) return;
    const double total = totalTime();
    // With no length at all, a looping clip would wrap forever below.
    if (total <= 0) return;
    // A clip that ran to its end and was then set to loop starts over.
    if (loop_ && currentTime_ >= total) currentTime_ = 0, currentFrame_ = 0;
    if (currentTime_ >= total) return;

    bool reachedEnd = false;
    currentTime_ += seconds;
    double frameEnd = frameStart(currentFrame_) + frames_[static_cast<std::size_t>(currentFrame_)].duration;
    // One step may pass several frames. With three frames of 0.1 s, 0.25 plus 0.2 gives 0.45,
    // which wraps at 0.3 to 0.15 and moves on to frame 1, ending at 0.2. The epsilon keeps
    // rounding from holding a frame back.
    while (currentTime_ >= frameEnd - TIME_EPSILON) {
        if (currentFrame_ == numFrames() - 1) {
            reachedEnd = true;
            if (!loop_) {
                // Exactly the total, so isComplete() holds and later calls return early.
                currentTime_ = total;
                break;
            }
            currentTime_ -= total;
            currentFrame_ = 0;
            frameEnd = frames_.front().duration;
        } else {
            ++currentFrame_;
            frameEnd += frames_[static_cast<std::size_t>(currentFrame_)].duration;
        }
    }
    showFrame();
    // Sent once per call however often the clip wrapped, and last, so listeners find the new frame
    // in place.
    if (reachedEnd) dispatchEventWith(COMPLETE);
}

}  // namespace engine
