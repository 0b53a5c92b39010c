// The program's sound service: one ambient music at a time (looped, replaced by each scene), effects given in
// several forms, click sounds of GUI controls by type or by control, mute / recover and pause / resume around
// interruptions, and a queue of positional sound requests with cool-downs per request type.
// Static, UI thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "runtime/Sound.h"
#include "skin/Reflect.h"

namespace dressup {

/// A sound embedded in the program or its main module, by asset name; played as a new instance (decoded
/// once, cached).
struct SoundType {
    std::string name;
};

/// Raw compressed sound bytes, decoded afresh from their start each time they play.
struct SoundBytes {
    std::shared_ptr<const runtime::Bytes> bytes;
};

/// What to play: nothing, a decoded sound, a sound type, an alias (text), bytes, a number (only meaningful
/// inside an argument list) or a list: an argument list [sound, loops, start, volume, fadeIn, channel] when
/// entry 0 is a sound, a type or an alias and entries 1 to 3 that are present are numbers, otherwise a list
/// of alternatives of which one is played at random.
class SoundSpec {
public:
    using List = std::vector<SoundSpec>;
    using Value =
        std::variant<std::monostate, Ref<runtime::Sound>, SoundType, std::string, SoundBytes, double, List>;

    SoundSpec() = default;
    SoundSpec(Ref<runtime::Sound> sound) : value(std::move(sound)) {}
    SoundSpec(SoundType type) : value(std::move(type)) {}
    SoundSpec(SoundBytes bytes) : value(std::move(bytes)) {}
    SoundSpec(double number) : value(number) {}
    static SoundSpec alias(std::string name) { return fromValue(std::move(name)); }
    static SoundSpec list(List entries) { return fromValue(std::move(entries)); }

    bool isNothing() const { return std::holds_alternative<std::monostate>(value); }
    /// Whether it is a list in the argument-list form.
    bool isArgumentList() const;

    Value value;

private:
    static SoundSpec fromValue(Value v) {
        SoundSpec s;
        s.value = std::move(v);
        return s;
    }
};

/// Something a positional request comes from.
class SoundEntity {
public:
    virtual ~SoundEntity() = default;
    virtual double distanceToHero() const = 0;
    virtual std::string taxonomy() const = 0;
};

struct SoundRequest {
    const SoundEntity* entity = nullptr;
    std::string type;
};

class SoundManager {
public:
    SoundManager() = delete;

    static constexpr int AMBIENT_CHANNEL = 0;

    /// Creates the service's instance if there is none. Must run before playSound, playAmbient, mapGUI and
    /// playGuiSound (they throw std::logic_error otherwise).
    static void initialize();

    /// Plays a sound description (type, alias, list or name); the channel, or null (muted, nothing to play).
    /// Volume 0..100.
    static Ref<runtime::SoundChannel> playSound(const SoundSpec& sound, int loops = 0, double startTime = 0,
                                                double volume = 50, bool fadeIn = false,
                                                int channelSpec = -1);
    /// Replaces the ambient music (looped, from its start, at 40); nothing restarts the last one. A named
    /// music that starts writes the console line "SOUND: ambient music NAME started".
    static void playAmbient(const SoundSpec& sound = {});
    static void mute();
    static void recover();
    /// Stops the ambient music (remembering what it was); resume() starts it again from its beginning.
    static void pause();
    static void resume();
    static void registSoundAlias(const std::string& name, SoundSpec sound);
    /// Maps a control type (checked from the most recently mapped type back) or one control to a sound.
    static void mapGUI(const SType& type, SoundSpec sound);
    static void mapGUI(const runtime::RefCounted& control, SoundSpec sound);
    /// Plays the click of a control (its own mapping, else its most recently mapped type) or of a type.
    static void playGuiSound(const runtime::RefCounted& control);
    static void playGuiSound(const SType& type);

    /// Positional requests.
    static void setSound(const std::string& taxonomy, const std::string& type, SoundSpec::List sounds);
    static void addRequest(SoundRequest request);
    static void playSoundRequests(double delta);
    /// Cool-down in seconds per request type.
    static const std::map<std::string, double> cdmap;

    static bool isMute();
    /// The ambient music's channel, or null.
    static runtime::SoundChannel* ambientChannel();
    /// Volume recorded by the last sound played on channel 0 (0..100).
    static double currentAmbientVolume();
    /// Forgets all state, the instance included (tests).
    static void reset();
};

}  // namespace dressup
