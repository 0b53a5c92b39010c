// The interface between sounds and what plays them; the silent and the SDL2_mixer back ends implement it.
// Internal to the runtime's sound.
#pragma once

#include <memory>
#include <string>

#include "runtime/Zip.h"

namespace runtime {

/// Decoded audio in the form one back end plays.
class SoundData {
public:
    virtual ~SoundData() = default;
    double lengthMs = 0;
    const class SoundBackend* backend = nullptr;
};

class SoundBackend {
public:
    virtual ~SoundBackend() = default;
    /// Decoded data, or null with the reason in `error`.
    virtual std::shared_ptr<SoundData> decode(const Bytes& bytes, std::string& error) = 0;
    /// Starts a voice (which keeps the data while it sounds); -1 when none is free.
    virtual int start(const std::shared_ptr<SoundData>& data, double startMs, int loops, float volume) = 0;
    virtual void setVolume(int voice, float volume) = 0;
    virtual void stop(int voice) = 0;
    /// Whether the voice still sounds (the back end may end it before its time, e.g. a halted device).
    virtual bool isPlaying(int voice) const = 0;
};

/// The length in ms of MPEG audio bytes (frames counted after any ID3v2 tag), or a negative value when the
/// bytes hold no MPEG audio frames.
double mpegAudioLength(const Bytes& bytes);

std::unique_ptr<SoundBackend> makeSilentBackend();
/// Null (with the reason in `error`) when the device or the decoder cannot be opened.
std::unique_ptr<SoundBackend> makeMixerBackend(std::string& error);

}  // namespace runtime
