// Sound descriptions resolved and played; ambient rules; GUI click mapping; positional requests.
#include "skin/SoundManager.h"

#include <cmath>
#include <stdexcept>

#include "runtime/Clock.h"
#include "runtime/Console.h"
#include "runtime/Random.h"
#include "system/Log.h"

namespace dressup {

namespace {

// All state of the service. guiMap finds the sound of a type, while mappedGuiClasses keeps the
// order of mapping that the search for a control's type depends on. lastPlayed is keyed by the
// address of a list inside soundMap; map nodes do not move, so these keys stay valid as other
// lists are added.
struct Instance {
    Ref<runtime::SoundChannel> ambientChannel;
    SoundSpec ambient;
    bool isMute = false;
    std::map<std::string, SoundSpec> alias;
    std::map<const runtime::RefCounted*, SoundSpec> mappedGuiInstance;
    std::map<const SType*, SoundSpec> guiMap;
    std::vector<const SType*> mappedGuiClasses;
    double currentAmbientVolume = 50;
    std::map<std::string, std::map<std::string, SoundSpec::List>> soundMap;
    std::vector<SoundRequest> requests;
    std::map<const SoundSpec::List*, double> lastPlayed;
};

// Holds null until initialize() and again after reset(). Methods that must work without the
// service test this pointer; the others go through instance(), which throws.
std::unique_ptr<Instance>& instancePtr() {
    static std::unique_ptr<Instance> instance;
    return instance;
}

Instance& instance() {
    auto& p = instancePtr();
    if (!p) throw std::logic_error("SoundManager.initialize() was not called");
    return *p;
}

bool isNumber(const SoundSpec& s) {
    return std::holds_alternative<double>(s.value);
}

// A missing entry and one that is not a number both give the fallback, so short argument lists
// need no length check by the caller.
double number(const SoundSpec::List& list, std::size_t i, double fallback) {
    return i < list.size() && isNumber(list[i]) ? std::get<double>(list[i].value) : fallback;
}

// Reduces a description step by step, calling itself until a decoded sound is left to start.
// Aliases, types and bytes pass the caller's loops, start, volume and channel on unchanged; lists
// replace them. For example, an alias to the list [sound, 3, 0, 80] ends as three loops at volume
// 0.8, whatever the caller gave.
Ref<runtime::SoundChannel> play(const SoundSpec& sound, int loops, double start, double volume, bool fadeIn,
                                int channel) {
    Instance& self = instance();
    // Nothing is started while muted. Ambient music requested in that time therefore has no
    // channel, which is how recover() knows it must start it.
    if (self.isMute) return nullptr;
    const auto& v = sound.value;
    if (std::holds_alternative<std::monostate>(v)) return nullptr;
    if (auto* list = std::get_if<SoundSpec::List>(&v)) {
        if (sound.isArgumentList()) {
            return play((*list)[0], static_cast<int>(number(*list, 1, 0)), number(*list, 2, 0),
                        number(*list, 3, 50), number(*list, 4, 0) != 0,
                        static_cast<int>(number(*list, 5, -1)));
        }
        if (list->empty()) return nullptr;
        // With three entries, a random value of 0.7 gives floor(2.1), so index 2. The min below
        // keeps the index in range even if the product reached the size.
        const auto pick = static_cast<std::size_t>(std::floor(runtime::randomUnit() * double(list->size())));
        // An alternative plays with these defaults, not with the caller's values. One that needs
        // its own loops or volume has to be an argument list itself.
        return play((*list)[std::min(pick, list->size() - 1)], 0, 0, 50, false, -1);
    }
    if (auto* name = std::get_if<std::string>(&v)) {
        auto it = self.alias.find(*name);
        // An unregistered alias is silent, not an error.
        if (it == self.alias.end()) return nullptr;
        const SoundSpec target = it->second;  // a copy: playing may register aliases
        return play(target, loops, start, volume, fadeIn, channel);
    }
    if (auto* type = std::get_if<SoundType>(&v)) {
        Ref<runtime::Sound> s = runtime::Sound::fromEmbedded(type->name);
        return s ? play(SoundSpec(s), loops, start, volume, fadeIn, channel) : nullptr;
    }
    if (auto* bytes = std::get_if<SoundBytes>(&v)) {
        Ref<runtime::Sound> s = runtime::Sound::fromBytes(bytes->bytes);
        return s ? play(SoundSpec(s), loops, start, volume, fadeIn, channel) : nullptr;
    }
    if (auto* decoded = std::get_if<Ref<runtime::Sound>>(&v)) {
        if (!*decoded) return nullptr;
        // Remembered so that resume() can give the restarted music the volume it was played at.
        if (channel == SoundManager::AMBIENT_CHANNEL) self.currentAmbientVolume = volume;
        // Volumes are percentages up to this point; the channel takes a fraction, so 40 becomes
        // 0.4.
        return (*decoded)->play(start, loops, static_cast<float>(volume / 100));
    }
    return nullptr;
}

}  // namespace

const std::map<std::string, double> SoundManager::cdmap = {
    {"step", 0.2}, {"attack", 0.2}, {"impact", 0.1}, {"die", 0.1},  {"mumble", 5},
    {"gui", 0.1},  {"fire", 0.3},   {"ice", 0.3},    {"elec", 0.3}, {"speech", 1}};

// Tells the two list forms apart. [alias, 2, 0, 80] is an argument list, and so is a lone [alias],
// while [alias, alias] is a choice because entry 1 is not a number. A list headed by bytes or by
// another list is also a choice. Entries 4 and 5 are not checked here.
bool SoundSpec::isArgumentList() const {
    auto* list = std::get_if<List>(&value);
    if (!list || list->empty()) return false;
    const auto& head = (*list)[0].value;
    if (!std::holds_alternative<Ref<runtime::Sound>>(head) && !std::holds_alternative<SoundType>(head) &&
        !std::holds_alternative<std::string>(head))
        return false;
    for (std::size_t i = 1; i <= 3 && i < list->size(); ++i)
        if (!isNumber((*list)[i])) return false;
    return true;
}

// A repeated call keeps the existing instance with its mappings and its music.
void SoundManager::initialize() {
    if (!instancePtr()) instancePtr() = std::make_unique<Instance>();
}

Ref<runtime::SoundChannel> SoundManager::playSound(const SoundSpec& sound, int loops, double startTime,
                                                   double volume, bool fadeIn, int channelSpec) {
    if (sound.isArgumentList()) {
        SoundSpec::List completed = std::get<SoundSpec::List>(sound.value);
        // Each slot the list leaves out is filled from the call's own arguments; entries already
        // present win. [sound, 3] played with volume 40 on channel 0 becomes [sound, 3, 0, 40, 0,
        // 0]. Without this, play() would fall back to volume 50 and channel -1, and ambient music
        // given as a short list would not record its volume. Slot 0 is a placeholder, since the
        // list is never empty here.
        const SoundSpec defaults[] = {SoundSpec(), double(loops),      startTime,
                                      volume,      fadeIn ? 1.0 : 0.0, double(channelSpec)};
        while (completed.size() < 6) completed.push_back(defaults[completed.size()]);
        return play(SoundSpec::list(std::move(completed)), loops, startTime, volume, fadeIn, channelSpec);
    }
    return play(sound, loops, startTime, volume, fadeIn, channelSpec);
}

void SoundManager::playAmbient(const SoundSpec& sound) {
    Instance& self = instance();
    // Called with nothing, it takes up the remembered music again; recover() and resume() rely on
    // this.
    const SoundSpec chosen = sound.isNothing() ? self.ambient : sound;
    if (self.ambientChannel) self.ambientChannel->stop();
    self.ambientChannel = playSound(chosen, 2147483647, 0, 40, false, AMBIENT_CHANNEL);
    // Stored even if no channel came back, so music chosen while muted is known when the sound
    // returns.
    self.ambient = chosen;
    // Scenes hand the music over to each other; the line lets a run follow which one plays.
    if (self.ambientChannel && !self.ambientChannel->soundName().empty())
        runtime::console("SOUND: ambient music " + self.ambientChannel->soundName() + " started");
}

// The music keeps running at volume 0, so recover() can turn it up again without restarting it.
// Effects already playing are not touched.
void SoundManager::mute() {
    Instance& self = instance();
    self.isMute = true;
    if (self.ambientChannel) self.ambientChannel->setVolume(0);
}

void SoundManager::recover() {
    Instance& self = instance();
    self.isMute = false;
    if (self.ambientChannel)
        self.ambientChannel->setVolume(0.75f);
    else
        playAmbient();
}

void SoundManager::pause() {
    auto& p = instancePtr();
    if (!p) return;
    if (p->ambientChannel) p->ambientChannel->stop();
    // The null channel is what tells resume() to start the remembered music again.
    p->ambientChannel = nullptr;
}

void SoundManager::resume() {
    auto& p = instancePtr();
    if (!p) return;
    // While muted this yields no channel, and the music then waits for recover().
    if (!p->ambientChannel) playAmbient();
    if (p->ambientChannel)
        p->ambientChannel->setVolume(p->isMute ? 0.0f : static_cast<float>(p->currentAmbientVolume / 100));
}

void SoundManager::registSoundAlias(const std::string& name, SoundSpec sound) {
    instance().alias[name] = std::move(sound);
}

// Mapping a type again replaces its sound and also moves it to the front of the search, which runs
// from the newest entry back.
void SoundManager::mapGUI(const SType& type, SoundSpec sound) {
    Instance& self = instance();
    self.mappedGuiClasses.push_back(&type);
    self.guiMap[&type] = std::move(sound);
}

void SoundManager::mapGUI(const runtime::RefCounted& control, SoundSpec sound) {
    instance().mappedGuiInstance[&control] = std::move(sound);
}

void SoundManager::playGuiSound(const runtime::RefCounted& control) {
    Instance& self = instance();
    // A control mapped to nothing is not silenced by that: it falls through to the type mappings.
    if (auto it = self.mappedGuiInstance.find(&control);
        it != self.mappedGuiInstance.end() && !it->second.isNothing()) {
        const SoundSpec own = it->second;
        playSound(own);
        return;
    }
    for (auto t = self.mappedGuiClasses.rbegin(); t != self.mappedGuiClasses.rend(); ++t) {
        // Instances of derived types match too, so the order of mapping decides. Map a general
        // type first and its special cases after it; the other way round, the general one is found
        // first.
        if ((*t)->isInstance(&control)) {
            const SoundSpec mapped = self.guiMap[*t];
            playSound(mapped);
            return;
        }
    }
}

// Looks up exactly this type; unlike the search for a control, base types are not considered.
void SoundManager::playGuiSound(const SType& type) {
    Instance& self = instance();
    auto it = self.guiMap.find(&type);
    if (it == self.guiMap.end()) return;
    const SoundSpec mapped = it->second;
    playSound(mapped);
}

void SoundManager::setSound(const std::string& taxonomy, const std::string& type, SoundSpec::List sounds) {
    // Assigning over an existing list keeps its address, and with it the running cool-down.
    instance().soundMap[taxonomy][type] = std::move(sounds);
}

void SoundManager::addRequest(SoundRequest request) {
    instance().requests.push_back(std::move(request));
}

void SoundManager::playSoundRequests(double) {
    Instance& self = instance();
    std::vector<const SoundSpec::List*> handled;
    const auto requests = self.requests;
    for (const SoundRequest& r : requests) {
        if (!r.entity) break;
        const double distance = r.entity->distanceToHero();
        if (distance > 1000) break;
        const double volume = std::max(50.0, (1400 - distance) * 0.017);
        const std::string taxonomy = r.entity->taxonomy();
        auto byTaxonomy = self.soundMap.find(taxonomy);
        const SoundSpec::List* list = nullptr;
        if (byTaxonomy != self.soundMap.end()) {
            auto byType = byTaxonomy->second.find(r.type);
            if (byType != byTaxonomy->second.end()) list = &byType->second;
        }
        if (!list) {
            debug("sound missing : " + taxonomy + "(" + r.type + ")");
            break;
        }
        if (std::find(handled.begin(), handled.end(), list) != handled.end()) break;
        handled.push_back(list);
        auto cd = cdmap.find(r.type);
        // The table is in seconds and the timer in milliseconds: "step" at 0.2 gives 200. A
        // request type not in the table has no cool-down.
        const double cooldownMs = cd == cdmap.end() ? 0 : cd->second * 1000;
        const double now = runtime::getTimer();
        const double last = self.lastPlayed.count(list) ? self.lastPlayed[list] : 0;
        // The check for an empty list has to come before the pick, because size() - 1 would wrap
        // around at zero.
        if (now - last < cooldownMs || list->empty()) continue;
        const auto pick =
            std::min(list->size() - 1,
                     static_cast<std::size_t>(std::floor(runtime::randomUnit() * double(list->size()))));
        const SoundSpec& entry = (*list)[pick];
        if (auto* args = std::get_if<SoundSpec::List>(&entry.value); args && !args->empty()) {
            // The entry's own volume acts as a percentage of the request's volume: 80 with a
            // request volume of 50 plays at 40. An entry without one counts as 50 and plays at 25.
            playSound((*args)[0], static_cast<int>(number(*args, 1, 0)), number(*args, 2, 0),
                      number(*args, 3, 50) * volume * 0.01);
        } else {
            playSound(entry, 0, 0, volume);
        }
        // Noted even when nothing was heard, for example while muted, so the cool-down runs all
        // the same.
        self.lastPlayed[list] = now;
    }
    // Requests that were not played are dropped, not carried over to the next pass.
    self.requests.clear();
}

bool SoundManager::isMute() {
    // This and the two getters below also answer before initialize(), with the values of an idle
    // service.
    return instancePtr() && instancePtr()->isMute;
}

runtime::SoundChannel* SoundManager::ambientChannel() {
    return instancePtr() ? instancePtr()->ambientChannel.get() : nullptr;
}

double SoundManager::currentAmbientVolume() {
    return instancePtr() ? instancePtr()->currentAmbientVolume : 50;
}

void SoundManager::reset() {
    instancePtr().reset();
}

}  // namespace dressup
