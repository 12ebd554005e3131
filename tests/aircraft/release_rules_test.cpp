// The release rules of guided stores and the seeker's tone, in-process: whether a released store
// keeps its target under the chances the rules draw, and what the tone asks of SND frame by frame.
#include <vector>

#include <gtest/gtest.h>

#include "core/shell.h"
#include "host/components/random_numbers.h"
#include "objects/aircraft/aircraft_configuration.h"
#include "objects/aircraft/aircraft_sounds.h"
#include "objects/aircraft/store_targeting.h"
#include "objects/framework/object_library.h"
#include "tests/support/fake_snd.h"

namespace {

// The shell's generator for one test, with scripted draws first.
class ScriptedChances {
public:
    // The old generator is saved in the initialiser list, before the body puts this object's own
    // one in the shell. The draws are queued one by one, in the order given.
    explicit ScriptedChances(const std::vector<double>& draws) : m_saved(g_Shell.randomNumbers) {
        for (double draw : draws) m_random.Script({draw});
        g_Shell.randomNumbers = &m_random;
    }
    // The body runs before m_random is destroyed, so the shell is not left pointing at a dead
    // generator.
    ~ScriptedChances() { g_Shell.randomNumbers = m_saved; }
    size_t Left() const { return m_random.ScriptedLeft(); }

private:
    HostRandomNumbers m_random;
    RandomNumberInterface* m_saved;
};

// The base release passes each rule but the reliability draw: its load of 3 is under the limit of
// 7 and its 2000 of distance lies beyond the minimum of 500. The cases below change what they need
// in a copy.
TargetHandOver PlayerRelease() {
    TargetHandOver release{};
    release.playerFlown = true;
    release.weaponEffectiveness = 2;
    release.reliability = 90.0f;
    release.loadFactor = 3.0f;
    release.maximumLaunchLoad = 7.0f;
    release.distance = 2000.0f;
    release.minimumRange = 500.0f;
    return release;
}

}  // namespace

TEST(ReleaseRulesTest, AReleasedStoreKeepsItsTargetByTheChancesOfItsLaunch) {
    struct Case {
        const char* what;
        TargetHandOver release;
        std::vector<double> draws;  // rndGetInt(100) results, in the order the rules draw
        bool keeps;
    };
    TargetHandOver easy = PlayerRelease();
    easy.weaponEffectiveness = 1;
    TargetHandOver pulling = PlayerRelease();
    // The load factor counts by its size: 9 - 7 = 2 past the limit, although the sign is negative.
    pulling.loadFactor = -9.0f;  // 2 g past the limit: fails with 75 percent
    TargetHandOver close = PlayerRelease();
    // The sum is 43.75, so a whole-number draw of 43 keeps the target and 44 loses it.
    close.distance = 250.0f;     // half the minimum range: kept with 25 + 75/4 = 43 percent
    // Copied from the close release, so it is just as near, but the bomb flag spares it the range
    // draw and leaves only the one for reliability.
    TargetHandOver bomb = close;
    bomb.bomb = true;
    TargetHandOver wingman = PlayerRelease();
    wingman.playerFlown = false;
    wingman.skillLevel = 2;      // kept with 80 percent
    // Differs from the wingman only in the launcher flag, which takes away the skill draw.
    TargetHandOver playersWingman = wingman;
    playersWingman.launcherIsPlayerObject = true;
    // Limits are inclusive: with a reliability of 90, a draw of 90 passes and 91 fails. A leading
    // 0 passes the reliability rule, so that the second draw decides the case.
    const Case cases[] = {
        {"below full effectiveness always", easy, {}, true},
        {"reliability passes", PlayerRelease(), {90}, true},
        {"reliability fails", PlayerRelease(), {91}, false},
        {"over the load limit, the failure comes true", pulling, {0, 75}, false},
        {"over the load limit, the failure does not", pulling, {0, 76}, true},
        {"inside the minimum range, kept", close, {0, 43}, true},
        {"inside the minimum range, lost", close, {0, 44}, false},
        {"a bomb inside the minimum range", bomb, {0}, true},
        {"an AI crew by its skill, kept", wingman, {0, 80}, true},
        {"an AI crew by its skill, lost", wingman, {0, 81}, false},
        {"the player's own object past its reliability", playersWingman, {0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedChances chances(c.draws);
        EXPECT_EQ(KeepsTarget(c.release), c.keeps);
        // A draw left over means that a rule expected in this case did not ask for its chance,
        // even if the result happens to be right.
        EXPECT_EQ(chances.Left(), 0u);
    }
}

TEST(ReleaseRulesTest, ALockAfterASearchSwapsTheToneInOneFrameAndAFrameWithoutARequestSilencesIt) {
    FakeSound snd;
    snd.answers.Set("sndPlaySound", 7);
    g_ObjectLibrary.snd = &snd;
    // The casts only suit the type of the fields. These are string literals, so they must not be
    // written to or freed through the configuration.
    g_AircraftConfiguration.growlSound = const_cast<char*>("Sounds\\Growl.wav");
    g_AircraftConfiguration.growlLockSound = const_cast<char*>("Sounds\\GrowlLock.wav");
    // The first load gets 21 and the second 22, so the two checks after Load also fix the order:
    // search tone first, lock tone second.
    snd.answers.Queue<int>("sndLoadSound", {21, 22});
    IRGrowlSound tone;
    tone.Load();
    EXPECT_EQ(tone.sounds[IRGrowlSound::SEARCH], 21);
    EXPECT_EQ(tone.sounds[IRGrowlSound::LOCK], 22);

    tone.SetState(IRGrowlSound::SEARCH, 70);
    tone.Update(1);
    EXPECT_EQ(snd.log.Last("sndPlaySound").Int(1), 21);
    EXPECT_EQ(snd.log.Last("sndSetVolume").Int(1), 70);
    EXPECT_EQ(snd.log.Count("sndStopSound"), 0);

    // One Update must both stop the search tone and start the lock tone, so the stop count goes
    // from 0 to 1 while the last sound played is 22.
    tone.SetState(IRGrowlSound::LOCK, 100);
    tone.Update(1);
    EXPECT_EQ(snd.log.Count("sndStopSound"), 1);
    EXPECT_EQ(snd.log.Last("sndPlaySound").Int(1), 22);
    EXPECT_EQ(snd.log.Last("sndSetVolume").Int(1), 100);
    EXPECT_EQ(tone.current, IRGrowlSound::LOCK);

    // No SetState comes before this Update. A request lasts for one Update only, so the caller has
    // to repeat it each frame to keep the tone going.
    tone.Update(1);
    EXPECT_EQ(snd.log.Count("sndStopSound"), 2);
    EXPECT_EQ(tone.channel, -1);
    EXPECT_EQ(tone.current, IRGrowlSound::NONE);
    // The globals outlive this test, and snd is a local object, so the pointers are cleared before
    // it goes.
    g_AircraftConfiguration.growlSound = g_AircraftConfiguration.growlLockSound = nullptr;
    g_ObjectLibrary.snd = nullptr;
}
