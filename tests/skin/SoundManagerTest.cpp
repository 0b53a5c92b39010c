// The sound service on the silent back end: every form of sound description, GUI click mapping, ambient rules
// around mute and pause, and the positional request queue.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/Quad.h"
#include "runtime/Clock.h"
#include "runtime/Console.h"
#include "runtime/EmbeddedAssets.h"
#include "runtime/Random.h"
#include "skin/SkinComponent.h"
#include "skin/SoundManager.h"
#include "support/SilentMp3.h"

using namespace dressup;
using runtime::Ref;
using testsupport::silentMp3;

namespace {

// Push, Toggle and Cat form a chain of subtypes, so a Cat matches a mapping made for any of the
// three. That overlap is what the GUI mapping test needs.
class Push : public SkinComponent {
    DRESSUP_COMPONENT(Push, SkinComponent)
protected:
    explicit Push(SkinSource s) : SkinComponent(std::move(s)) {}
};
void Push::describeType(TypeBuilder<Push>&) {}

// Unrelated to the Toggle of the binding tests; the unnamed namespace keeps the two classes apart
// when the tests are linked together.
class Toggle : public Push {
    DRESSUP_COMPONENT(Toggle, Push)
protected:
    explicit Toggle(SkinSource s) : Push(std::move(s)) {}
};
void Toggle::describeType(TypeBuilder<Toggle>&) {}

class Cat : public Toggle {
    DRESSUP_COMPONENT(Cat, Toggle)
protected:
    explicit Cat(SkinSource s) : Toggle(std::move(s)) {}
};
void Cat::describeType(TypeBuilder<Cat>&) {}

// Returns the base reference type so that the result can be handed to make as a skin without a
// cast.
Ref<engine::DisplayObject> quad() {
    return runtime::make<engine::Quad>(4, 4);
}

// Builds a list of lists: the outer one offers three alternatives, and each inner one is an
// argument list whose last entry, 65, is the volume in percent.
SoundSpec clicks() {
    SoundSpec::List list;
    for (const char* n : {"sfx_click1", "sfx_click2", "sfx_click3"})
        list.push_back(SoundSpec::list({SoundType{n}, 0.0, 0.0, 65.0}));
    return SoundSpec::list(list);
}

// Runs the static sound service on virtual time from a known start. Time stands still unless a
// test calls advance, so positions and cool-downs can be checked exactly.
struct SoundManagerTest : ::testing::Test {
    void SetUp() override {
        runtime::clock::useVirtualTime(true);
        runtime::clock::setVirtualTime(0);
        // Names that begin with "m" get the larger silentMp3 argument, 200 against 4, so a new
        // asset's first letter decides which kind it becomes.
        for (const char* n : {"sfx_click1", "sfx_click2", "sfx_click3", "music_a", "music_b"})
            runtime::EmbeddedAssets::add({n, "sound", silentMp3(n[0] == 'm' ? 200 : 4)});
        // Clears what an earlier test may have mapped or registered before the service is started
        // again.
        SoundManager::reset();
        SoundManager::initialize();
    }
    void TearDown() override {
        // Channels are stopped before the service, the cached sounds and the embedded assets are
        // cleared, so no playing channel is carried into the next test.
        for (auto& c : runtime::playingChannels()) c->stop();
        SoundManager::reset();
        runtime::Sound::clearEmbeddedCache();
        runtime::EmbeddedAssets::clear();
        runtime::clock::useVirtualTime(false);
    }
    // Moves the clock on by a distance from the current reading, while setVirtualTime itself takes
    // an absolute time.
    static void advance(double ms) { runtime::clock::setVirtualTime(runtime::getTimer() + ms); }
    static std::vector<Ref<runtime::SoundChannel>> playing() { return runtime::playingChannels(); }
};

}  // namespace

TEST_F(SoundManagerTest, PushButtonsPlayOneOfThreeClicksAtSixtyFive) {
    SoundManager::mapGUI(SType::of<Push>(), clicks());
    // An empty spec counts as a mapping. Toggle is also a Push, and without this line it would be
    // left with the Push clicks.
    SoundManager::mapGUI(SType::of<Toggle>(), SoundSpec());
    // Must come after the Toggle mapping: a Cat matches all three types, and the latest matching
    // entry is the one used.
    SoundManager::mapGUI(SType::of<Cat>(), clicks());
    auto push = make<Push>(quad());
    std::map<std::string, int> seen;
    // A fixed seed makes the 300 draws repeatable, so the lower bound of 70 per sound cannot fail
    // by chance from run to run.
    runtime::seedRandom(7);
    for (int i = 0; i < 300; ++i) {
        SoundManager::playGuiSound(*push);
        auto now = playing();
        ASSERT_EQ(now.size(), 1u) << "no press is silent";
        EXPECT_FLOAT_EQ(now[0]->volume(), 0.65f);
        ++seen[now[0]->soundName()];
        // Stopped before the next press, as the check above expects exactly one playing channel
        // each time round.
        now[0]->stop();
    }
    ASSERT_EQ(seen.size(), 3u);
    for (auto& [name, count] : seen) EXPECT_GT(count, 70) << name;  // about 100 each

    SoundManager::playGuiSound(*make<Toggle>(quad()));
    EXPECT_TRUE(playing().empty()) << "a toggle's mapping is silence";
    SoundManager::playGuiSound(*make<Cat>(quad()));
    EXPECT_EQ(playing().size(), 1u) << "the most recently mapped matching type wins";
    SoundManager::playGuiSound(SType::of<Push>());
    // The Cat's click was not stopped and still counts, so one more sound makes two.
    EXPECT_EQ(playing().size(), 2u) << "a type plays its own mapping";
}

TEST_F(SoundManagerTest, OwnMappingComesFirst) {
    SoundManager::mapGUI(SType::of<Push>(), clicks());
    auto push = make<Push>(quad());
    SoundManager::registSoundAlias("kodak", SoundSpec::list({SoundType{"music_a"}, 0.0, 0.0, 80.0}));
    // The button has a type mapping and one of its own. The own one wins, and it reaches its sound
    // through an alias whose list carries the volume, 80 percent or 0.8.
    SoundManager::mapGUI(*push, SoundSpec::alias("kodak"));
    SoundManager::playGuiSound(*push);
    ASSERT_EQ(playing().size(), 1u);
    EXPECT_EQ(playing()[0]->soundName(), "music_a");
    EXPECT_FLOAT_EQ(playing()[0]->volume(), 0.8f);
}

TEST_F(SoundManagerTest, DescriptionForms) {
    // One row per form of description. The level is compared only when a channel comes back, so
    // the 0 in the silent rows is a filler.
    struct Case {
        const char* what;
        SoundSpec sound;
        double volume;  // of the call
        bool plays;
        float level;
    };
    SoundManager::registSoundAlias("a", SoundType{"music_a"});
    // Three volume rules meet here. An argument list without a volume takes the call's, 90 giving
    // 0.9. A list that names its own keeps it, 65 giving 0.65. Bare alternatives use neither and
    // play at 0.5 although the call asks for 100.
    const Case cases[] = {
        {"type", SoundType{"sfx_click1"}, 30, true, 0.3f},
        {"alias passes the arguments", SoundSpec::alias("a"), 20, true, 0.2f},
        {"unknown alias", SoundSpec::alias("nope"), 50, false, 0},
        {"bytes", SoundBytes{silentMp3(4)}, 70, true, 0.7f},
        {"argument list completed from the call", SoundSpec::list({SoundType{"sfx_click1"}, 0.0}), 90, true,
         0.9f},
        {"a lone sound in a list is an argument list", SoundSpec::list({SoundType{"sfx_click1"}}), 100, true,
         1},
        {"alternatives ignore the call's volume",
         SoundSpec::list({SoundType{"sfx_click1"}, SoundType{"sfx_click2"}}), 100, true, 0.5f},
        {"alternative with its own volume",
         SoundSpec::list({SoundSpec::list({SoundType{"sfx_click1"}, 0.0, 0.0, 65.0})}), 100, true, 0.65f},
        {"number", SoundSpec(3.0), 50, false, 0},
        {"nothing", SoundSpec(), 50, false, 0},
    };
    for (const auto& c : cases) {
        auto channel = SoundManager::playSound(c.sound, 0, 0, c.volume);
        // A description that cannot be played gives an empty channel and no exception, so callers
        // have to test the result before using it.
        EXPECT_EQ(static_cast<bool>(channel), c.plays) << c.what;
        if (channel) {
            EXPECT_FLOAT_EQ(channel->volume(), c.level) << c.what;
            channel->stop();
        }
    }
}

TEST_F(SoundManagerTest, AmbientAroundMuteSceneChangeAndPause) {
    SoundManager::playAmbient(SoundType{"music_a"});
    auto* first = SoundManager::ambientChannel();
    ASSERT_TRUE(first);
    EXPECT_FLOAT_EQ(first->volume(), 0.4f);
    // The manager counts volume from 0 to 100, the channel from 0 to 1, so 40 here is the 0.4
    // above.
    EXPECT_EQ(SoundManager::currentAmbientVolume(), 40);
    advance(500);
    SoundManager::mute();
    EXPECT_FLOAT_EQ(first->volume(), 0) << "muted music keeps running";
    EXPECT_TRUE(first->isPlaying());
    SoundManager::recover();
    EXPECT_EQ(SoundManager::ambientChannel(), first) << "not restarted";
    // Recovering running music sets 0.75, not the 0.4 it started with; music started afresh is
    // back at 0.4 further down.
    EXPECT_FLOAT_EQ(first->volume(), 0.75f);

    // Muted, then a scene change: the new music waits for recover and then starts from its beginning.
    SoundManager::mute();
    SoundManager::playAmbient(SoundType{"music_b"});
    // While muted, a new ambient sound ends the old channel but opens none. The choice is only
    // remembered.
    EXPECT_EQ(SoundManager::ambientChannel(), nullptr);
    EXPECT_FALSE(first->isPlaying());
    // The 300 ms spent muted must not count as playing time; position 0 below shows that the music
    // truly starts at recover.
    advance(300);
    SoundManager::recover();
    auto* second = SoundManager::ambientChannel();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->soundName(), "music_b");
    EXPECT_DOUBLE_EQ(second->position(), 0);
    EXPECT_FLOAT_EQ(second->volume(), 0.4f);

    // Losing and regaining the foreground restarts the music from its beginning at 40.
    advance(700);
    SoundManager::pause();
    // Unlike mute, which keeps the channel running at volume 0, pause gives the channel up. That
    // is why resume has to start the music again.
    EXPECT_EQ(SoundManager::ambientChannel(), nullptr);
    SoundManager::resume();
    ASSERT_TRUE(SoundManager::ambientChannel());
    EXPECT_DOUBLE_EQ(SoundManager::ambientChannel()->position(), 0);
    EXPECT_FLOAT_EQ(SoundManager::ambientChannel()->volume(), 0.4f);
    // The largest 32-bit signed value, so in practice the music repeats without end.
    EXPECT_EQ(SoundManager::ambientChannel()->loops(), 2147483647);
    // Muting has to outlast a pause and resume: resume restarts music only when sound is on.
    SoundManager::mute();
    SoundManager::pause();
    SoundManager::resume();
    EXPECT_EQ(SoundManager::ambientChannel(), nullptr) << "muted: nothing starts";
}

TEST_F(SoundManagerTest, AmbientWritesAConsoleLineOnlyWhenMusicStarts) {
    std::vector<std::string> lines;
    const auto hook = runtime::addConsoleHook([&](const std::string& line) {
        // rfind with start position 0 can match only at the front, so this keeps just the lines
        // that begin with the prefix.
        if (line.rfind("SOUND: ambient", 0) == 0) lines.push_back(line);
    });
    SoundManager::playAmbient(SoundType{"music_a"});
    SoundManager::mute();
    SoundManager::playAmbient(SoundType{"music_b"});
    SoundManager::recover();
    // A sound that does not exist starts nothing and so must not add a third line.
    SoundManager::playAmbient(SoundType{"no_such_music"});
    // The hook writes into the local vector, so it is removed before that vector goes out of
    // scope.
    runtime::removeConsoleHook(hook);
    EXPECT_EQ(lines, (std::vector<std::string>{"SOUND: ambient music music_a started",
                                               "SOUND: ambient music music_b started"}))
        << "muted, nothing starts; the line comes when recover starts it";
}

// The fixture has just reset the service, so there is no earlier choice to fall back on. The call
// is allowed and simply leaves no channel.
TEST_F(SoundManagerTest, AmbientWithNothingEverSetPlaysNothing) {
    SoundManager::playAmbient();
    EXPECT_EQ(SoundManager::ambientChannel(), nullptr);
    EXPECT_TRUE(playing().empty());
}

TEST_F(SoundManagerTest, UsesBeforeInitializeFailExceptPauseAndResume) {
    // Undoes the fixture's initialize. Pause and resume have to tolerate this state, while the
    // playing calls report it as a logic_error.
    SoundManager::reset();
    EXPECT_NO_THROW(SoundManager::pause());
    EXPECT_NO_THROW(SoundManager::resume());
    EXPECT_THROW(SoundManager::playSound(SoundType{"sfx_click1"}), std::logic_error);
    EXPECT_THROW(SoundManager::playAmbient(), std::logic_error);
}

TEST_F(SoundManagerTest, PositionalRequestsRespectCooldownAndStopRules) {
    // A stand-alone entity with a fixed distance and kind. The kind must equal the first argument
    // of setSound, as the pair "hero" and "step" selects the sound list.
    struct Entity : SoundEntity {
        double distance;
        std::string kind;
        Entity(double d, std::string k) : distance(d), kind(std::move(k)) {}
        double distanceToHero() const override { return distance; }
        std::string taxonomy() const override { return kind; }
    };
    SoundManager::setSound("hero", "step", {SoundType{"music_a"}});
    Entity near(100, "hero"), far(2000, "hero");
    advance(300);  // the first cool-down counts from 0 ms
    SoundManager::addRequest({&near, "step"});
    SoundManager::addRequest({&near, "step"});  // the same list twice in one pass: stops
    SoundManager::playSoundRequests(16);
    // This first sound is never stopped, so later counts include it: 1 means that nothing new was
    // played, 2 that one more was.
    ASSERT_EQ(playing().size(), 1u);
    EXPECT_FLOAT_EQ(playing()[0]->volume(), 0.5f);
    advance(100);
    SoundManager::addRequest({&near, "step"});
    SoundManager::playSoundRequests(16);
    EXPECT_EQ(playing().size(), 1u) << "within the 0.2 s cool-down";
    // The clock is now at 550 ms, 250 ms after the sound played at 300, so the cool-down is over
    // and only the far entity can hold the next pass back.
    advance(150);
    // Queued ahead of the near one on purpose: the pass ends at the far entity, so the request
    // behind it is dropped although it could have played.
    SoundManager::addRequest({&far, "step"});
    SoundManager::addRequest({&near, "step"});
    SoundManager::playSoundRequests(16);
    EXPECT_EQ(playing().size(), 1u) << "a far entity stops the pass";
    SoundManager::addRequest({&near, "step"});
    // Runs at the same moment as the stopped pass and still plays, so that pass did not begin a
    // new cool-down.
    SoundManager::playSoundRequests(16);
    EXPECT_EQ(playing().size(), 2u) << "the queue was emptied after the stopped pass";
}
