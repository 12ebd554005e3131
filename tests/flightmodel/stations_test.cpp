// Weapon stations with the stand-in missile library's stores: what hangs where, the stores
// selection, internal bays and the order of releases.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "interfaces/member_records.h"
#include "interfaces/store_objects.h"
#include "interfaces/weapon_types.h"
#include "objects/aircraft/aircraft_object.h"
#include "objects/aircraft/gunner_station.h"
#include "objects/aircraft/weapon_station.h"
#include "tests/flightmodel/flight_model_fixture.h"
#include "tests/support/fake_msg.h"

namespace {

// Store types of the stand-in missile library, by index.
enum TestStore : int {
    // These are positions in the [TypeList] below, counted from 0: Type001 is HEATSEEKER = 0 and
    // Type010 is DROP_TANK = 9. A type added or moved in one place has to be added or moved in the
    // other.
    HEATSEEKER = 0, IRON_BOMB = 1, TRIPLE_RACK = 2, RADAR_DART = 3, GROUND_DART = 4, TARGET_DRONE = 5, SMALL_BOMB = 6,
    SHIP_DART = 7, TILT_RACK = 8, DROP_TANK = 9
};
// The sections may stand in another order than the list, since they are found by name. The tests
// below build on these figures: half of Width sets how far a store hangs below its station or
// rack, MinRange and MaxRange bound a launch, and SeekerRange bounds the seeker's reach.
const char* const TEST_STORES =
    "[TypeList]\nType001=HEATSEEKER\nType002=IRONBOMB\nType003=TRIPLERACK\nType004=RADARDART\nType005=GROUNDDART\n"
    "Type006=TARGETDRONE\nType007=SMALLBOMB\nType008=SHIPDART\nType009=TILTRACK\nType010=DROPTANK\n"
    // A radar-guided missile for surface targets: its category bits, not its seeker, make it a
    // ground store.
    "[SHIPDART]\nFullName=Ship Dart\nStoreKind=1\nGuidanceCode=11\nStoreFlags=2\nLoadedMass=300\nWidth=0.3\nLength=4\n"
    "[SMALLBOMB]\nFullName=Small Bomb\nStoreKind=0\nStoreFlags=2\nLoadedMass=50\nWidth=0.2\nLength=1\nModelType=77\n"
    "[TARGETDRONE]\nFullName=Target Drone\nStoreKind=0\nVisualSize=5000\n"
    "[GROUNDDART]\nFullName=Ground Dart\nStoreKind=1\nGuidanceCode=5\nStoreFlags=1026\nLoadedMass=150\nWidth=0.2\n"
    "Length=3\nMinRange=500\nMaxRange=8000\nLaunchLoadLimit=9\n"
    "[RADARDART]\nFullName=Radar Dart\nStoreKind=1\nStoreFlags=33\nGuidanceCode=12\nLoadedMass=200\nWidth=0.2\nLength=3.7\n"
    "[HEATSEEKER]\nFullName=Heatseeker\nStoreKind=1\nStoreFlags=1\nGuidanceCode=10\nLoadedMass=90\nWidth=0.13\nLength=2.9\n"
    "MinRange=500\nMaxRange=8000\nSeekerChance=100\nSeekerRange=3000\n"
    "[IRONBOMB]\nFullName=Iron Bomb\nStoreKind=0\nStoreFlags=2\nLoadedMass=250\nWidth=0.3\nLength=2.2\nCarriedDragArea=0.05\n"
    "[TRIPLERACK]\nFullName=Triple Rack\nStoreKind=6\nLoadedMass=40\nWidth=0.2\nLength=1.5\n"
    "RackPosition1=-0.3,0,0\nRackPosition2=0,0,0\nRackPosition3=0.3,0,0\n"
    // The triple rack with its first position rolled by 0.5 rad.
    "[TILTRACK]\nFullName=Tilted Rack\nStoreKind=6\nLoadedMass=40\nWidth=0.2\nLength=1.5\n"
    "RackPosition1=-0.3,0,0\nRackAngle1=0,0,0.5\nRackPosition2=0,0,0\nRackPosition3=0.3,0,0\n"
    "[DROPTANK]\nFullName=Drop Tank\nStoreKind=5\nLoadedMass=400\nWidth=0.5\nLength=4\nFuelCapacity=300\n"
    "MirroredModelType=42\n";

// One entry of a loadout. The station counts from 0, so StationID=1 is index 0 and StationID=32 is
// index 31. The type and the rack are TestStore values, and a rack of -1 hangs the store on the
// station itself.
struct StationLoad {
    int station;  // index 0..31
    int type;
    int rack;
    int count;
};

}  // namespace

// Flies an airframe whose systems each test writes as text. The order of calls matters:
// UseStations writes the aircraft and store files, SetOption changes what the mission is to read,
// StartWithStores builds the host and starts the mission, and CreateLoaded puts a loaded aircraft
// into it.
class AircraftStationsTest : public FlightModelTest {
protected:
    // The test airframe with the given station sections (and a gun when asked).
    void UseStations(const std::vector<std::string>& sections, bool gun, const std::string& gunner = "") {
        // One counter runs through stations, gun and gunner, so that no two systems share a
        // SystemName key.
        int next = 10;
        m_list.clear();
        m_sections.clear();
        for (size_t i = 0; i < sections.size(); ++i) {
            char line[64];
            std::snprintf(line, sizeof line, "SystemName[%03d]=Station%zu\n", next++, i);
            m_list += line;
            // The next section's header is appended straight after this text, so the keys passed
            // in must end in a newline. Without it, [Station1] would run on from the last value of
            // Station0. The station named here is numbered from 0 and is independent of its
            // StationID.
            m_sections += "[Station" + std::to_string(i) + "]\nSystemType=WEAPON_STATION\n" + sections[i];
        }
        if (gun) {
            char line[48];
            std::snprintf(line, sizeof line, "SystemName[%03d]=Cannon\n", next++);
            m_list += line;
            m_sections += "[Cannon]\nSystemType=FIXED_GUN\nGunTypeName=20MM_CANNON\nMaxAmmo=100\nInputName=FIRE_PRIMARY_GUN\n";
        }
        if (!gunner.empty()) {
            char line[48];
            std::snprintf(line, sizeof line, "SystemName[%03d]=Turret\n", next++);
            m_list += line;
            m_sections += "[Turret]\nSystemType=GUNNER_STATION\n" + gunner;
        }
        TestAircraftOptions options;
        options.airframeKeys = m_list.c_str();
        options.gear = m_sections.c_str();
        UseTestAircraft("Bomber", options);
        folder->Write("TestDartbody.ini", TEST_STORES);
        folder->Write("text/AircraftText.str",
                      TemporaryFolder::Read(std::string(ENGINE_SOURCE_DIR) + "/data/text/AircraftText.str"));
    }
    // Builds a host without its own CTL and MSG modules, so that the fake message system can stand
    // in and keep the shown texts in msg.shown. The store library has to be loaded before the
    // mission starts, and its used types are loaded afterwards. Returns false at the first step
    // that fails, which the tests assert on.
    bool StartWithStores() {
        host = std::make_unique<Host>(TestHostSettingsWithout({"CTL", "MSG"}));
        if (!msg.Register(*host) || host->Objects().LoadObjectLibrary("TestDartbody", "Dartbody") == -1) return false;
        if (!StartMission()) return false;
        ObjectTypeListInterface* list = nullptr;
        objects->objGetObjectTypeList(objects->objGetClassId("Dartbody"), &list);
        if (!list) return false;
        static_cast<WeaponTypeListInterface*>(list)->LoadUsedTypes();
        return true;
    }
    // Fills a member record by hand, as a mission would, and creates the aircraft from it at 3000
    // m and 200 m/s. The y position sets it ahead of or behind another aircraft. A second aircraft
    // has to pass player = false, or it would take over as the player object. Returns -1 when
    // creation fails.
    int CreateLoaded(const std::vector<StationLoad>& loads, bool player = true, double y = 0.0) {
        AircraftMemberRecord record;
        std::memset(static_cast<void*>(&record), 0, sizeof record);
        std::snprintf(record.name, sizeof record.name, "Bomber");
        record.position[1] = y;
        record.position[2] = 3000.0;
        record.speed = 200.0f;
        // With no index given, the type is looked up by typeName.
        record.typeIndex = -1;
        record.resolveTypeByName = 1;
        std::snprintf(record.typeName, sizeof record.typeName, "Bomber");
        record.textureSet = 65535;
        record.fuelPercent = 100;
        record.ammoPercent = 100;
        record.deckSpot = -1;
        // The cleared record would read as type 0 on rack 0, a heatseeker on a heatseeker, so an
        // empty station has to be marked with -1 in both.
        for (Loadout& entry : record.loadout) entry = {-1, -1, 0, 0};
        for (const StationLoad& load : loads)
            record.loadout[load.station] = {load.type, load.rack, static_cast<uint16_t>(load.count), 0};
        int id = objects->objCreateObject(aircraftClass, objects->objGetGroupId("AircraftGroup"), &record);
        // A failed creation must not become the player object, so the id is checked first.
        if (id != -1 && player) {
            Interface<PlayerControlInterface>(id, OBJIF_PLAYER_CONTROL)->SetPlayerControl(1);
            objects->objSetPlayerObject(id);
        }
        return id;
    }
    // Finds a station by its index from 0, not by its place in the system list. Systems that have
    // no station data are passed over, and the result is null when no station has that index.
    WeaponStationClass* Station(int id, int index) {
        for (ObjectSystemClass* system : Systems(id, SYSTEM_WEAPON_STATION)) {
            auto* station = static_cast<WeaponStationClass*>(system);
            if (station->station && station->station->stationIndex == index) return station;
        }
        return nullptr;
    }
    void Command(int id, const char* control) { Interface<PlayerControlInterface>(id, OBJIF_PLAYER_CONTROL)->TriggerControl(control); }
    // Returns -2 when there is no store or the store has no guidance. A store without guidance is
    // thereby told apart from a missile without a target, since -1 stands for no target in these
    // tests.
    int StoreTarget(GameObjectInterface* store) {
        void* found = nullptr;
        if (!store || !store->QueryObjectInterface(OBJIF_MISSILE_GUIDANCE, &found) || !found) return -2;
        return static_cast<MissileGuidanceInterface*>(found)->GetTargetId();
    }

    // A target drone 400 m behind the origin at 3000 m, in the aircraft group where a gunner looks.
    int DroneBehind() {
        // The drone is created straight from the store type, with no model of its own asked for.
        // At 400 m it lies well inside the 1000 m GunRange of the gunner tests.
        WeaponCreateRecord record{};
        record.typeIndex = TARGET_DRONE;
        record.modelType = -1;
        record.position[1] = -400.0;
        record.position[2] = 3000.0;
        return objects->objCreateObject(objects->objGetClassId("Dartbody"), objects->objGetGroupId("AircraftGroup"), &record);
    }

    FakeMessageSystem msg;
    std::string m_list, m_sections;
};

TEST_F(AircraftStationsTest, OneMissileOnTwoStationsIsOneChoiceAndPastTheLastComeTheGunsOrTheFirstAgain) {
    for (bool gun : {true, false}) {
        SCOPED_TRACE(gun ? "with a gun" : "without guns");
        // The framework has already run SetUp once before the body and runs TearDown once after
        // it. Starting each pass with TearDown and then SetUp keeps the calls paired and gives the
        // pass a fresh world.
        TearDown();
        SetUp();
        UseStations({"StationID=1\nAttachmentPosition=-3,0,-0.5\n", "StationID=2\nAttachmentPosition=3,0,-0.5\n",
                     "StationID=3\nAttachmentPosition=0,0,-1\n", "StationID=4\nAttachmentPosition=0,2,-1\n"},
                    gun);
        ASSERT_TRUE(StartWithStores());
        int id = CreateLoaded({{0, HEATSEEKER, -1, 1}, {1, HEATSEEKER, -1, 1}, {2, IRON_BOMB, -1, 1}, {3, RADAR_DART, -1, 1}});
        ASSERT_NE(id, -1);
        AircraftClass* aircraft = AircraftObject(id);
        Command(id, "NEXT_AIR_WEAPON");
        EXPECT_EQ(aircraft->selectedStation, 0);
        // In loadoutState 2 marks a selected station and 1 a loaded one that isn't selected.
        // Stations 0 and 1 carry the same missile, so both turn to 2 although selectedStation
        // names only the first.
        EXPECT_EQ(aircraft->loadoutState[0], 2);
        EXPECT_EQ(aircraft->loadoutState[1], 2);
        EXPECT_EQ(aircraft->loadoutState[2], 1);
        EXPECT_EQ(msg.shown.back(), "Heatseeker selected");
        // The weapon indicator: an infrared missile with its launch ranges; four stores aboard.
        EXPECT_EQ(IntValue(id, 21), 2);
        EXPECT_FLOAT_EQ(Value(id, 22), 500.0f);
        EXPECT_FLOAT_EQ(Value(id, 23), 8000.0f);
        EXPECT_EQ(IntValue(id, 44), 4);
        // The second press passes over station 1, which holds the same missile, and station 2,
        // which holds a bomb, and lands on the radar missile at station 3.
        Command(id, "NEXT_AIR_WEAPON");
        EXPECT_EQ(aircraft->selectedStation, 3);
        EXPECT_EQ(aircraft->loadoutState[0], 1);
        Command(id, "NEXT_AIR_WEAPON");
        if (gun) {
            // With a gun aboard, no station is selected after the last missile, and the gun's name
            // is shown instead. Without one, the choice goes round to station 0 again.
            EXPECT_EQ(aircraft->selectedStation, -1);
            EXPECT_EQ(aircraft->loadoutState[0], 1);
            EXPECT_EQ(msg.shown.back(), "20MM_CANNON selected");
        } else {
            EXPECT_EQ(aircraft->selectedStation, 0);
            EXPECT_EQ(aircraft->loadoutState[1], 2);
        }
    }
}

TEST_F(AircraftStationsTest, ARackUnderAnOuterStationHangsOnTheSideItsLimitAllows) {
    // The station is 2 m to the right, where the rack's positions are mirrored, so they run 2.3,
    // 2.0, 1.7 from the first to the third. The outside limit leaves the first two for the two
    // bombs; the inside limit skips the first and leaves 2.0 and 1.7.
    struct Case {
        const char* limit;
        float x[2];
    } cases[] = {{"RackLimitOutsideOnly=TRUE\n", {2.3f, 2.0f}}, {"RackLimitInsideOnly=TRUE\n", {2.0f, 1.7f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        TearDown();
        SetUp();
        UseStations({std::string("StationID=1\nAttachmentPosition=2,0,-0.5\n") + c.limit}, false);
        ASSERT_TRUE(StartWithStores());
        int id = CreateLoaded({{0, IRON_BOMB, TRIPLE_RACK, 2}});
        WeaponStationClass* station = Station(id, 0);
        ASSERT_NE(station, nullptr);
        ASSERT_EQ(station->storeCount, 2);
        for (int i = 0; i < 2; ++i) {
            void* found = nullptr;
            ASSERT_TRUE(station->stores[i]->QueryObjectInterface(OBJIF_MISSILE_LAUNCH, &found));
            float offset[3];
            static_cast<MissileLaunchInterface*>(found)->GetLaunchOffset(offset);
            EXPECT_NEAR(offset[0], c.x[i], 1e-6f) << i;
            EXPECT_EQ(static_cast<MissileLaunchInterface*>(found)->IsAttached(), 1);
        }
    }
}

TEST_F(AircraftStationsTest, AnInternalBayReleasesOnlyOnceItsDoorsHaveOpenedFully) {
    UseStations({"StationID=1\nStationType=INTERNAL\nAttachmentPosition=0,0,0\nBombBayOpenTime=0.25\n"}, false);
    ASSERT_TRUE(StartWithStores());
    int id = CreateLoaded({{0, IRON_BOMB, -1, 1}});
    WeaponStationClass* station = Station(id, 0);
    ASSERT_NE(station, nullptr);
    ASSERT_EQ(station->storeCount, 1);
    Command(id, "NEXT_GROUND_WEAPON");
    ASSERT_EQ(AircraftObject(id)->selectedStation, 0);
    Command(id, "TOGGLE_BAY_DOORS");
    EXPECT_EQ(msg.shown.back(), "Bay doors open");
    std::vector<int> stores;
    for (int frame = 0; frame < 5; ++frame) {
        // The release is asked for again before each frame, so the counts show the first frame in
        // which it gets through. The frame time 0.125 s is exact in binary, so four frames add up
        // to exactly the 0.5 s the doors take.
        Command(id, "RELEASE_WEAPON");
        Fly(0.125f, 0.125f);
        stores.push_back(station->storeCount);
    }
    // Twice BombBayOpenTime from closed: the fourth frame of 0.125 s.
    EXPECT_EQ(stores, (std::vector<int>{1, 1, 1, 0, 0}));
    ASSERT_FALSE(msn.events.empty());
    EXPECT_EQ(msn.events.back().type, static_cast<uint32_t>(EVENT_WEAPON_RELEASED));
    EXPECT_EQ(msn.events.back().actor, id);
}

TEST_F(AircraftStationsTest, AfterAStationsLastStoreTheSelectionMovesOnPastTheLastStationToTheFirst) {
    // Index 31 is the last station there is, so moving on from it has to wrap round to index 0.
    UseStations({"StationID=1\nAttachmentPosition=0,0,-0.5\n", "StationID=32\nAttachmentPosition=3,0,-0.5\n"}, false);
    ASSERT_TRUE(StartWithStores());
    int id = CreateLoaded({{0, IRON_BOMB, TRIPLE_RACK, 2}, {31, IRON_BOMB, -1, 1}});
    AircraftClass* aircraft = AircraftObject(id);
    Command(id, "NEXT_GROUND_WEAPON");
    ASSERT_EQ(aircraft->selectedStation, 0);
    // Stores leave from the end of the station's list, so the second of the two bombs goes first.
    // Its pointer is taken now because the station gives the store up when it is released.
    GameObjectInterface* first = Station(id, 0)->stores[1];
    std::vector<int> selected;
    for (int release = 0; release < 3; ++release) {
        Command(id, "RELEASE_WEAPON");
        Fly(0.01f);
        selected.push_back(aircraft->selectedStation);
    }
    // The first release drops a bomb from station 0 and moves on to 31, although station 0 still
    // has one. The second empties 31 and wraps to 0. The third empties 0, and with nothing left
    // aboard the selection stays there.
    EXPECT_EQ(selected, (std::vector<int>{31, 0, 0}));
    EXPECT_EQ(aircraft->loadoutState[31], 0);
    EXPECT_EQ(aircraft->loadoutState[0], 0);
    // The released store flies free with the aircraft's velocity.
    void* found = nullptr;
    ASSERT_TRUE(first->QueryObjectInterface(OBJIF_MISSILE_LAUNCH, &found));
    EXPECT_EQ(static_cast<MissileLaunchInterface*>(found)->IsAttached(), 0);
}

TEST_F(AircraftStationsTest, AnInfraredSeekerLocksOnAFullSecondAndLetsGoWhenItLosesTheTarget) {
    // Seen from nearer than 600 m only, the aircraft ahead is never the pilot's own target, which
    // the seeker would take at once: the seeker finds it itself.
    UseStations({"StationID=1\nAttachmentPosition=-3,0,-0.5\n[DetectSystem]\nMaxVisibleDistance=1000\n"}, false);
    ASSERT_TRUE(StartWithStores());
    // The target is 1500 m ahead, beyond the pilot's sight but inside the heatseeker's SeekerRange
    // of 3000 m. Both aircraft start at the same speed, so the distance holds while the seeker is
    // timed.
    int id = CreateLoaded({{0, HEATSEEKER, -1, 1}});
    int enemy = CreateLoaded({}, false, 1500.0);
    ASSERT_NE(enemy, -1);
    Command(id, "NEXT_AIR_WEAPON");
    WeaponStationClass* station = Station(id, 0);
    ASSERT_NE(station, nullptr);
    // The seeker offers the aircraft ahead at once but locks only when a full second has passed.
    Fly(0.875f, 0.125f);
    // Seven frames of 0.125 s make 0.875 s, one frame short of the full second. The eighth
    // completes it, and the same two steps are used below to time the loss of the target.
    EXPECT_EQ(station->targetId, -1);
    Fly(0.125f, 0.125f);
    EXPECT_EQ(station->targetId, enemy);
    // Out of the seeker's reach the held target is dropped at the next full second.
    double far[3] = {0.0, 9000.0, 3000.0};
    Interface<ObjectMotionInterface>(enemy, OBJIF_MOTION)->SetPosition(far);
    Fly(0.875f, 0.125f);
    EXPECT_EQ(station->targetId, enemy);
    Fly(0.125f, 0.125f);
    EXPECT_EQ(station->targetId, -1);
    // Back in reach it locks again, and the missile leaves with the target.
    double near[3] = {0.0, 1500.0, 3000.0};
    Interface<ObjectMotionInterface>(enemy, OBJIF_MOTION)->SetPosition(near);
    Fly(1.0f, 0.125f);
    ASSERT_EQ(station->targetId, enemy);
    // The station drops the missile from its list on release, so the pointer is taken beforehand
    // to ask the missile itself for its target afterwards.
    GameObjectInterface* missile = station->stores[0];
    Command(id, "RELEASE_WEAPON");
    Fly(0.125f, 0.125f);
    EXPECT_EQ(station->storeCount, 0);
    EXPECT_EQ(StoreTarget(missile), enemy);
}

TEST_F(AircraftStationsTest, UnderFullWeaponEffectivenessARangeCheckedMissileWaitsForItsLaunchRange) {
    // The ground missile's data allows a launch between 500 m and 8000 m. The three distances lie
    // below, inside and above that range.
    struct Case {
        double distance;
        bool released;
    } cases[] = {{300.0, false}, {2000.0, true}, {9000.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "target at " << c.distance << " m");
        TearDown();
        SetUp();
        UseStations({"StationID=1\nAttachmentPosition=-3,0,-0.5\n"}, false);
        // The option has to be set before StartWithStores, which starts the mission.
        SetOption("WeaponEffectiveness", 2);
        ASSERT_TRUE(StartWithStores());
        int id = CreateLoaded({{0, GROUND_DART, -1, 1}});
        int target = CreateLoaded({}, false, c.distance);
        ASSERT_NE(target, -1);
        // The target is given by command, so the outcome rests on its distance and not on whether
        // the pilot would have found it.
        Interface<ObjectCommandInterface>(id, OBJIF_COMMAND)->ChangeTarget(target);
        Command(id, "NEXT_GROUND_WEAPON");
        WeaponStationClass* station = Station(id, 0);
        ASSERT_EQ(AircraftObject(id)->selectedStation, 0);
        GameObjectInterface* missile = station->stores[0];
        Command(id, "RELEASE_WEAPON");
        Fly(0.125f, 0.125f);
        // A refused launch leaves the missile on its station; nothing is used up.
        EXPECT_EQ(station->storeCount, c.released ? 0 : 1);
        if (c.released) {
            EXPECT_EQ(StoreTarget(missile), target);
        }
    }
}

TEST_F(AircraftStationsTest, WeaponCategoryCommandsSelectTheFirstStationOfTheKindOrNone) {
    UseStations({"StationID=1\nAttachmentPosition=-3,0,-0.5\n", "StationID=2\nAttachmentPosition=3,0,-0.5\n",
                 "StationID=3\nAttachmentPosition=0,0,-1\n", "StationID=4\nAttachmentPosition=0,2,-1\n"},
                false);
    ASSERT_TRUE(StartWithStores());
    int id = CreateLoaded({{0, IRON_BOMB, -1, 1}, {1, HEATSEEKER, -1, 1}, {2, RADAR_DART, -1, 1}, {3, HEATSEEKER, -1, 1}});
    AircraftClass* aircraft = AircraftObject(id);
    ObjectCommandInterface* command = Interface<ObjectCommandInterface>(id, OBJIF_COMMAND);
    // Each case starts from the selection the one before it left, so the order counts. The second
    // 7 shows that asking again for the selected kind doesn't move on, and 9 shows that a kind not
    // aboard clears the radar missile's selection. Code 6 picks station 1, and station 3 turns to
    // 2 as well because it holds the same missile.
    struct Case {
        int code;
        int selected;
        std::vector<int> states;
    } cases[] = {
        {6, 1, {1, 2, 1, 2}},  // all-aspect infrared
        {8, 0, {2, 1, 1, 1}},  // bombs
        {7, 2, {1, 1, 2, 1}},  // radar missiles
        {7, 2, {1, 1, 2, 1}},  // already selected: unchanged
        {9, -1, {1, 1, 1, 1}}, // rockets: none aboard
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code);
        command->SendCommand(c.code, -1, nullptr);
        EXPECT_EQ(aircraft->selectedStation, c.selected);
        EXPECT_EQ(std::vector<int>(aircraft->loadoutState, aircraft->loadoutState + 4), c.states);
    }
}

// The bay doors, jettison and carrier commands of the aircraft's command interface, each from a
// set flag state: a command whose state is already there does nothing and answers 0.
TEST_F(AircraftStationsTest, BayDoorJettisonAndCarrierCommandsActOnlyFromTheStateTheyChange) {
    UseStations({"StationID=1\nStationType=INTERNAL\nAttachmentPosition=0,0,0\n"}, false);
    ASSERT_TRUE(StartWithStores());
    int id = CreateLoaded({{0, IRON_BOMB, -1, 1}});
    ASSERT_NE(id, -1);
    AircraftClass* aircraft = AircraftObject(id);
    ObjectCommandInterface* command = Interface<ObjectCommandInterface>(id, OBJIF_COMMAND);
    // The aircraft may hold other flags of its own. Limiting both the preset and the check to
    // these bits leaves the others as they are and out of the comparison.
    const uint32_t watched = uint32_t{FLIGHT_BAY_DOORS} | FLIGHT_DROP_TANKS | FLIGHT_DROP_TANK_JETTISON | FLIGHT_JETTISON_ALL |
                             FLIGHT_CARRIER_ASSIGNED | FLIGHT_ON_DECK_SPOT;
    const double parked[2] = {120.5, -48.25};
    // Here before and after are the watched flags around the command, and result is its answer. In
    // the case that jettisons everything, the drop tank flag is gone afterwards as well. A carrier
    // assignment sets FLIGHT_ON_DECK_SPOT in addition when the aircraft has a deck spot, here 2,
    // and not when it is -1.
    struct Case {
        const char* name;
        int code;
        uint32_t before;
        int deckSpot;
        int result;
        uint32_t after;
    } cases[] = {
        {"bay doors open", 13, 0, -1, 1, FLIGHT_BAY_DOORS},
        {"bay doors already open", 13, FLIGHT_BAY_DOORS, -1, 0, FLIGHT_BAY_DOORS},
        {"bay doors close", 14, FLIGHT_BAY_DOORS, -1, 1, 0},
        {"bay doors already closed", 14, 0, -1, 0, 0},
        {"drop tanks jettisoned", 23, FLIGHT_DROP_TANKS, -1, 1, FLIGHT_DROP_TANK_JETTISON},
        {"no drop tanks to jettison", 23, 0, -1, 0, 0},
        {"everything jettisoned", 24, FLIGHT_DROP_TANKS, -1, 1, FLIGHT_JETTISON_ALL},
        {"everything already jettisoned", 24, FLIGHT_JETTISON_ALL, -1, 0, FLIGHT_JETTISON_ALL},
        {"carrier assigned, no deck spot", 72, 0, -1, 1, FLIGHT_CARRIER_ASSIGNED},
        {"carrier assigned on a deck spot", 72, 0, 2, 1, FLIGHT_CARRIER_ASSIGNED | FLIGHT_ON_DECK_SPOT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        aircraft->flightFlags = (aircraft->flightFlags & ~watched) | c.before;
        aircraft->deckSpot = c.deckSpot;
        // The command takes a pointer it could write through, so each case hands it a new copy and
        // the values to compare with stay untouched.
        double position[2] = {parked[0], parked[1]};
        EXPECT_EQ(command->SendCommand(c.code, -1, position), c.result);
        EXPECT_EQ(aircraft->flightFlags & watched, c.after);
    }
    // The parked position the carrier command gave is the one the deck holds the aircraft at.
    EXPECT_EQ(aircraft->deckPosition[0], parked[0]);
    EXPECT_EQ(aircraft->deckPosition[1], parked[1]);
}

// Jettisoning everything (as the pilot does when it engages an air target) clears the ground
// stores and keeps the air-to-air missiles to fight with.
TEST_F(AircraftStationsTest, JettisonAllDropsTheGroundStoresAndKeepsTheAirToAirMissiles) {
    UseStations({"StationID=1\nAttachmentPosition=-3,0,-0.5\n", "StationID=2\nAttachmentPosition=3,0,-0.5\n",
                 "StationID=3\nAttachmentPosition=0,0,-1\n", "StationID=4\nAttachmentPosition=0,2,-1\n"},
                false);
    ASSERT_TRUE(StartWithStores());
    int id = CreateLoaded({{0, IRON_BOMB, -1, 1}, {1, HEATSEEKER, -1, 1}, {2, GROUND_DART, -1, 1}, {3, RADAR_DART, -1, 1}});
    ASSERT_NE(id, -1);
    ASSERT_EQ(Interface<ObjectCommandInterface>(id, OBJIF_COMMAND)->SendCommand(24, -1, nullptr), 1);
    // The command only sets the jettison going; the stores leave in the station updates of the
    // frames flown here.
    Fly(0.05f, 0.01f);
    // By station: the bomb and the ground missile go, the infrared and the radar missile stay.
    // Being a guided missile is therefore not enough to be kept.
    const int kept[4] = {0, 1, 0, 1};
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(testing::Message() << "station " << index);
        ASSERT_NE(Station(id, index), nullptr);
        EXPECT_EQ(Station(id, index)->storeCount, kept[index]);
    }
}

// The store's category bits decide: a radar-guided ground missile is offered among the ground
// stores only, and jettisoning everything drops it.
TEST_F(AircraftStationsTest, ARadarGuidedGroundMissileIsAGroundStoreForSelectionAndJettison) {
    UseStations({"StationID=1\nAttachmentPosition=-3,0,-0.5\n", "StationID=2\nAttachmentPosition=3,0,-0.5\n"}, false);
    ASSERT_TRUE(StartWithStores());
    int id = CreateLoaded({{0, SHIP_DART, -1, 1}, {1, RADAR_DART, -1, 1}});
    ASSERT_NE(id, -1);
    AircraftClass* aircraft = AircraftObject(id);
    // Station 1 holds the one air-to-air store and there is no gun, so each press comes round to
    // it again. If the ship missile were counted as an air weapon for its radar guidance, one of
    // the presses would land on station 0.
    for (int press = 0; press < 3; ++press) {
        Command(id, "NEXT_AIR_WEAPON");
        EXPECT_EQ(aircraft->selectedStation, 1) << press;
    }
    Command(id, "NEXT_GROUND_WEAPON");
    EXPECT_EQ(aircraft->selectedStation, 0);
    EXPECT_EQ(msg.shown.back(), "Ship Dart selected");
    ASSERT_EQ(Interface<ObjectCommandInterface>(id, OBJIF_COMMAND)->SendCommand(24, -1, nullptr), 1);
    Fly(0.05f, 0.01f);
    EXPECT_EQ(Station(id, 0)->storeCount, 0);
    // The radar missile stays although it is radar guided like the dropped one, so the guidance
    // can't be what decides.
    EXPECT_EQ(Station(id, 1)->storeCount, 1);
}

TEST_F(AircraftStationsTest, AGunnerDropsItsTargetAtTheNextThinkFromTwoAndAHalfG) {
    UseStations({}, false, "GunnerID=1\nGunRange=1000\nPitchAngleRate=90\nMaxPitch=60\nMinPitch=-30\nYawAngleRate=90\n");
    ASSERT_TRUE(StartWithStores());
    int id = CreateLoaded({}, false);
    ASSERT_NE(id, -1);
    std::vector<ObjectSystemClass*> turrets = Systems(id, SYSTEM_GUNNER_STATION);
    ASSERT_EQ(turrets.size(), 1u);
    auto* turret = static_cast<GunnerStationClass*>(turrets[0]);
    int drone = DroneBehind();
    ASSERT_NE(drone, -1);
    Fly(0.01f);
    // Putting the timer past its interval makes the gunner think at its next update, without
    // flying the whole interval. The frame flown before this lets the new objects settle into the
    // world first.
    turret->thinkTimer = turret->thinkInterval + 1.0f;
    Fly(0.01f);
    ASSERT_NE(turret->target, nullptr);
    EXPECT_EQ(turret->target->GetId(), drone);
    struct Case {
        // The keeping case has to come first, since the other one ends with no target. The limit
        // itself counts as too much: 2.49 g keeps the target and exactly 2.5 g drops it.
        float g;
        bool keeps;
    } cases[] = {{2.49f, true}, {2.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.g << " g");
        AircraftObject(id)->flight.loadFactor = c.g;
        turret->thinkTimer = turret->thinkInterval + 1.0f;
        // The turret is stepped alone, without a frame of the whole aircraft, so it sees the load
        // factor written above and not one the flight model has worked out.
        turret->UpdateState();
        EXPECT_EQ(turret->target != nullptr, c.keeps);
        EXPECT_EQ(turret->mode, 0);
    }
}

TEST_F(AircraftStationsTest, AGunnerLetsGoOfATargetTheHostRemovedEarlierInTheSameWalk) {
    UseStations({}, false, "GunnerID=1\nGunRange=1000\nPitchAngleRate=90\nMaxPitch=60\nMinPitch=-30\nYawAngleRate=90\n");
    ASSERT_TRUE(StartWithStores());
    // The drone comes first, so the host frees it before the aircraft's update in the walk that
    // finds it removed.
    int drone = DroneBehind();
    ASSERT_NE(drone, -1);
    int id = CreateLoaded({}, false);
    ASSERT_NE(id, -1);
    std::vector<ObjectSystemClass*> turrets = Systems(id, SYSTEM_GUNNER_STATION);
    ASSERT_EQ(turrets.size(), 1u);
    auto* turret = static_cast<GunnerStationClass*>(turrets[0]);
    Fly(0.01f);
    turret->thinkTimer = turret->thinkInterval + 1.0f;
    Fly(0.01f);
    ASSERT_NE(turret->target, nullptr);
    ASSERT_EQ(turret->target->GetId(), drone);
    // The removal takes effect during the frames that follow. The gunner holds a pointer to the
    // drone, so it has to let go of it in the walk in which the drone is freed, before it uses the
    // pointer again.
    objects->objDeleteObject(drone);
    Fly(0.01f);
    Fly(0.01f);
    EXPECT_EQ(objects->objGetObject(drone), nullptr);
    EXPECT_EQ(turret->target, nullptr);
    EXPECT_EQ(turret->mode, 0);
}

TEST_F(AircraftStationsTest, JettisonedStoresLeaveAsMuchWreckageAsTheEffectsDetailAllows) {
    // Ten bombs are dropped in each case, and the pieces left behind are counted: 1, 4 and 10 as
    // the effects detail goes up.
    struct Case {
        int effectsDetail;
        int wreckage;
    } cases[] = {{0, 1}, {1, 4}, {2, 10}};
    // Doors take twice BombBayOpenTime to open, here 0.01 s, which is one frame of the loop below.
    // NumWeapons has to match the ten positions added next and the ten bombs loaded.
    std::string bay = "StationID=1\nStationType=INTERNAL\nAttachmentPosition=0,0,0\nBombBayOpenTime=0.005\nNumWeapons=10\n";
    // Position keys have three digits, so 1 to 9 get two zeros in front and 10 gets one: 001 to
    // 010. The places lie a metre apart along the bay.
    for (int i = 1; i <= 10; ++i) bay += "AttachmentPosition" + std::string(i < 10 ? "00" : "0") + std::to_string(i) + "=0," + std::to_string(i) + ",0\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "EffectsDetail " << c.effectsDetail);
        TearDown();
        SetUp();
        UseStations({bay}, false);
        SetOption("EffectsDetail", c.effectsDetail, "GraphicsOptions");
        ASSERT_TRUE(StartWithStores());
        int id = CreateLoaded({{0, SMALL_BOMB, -1, 10}});
        WeaponStationClass* station = Station(id, 0);
        ASSERT_NE(station, nullptr);
        ASSERT_EQ(station->storeCount, 10);
        Command(id, "JETTISON_ALL");
        // The doors open in the first frame and everything drops in the second, in sight.
        for (int frame = 0; frame < 2; ++frame) {
            // The mark is set before each frame because nothing here guarantees that drawing has
            // set it, and the wreckage is tested for an aircraft in sight.
            AircraftObject(id)->unitState.stateFlags |= UNIT_DRAWN;
            Fly(0.01f);
        }
        EXPECT_EQ(station->storeCount, 0);
        int debris = 0, group = objects->objGetGroupId("DebrisGroup");
        // The group is counted by trying the object ids from 1 to 199, which is enough for the few
        // objects this test makes.
        for (int object = 1; object < 200; ++object)
            if (objects->objGetObject(object) && objects->GroupOf(object) == group) ++debris;
        EXPECT_EQ(debris, c.wreckage);
    }
}

TEST_F(AircraftStationsTest, AnOuterStoreThatTouchesTheGroundIsLostWhenCollisionsAreOn) {
    // With Collision at 1 the bomb may reach into the ground and stay on; at 2 it is lost.
    struct Case {
        int collision;
        int left;
    } cases[] = {{1, 1}, {2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Collision " << c.collision);
        TearDown();
        SetUp();
        UseStations({"StationID=1\nAttachmentPosition=-2,0,-0.5\n"}, false);
        SetOption("Collision", c.collision);
        ASSERT_TRUE(StartWithStores());
        int id = CreateLoaded({{0, IRON_BOMB, -1, 1}});
        WeaponStationClass* station = Station(id, 0);
        ASSERT_NE(station, nullptr);
        // The bomb hangs 0.65 m below the centre of gravity and is 0.3 m thick: its belly is in the ground.
        double low[3] = {0.0, 0.0, 0.7};
        Interface<ObjectMotionInterface>(id, OBJIF_MOTION)->SetPosition(low);
        // No frame is flown after the aircraft is moved, so the flag is set by hand and the
        // station is updated directly.
        AircraftObject(id)->flightFlags |= FLIGHT_NEAR_GROUND;
        station->Update();
        EXPECT_EQ(station->storeCount, c.left);
        // The aircraft is marked as touching the surface exactly when the bomb is lost. At a
        // height of 0.7 m the bomb's centre is at 0.05 m and its belly at -0.1 m.
        EXPECT_EQ((AircraftObject(id)->unitState.stateFlags & UNIT_SURFACE) != 0, c.left == 0);
    }
}

namespace {

// Gives the launch interface of a store or a rack, or null when there is no object or it has no
// such interface. Callers check for null where the test depends on it.
MissileLaunchInterface* LaunchOf(GameObjectInterface* store) {
    void* found = nullptr;
    return store && store->QueryObjectInterface(OBJIF_MISSILE_LAUNCH, &found) ? static_cast<MissileLaunchInterface*>(found)
                                                                              : nullptr;
}

}  // namespace

// A rack's stores hang where the rack's orientation puts its positions, in that orientation,
// lowered by half their diameter along their own up axis; the release starts from that point.
TEST_F(AircraftStationsTest, StoresOnARollingStationsRackFollowTheRacksOrientationAndLeaveFromThere) {
    // Rolled 30 degrees: the rack's up axis in the aircraft's axes is (0.5, 0, 0.866), its
    // right-hand axis (0.866, 0, -0.5); the rack itself hangs 0.1 m down that up axis.
    UseStations({"StationID=1\nAttachmentPosition=2,0,-0.5\nAttachmentAngles=0,0,30\n"}, false);
    ASSERT_TRUE(StartWithStores());
    int id = CreateLoaded({{0, IRON_BOMB, TRIPLE_RACK, 3}});
    WeaponStationClass* station = Station(id, 0);
    ASSERT_NE(station, nullptr);
    ASSERT_EQ(station->storeCount, 3);
    float rack[3];
    // The rack is itself a store object, held in carrierObject and not in the stores list, and
    // answers the same launch interface.
    ASSERT_NE(LaunchOf(station->carrierObject), nullptr);
    LaunchOf(station->carrierObject)->GetLaunchOffset(rack);
    // Half the rack's width of 0.2 m is 0.1 m, taken down the rolled up axis: x = 2 - 0.1 * 0.5 =
    // 1.95 and z = -0.5 - 0.1 * 0.866 = -0.587.
    EXPECT_NEAR(rack[0], 1.950f, 1e-3f);
    EXPECT_NEAR(rack[2], -0.587f, 1e-3f);
    // Positions 0.3, 0 and -0.3 (mirrored on the right-hand side) along the rack's right-hand
    // axis, then half the bomb's 0.3 m down its up axis.
    const float expected[3][3] = {{2.135f, 0.0f, -0.867f}, {1.875f, 0.0f, -0.717f}, {1.615f, 0.0f, -0.567f}};
    // For the first bomb, 0.3 m along the right-hand axis leads from the rack to (2.210, -0.737),
    // and 0.15 m down the up axis to (2.135, -0.867). Elements 6 to 8 of the orientation are the
    // store's up axis, which is the rack's.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        MissileLaunchInterface* launch = LaunchOf(station->stores[i]);
        ASSERT_NE(launch, nullptr);
        float offset[3], orientation[9];
        launch->GetLaunchOffset(offset);
        launch->GetLaunchOrientation(orientation);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(offset[k], expected[i][k], 1e-3f) << k;
        EXPECT_NEAR(orientation[6], 0.5f, 1e-5f);
        EXPECT_NEAR(orientation[8], 0.8660254f, 1e-5f);
    }

    // The top store leaves from its own point: seen from the aircraft it starts at its offset
    // (across and up; the frame moves both along the flight path only).
    AircraftClass* aircraft = AircraftObject(id);
    // The last position is mirrored to the inner side, which the roll lifts, so the last bomb
    // hangs highest. It is also the one that leaves first.
    GameObjectInterface* top = station->stores[2];
    Command(id, "NEXT_GROUND_WEAPON");
    ASSERT_EQ(aircraft->selectedStation, 0);
    Command(id, "RELEASE_WEAPON");
    Fly(0.01f);
    ASSERT_EQ(LaunchOf(top)->IsAttached(), 0);
    double where[3];
    Interface<ObjectMotionInterface>(top->GetId(), OBJIF_MOTION)->GetPosition(where);
    float world[3], local[3];
    // The difference is taken in double and narrowed afterwards, so that the small offset isn't
    // lost in large world coordinates. WorldToBody then turns it into the aircraft's axes, where
    // it can be compared with the launch offset.
    for (int k = 0; k < 3; ++k) world[k] = static_cast<float>(where[k] - aircraft->body.position[k]);
    aircraft->body.WorldToBody(local, world);
    EXPECT_NEAR(local[0], expected[2][0], 0.01f);
    EXPECT_NEAR(local[2], expected[2][2], 0.01f);
}

// A rack position's own angles turn only its store, after the rack's orientation, and never move
// the point it hangs from.
TEST_F(AircraftStationsTest, AnAngledRackPositionTurnsOnlyItsOwnStore) {
    // The station is on the left, where positions aren't mirrored, so the first one, which has the
    // angle, is the outermost at x = -2.3.
    UseStations({"StationID=1\nAttachmentPosition=-2,0,-0.5\n"}, false);
    ASSERT_TRUE(StartWithStores());
    int id = CreateLoaded({{0, IRON_BOMB, TILT_RACK, 3}});
    WeaponStationClass* station = Station(id, 0);
    ASSERT_NE(station, nullptr);
    ASSERT_EQ(station->storeCount, 3);
    // The first position, rolled 0.5 rad: up (sin 0.5, 0, cos 0.5), below the rack's underside at
    // z = -0.6 by half the bomb along that axis.
    const float up[3] = {std::sin(0.5f), 0.0f, std::cos(0.5f)};
    // The two plain positions hang straight down: -0.6 less half the bomb's 0.3 m gives -0.75. If
    // the position's angle also moved its hanging point, the first entry would differ by more than
    // this shift along its own up axis.
    const float expected[3][3] = {{-2.3f - 0.15f * up[0], 0.0f, -0.6f - 0.15f * up[2]}, {-2.0f, 0.0f, -0.75f}, {-1.7f, 0.0f, -0.75f}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        float offset[3], orientation[9];
        LaunchOf(station->stores[i])->GetLaunchOffset(offset);
        LaunchOf(station->stores[i])->GetLaunchOrientation(orientation);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(offset[k], expected[i][k], 1e-5f) << k;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(orientation[6 + k], i == 0 ? up[k] : (k == 2 ? 1.0f : 0.0f), 1e-6f) << k;
    }
    // The expected values above come from a formula, so these two lines hold them against plain
    // numbers: 0.15 * sin 0.5 = 0.072 and 0.15 * cos 0.5 = 0.132.
    EXPECT_NEAR(expected[0][0], -2.372f, 1e-3f);
    EXPECT_NEAR(expected[0][2], -0.732f, 1e-3f);
}

// A drop tank on the right-hand side asks for its mirror image's model; on the left, and under the
// centre line, for the tank's own.
TEST_F(AircraftStationsTest, ARightHandDropTankHangsAsItsMirrorImage) {
    UseStations({"StationID=1\nAttachmentPosition=-2,0,-0.5\n", "StationID=2\nAttachmentPosition=2,0,-0.5\n",
                 "StationID=3\nAttachmentPosition=0,0,-0.5\n"},
                false);
    ASSERT_TRUE(StartWithStores());
    int id = CreateLoaded({{0, DROP_TANK, -1, 1}, {1, DROP_TANK, -1, 1}, {2, DROP_TANK, -1, 1}});
    // Here 42 is the tank's MirroredModelType, and -1 means that no other model is asked for. The
    // station at x = 0 counts with the left-hand side.
    const int expected[3] = {-1, 42, -1};
    for (int index = 0; index < 3; ++index) {
        WeaponStationClass* station = Station(id, index);
        ASSERT_NE(station, nullptr);
        // A drop tank is held as the station's carrier object, as a rack is, and not among its
        // stores.
        ASSERT_NE(station->carrierObject, nullptr);
        EXPECT_EQ(Interface<ObjectInfoInterface>(station->carrierObject->GetId(), OBJIF_INFO)->GetIntValue(104), expected[index])
            << index;
    }
}

TEST_F(AircraftStationsTest, AStoreThatNeedsARailHangsBelowTheStationsRail) {
    UseStations({"StationID=1\nAttachmentPosition=-3,0,-0.5\nLaunchRailHeight=0.05\n",
                 "StationID=2\nAttachmentPosition=3,0,-0.5\nLaunchRailHeight=0.05\n"},
                false);
    ASSERT_TRUE(StartWithStores());
    int id = CreateLoaded({{0, RADAR_DART, -1, 1}, {1, HEATSEEKER, -1, 1}});
    // Both stations have the same rail of 0.05 m, so the difference comes from the store. The
    // radar missile hangs at -0.5 - 0.1 - 0.05 = -0.65, while the heatseeker leaves the rail out
    // and hangs at -0.5 - 0.065 = -0.565.
    struct Case {
        int station;
        float z;  // half the store's width below the station, and the rail's height for a rail store
    } cases[] = {{0, -0.5f - 0.1f - 0.05f}, {1, -0.5f - 0.065f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "station " << c.station);
        WeaponStationClass* station = Station(id, c.station);
        ASSERT_NE(station, nullptr);
        ASSERT_EQ(station->storeCount, 1);
        void* found = nullptr;
        ASSERT_TRUE(station->stores[0]->QueryObjectInterface(OBJIF_MISSILE_LAUNCH, &found));
        float offset[3];
        static_cast<MissileLaunchInterface*>(found)->GetLaunchOffset(offset);
        EXPECT_FLOAT_EQ(offset[2], c.z);
    }
}

TEST_F(AircraftStationsTest, ANetworkedAircraftsMissileIsLaunchedByTheRuntimeAndAReplicaDropsItsOwnCopy) {
    for (const char* copy : {"NETOBJECT", "REMOTEOBJECT"}) {
        SCOPED_TRACE(copy);
        TearDown();
        SetUp();
        UseStations({"StationID=1\nAttachmentPosition=-3,0,-0.5\n"}, false);
        ASSERT_TRUE(StartWithStores());
        std::vector<WeaponCreateRecord> requests;
        // The fake mission runtime hands over each creation request here. The record is copied,
        // because the checks come only after more frames have been flown.
        msn.onCreateObject = [&](int, int, const void* record) {
            requests.push_back(*static_cast<const WeaponCreateRecord*>(record));
        };
        int id = CreateLoaded({{0, HEATSEEKER, -1, 1}});
        AircraftClass* aircraft = AircraftObject(id);
        int flag = objects->objGetObjectFlag(copy);
        ASSERT_NE(flag, 0);
        Command(id, "NEXT_AIR_WEAPON");
        WeaponStationClass* station = Station(id, 0);
        GameObjectInterface* missile = station->stores[0];
        // The id is noted now, since the missile object will be gone when it is looked up again.
        int missileId = missile->GetId();
        // The network flag is added after the loading and the selection, so those two steps run as
        // on an ordinary aircraft and the release alone is put to the test.
        aircraft->SetFlags(aircraft->GetFlags() | flag);
        // A replica isn't released by command: its release arrives as a bit in remoteRelease,
        // which the aircraft clears once it has acted on it. It must not ask the runtime for a
        // missile, or there would be a second one beside the owner's.
        bool replica = std::string(copy) == "REMOTEOBJECT";
        if (replica)
            aircraft->remoteRelease = REMOTE_RELEASE;
        else
            Command(id, "RELEASE_WEAPON");
        Fly(0.125f, 0.125f);
        EXPECT_EQ(station->storeCount, 0);
        // The carried copy is gone either way (the manager drops it in the frame after).
        Fly(0.125f, 0.125f);
        EXPECT_EQ(objects->objGetObject(missileId), nullptr);
        if (replica) {
            EXPECT_TRUE(requests.empty());
            EXPECT_EQ(aircraft->remoteRelease, 0u);
        } else {
            ASSERT_EQ(requests.size(), 1u);
            // The request carries the id of the missile that hung on the station, along with its
            // type by index and by name.
            EXPECT_EQ(requests[0].storeObjectId, missileId);
            EXPECT_EQ(requests[0].typeIndex, HEATSEEKER);
            EXPECT_STREQ(requests[0].typeName, "HEATSEEKER");
            double position[3];
            Position(id, position);
            // The station is 3 m to the left, so the new missile starts there and not at the
            // aircraft's centre.
            EXPECT_NEAR(requests[0].position[0], position[0] - 3.0, 0.5);
            // Launched with the aircraft: at rest in the aircraft's own axes but for its forward speed.
            EXPECT_NEAR(requests[0].bodyVelocity[1], 200.0f, 5.0f);
        }
    }
}
