// A frame animation: an image that shows a list of textures in turn at a frame rate (each frame may hold
// longer), looping or stopping at the last frame, with "complete" each time the end is reached. It advances
// on a juggler and leaves it when disposed. UI thread only.
#pragma once

#include <vector>

#include "engine/Juggler.h"
#include "engine/Quad.h"

namespace engine {

class MovieClip : public Image, public Animatable {
public:
    static constexpr const char* COMPLETE = runtime::Event::COMPLETE;

    /// Throws std::invalid_argument for no frames, a null frame or a frame rate that is not positive.
    explicit MovieClip(std::vector<Ref<Texture>> frames, float fps = 12);

    int numFrames() const { return static_cast<int>(frames_.size()); }
    /// Adds a frame at the end / at an index (0..numFrames); duration in seconds, default one frame.
    void addFrame(Ref<Texture> texture, double duration = -1);
    void addFrameAt(int index, Ref<Texture> texture, double duration = -1);
    /// Throws std::out_of_range for a bad index and std::logic_error for the last frame.
    void removeFrameAt(int index);
    Texture* frameTexture(int index) const;
    double frameDuration(int index) const;
    void setFrameDuration(int index, double seconds);

    float fps() const { return fps_; }
    /// Changes the rate of every frame (durations scale with it). Throws for a rate that is not positive.
    void setFps(float fps);
    bool loop() const { return loop_; }
    void setLoop(bool on) { loop_ = on; }

    int currentFrame() const { return currentFrame_; }
    /// Shows a frame and moves the clip's time to its start. Throws std::out_of_range.
    void setCurrentFrame(int index);
    double currentTime() const { return currentTime_; }
    double totalTime() const;

    void play() { playing_ = true; }
    void pause() { playing_ = false; }
    /// Pauses and rewinds to the first frame.
    void stop();
    /// Playing and not at the end of a clip that does not loop.
    bool isPlaying() const;
    /// At the end and not looping.
    bool isComplete() const;

    void advanceTime(double seconds) override;
    bool isFinished() const override { return isDisposed(); }
    const char* typeName() const override { return "MovieClip"; }

private:
    struct Frame {
        Ref<Texture> texture;
        double duration;
    };
    double frameStart(int index) const;
    void showFrame();

    std::vector<Frame> frames_;
    float fps_;
    bool loop_ = true, playing_ = true;
    int currentFrame_ = 0;
    double currentTime_ = 0;
};

}  // namespace engine
