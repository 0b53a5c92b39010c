// Sounds and playback channels. A Sound is decoded audio (MP3 from bytes or from an embedded asset); playing
// it gives a SoundChannel with a volume, a loop count, a start offset and a position that advances with
// time. The back end that really plays is chosen once: the silent back end (the default: headless runs and
// tests, where channels, volumes, loops and positions follow the program's clock and nothing reaches an
// audio device) or the SDL2_mixer back end (useMixerSound()). UI thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/Ref.h"
#include "runtime/Zip.h"

namespace runtime {

class SoundBackend;
class SoundData;

class SoundChannel : public RefCounted {
public:
    ~SoundChannel() override;

    /// Stops playback now (a stopped channel stays stopped).
    void stop();
    /// Whether the channel is still sounding (not stopped, loops not used up).
    bool isPlaying() const;
    /// Level 0..1.
    float volume() const { return volume_; }
    /// Sets the level (clamped to 0..1) of the running playback.
    void setVolume(float volume);
    /// How many times playback starts over after the first pass.
    int loops() const { return loops_; }
    /// Where playback began, in ms into the sound.
    double startTime() const { return startMs_; }
    /// The position in ms into the sound (the end once finished).
    double position() const;
    const std::string& soundName() const { return soundName_; }

private:
    friend class Sound;
    SoundChannel() = default;

    std::shared_ptr<SoundData> data_;
    int voice_ = -1;
    std::string soundName_;
    float volume_ = 1;
    int loops_ = 0;
    double startMs_ = 0, startedAt_ = 0, lengthMs_ = 0, stoppedPosition_ = 0;
    bool stopped_ = false;
};

class Sound : public RefCounted {
public:
    /// Decodes sound bytes (MP3); null with a logged "SOUND: ..." line when they are not a sound.
    static Ref<Sound> fromBytes(std::shared_ptr<const Bytes> bytes, std::string name = {});
    /// The sound of an embedded asset, decoded on the first request and the same object after; null (logged)
    /// when there is no such asset or it is not a sound.
    static Ref<Sound> fromEmbedded(const std::string& name);
    /// Decodes an embedded sound on the worker pool, so that a later fromEmbedded finds it decoded instead of
    /// decoding it on the UI thread (music: tens of milliseconds). Does nothing for a sound cached already or
    /// being decoded, or a name with no asset; fromEmbedded before the decode is done decodes by itself.
    static void prefetchEmbedded(const std::string& name);
    /// Forgets the cache of embedded sounds (tests).
    static void clearEmbeddedCache();

    /// Length in ms.
    double length() const;
    const std::string& name() const { return name_; }

    /// Starts playing at startMs into the sound, `loops` more times after the first pass (each pass from
    /// startMs), at volume 0..1. Null when the back end has no free channel (logged).
    Ref<SoundChannel> play(double startMs = 0, int loops = 0, float volume = 1);

private:
    Sound() = default;
    bool decode();

    std::shared_ptr<const Bytes> bytes_;
    std::shared_ptr<SoundData> data_;
    std::string name_;
};

/// The channels started and still playing, oldest first (what is sounding now).
std::vector<Ref<SoundChannel>> playingChannels();

/// Switches to the SDL2_mixer back end (opening the audio device). False, staying silent, when the device
/// or the decoder cannot be opened (logged).
bool useMixerSound();
/// Switches back to the silent back end (closing the audio device if it was open).
void useSilentSound();
/// Whether the mixer back end is in use.
bool isMixerSound();

}  // namespace runtime
