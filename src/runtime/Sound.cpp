// Sounds, channels, the embedded-sound cache and the choice of back end.
#include "runtime/Sound.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "runtime/Clock.h"
#include "runtime/Console.h"
#include "runtime/EmbeddedAssets.h"
#include "runtime/backends/SoundBackend.h"

namespace runtime {

namespace {

struct SoundState {
    std::unique_ptr<SoundBackend> backend = makeSilentBackend();
    bool mixer = false;
    std::map<std::string, Ref<Sound>> embedded;
    std::vector<Ref<SoundChannel>> playing;
};

SoundState& state() {
    // Never destroyed: channels held by other program-wide objects stop through it while the program's
    // statics are torn down, in whatever order that happens.
    static SoundState* s = new SoundState;
    return *s;
}

void prunePlaying() {
    auto& list = state().playing;
    list.erase(
        std::remove_if(list.begin(), list.end(), [](const Ref<SoundChannel>& c) { return !c->isPlaying(); }),
        list.end());
}

}  // namespace

SoundChannel::~SoundChannel() {
    stop();
}

void SoundChannel::stop() {
    if (stopped_) return;
    stoppedPosition_ = position();
    stopped_ = true;
    if (voice_ >= 0 && data_ && data_->backend == state().backend.get()) state().backend->stop(voice_);
    voice_ = -1;
}

bool SoundChannel::isPlaying() const {
    if (stopped_ || voice_ < 0 || !data_ || data_->backend != state().backend.get()) return false;
    const double pass = lengthMs_ - startMs_;
    if (pass <= 0 || getTimer() - startedAt_ >= pass * (static_cast<double>(loops_) + 1)) return false;
    return state().backend->isPlaying(voice_);
}

void SoundChannel::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (isPlaying()) state().backend->setVolume(voice_, volume_);
}

double SoundChannel::position() const {
    if (stopped_) return stoppedPosition_;
    const double pass = lengthMs_ - startMs_;
    if (pass <= 0) return startMs_;
    const double elapsed = getTimer() - startedAt_;
    if (elapsed >= pass * (static_cast<double>(loops_) + 1)) return lengthMs_;
    return startMs_ + std::fmod(elapsed, pass);
}

Ref<Sound> Sound::fromBytes(std::shared_ptr<const Bytes> bytes, std::string name) {
    if (!bytes) return nullptr;
    Ref<Sound> sound(new Sound());
    sound->bytes_ = std::move(bytes);
    sound->name_ = std::move(name);
    if (!sound->decode()) return nullptr;
    return sound;
}

Ref<Sound> Sound::fromEmbedded(const std::string& name) {
    auto& cache = state().embedded;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    auto asset = EmbeddedAssets::get(name);
    if (!asset) {
        console("SOUND: no embedded sound " + name);
        return nullptr;
    }
    Ref<Sound> sound = fromBytes(asset->bytes, name);
    if (sound) cache[name] = sound;
    return sound;
}

void Sound::clearEmbeddedCache() {
    state().embedded.clear();
}

bool Sound::decode() {
    std::string error;
    data_ = state().backend->decode(*bytes_, error);
    if (!data_) {
        console("SOUND: cannot decode " + (name_.empty() ? std::string("sound bytes") : name_) + ": " +
                error);
        return false;
    }
    data_->backend = state().backend.get();
    return true;
}

double Sound::length() const {
    return data_ ? data_->lengthMs : 0;
}

Ref<SoundChannel> Sound::play(double startMs, int loops, float volume) {
    // Decoded for another back end (the back end changed since): decode again from the kept bytes.
    if (!data_ || data_->backend != state().backend.get()) {
        if (!decode()) return nullptr;
    }
    prunePlaying();
    Ref<SoundChannel> channel(new SoundChannel());
    channel->data_ = data_;
    channel->soundName_ = name_;
    channel->volume_ = std::clamp(volume, 0.0f, 1.0f);
    channel->loops_ = std::max(0, loops);
    channel->startMs_ = std::clamp(startMs, 0.0, data_->lengthMs);
    channel->lengthMs_ = data_->lengthMs;
    channel->startedAt_ = getTimer();
    channel->voice_ = state().backend->start(data_, channel->startMs_, channel->loops_, channel->volume_);
    if (channel->voice_ < 0) {
        console("SOUND: no free channel for " + (name_.empty() ? std::string("a sound") : name_));
        channel->stopped_ = true;
        return nullptr;
    }
    state().playing.push_back(channel);
    return channel;
}

std::vector<Ref<SoundChannel>> playingChannels() {
    prunePlaying();
    return state().playing;
}

bool useMixerSound() {
    if (state().mixer) return true;
    std::string error;
    auto mixer = makeMixerBackend(error);
    if (!mixer) {
        console("SOUND: staying silent: " + error);
        return false;
    }
    for (auto& c : state().playing) c->stop();
    state().playing.clear();
    state().backend = std::move(mixer);
    state().mixer = true;
    return true;
}

void useSilentSound() {
    if (!state().mixer) return;
    for (auto& c : state().playing) c->stop();
    state().playing.clear();
    state().backend = makeSilentBackend();
    state().mixer = false;
}

bool isMixerSound() {
    return state().mixer;
}

}  // namespace runtime
