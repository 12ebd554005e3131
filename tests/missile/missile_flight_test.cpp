// Released stores in flight: bombs falling to the ground or bursting above it, the player's weapon
// effectiveness, stores of replicated launchers and the detonation a replica receives.
#include <cmath>
#include <cstring>

#include "host/objects/wreck_object.h"
#include "interfaces/net.h"
#include "interfaces/store_objects.h"
#include "objects/missile/missile_object.h"
#include "tests/missile/missile_fixture.h"

namespace {

constexpr float BLAST_PER_KG = 42000000.0f;

// One warhead setting and what it must leave: how many blasts, at what height, and whether a
// crater wreck appears.
struct BombCase {
    const char* name;
    float fuzeDistance;
    int warheadType;
    int submunitions;
    size_t blasts;
    float blastHeight;  // of every blast
    bool crater;
};

}  // namespace

class MissileFlightTest : public MissileTest {
protected:
    const std::vector<WorldBlastRecord>& Blasts() { return host->World().Blasts(); }
    // The cast from void* is unchecked, so the id must belong to a wreck, such as one found in
    // WreckGroup.
    WreckObject* Wreck(int id) {
        void* self = nullptr;
        objects->objQueryObjectInterface(id, OBJIF_SELF, &self);
        return static_cast<WreckObject*>(self);
    }
};

TEST_F(MissileFlightTest, ABombFallsToTheGroundOrBurstsAtItsFuzeHeight) {
    const BombCase cases[] = {
        {"impact fuze: one blast on the ground and a crater", 0.0f, 0, 0, 1, 0.0f, true},
        {"height fuze: one blast ten metres up, no crater", 10.0f, 0, 0, 1, 10.0f, false},
        {"cluster: ten submunitions on the ground", 10.0f, 8, 10, 10, 0.0f, false},
    };
    for (const BombCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh world, or the blasts, wrecks and effects of the one before would
        // be counted again. The pair stays balanced: the framework has already called SetUp once
        // and calls TearDown after the last case.
        TearDown();
        SetUp();
        demo.bomb.warhead.FuzeDistance = c.fuzeDistance;
        demo.bomb.warhead.WarheadType = c.warheadType;
        demo.bomb.warhead.SubmunitionCount = c.submunitions;
        demo.bomb.warhead.SubmunitionSpread = 0.5f;
        // SetUp has written the unchanged demo bomb, so the file is written again with this case's
        // warhead before the library reads it.
        WriteWeapons({});
        ASSERT_TRUE(StartWithWeapons());
        const double start[3] = {100.0, 200.0, 600.0};
        int bomb = Launch("Clodhopper", start, 0.0f, 150.0f, -1, -1);
        ASSERT_NE(bomb, -1);
        float flown = FlyUntilGone(bomb, 30.0f);
        // About sqrt(2 x 600 / g) seconds of fall, a little more for the drag.
        EXPECT_GT(flown, 10.5f);
        // With g at 9.81 the fall alone takes sqrt(1200 / 9.81), about 11.1 s.
        EXPECT_LT(flown, 13.0f);
        ASSERT_EQ(Blasts().size(), c.blasts);
        for (const WorldBlastRecord& blast : Blasts()) {
            EXPECT_NEAR(blast.position[2], c.blastHeight, 2.0);
            // The submunitions share the warhead's energy equally, so the total is the same in
            // every case.
            EXPECT_FLOAT_EQ(blast.blastEnergy, 120.0f * BLAST_PER_KG / static_cast<float>(c.blasts));
            EXPECT_EQ(blast.weaponId, WeaponIndex("Clodhopper"));
            EXPECT_EQ(blast.warheadType, c.warheadType);
            // Thrown forward of the release point, never behind it.
            EXPECT_GT(blast.position[1], start[1] + 1000.0);
        }
        std::vector<int> wrecks = InGroup("WreckGroup");
        // Only the single blast on the ground digs a crater; the height burst and the submunitions
        // leave no wreck.
        ASSERT_EQ(wrecks.size(), c.crater ? 1u : 0u);
        if (c.crater) {
            const WreckCreateRecord& crater = Wreck(wrecks[0])->Record();
            // Comes from CraterType=2 in the GroundWarhead section of the fixture's configuration.
            EXPECT_EQ(crater.craterType, 2);
            EXPECT_EQ(crater.modelId, -1);
            EXPECT_NEAR(crater.position[2], 0.0, 1e-9);
            EXPECT_NEAR(crater.position[1], Blasts()[0].position[1], 1e-6);
            EXPECT_FLOAT_EQ(crater.orientation[8], 1.0f) << "flat ground, up is up";
            // The ground-hit effect of its warhead's section started where it struck.
            ASSERT_FALSE(pts.startHandles.empty());
            // A handle other than -1 means that the effect's name was found among the particle
            // fake's types.
            EXPECT_NE(pts.startHandles.back(), -1);
            EXPECT_NEAR(pts.placements.back().position[1], crater.position[1], 1e-6);
            // The crater stays for the rest of the mission.
            Fly(5.0f, 0.1f);
            EXPECT_EQ(InGroup("WreckGroup").size(), 1u);
        }
    }
}

TEST_F(MissileFlightTest, ASubmunitionPatternWithoutDriftCoversASquareAroundThePointBelow) {
    // The values go by position: type 8, 100 kg, a fuze distance of 50 m, then, after the 30, ten
    // submunitions with a spread of 0.4. A change in the order of the warhead's fields would
    // silently change this test.
    demo.bomb.warhead = {8, 100.0f, 50.0f, 30.0f, 10, 0.4f};
    WriteWeapons({});
    ASSERT_TRUE(StartWithWeapons());
    const double start[3] = {0.0, 0.0, 80.0};
    // Nose straight down (minus a quarter turn) and with no speed, the bomb has no sideways motion
    // to carry the pattern off, so the square is centred on x 0, y 0.
    int bomb = Launch("Clodhopper", start, 0.0f, 0.0f, -1, -1, -1.5707964f);
    FlyUntilGone(bomb, 10.0f);
    ASSERT_EQ(Blasts().size(), 10u);
    for (const WorldBlastRecord& blast : Blasts()) {
        // Burst just under 50 m: each submunition within h x S of the point below.
        EXPECT_LE(std::fabs(blast.position[0]), 50.0 * 0.4 + 1.0);
        EXPECT_LE(std::fabs(blast.position[1]), 50.0 * 0.4 + 1.0);
        EXPECT_FLOAT_EQ(blast.blastEnergy, 100.0f * BLAST_PER_KG / 10.0f);
        // The submunitions' blasts are set for later than the burst, not for the same moment.
        EXPECT_GT(blast.delay, 0.0f);
    }
}

TEST_F(MissileFlightTest, ThePlayersBombsHitHarderAtTheEasierEffectivenessLevels) {
    UseTestAircraft("Gunship");
    // Level 0 is set before the start, so it holds from the mission's first frame.
    SetOption("WeaponEffectiveness", 0);
    ASSERT_TRUE(StartWithWeapons());
    AircraftStart start;
    start.type = "Gunship";
    int player = CreateAircraft(start);
    start.player = false;
    start.position[0] = 5000.0;
    int wingman = CreateAircraft(start);
    // The player's id is known only once the aircraft exists, yet the mission fake must answer
    // with it before the launch, where the bomb gets its player flag.
    msn.answers.Set("msnGetPlayerObjectId", player);
    const double drop[3] = {0.0, 0.0, 300.0};
    int playerBomb = Launch("Clodhopper", drop, 0.0f, 100.0f, player, -1);
    EXPECT_NE(objects->objGetObject(playerBomb)->GetFlags() & 0x1000, 0) << "PLAYERLAUNCHED";
    const double drop2[3] = {3000.0, 0.0, 300.0};
    int wingmanBomb = Launch("Clodhopper", drop2, 0.0f, 100.0f, wingman, -1);
    EXPECT_EQ(objects->objGetObject(wingmanBomb)->GetFlags() & 0x1000, 0);
    FlyUntilGone(playerBomb, 20.0f);
    FlyUntilGone(wingmanBomb, 20.0f);
    ASSERT_EQ(Blasts().size(), 2u);
    // Both bombs fall in the same frames, so the blasts are told apart by shooter and not by their
    // order in the list.
    const WorldBlastRecord& mine = Blasts()[0].shooterId == player ? Blasts()[0] : Blasts()[1];
    const WorldBlastRecord& theirs = Blasts()[0].shooterId == player ? Blasts()[1] : Blasts()[0];
    EXPECT_EQ(theirs.shooterId, wingman);
    // Both bombs have the same warhead, so the ratios show the effectiveness level alone: ten
    // times the energy and twice the reach.
    EXPECT_FLOAT_EQ(mine.blastEnergy, 10.0f * theirs.blastEnergy);
    EXPECT_FLOAT_EQ(mine.blastReach, 2.0f * theirs.blastReach);
}

TEST_F(MissileFlightTest, AStoreOfAReplicatedLauncherDealsNoDamageOfItsOwn) {
    UseTestAircraft("Gunship");
    ASSERT_TRUE(StartWithWeapons());
    AircraftStart start;
    start.type = "Gunship";
    start.player = false;
    int replica = CreateAircraft(start);
    // Bit 0x400 marks the launcher as replicated. It is added to the flags the aircraft already
    // has, and set before the launch so that the bomb is released from a replica.
    objects->objGetObject(replica)->SetFlags(objects->objGetObject(replica)->GetFlags() | 0x400);
    const double drop[3] = {0.0, 500.0, 300.0};
    int bomb = Launch("Clodhopper", drop, 0.0f, 100.0f, replica, -1);
    FlyUntilGone(bomb, 20.0f);
    EXPECT_TRUE(Gone(bomb));
    // The blast is left out while the bomb still ends and marks the ground, so the damage is not
    // dealt a second time here.
    EXPECT_TRUE(Blasts().empty());
    EXPECT_EQ(InGroup("WreckGroup").size(), 1u) << "its crater still shows";
}

TEST_F(MissileFlightTest, AReplicaPlaysTheDetonationItsOwnerSendsAndNoOneElses) {
    ASSERT_TRUE(StartWithWeapons());
    WeaponCreateRecord record;
    std::memset(&record, 0, sizeof record);
    record.typeIndex = WeaponIndex("Skylance");
    record.modelType = -1;
    record.position[2] = 2000.0;
    record.bodyVelocity[1] = 300.0f;
    // Player 2 owns this missile; the messages below are accepted or refused by comparing their
    // sender with it.
    record.launchPlayerId = 2;
    int id = objects->objCreateObject(weaponClass, objects->objGetGroupId("MissileGroup"), &record);
    auto* network = Interface<ObjectNetworkInterface>(id, OBJIF_NETWORK);
    network->SetRemoteObject();
    EXPECT_FLOAT_EQ(network->GetUpdateInterval(), 0.5f);
    Fly(0.5f);
    double where[3];
    Position(id, where);
    // Half a second at 300 m/s is 150 m. Gravity would take about 1.2 m off the height in that
    // time, so the 0.5 m tolerance below would notice it.
    EXPECT_GT(where[1], 140.0) << "a replica coasts on its velocity";
    EXPECT_NEAR(where[2], 2000.0, 0.5) << "and feels no forces of its own";

    DetonationRecord detonation = {DETONATION_OBJECT, {1.0, 2.0, 3.0}, {10.0f, 300.0f, -50.0f}, -1};
    uint8_t bytes[DETONATION_WIRE_SIZE];
    WriteDetonationRecord(detonation, bytes);
    // First a whole message from player 3, then the owner's message one byte short. Both must come
    // before the good one, which deactivates the missile and would hide a wrong acceptance.
    network->ReceiveNetMessage(DETONATION_MESSAGE, bytes, DETONATION_WIRE_SIZE, 3);
    network->ReceiveNetMessage(DETONATION_MESSAGE, bytes, DETONATION_WIRE_SIZE - 1, 2);
    EXPECT_TRUE(objects->objGetObject(id)->IsActive()) << "a stranger's or a short message changes nothing";
    // Counted just before the accepted message, so that exactly one new effect can be tied to it.
    size_t effects = pts.placements.size();
    network->ReceiveNetMessage(DETONATION_MESSAGE, bytes, DETONATION_WIRE_SIZE, 2);
    EXPECT_FALSE(objects->objGetObject(id)->IsActive());
    ASSERT_EQ(pts.placements.size(), effects + 1);
    EXPECT_DOUBLE_EQ(pts.placements.back().position[2], 3.0);
    // an object hit's effect moves as a ground hit's does: along the ground, never down or up
    EXPECT_FLOAT_EQ(pts.placements.back().velocity[0], 10.0f);
    EXPECT_FLOAT_EQ(pts.placements.back().velocity[1], 300.0f);
    // The record's downward speed of -50 is dropped, while the two level components pass through
    // unchanged.
    EXPECT_FLOAT_EQ(pts.placements.back().velocity[2], 0.0f);
    EXPECT_TRUE(Blasts().empty()) << "the owner's world took the blast";
}

TEST_F(MissileFlightTest, NoTimePassesForAStoreInAPausedFrameOrOnItsStation) {
    ASSERT_TRUE(StartWithWeapons());
    const double start[3] = {0.0, 0.0, 1000.0};
    int bomb = Launch("Clodhopper", start, 0.0f, 100.0f, -1, -1);
    // A single frame of 0.01 s, so the bomb is already moving when the paused frame comes.
    Fly(0.0f + 0.01f, 0.01f);
    double before[3], after[3];
    Position(bomb, before);
    objects->objUpdateObjects(0.0f);
    Position(bomb, after);
    // Compares the bytes, not a tolerance: even a tiny step in a frame of no time would fail.
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
    // Back on a station, the bomb must hold its place through a whole second of frames. The
    // position taken before the pause still serves as the reference.
    Interface<MissileLaunchInterface>(bomb, OBJIF_MISSILE_LAUNCH)->SetAttached(1);
    Fly(1.0f);
    Position(bomb, after);
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
}

TEST_F(MissileFlightTest, AUnitsWreckShowsItsModelWhereItWasLeftForTheRestOfTheMission) {
    ASSERT_TRUE(StartWithWeapons());
    FakeCamera camera(0);
    gfx.currentCamera = &camera;
    WreckCreateRecord record;
    std::memset(&record, 0, sizeof record);
    // The reverse of a crater's record, which has a crater type and -1 for its model.
    record.craterType = -1;
    record.modelId = 7;
    record.position[0] = 120.0;
    record.position[2] = 15.0;
    // Three rows: right, forward and up. The second, (-1, 0, 0), is a quarter turn to the left and
    // is what GetForwardVector must give back.
    const float turned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    std::memcpy(record.orientation, turned, sizeof turned);
    int id = objects->objCreateObject(objects->objGetClassId("WreckObject"), objects->objGetGroupId("WreckGroup"), &record);
    ASSERT_NE(id, -1);
    ASSERT_TRUE(Wreck(id)->HasModel());
    const double elsewhere[3] = {0.0, 0.0, 0.0};
    // A wreck has to ignore this move; otherwise the checks below would find it at the origin.
    Interface<ObjectMotionInterface>(id, OBJIF_MOTION)->SetPosition(elsewhere);
    Fly(3.0f, 0.1f);
    ASSERT_NE(objects->objGetObject(id), nullptr);
    double where[3];
    Position(id, where);
    EXPECT_DOUBLE_EQ(where[0], 120.0);
    EXPECT_DOUBLE_EQ(where[2], 15.0);
    float forward[3];
    Interface<ObjectMotionInterface>(id, OBJIF_MOTION)->GetForwardVector(forward);
    EXPECT_FLOAT_EQ(forward[0], -1.0f);
    ASSERT_EQ(gfx.models.size(), 1u);
    EXPECT_EQ(gfx.models[0]->modelType, 7);
    // Three seconds in steps of 0.1 make 30 frames, with the model submitted once in each.
    EXPECT_EQ(gfx.models[0]->log.Count("SubmitAt"), 30);
    objects->objExitObjectSystem();
    // Either sign will do: no models left in the fake, or a logged destroy call.
    EXPECT_TRUE(gfx.models.empty() || gfx.log.Count("gfxDestroyModel") >= 1) << "its model goes with it";
    // Started again so that the test does not end with the object system shut down.
    objects->objInitObjectSystem();
}

// A missile that drops off a rail a few metres above the ground is not yet armed: its height fuze
// must not burst it beside its launcher before it flies on its own (its guidance delay).
TEST_F(MissileFlightTest, AMissileOffARailNearTheGroundIsArmedOnlyAfterItsGuidanceDelay) {
    ASSERT_TRUE(StartWithWeapons());
    const double rail[3] = {0.0, 0.0, 3.0};
    int missile = Launch("Emberfang", rail, 0.0f, 0.0f, -1, -1);
    ASSERT_NE(missile, -1);
    // Read from the demo record, so the test follows the data if the delay is changed.
    const float delay = demo.heatSeeker.guidance.GuidanceDelay;
    ASSERT_LT(demo.heatSeeker.warhead.FuzeDistance, 5.0f + 1.0f);
    // Stops 0.05 s short of the delay. With frames of 0.01 s the last one cannot run past the
    // moment of arming.
    float flown = FlyUntilGone(missile, delay - 0.05f);
    EXPECT_FALSE(Gone(missile)) << "burst " << flown << " s off the rail";
    EXPECT_TRUE(Blasts().empty());
}
