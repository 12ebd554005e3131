// The demo jet with the demo weapons (the weapons library Dartbody loaded with the aircraft):
// drop tanks that feed before the internal tanks and count in the start fuel, engines that starve
// once every tank is dry, the cockpit eye moved by the aircraft's own frame, and what the aircraft
// answers to other objects: jamming power, missile warnings, radar paints, its target position
// and its value codes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/objects/flying_objects.h"
#include "interfaces/member_records.h"
#include "interfaces/mission_records.h"
#include "interfaces/store_objects.h"
#include "interfaces/weapon_types.h"
#include "objects/aircraft/aircraft_object.h"
#include "objects/aircraft/fuel_tank.h"
#include "objects/aircraft/weapon_station.h"
#include "tests/flightmodel/flight_model_fixture.h"
#include "tests/support/fake_ffb.h"

namespace {

const std::filesystem::path STORES_DATA = std::filesystem::path(ENGINE_SOURCE_DIR) / "data";
// Internal fuel of the demo jet: the fuselage tank (index 0) and the two wing tanks (index 1).
constexpr float JET_INTERNAL_FUEL = 5000.0f;
constexpr float DROP_TANK_FUEL = 1120.0f;
constexpr int FLIGHT_FLAG_ENGINES_STARVE = 0x80;

class DemoStoresTest : public FlightModelTest {
protected:
    // The weapons library must be loaded before the object system starts.
    // With feedback, a recording FFB with a device takes the host's place.
    bool StartWithDemoWeapons(bool feedback = false) {
        UseDemoAircraft(DEMO_JET);
        std::filesystem::copy(STORES_DATA / "Dartbody.ini", std::filesystem::path(folder->Path()) / "Dartbody.ini");
        std::filesystem::copy(STORES_DATA / "Weapons", std::filesystem::path(folder->Path()) / "Weapons",
                              std::filesystem::copy_options::recursive);
        host = std::make_unique<Host>(feedback ? TestHostSettingsWithout({"CTL", "FFB"}) : TestHostSettingsWithout({"CTL"}));
        if (feedback && !ffb.Register(*host)) return false;
        if (host->Objects().LoadObjectLibrary("Dartbody") == -1) return false;
        if (!StartMission()) return false;
        objects->objGetObjectTypeList(objects->objGetClassId("Dartbody"), &weapons);
        return weapons != nullptr;
    }
    // A demo jet at the height (3000 m) with one store on each named station (loadout index).
    int CreateJet(int fuelPercent, bool player, const std::vector<std::pair<int, const char*>>& stores, double y = 0.0,
                  double z = 3000.0) {
        AircraftMemberRecord record;
        std::memset(static_cast<void*>(&record), 0, sizeof record);
        std::snprintf(record.name, sizeof record.name, "%s", DEMO_JET);
        record.position[1] = y;
        record.position[2] = z;
        record.speed = 200.0f;
        record.typeIndex = -1;
        record.resolveTypeByName = 1;
        std::snprintf(record.typeName, sizeof record.typeName, "%s", DEMO_JET);
        record.textureSet = 65535;
        record.fuelPercent = static_cast<uint16_t>(fuelPercent);
        record.ammoPercent = 100;
        record.deckSpot = -1;
        for (Loadout& entry : record.loadout) entry = {-1, -1, 0, 0};
        for (const auto& [station, name] : stores)
            record.loadout[station] = {weapons->FindType(name), -1, 1, 0};
        int id = objects->objCreateObject(aircraftClass, objects->objGetGroupId("AircraftGroup"), &record);
        if (id != -1 && player) {
            Interface<PlayerControlInterface>(id, OBJIF_PLAYER_CONTROL)->SetPlayerControl(1);
            objects->objSetPlayerObject(id);
        }
        return id;
    }
    WeaponStationClass* Station(int id, int index) {
        for (ObjectSystemClass* system : Systems(id, SYSTEM_WEAPON_STATION)) {
            auto* station = static_cast<WeaponStationClass*>(system);
            if (station->station && station->station->stationIndex == index) return station;
        }
        return nullptr;
    }
    FuelTankClass* DropTank(int id, int index = 1) {
        WeaponStationClass* station = Station(id, index);
        return station && station->carried && station->carried->GetTypeValue() == SYSTEM_FUEL_TANK
                   ? static_cast<FuelTankClass*>(station->carried)
                   : nullptr;
    }
    float InternalFuel(int id) {
        float sum = 0.0f;
        for (ObjectSystemClass* system : Systems(id, SYSTEM_FUEL_TANK)) sum += static_cast<FuelTankClass*>(system)->fuel;
        return sum;
    }
    // A demo missile in flight toward the target, as the launcher's station leaves it.
    int Missile(const char* name, int target, double y) {
        WeaponCreateRecord create;
        std::memset(&create, 0, sizeof create);
        create.typeIndex = weapons->FindType(name);
        create.modelType = -1;
        create.position[1] = y;
        create.position[2] = 3000.0;
        create.bodyVelocity[1] = 250.0f;
        int id = objects->objCreateObject(objects->objGetClassId("Dartbody"), objects->objGetGroupId("MissileGroup"), &create);
        if (id == -1) return -1;
        Interface<MissileLaunchInterface>(id, OBJIF_MISSILE_LAUNCH)->SetAttached(0);
        Interface<MissileGuidanceInterface>(id, OBJIF_MISSILE_GUIDANCE)->SetTarget(target);
        return id;
    }
    int Decoys(int kind) {
        int count = 0, group = objects->objGetGroupId("CounterMeasureGroup");
        for (int id = 1; id < 4096; ++id)
            if (objects->GroupOf(id) == group && objects->objGetObject(id) && objects->objGetObject(id)->IsActive() &&
                static_cast<CounterMeasureObject*>(objects->objGetObject(id))->Kind() == kind)
                ++count;
        return count;
    }

    ObjectTypeListInterface* weapons = nullptr;
    FakeForceFeedback ffb;
};

}  // namespace

// A drop tank holds the highest tank index: it feeds first, the internal tanks keep their fuel
// until it is dry, and then the aircraft falls back on its wing tanks.
TEST_F(DemoStoresTest, ADropTankFeedsBeforeTheInternalTanksWhichTakeOverOnceItIsDry) {
    ASSERT_TRUE(StartWithDemoWeapons());
    // 90 percent of 6120 kg: the 612 kg taken come out of the drop tank.
    int id = CreateJet(90, true, {{1, "DropTank1400"}});
    ASSERT_NE(id, -1);
    FuelTankClass* drop = DropTank(id);
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->GetTankId(), 2);
    EXPECT_NEAR(drop->fuel, DROP_TANK_FUEL - 612.0f, 0.05f);
    EXPECT_EQ(IntValue(id, 20), 2);
    SetAxis("THROTTLE_CONTROL", 1.0f);
    Fly(10.0f, 0.05f);
    EXPECT_LT(drop->fuel, DROP_TANK_FUEL - 612.0f - 50.0f);
    EXPECT_EQ(InternalFuel(id), JET_INTERNAL_FUEL);
    // The sum is taken before the frame's draw (0.65 kg).
    EXPECT_NEAR(Value(id, 17), JET_INTERNAL_FUEL + drop->fuel, 1.0f);

    Fly(60.0f, 0.05f);
    EXPECT_EQ(drop->fuel, 0.0f);
    EXPECT_EQ(IntValue(id, 20), 1);
    EXPECT_LT(InternalFuel(id), JET_INTERNAL_FUEL - 50.0f);
    EXPECT_EQ(Systems(id, SYSTEM_FUEL_TANK)[0]->GetTypeValue(), SYSTEM_FUEL_TANK);
    EXPECT_EQ(static_cast<FuelTankClass*>(Systems(id, SYSTEM_FUEL_TANK)[0])->fuel, 3200.0f) << "the fuselage tank is last";
}

// The start fuel counts the drop tank, empties it first, drops an emptied one from its station,
// and the low-fuel threshold is 30 percent of what is left.
TEST_F(DemoStoresTest, TheStartFuelCountsTheDropTankAndEmptiesItFirst) {
    struct Case {
        int percent;
        float drop;       // -1: no longer on its station
        float internal;
        float threshold;
    } cases[] = {{100, DROP_TANK_FUEL, JET_INTERNAL_FUEL, 1836.0f},
                 {90, 508.0f, JET_INTERNAL_FUEL, 1652.4f},
                 {50, -1.0f, 3060.0f, 918.0f}};
    // At 50 percent the wing tanks (index 1) go dry too: the fuselage tank (index 0) feeds.
    const int index[] = {2, 2, 0};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.percent << " percent");
        TearDown();
        SetUp();
        ASSERT_TRUE(StartWithDemoWeapons());
        int id = CreateJet(c.percent, true, {{1, "DropTank1400"}});
        ASSERT_NE(id, -1);
        FuelTankClass* drop = DropTank(id);
        if (c.drop < 0.0f) {
            EXPECT_EQ(drop, nullptr);
            EXPECT_EQ(AircraftObject(id)->loadout[1].weaponType, -1);
        } else {
            ASSERT_NE(drop, nullptr);
            EXPECT_NEAR(drop->fuel, c.drop, 0.05f);
        }
        EXPECT_EQ(IntValue(id, 20), index[n++]);
        EXPECT_NEAR(InternalFuel(id), c.internal, 0.05f);
        EXPECT_NEAR(AircraftObject(id)->lowFuelThreshold, c.threshold, 0.05f);
    }
}

// Once no drop tank hangs any more, however it went, the aircraft says it carries none: flag 0x4,
// command 65 and the drop-tank jettison (the cockpit's external-tank lamp reads the flag); while
// one still hangs, they say so, and each station's own lamp follows its own tank.
TEST_F(DemoStoresTest, ADroppedDropTankLeavesNoSignOfTanksCarried) {
    const struct {
        int percent;
        bool releaseFirst, releaseSecond;  // stations 1 and 2 let their tanks go (the ground, a hit)
        bool carried;
    } cases[] = {
        {100, false, false, true},
        {50, false, false, false},  // the start fuel empties both tanks first and drops them
        {100, true, false, true},
        {100, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.percent << " percent, " << c.releaseFirst << c.releaseSecond);
        TearDown();
        SetUp();
        ASSERT_TRUE(StartWithDemoWeapons());
        int id = CreateJet(c.percent, true, {{1, "DropTank1400"}, {2, "DropTank1400"}});
        ASSERT_NE(id, -1);
        AircraftClass* jet = AircraftObject(id);
        if (c.releaseFirst) Station(id, 1)->ReleaseAll(0);
        if (c.releaseSecond) Station(id, 2)->ReleaseAll(1);
        auto* command = Interface<ObjectCommandInterface>(id, OBJIF_COMMAND);
        EXPECT_EQ((jet->flightFlags & 0x4u) != 0, c.carried);
        EXPECT_EQ(command->SendCommand(65, -1, nullptr), c.carried ? 0 : 1);
        EXPECT_EQ(command->SendCommand(23, -1, nullptr), c.carried ? 1 : 0);  // the drop-tank jettison
        // Each station's own tank lamp reads its station's state beside the type it was loaded
        // with: loaded only while its own tank hangs.
        bool first = c.percent == 100 && !c.releaseFirst, second = c.percent == 100 && !c.releaseSecond;
        EXPECT_EQ(jet->loadoutState[1] != 0, first);
        EXPECT_EQ(jet->loadoutState[2] != 0, second);
    }
}

// With every tank dry the player's engines give no thrust and the starve flag is set; an AI
// wingman short of fuel makes its low-fuel call once.
TEST_F(DemoStoresTest, EnginesStarveOnceEveryTankIsDryAndAWingmanShortOfFuelCallsItOnce) {
    ASSERT_TRUE(StartWithDemoWeapons());
    // 3 percent of 6120 kg is 184 kg, all of it internal: about 13 s at full throttle.
    int id = CreateJet(3, true, {{1, "DropTank1400"}});
    int wingman = CreateJet(3, false, {}, 2000.0);
    ASSERT_NE(id, -1);
    ASSERT_NE(wingman, -1);
    EXPECT_EQ(DropTank(id), nullptr);
    msn.answers.Set("msnGetRelationToPlayer", ALIGNMENT_SAME_SIDE);
    SetAxis("THROTTLE_CONTROL", 1.0f);
    Fly(30.0f, 0.05f);
    EXPECT_EQ(Value(id, 17), 0.0f);
    EXPECT_EQ(Value(id, 10), 0.0f) << "thrust";
    EXPECT_NE(AircraftObject(id)->flightFlags & FLIGHT_FLAG_ENGINES_STARVE, 0u);
    // The wingman (threshold 45 kg, 30 percent of its 150 kg) is left 40 kg.
    EXPECT_FLOAT_EQ(AircraftObject(wingman)->lowFuelThreshold, 45.0f);
    std::vector<ObjectSystemClass*> tanks = Systems(wingman, SYSTEM_FUEL_TANK);
    for (size_t i = 0; i < tanks.size(); ++i) static_cast<FuelTankClass*>(tanks[i])->fuel = i == 0 ? 40.0f : 0.0f;
    Fly(1.0f, 0.05f);
    int calls = 0;
    for (const RecordedCall& call : msn.log.Of("msnPlaySpeechConcept"))
        if (call.Int(0) == wingman && (call.Int(2) == 86 || call.Int(2) == 61)) ++calls;
    EXPECT_EQ(calls, 2) << "concept 86, and 61 since the first is not answered";
    EXPECT_GT(Value(wingman, 17), 0.0f) << "an AI aircraft never runs dry";
}

// Pulling hard, the aircraft's own frame moves the player's eye off the seat.
TEST_F(DemoStoresTest, ThePlayersEyeMovesUnderTheLoadOfAPullThroughTheAircraftsFrame) {
    ASSERT_TRUE(StartWithDemoWeapons());
    int id = CreateJet(100, true, {});
    ASSERT_NE(id, -1);
    SetAxis("THROTTLE_CONTROL", 1.0f);
    SetAxis("PITCH_CONTROL", -1.0f);
    float largest = 0.0f, load = 0.0f;
    Fly(3.0f, 0.01f, [&](float) {
        const float* eye = AircraftObject(id)->cockpitView.eyeOffset;
        largest = std::max(largest, std::sqrt(eye[0] * eye[0] + eye[1] * eye[1] + eye[2] * eye[2]));
        load = std::max(load, Value(id, 14));
    });
    std::printf("largest eye offset %.3f m, load factor up to %.1f g\n", largest, load);
    EXPECT_GT(load, 5.0f);
    EXPECT_GT(largest, 0.05f);
}

// A noise jammer switched on jams with its strength toward any point; nothing is deceptive.
TEST_F(DemoStoresTest, AJammerSwitchedOnGivesItsStrengthAsJammingPower) {
    ASSERT_TRUE(StartWithDemoWeapons());
    int id = CreateJet(100, true, {});
    auto* signature = Interface<ObjectSignatureInterface>(id, OBJIF_SIGNATURE);
    double radar[3] = {0.0, 5000.0, 3000.0};
    Fly(0.1f);
    EXPECT_FALSE(signature->IsTransmitting());
    EXPECT_EQ(signature->GetNoiseJammingPower(radar), 0.0f);
    Interface<PlayerControlInterface>(id, OBJIF_PLAYER_CONTROL)->TriggerControl("TOGGLE_JAMMER");
    Fly(0.1f);
    EXPECT_TRUE(signature->IsTransmitting());
    EXPECT_EQ(signature->GetNoiseJammingPower(radar), 40.0f);
    EXPECT_EQ(signature->GetDeceptiveJammingPower(radar), 0.0f);
    double target[3], position[3];
    signature->GetTargetPosition(target);
    Position(id, position);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(target[i], position[i]);
}

// A radar's paint switches an AI aircraft's jammer on; a hostile lock is also called (and taken
// as a threat). The player's aircraft and a friendly radar's lock get neither.
TEST_F(DemoStoresTest, ARadarPaintSwitchesAnAIJammerOnAndAHostileLockIsCalled) {
    struct Case {
        bool player;
        int level;
        int relation;
        bool jams, calls;
    } cases[] = {{false, 1, ALIGNMENT_HOSTILE, true, false},
                 {false, 2, ALIGNMENT_HOSTILE, true, true},
                 {false, 2, ALIGNMENT_SAME_SIDE, true, false},
                 {true, 2, ALIGNMENT_HOSTILE, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.player ? "player" : "AI") << " level " << c.level << " relation " << c.relation);
        TearDown();
        SetUp();
        ASSERT_TRUE(StartWithDemoWeapons());
        msn.log.Clear();
        int id = CreateJet(100, c.player, {});
        int emitter = CreateJet(100, false, {}, 20000.0);
        Fly(0.1f);
        msn.answers.Set("msnGetRelationById", c.relation);
        msn.answers.Set("msnGetRelationToPlayer", ALIGNMENT_SAME_SIDE);
        Interface<ObjectSignatureInterface>(id, OBJIF_SIGNATURE)->ReceiveRadio(emitter, c.level);
        EXPECT_EQ(Interface<ObjectSignatureInterface>(id, OBJIF_SIGNATURE)->IsTransmitting(), c.jams);
        int calls = 0;
        for (const RecordedCall& call : msn.log.Of("msnPlaySpeechConcept")) calls += call.Int(0) == id && call.Int(2) == 48;
        EXPECT_EQ(calls, c.calls ? 1 : 0);
        Fly(0.1f);
        double radar[3] = {0.0, 20000.0, 3000.0};
        EXPECT_EQ(Interface<ObjectSignatureInterface>(id, OBJIF_SIGNATURE)->GetNoiseJammingPower(radar) > 0.0f, c.jams);
    }
}

// An inbound missile's warning asks an AI aircraft's dispenser for a flare (infrared seeker) or
// chaff (radar seeker) in the frame; the player's aircraft is left to its pilot.
TEST_F(DemoStoresTest, AnInboundMissilesWarningMakesAnAIAircraftDropTheDecoyOfItsSeeker) {
    struct Case {
        const char* missile;
        bool player;
        int flares, chaff;
    } cases[] = {{"Emberfang", false, 1, 0}, {"Skylance", false, 0, 1}, {"Emberfang", true, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.missile << (c.player ? " at the player" : " at an AI aircraft"));
        TearDown();
        SetUp();
        ASSERT_TRUE(StartWithDemoWeapons());
        int id = CreateJet(100, c.player, {}, 0.0);
        int missile = Missile(c.missile, id, -3000.0);
        ASSERT_NE(missile, -1);
        EXPECT_EQ(Interface<ObjectCommandInterface>(id, OBJIF_COMMAND)->ReportThreat(missile), 0);
        Fly(0.02f);
        EXPECT_EQ(Decoys(0), c.flares);
        EXPECT_EQ(Decoys(1), c.chaff);
        // The warning lasts one frame.
        Fly(0.02f);
        EXPECT_EQ(Decoys(0), c.flares);
        EXPECT_EQ(Decoys(1), c.chaff);
    }
}

// Codes 24 and 25 count the missiles by seeker, 26 tells whether the guns have rounds, 27 and 28
// are the cockpit mirror's (none here), and the weapon indicator shows the guns from the start.
TEST_F(DemoStoresTest, ValueCodesCountTheMissilesBySeekerAndTellTheGunsAndTheMirror) {
    ASSERT_TRUE(StartWithDemoWeapons());
    int id = CreateJet(100, true, {{3, "Emberfang"}, {4, "Emberfang"}, {1, "Skylance"}});
    ASSERT_NE(id, -1);
    EXPECT_EQ(IntValue(id, 21), 1) << "guns before any selection";
    Fly(0.02f);
    EXPECT_EQ(IntValue(id, 24), 2);
    EXPECT_EQ(IntValue(id, 25), 1);
    EXPECT_EQ(IntValue(id, 26), 1);
    EXPECT_EQ(IntValue(id, 27), 0);
    EXPECT_EQ(IntValue(id, 28), -1);
    EXPECT_EQ(IntValue(id, 44), 3);
    for (int code = 24; code <= 37; ++code) EXPECT_EQ(Value(id, code), 0.0f) << code;
}

// Code 37: the pilot's target is its mission's objective as the mission control says; on a
// strike, when it is the target the pilot was given.
TEST_F(DemoStoresTest, Code37AsksTheMissionAboutThePilotsTargetAndAStrikeComparesItsTwoTargets) {
    ASSERT_TRUE(StartWithDemoWeapons());
    auto flight = std::make_unique<AircraftMission>();
    msn.mission.aircraftMissions.Append(flight.get());
    int id = CreateJet(100, false, {});
    int other = CreateJet(100, false, {}, 3000.0);
    AircraftAIClass& pilot = AircraftObject(id)->pilot;
    EXPECT_EQ(IntValue(id, 37), 0) << "no target";
    pilot.targetId = other;
    flight->missionType = static_cast<uint16_t>(MissionType::CAP);
    msn.answers.Set("msnIsMissionObjective", 1);
    EXPECT_EQ(IntValue(id, 37), 1);
    EXPECT_EQ(msn.log.Last("msnIsMissionObjective").Int(0), other);
    EXPECT_EQ(msn.log.Last("msnIsMissionObjective").Int(1), 0);
    flight->missionType = static_cast<uint16_t>(MissionType::STRIKE);
    pilot.assignedTargetId = -1;
    EXPECT_EQ(IntValue(id, 37), 0);
    pilot.assignedTargetId = other;
    EXPECT_EQ(IntValue(id, 37), 1);
    flight->missionType = static_cast<uint16_t>(MissionType::TRANSPORT);
    EXPECT_EQ(IntValue(id, 37), 0);
    msn.mission.aircraftMissions.Clear();
}

// The demo cockpit's head-up display has the modes CAGED, AA and AG, its ripple quantities 1, 2,
// 4 and 8 and intervals 60 to 400 ms: the commands step through what is listed and wrap.
TEST_F(DemoStoresTest, HeadUpDisplayModesAndRippleSettingsStepThroughTheCockpitsListsAndWrap) {
    ASSERT_TRUE(StartWithDemoWeapons());
    int id = CreateJet(100, true, {});
    ASSERT_NE(id, -1);
    auto* control = Interface<PlayerControlInterface>(id, OBJIF_PLAYER_CONTROL);
    AircraftClass* jet = AircraftObject(id);
    auto steps = [&](const char* command, int times, const int16_t& value) {
        std::vector<int> seen;
        for (int i = 0; i < times; ++i) {
            control->TriggerControl(command);
            seen.push_back(value);
        }
        return seen;
    };
    EXPECT_EQ(jet->hudMode, 0);
    EXPECT_EQ(steps("NEXT_HUD_MODE", 3, jet->hudMode), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(steps("PREVIOUS_HUD_MODE", 2, jet->hudMode), (std::vector<int>{2, 1}));
    EXPECT_EQ(steps("NEXT_RIPPLE_QUANTITY", 4, jet->rippleQuantityIndex), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(steps("PREVIOUS_RIPPLE_QUANTITY", 2, jet->rippleQuantityIndex), (std::vector<int>{3, 2}));
    EXPECT_EQ(steps("PREVIOUS_RIPPLE_INTERVAL", 1, jet->rippleIntervalIndex), (std::vector<int>{3}));
    EXPECT_EQ(steps("NEXT_RIPPLE_INTERVAL", 1, jet->rippleIntervalIndex), (std::vector<int>{0}));
}

// A collision point of the player's aircraft that strikes a placed target damages it and jolts
// the stick; the fuselage (rated to be destroyed only) stays on under Collision 1.
TEST_F(DemoStoresTest, AStrikeOnAPlacedTargetJoltsThePlayersStick) {
    SetOption("Collision", 1);
    ffb.answers.Set("ffbIsAvailable", 1);
    ffb.answers.Queue("ffbGetEffect", {10, 11, 12, 13, 14, 15});
    ASSERT_TRUE(StartWithDemoWeapons(true));
    int jolt = -1, n = 0;
    for (const RecordedCall& call : ffb.log.Of("ffbGetEffect")) {
        if (call.Text(0) == "Jolt") jolt = 10 + n;
        ++n;
    }
    ASSERT_NE(jolt, -1);
    int id = CreateJet(100, true, {}, 0.0, 300.0);
    ASSERT_NE(id, -1);
    Fly(0.02f);
    auto jolts = [&]() {
        int count = 0;
        for (const RecordedCall& call : ffb.log.Of("ffbStartEffect")) count += call.Int(0) == jolt;
        return count;
    };
    EXPECT_EQ(jolts(), 0);
    TargetID placed = MakeTargetID(3, 7);
    msn.answers.Queue("msnTestSegmentTargets", {placed});
    Fly(0.02f);
    ASSERT_EQ(msn.log.Count("msnDamageTarget"), 1);
    EXPECT_EQ(msn.log.Last("msnDamageTarget").Int(0), placed);
    EXPECT_EQ(jolts(), 1);
    EXPECT_TRUE(Alive(id));
}

// The release sequencing of the demo jet's three bomb stations, the player's trigger pressed at
// the start: a ripple goes on at the cockpit's selected interval; under WeaponEffectiveness 2 a
// store leaves only after its release delay; a hold-to-release store leaves at once, the next
// ones each a release delay later while the trigger is held, and none once it is let go.
TEST_F(DemoStoresTest, StoresLeaveAtTheRippleIntervalAfterTheReleaseDelayOrWhileTheTriggerIsHeld) {
    constexpr int TRIGGER = 17;  // RELEASE_WEAPON
    struct Case {
        const char* what;
        uint32_t extraFlags;         // added to the bomb's store flags
        float releaseDelay;          // the bomb's FireInterval
        int effectiveness;           // the WeaponEffectiveness option
        int intervalSteps;           // NEXT_RIPPLE_INTERVAL presses (60, 100, 200, 400 ms)
        bool held;                   // the trigger stays held after the press
        std::vector<std::pair<float, int>> released;  // stores gone by that time
    };
    const Case cases[] = {
        {"a ripple of three at 200 ms", 0x10, 0.0f, 0, 2, false, {{0.1f, 1}, {0.3f, 2}, {0.5f, 3}}},
        {"a ripple of three at 400 ms", 0x10, 0.0f, 0, 3, false, {{0.3f, 1}, {0.5f, 2}, {0.9f, 3}}},
        {"the release delay under full effectiveness", 0, 0.25f, 2, 0, false, {{0.15f, 0}, {0.35f, 1}, {0.9f, 1}}},
        {"the release delay does not hold back a store otherwise", 0, 0.25f, 1, 0, false, {{0.1f, 1}, {0.9f, 1}}},
        {"hold to release, held", 0x1000, 0.25f, 0, 0, true, {{0.1f, 1}, {0.45f, 2}, {0.8f, 3}}},
        {"hold to release, let go", 0x1000, 0.25f, 0, 0, false, {{0.1f, 1}, {0.9f, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        SetOption("WeaponEffectiveness", c.effectiveness);
        ASSERT_TRUE(StartWithDemoWeapons());
        void* entry = nullptr;
        ASSERT_TRUE(weapons->GetTypeEntry(weapons->FindType("Clodhopper"), &entry));
        auto* bomb = static_cast<WeaponRecord*>(entry);
        bomb->StoreFlags |= c.extraFlags;
        bomb->FireInterval = c.releaseDelay;
        int id = CreateJet(100, true, {{0, "Clodhopper"}, {1, "Clodhopper"}, {2, "Clodhopper"}});
        ASSERT_NE(id, -1);
        auto* control = Interface<PlayerControlInterface>(id, OBJIF_PLAYER_CONTROL);
        control->TriggerControl("NEXT_RIPPLE_QUANTITY");
        control->TriggerControl("NEXT_RIPPLE_QUANTITY");  // 4: as many as there are
        for (int i = 0; i < c.intervalSteps; ++i) control->TriggerControl("NEXT_RIPPLE_INTERVAL");
        control->TriggerControl("NEXT_GROUND_WEAPON");
        ASSERT_EQ(AircraftObject(id)->selectedStation, 0);
        auto released = [&] {
            int gone = 0;
            for (int station = 0; station < 3; ++station) gone += Station(id, station) && Station(id, station)->storeCount == 0;
            return gone;
        };
        ASSERT_EQ(released(), 0);
        control->SetControlValue(TRIGGER, 1.0f);
        control->TriggerControl("RELEASE_WEAPON");
        float time = 0.0f;
        for (const auto& [until, expected] : c.released) {
            while (time < until - 1e-4f) {
                Fly(0.01f, 0.01f);
                time += 0.01f;
                if (!c.held) control->SetControlValue(TRIGGER, 0.0f);
            }
            EXPECT_EQ(released(), expected) << "by " << until << " s";
        }
        bomb->StoreFlags &= ~c.extraFlags;
        bomb->FireInterval = 0.0f;
    }
}
