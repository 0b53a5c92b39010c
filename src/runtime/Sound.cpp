// Sounds, channels, the embedded-sound cache and the choice of back end.
#include "runtime/Sound.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "runtime/Clock.h"
#include "runtime/Console.h"
#include "runtime/EmbeddedAssets.h"
#include "runtime/WorkerPool.h"
#include "runtime/backends/SoundBackend.h"

namespace runtime {

namespace {

// Plays decoded sounds through a replaceable back end and keeps the channels that are sounding.
// All of it shares one state object. Sound bytes are decoded by the back end in use, the result is
// tagged with that back end, and play() hands it over for a voice number that the returned channel
// keeps. Channels and sounds compare the tag with the current back end before using a voice or the
// decoded data. Switching therefore stops the channels and waits for running prefetches before the
// old back end goes.
struct SoundState {
    std::unique_ptr<SoundBackend> backend = makeSilentBackend();
    bool mixer = false;
    std::map<std::string, Ref<Sound>> embedded;
    std::set<std::string> prefetching;
    std::uint64_t backendGeneration =
        0;  // counts back-end switches: a prefetch decoded for an old one is void
    // These references keep a channel alive when the caller of play() drops its own; otherwise the
    // destructor would stop the sound at once.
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
    // Read before stopped_ is set, because position() then returns stoppedPosition_ instead of
    // computing it.
    stoppedPosition_ = position();
    stopped_ = true;
    // A voice number means something only to the back end that issued it, so after a switch it is
    // not passed on.
    if (voice_ >= 0 && data_ && data_->backend == state().backend.get()) state().backend->stop(voice_);
    voice_ = -1;
}

bool SoundChannel::isPlaying() const {
    if (stopped_ || voice_ < 0 || !data_ || data_->backend != state().backend.get()) return false;
    const double pass = lengthMs_ - startMs_;
    // With a 1000 ms sound started at 200 and loops 2, a pass is 800 ms and the channel counts as
    // finished 2400 ms after its start, whatever the back end says.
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
    // A 1000 ms sound started at 200 with loops 1 is, after 900 ms, 100 ms into its second pass,
    // so at 300.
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
    // Failures are not cached, so the next request tries and logs again.
    if (sound) cache[name] = sound;
    return sound;
}

void Sound::prefetchEmbedded(const std::string& name) {
    auto& s = state();
    if (s.embedded.count(name) || s.prefetching.count(name)) return;
    auto asset = EmbeddedAssets::get(name);
    if (!asset || !asset->bytes) return;
    struct Job {
        std::shared_ptr<const Bytes> bytes;
        SoundBackend* backend;
        std::uint64_t generation;
        std::shared_ptr<SoundData> data;
        std::string error;
    };
    // Both callbacks share the job: the first only decodes into it, and the program's sound state
    // is left to the second.
    auto job = std::make_shared<Job>(Job{asset->bytes, s.backend.get(), s.backendGeneration, nullptr, {}});
    s.prefetching.insert(name);
    workers().submit([job] { job->data = job->backend->decode(*job->bytes, job->error); },
                     [job, name] {
                         auto& st = state();
                         // Erased whatever the outcome, so a name whose decode failed can be
                         // prefetched again.
                         st.prefetching.erase(name);
                         // Decoded for a back end since replaced, or made meanwhile on the UI thread:
                         // dropped.
                         if (!job->data || job->backend != st.backend.get() || st.embedded.count(name))
                             return;
                         Ref<Sound> sound(new Sound());
                         sound->bytes_ = job->bytes;
                         sound->name_ = name;
                         sound->data_ = std::move(job->data);
                         // The same tag decode() sets; without it the first play() would decode
                         // again.
                         sound->data_->backend = job->backend;
                         st.embedded[name] = sound;
                     });
}

void Sound::clearEmbeddedCache() {
    state().embedded.clear();
}

bool Sound::decode() {
    std::string error;
    // Replaces only this sound's pointer; channels already started hold their own share of the
    // earlier data.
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
    // A start at or past the end is clamped to the length, which leaves a pass of 0, and the
    // channel then counts as finished.
    channel->startMs_ = std::clamp(startMs, 0.0, data_->lengthMs);
    channel->lengthMs_ = data_->lengthMs;
    channel->startedAt_ = getTimer();
    channel->voice_ = state().backend->start(data_, channel->startMs_, channel->loops_, channel->volume_);
    if (channel->voice_ < 0) {
        console("SOUND: no free channel for " + (name_.empty() ? std::string("a sound") : name_));
        // Makes the destructor's stop() return at once, as there is no voice to stop.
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
    // Opened before anything is stopped, so a failure leaves the current back end and its channels
    // untouched.
    auto mixer = makeMixerBackend(error);
    if (!mixer) {
        console("SOUND: staying silent: " + error);
        return false;
    }
    // Must precede the swap: stop() reaches a voice only while its back end is still the current
    // one.
    for (auto& c : state().playing) c->stop();
    state().playing.clear();
    if (!state().prefetching.empty()) waitForWorkers();  // a prefetch decodes through the old back end
    // Destroys the old back end. Cached sounds stay, and their next play() decodes them again
    // because their tag no longer matches.
    state().backend = std::move(mixer);
    ++state().backendGeneration;
    state().mixer = true;
    return true;
}

void useSilentSound() {
    if (!state().mixer) return;
    for (auto& c : state().playing) c->stop();
    state().playing.clear();
    if (!state().prefetching.empty()) waitForWorkers();
    state().backend = makeSilentBackend();
    ++state().backendGeneration;
    state().mixer = false;
}

bool isMixerSound() {
    return state().mixer;
}

}  // namespace runtime
