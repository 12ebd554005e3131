// The fire check of a system that can burn: every FireCheckTime seconds a fire that has not
// taken hold may be put out; otherwise the system may explode (the unit is wrecked) or the fire
// progresses (an unstarted one starts, a started one sets the unit burning); armour-piercing and
// high-explosive hits start fires and explosions by their own chances. Chances of 0 and 100 make
// every roll certain.
#include <cstring>

#include <gtest/gtest.h>

#include "host/host.h"
#include "objects/framework/damage_data.h"
#include "objects/framework/fire_state.h"
#include "objects/framework/object_library.h"
#include "objects/framework/unit_state.h"

namespace {

class FireStateTest : public testing::Test {
protected:
    void SetUp() override {
        std::memset(&g_ObjectLibrary, 0, sizeof g_ObjectLibrary);
        std::memset(&state, 0, sizeof state);
        data = {4.0f, 0, 0, 0, 0, 0, 0};
    }
    // Flags of the unit after the fire (started as given) has run the seconds.
    void Run(int mayExplode, int started, float seconds) {
        fire.Init(&data, &state, mayExplode);
        fire.fireStarted = started;
        for (float t = 0.0f; t < seconds; t += 0.5f) fire.Update(0.5f);
    }

    Host host{TestHostSettings()};
    UnitState state;
    ObjectFireData data;
    ObjectFireState fire;
};

TEST_F(FireStateTest, EachCheckPutsOutExplodesOrSpreadsTheFireByItsChances) {
    struct Case {
        const char* what;
        int suppression, explosion, progression;
        int mayExplode, started;
        uint32_t burning;  // already burning before the check
        int startedAfter;
        uint32_t flagsAfter;
    } cases[] = {
        {"an unstarted fire starts", 0, 0, 100, 0, 0, 0, 1, 0},
        {"a started fire sets the unit burning", 0, 0, 100, 0, 1, 0, 1, UNIT_BURNING},
        {"a fire that has not taken hold is put out", 100, 100, 100, 1, 1, 0, 0, 0},
        {"a burning unit is never put out", 100, 0, 0, 0, 1, UNIT_BURNING, 1, UNIT_BURNING},
        {"an explosive system explodes rather than spreads", 0, 100, 100, 1, 1, 0, 1, UNIT_WRECKED},
        {"one that cannot explode spreads", 0, 100, 100, 0, 1, 0, 1, UNIT_BURNING},
        {"nothing comes true", 0, 0, 0, 1, 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state.stateFlags = c.burning;
        data.suppressionChance = c.suppression;
        data.explosionChance = c.explosion;
        data.progressionChance = c.progression;
        // The timer starts at 0: the first check comes with the first step.
        Run(c.mayExplode, c.started, 0.5f);
        EXPECT_EQ(fire.fireStarted, c.startedAfter);
        EXPECT_EQ(state.stateFlags & (UNIT_BURNING | UNIT_WRECKED), c.flagsAfter);
    }
}

TEST_F(FireStateTest, ChecksComeEveryFireCheckTimeAndAStartedFireBurnsAtTheNext) {
    data.progressionChance = 100;
    Run(0, 0, 0.5f);
    EXPECT_EQ(fire.fireStarted, 1);
    EXPECT_FLOAT_EQ(fire.checkTimer, 4.0f);
    // 4 s on the timer: a check only once it has run below 0.
    for (int step = 0; step < 8; ++step) fire.Update(0.5f);
    EXPECT_EQ(state.stateFlags & UNIT_BURNING, 0u);
    fire.Update(0.5f);
    EXPECT_EQ(state.stateFlags & UNIT_BURNING, static_cast<uint32_t>(UNIT_BURNING));
}

TEST_F(FireStateTest, HitsStartFiresAndHighExplosiveRoundsExplodeWhatMayExplode) {
    struct Case {
        const char* what;
        bool highExplosive;
        int mayExplode, started;
        int startedAfter;
        uint32_t flagsAfter;
    } cases[] = {
        {"an armour-piercing round starts a fire", false, 1, 0, 1, 0},
        {"and sets a started one burning", false, 1, 1, 1, UNIT_BURNING},
        {"a high-explosive round explodes an explosive system", true, 1, 0, 0, UNIT_WRECKED},
        {"and starts a fire in any other", true, 0, 0, 1, 0},
    };
    data.apRoundFireChance = 100;
    data.heRoundFireChance = 100;
    data.heRoundExplosionChance = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state.stateFlags = 0;
        fire.Init(&data, &state, c.mayExplode);
        fire.fireStarted = c.started;
        if (c.highExplosive) fire.OnExplosion();
        else fire.OnHit();
        EXPECT_EQ(fire.fireStarted, c.startedAfter);
        EXPECT_EQ(state.stateFlags & (UNIT_BURNING | UNIT_WRECKED), c.flagsAfter);
    }
}

}  // namespace
