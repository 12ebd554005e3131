// The two network modes as the host loads them, over a recording network layer: the co-operative
// set-up shared through the session data, who creates which aircraft, the events and messages
// exchanged with the peers, and the dogfight's respawn and kill scoring.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "interfaces/weapon_types.h"

#include "modes/netmelee/netmelee_mission_control.h"
#include "modes/netsortie/netsortie_mission_control.h"
#include "tests/mission/mission_fixture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/fake_aircraft_types.h"
#include "tests/support/fake_flt.h"
#include "tests/support/fake_formation.h"
#include "tests/support/fake_gfx.h"
#include "tests/support/fake_msg.h"
#include "tests/support/fake_net.h"
#include "tests/support/fake_obj.h"
#include "tests/support/fake_ter.h"
#include "tests/support/fake_unit.h"
#include "tests/support/fake_weapon_types.h"
#include "tools/pilots/pilot_files.h"

namespace {

// The player id of the machine that hosts the session when the test's machine does not.
constexpr uint32_t kSessionHost = 9;

// A peer of a session: the host's components with recording OBJ, TER, NET, MSG and FLT beside
// one network mode library.
class NetworkModeTest : public MissionTest {
protected:
    void StartPeer(const char* library, bool isHost, uint32_t playerId) {
        // The map's icons, so that a map drawn through a recording GFX tells them apart by file.
        WriteData("MissionControl.ini",
                  "[MissionControl]\nMaxEventLog=64\nMissionSummary=Summary.ini\n[Map]\nMapIconSize=16\nWaypointIconSize=8\n"
                  "FriendlyIcon=Friendly.tga\nEnemyIcon=Enemy.tga\nWaypointIcon=Waypoint.tga\nIPIcon=IP.tga\n"
                  "TargetIcon=Target.tga\n");
        StartHost(TestHostSettingsWithout({"OBJ", "TER", "SND", "MSG"}));
        ASSERT_TRUE(obj.Register(*host));
        ASSERT_TRUE(ter.Register(*host));
        ASSERT_TRUE(net.Register(*host));
        ASSERT_TRUE(msg.Register(*host));
        ASSERT_TRUE(flt.Register(*host));
        net.state = NET_SESSION_GAME;
        net.host = isHost;
        net.localPlayerId = playerId;
        net.hostPlayerId = isHost ? playerId : kSessionHost;
        net.playerName = "Pilot One";
        net.playerData.assign(24, 0);
        ter.answers.Set("terFindTerrain", 0);
        int plover = types.AddType("Plover", "Plover F.3");
        types.types[plover]->entry.missionData.rating = 50;
        types.types[plover]->entry.flightControl.cruiseSpeed = 210.0f;
        types.AddType("Wren", "Wren T.1");
        obj.typeLists[obj.objGetClassId("Wingframe")] = &types;
        ASSERT_NE(host->Modules().dllLoadModule(library), 0);
        loaded = library;
        msn = static_cast<MissionControlInterface*>(host->Registry().Find("MSN"));
        ASSERT_NE(msn, nullptr);
    }
    void TearDown() override {
        if (host && !loaded.empty()) host->Modules().dllUnloadModule(loaded.c_str());
        MissionTest::TearDown();
    }
    NetmodePlayerData PlayerData() { return ReadNetmodePlayerData(net.playerData.data()); }
    std::vector<int> ModeMessageCodes() {
        std::vector<int> codes;
        for (const FakeNetwork::SentMessage& sent : net.modeMessages) codes.push_back(sent.code);
        return codes;
    }
    // Logs an event of the player's machine through MSN; the logged index or -1.
    int AddEvent(uint32_t type, int actor, int second, uint16_t value = 0) {
        MissionEvent event{};
        event.type = type;
        event.count = 1;
        event.actor = actor;
        event.second = second;
        event.weapon = 3;
        event.reporterFlag = value;
        return msn->msnAddEvent(&event);
    }

    // The in-flight map as the flight draws it: a camera straight down over the point, north up,
    // 50 km across; GFX goes in before the flight starts, which takes it.
    void UseMapCamera() {
        camera.record.viewportRight = 640;
        camera.record.viewportBottom = 480;
        camera.record.fieldOfView = 90.0f;
        camera.record.aspect = 640.0f / 480.0f;
        camera.record.farDistance = 25000.0f;
        camera.record.nearDistance = 2500.0f;
        const float straightDown[9] = {1, 0, 0, 0, 0, -1, 0, 1, 0};
        std::memcpy(camera.orientation, straightDown, sizeof straightDown);
        camera.parallel = true;
        camera.testsScreen = true;
        gfx.currentCamera = &camera;
        ASSERT_TRUE(gfx.Register(*host));
    }
    struct MapMarker {
        std::string icon;
        int x, y;  // the marker's centre on the screen
        bool operator==(const MapMarker& other) const { return icon == other.icon && x == other.x && y == other.y; }
    };
    // The markers (turned icons) of the map drawn with the camera over the point, in drawing order.
    std::vector<MapMarker> DrawMap(double x, double y) {
        camera.eye[0] = x;
        camera.eye[1] = y;
        camera.eye[2] = 10000.0;
        gfx.log.Clear();
        msn->msnDrawMap();
        std::vector<MapMarker> markers;
        for (const RecordedCall& call : gfx.log.Of("gfxDrawRotatedTexturePixels")) {
            auto file = gfx.textureFiles.find(static_cast<int>(call.Int(4)));
            markers.push_back({file == gfx.textureFiles.end() ? "(none)" : file->second,
                               static_cast<int>(call.Int(0) + call.Int(2) / 2), static_cast<int>(call.Int(1) + call.Int(3) / 2)});
        }
        return markers;
    }
    // An aircraft in the aircraft group at (x, y), as OBJ holds it; another machine's replica
    // carries REMOTEOBJECT and answers its flight and place (info codes 42 and 43).
    FakeUnitObject* AddAircraft(int id, double x, double y, bool remote, int flight = 0, int member = 0) {
        units.push_back(std::make_unique<FakeUnitObject>());
        FakeUnitObject* unit = units.back().get();
        unit->Register(obj, id);
        obj.objectGroups[id] = obj.objGetGroupId("AircraftGroup");
        unit->flags = obj.objGetObjectFlag("AIR") | (remote ? obj.objGetObjectFlag("REMOTEOBJECT") : 0);
        unit->position[0] = x;
        unit->position[1] = y;
        unit->position[2] = 3000.0;
        unit->intValues[42] = flight;
        unit->intValues[43] = member;
        return unit;
    }

    // A flight's formation object at (x, y), as OBJ holds it, named by the flight's status entry.
    FakeFormationObject* AddFormation(int id, int flight, int flags, double x, double y) {
        formations.push_back(std::make_unique<FakeFormationObject>());
        FakeFormationObject* formation = formations.back().get();
        formation->Register(obj, id);
        formation->flags = flags;
        formation->position[0] = x;
        formation->position[1] = y;
        MissionRecord* mission = nullptr;
        msn->msnGetMission(&mission);
        mission->result.statusEntries[mission->aircraftMissions.Get(flight)->statusEntry].formationId = id;
        return formation;
    }

    FakeRenderSystem gfx;
    FakeCamera camera{CAMERA_PARALLEL};
    std::vector<std::unique_ptr<FakeUnitObject>> units;
    std::vector<std::unique_ptr<FakeFormationObject>> formations;
    FakeObjectManager obj;
    FakeTerrain ter;
    FakeNetwork net;
    FakeMessageSystem msg;
    FakeFlightSession flt;
    FakeAircraftTypeList types;
    std::string loaded;
    MissionControlInterface* msn = nullptr;
};

class NetsortieTest : public NetworkModeTest {
protected:
    void StartCoop(bool isHost, uint32_t playerId) {
        StartPeer("Netsortie", isHost, playerId);
        mode = static_cast<NetsortieMissionControlClass*>(msn);
    }
    // The host's decisions as a client receives them.
    void OfferHostRecord(const CoopSessionData& record) {
        std::vector<uint8_t> wire(COOP_SESSION_DATA_WIRE_SIZE);
        WriteCoopSessionData(record, wire.data());
        net.sessionData = wire;
    }
    NetsortieMissionControlClass* mode = nullptr;
};

CoopSessionData HostRecord() {
    CoopSessionData record{};
    StrCopy(record.missionMap, "Fenland", sizeof record.missionMap);
    record.startTime.Set(9, 15, 0);
    record.startDate = CalendarDate(1953, 5, 2);
    record.targetArea = -1;
    record.objectiveTarget = NO_TARGET;
    record.missionType = static_cast<int>(MissionType::STRIKE);
    for (int i = 0; i < 4; ++i) StrCopy(record.aircraftTypes[i], i < 2 ? "Plover" : "Wren", 64);
    record.received = 1;
    return record;
}

}  // namespace

TEST(CoopFlights, FlightsTwoToFourTakeTheirKindAndTheFlightTheyEngageFromTheFirstFlightsKind) {
    const struct {
        MissionType first;
        int kinds[4];
        int objectives[4];  // -1: the flight keeps its own
    } rows[] = {
        {MissionType::SWEEP, {0, 0, 1, 1}, {2, 3, 0, 1}},
        {MissionType::CAP, {1, 1, 0, 0}, {2, 3, 0, 1}},
        {MissionType::INTERCEPT, {2, 2, 4, 3}, {2, 2, -1, 2}},
        {MissionType::ESCORT, {3, 0, 2, 2}, {1, 3, 0, 0}},
        {MissionType::STRIKE, {4, 3, 2, 2}, {-1, 0, 0, 0}},
        {MissionType::ARMED_RECON, {7, 3, 1, 1}, {-1, 0, 0, 1}},
        {MissionType::RECON, {11, 3, 1, 1}, {-1, 0, 0, 1}},
        {MissionType::CAS, {5, 0, 0, 0}, {-1, 3, 0, 1}},
    };
    for (const auto& row : rows) {
        for (int i = 0; i < 4; ++i) {
            int kind = CoopFlightMissionType(i, static_cast<int>(row.first));
            EXPECT_EQ(kind, row.kinds[i]) << static_cast<int>(row.first) << " flight " << i + 1;
            EXPECT_EQ(CoopFlightObjective(i, kind), row.objectives[i]) << static_cast<int>(row.first) << " flight " << i + 1;
        }
    }
    EXPECT_EQ(CoopFlightMissionType(2, 17), 0);
    EXPECT_EQ(CoopFlightMissionType(3, -1), 0);
}

TEST(CoopFlights, AFlightStartsOneMinuteBeforeTheWaypointAheadOfItsObjective) {
    struct Row {
        const char* name;
        int objective;      // waypoint with the objective flag, -1 none
        float legSeconds;   // of the leg into waypoint 1, the one before the objective
        double x;           // start
        int startWaypoint;
    };
    const Row rows[] = {
        {"two minutes' leg: halfway along it", 2, 120.0f, -5000.0, 1},
        {"a leg shorter than a minute starts behind its beginning", 2, 40.0f, -15000.0, 1},
        {"a leg without time starts at its beginning", 2, 0.0f, -10000.0, 1},
        {"objective at waypoint 1: the first waypoint", 1, 120.0f, -10000.0, 0},
        {"no objective: the first waypoint", -1, 120.0f, -10000.0, 0},
    };
    for (const Row& row : rows) {
        AircraftMission flight{};
        flight.waypointCount = 3;
        const double xs[3] = {-10000.0, 0.0, 10000.0};
        for (int i = 0; i < 3; ++i) {
            flight.waypoints[i].position[0] = xs[i];
            flight.waypoints[i].position[2] = 2000.0;
            flight.waypoints[i].speed = 100.0f + static_cast<float>(i);
            flight.waypoints[i].objective = i == row.objective ? 1 : 0;
        }
        flight.waypoints[0].arrivalTime = 300.0f;
        flight.waypoints[1].arrivalTime = 300.0f + row.legSeconds;
        flight.waypoints[2].arrivalTime = 900.0f;
        PlaceFlightBeforeObjective(&flight);
        EXPECT_NEAR(flight.startPosition[0], row.x, 1e-6) << row.name;
        EXPECT_NEAR(flight.startPosition[1], 0.0, 1e-6) << row.name;
        EXPECT_NEAR(flight.startPosition[2], 2000.0, 1e-6) << row.name;
        EXPECT_EQ(flight.startWaypoint, row.startWaypoint) << row.name;
        // Due east toward the next point: a heading of a quarter turn.
        EXPECT_FLOAT_EQ(flight.heading, 1.5707964f) << row.name;
        EXPECT_FLOAT_EQ(flight.speed, 100.0f + static_cast<float>(row.startWaypoint)) << row.name;
    }
}

TEST_F(NetsortieTest, TheHostPutsItsOptionsIntoTheSessionDataAndPreparesFourBlankFlights) {
    folder->Write("Options.ini", "[CoopMission]\nMissionMap=Nowhere\nMissionYear=1953\nContrailAlt=7500\n"
                                 "Service1=Westmark\nService2=Ostania\nAircraftType1=Plover\nAircraftType4=Wren\n"
                                 "Mission1=strike\n");
    StartCoop(true, 11);
    EXPECT_TRUE(msn->msnIsNetworkMission());
    EXPECT_FALSE(msn->msnCanPause());
    EXPECT_FALSE(msn->msnCanCompressTime());
    EXPECT_FALSE(msn->msnCanChangeTime());
    ASSERT_NE(net.modeHandler, nullptr);

    ter.answers.Set("terFindTerrain", -1);
    ter.answers.Set("terGetTerrainName", "Marshes");
    // The mission's random value; the date (month 5, day 20); minutes, seconds and hours.
    host->Random().Script({0, 4, 19, 30, 45, 3.5});
    const int prepare = 1;
    msn->msnNewMission(&prepare);
    EXPECT_EQ(host->Random().ScriptedLeft(), 0u);

    ASSERT_EQ(net.sessionData.size(), static_cast<size_t>(COOP_SESSION_DATA_WIRE_SIZE));
    CoopSessionData shared{};
    ReadCoopSessionData(net.sessionData.data(), &shared);
    EXPECT_STREQ(shared.missionMap, "Marshes");
    EXPECT_EQ(shared.startDate.year, 1953);
    EXPECT_EQ(shared.startDate.month, 5);
    EXPECT_EQ(shared.startDate.day, 20);
    EXPECT_EQ(shared.startTime.hour, 10);
    EXPECT_EQ(shared.startTime.minute, 30);
    EXPECT_EQ(shared.startTime.second, 45);
    EXPECT_FLOAT_EQ(shared.contrailAltitude, 7500.0f);
    EXPECT_STREQ(shared.friendlyService, "Westmark");
    EXPECT_STREQ(shared.enemyService, "Ostania");
    EXPECT_STREQ(shared.aircraftTypes[0], "Plover");
    EXPECT_STREQ(shared.aircraftTypes[1], "");
    EXPECT_STREQ(shared.aircraftTypes[3], "Wren");
    EXPECT_EQ(shared.missionType, static_cast<int>(MissionType::STRIKE));
    EXPECT_EQ(shared.received, 1u);

    MissionRecord* mission = nullptr;
    msn->msnGetMission(&mission);
    EXPECT_EQ(mission->header.missionKind, 4u);
    EXPECT_EQ(mission->modeSettings, &mode->session);
    ASSERT_EQ(mission->aircraftMissions.count, 4);
    for (int i = 0; i < 4; ++i) {
        const AircraftMission* flight = mission->aircraftMissions.Get(i);
        EXPECT_EQ(flight->size, 4);
        EXPECT_EQ(flight->missionType, static_cast<uint16_t>(MissionType::CAP));
        EXPECT_EQ(flight->loadout[31].weaponType, -1);
        EXPECT_EQ(flight->tracerMixRatio, 6);
    }
    EXPECT_EQ(mode->activityLevels[2], 1);
    EXPECT_EQ(mode->startMode, 1);
}

TEST_F(NetsortieTest, AClientRebuildsTheHostsFlightsAndFindsItsSlot) {
    StartCoop(false, 42);
    CoopSessionData record = HostRecord();
    record.players[6] = 42;  // flight 2, position 3
    record.players[4] = 7;
    record.callsigns[1] = 0;
    OfferHostRecord(record);
    const int prepare = 1;
    msn->msnNewMission(&prepare);
    msn->msnNewMission(nullptr);

    MissionRecord* mission = nullptr;
    msn->msnGetMission(&mission);
    EXPECT_STREQ(mission->header.missionMap, "Fenland");
    EXPECT_EQ(mission->header.startTime.hour, 9);
    EXPECT_EQ(mission->playerMission, 1);
    EXPECT_EQ(mission->playerMember, 2);
    ASSERT_EQ(mission->aircraftMissions.count, 4);
    const AircraftMission* escort = mission->aircraftMissions.Get(1);
    EXPECT_EQ(escort->missionType, static_cast<uint16_t>(MissionType::ESCORT));
    EXPECT_EQ(escort->objective, 0);
    EXPECT_EQ(escort->typeIndex, 0);
    EXPECT_EQ(mission->aircraftMissions.Get(2)->typeIndex, 1);
    EXPECT_EQ(mission->aircraftMissions.Get(2)->missionType, static_cast<uint16_t>(MissionType::INTERCEPT));
    EXPECT_EQ(escort->members[3].flightIndex, 1);
    EXPECT_EQ(escort->members[3].memberIndex, 3);
    // A client sends nothing of its own.
    EXPECT_FALSE(net.log.Has("netSetSessionData"));
}

TEST_F(NetsortieTest, EachAircraftIsCreatedByOneMachine) {
    struct Row {
        const char* name;
        bool isHost;
        int playerMission, playerMember;
        uint32_t slots[4];  // the players of flight 0
        bool creates[4];
    };
    const Row rows[] = {
        {"a human lead and a human member 2: the lead creates member 1", false, 0, 0, {5, 0, 6, 0}, {true, true, false, false}},
        {"the member-2 machine creates member 3", false, 0, 2, {5, 0, 6, 0}, {false, false, true, true}},
        {"a lead alone creates his whole flight", false, 0, 0, {5, 0, 0, 0}, {true, true, true, true}},
        {"without a human lead the host creates all but the humans", true, 1, 0, {0, 0, 6, 0}, {true, true, false, true}},
        {"a client of another flight creates none", false, 1, 0, {0, 0, 6, 0}, {false, false, false, false}},
    };
    StartCoop(true, 5);
    for (const Row& row : rows) {
        mode->hostFlag = row.isHost ? 1 : 0;
        mode->mission.playerMission = row.playerMission;
        mode->mission.playerMember = row.playerMember;
        for (int i = 0; i < 4; ++i) mode->session.players[i] = row.slots[i];
        for (int m = 0; m < 4; ++m) EXPECT_EQ(mode->CreatesAircraft(0, m), row.creates[m]) << row.name << " member " << m;
        EXPECT_FALSE(mode->CreatesAircraft(4, 0)) << row.name;
    }

    // Created here: the aircraft goes to the peers asleep, its type resolved by name there.
    obj.answers.Set("objCreateObject", 77);
    mode->hostFlag = 1;
    mode->mission.playerMission = 1;
    mode->mission.playerMember = 0;
    for (uint32_t& slot : mode->session.players) slot = 0;
    AircraftMemberRecord member{};
    member.typeIndex = 0;
    member.flags = 0x10;
    member.flightIndex = 0;
    member.memberIndex = 1;
    int aircraftClass = obj.objGetClassId("Wingframe"), group = obj.objGetGroupId("AircraftGroup");
    EXPECT_EQ(msn->msnCreateObject(aircraftClass, group, &member), 77);
    ASSERT_EQ(net.registrations.size(), 1u);
    AircraftMemberRecord sent{};
    const std::vector<uint8_t>& wire = net.registrations[0].createData;
    ASSERT_EQ(wire.size(), AIRCRAFT_MEMBER_WIRE_SIZE + 7);
    ASSERT_TRUE(GetAircraftMemberWire(wire.data(), wire.size(), &sent));
    EXPECT_EQ(sent.typeIndex, -1);
    EXPECT_EQ(sent.resolveTypeByName, 1);
    EXPECT_STREQ(sent.typeName, "Plover");
    EXPECT_EQ(static_cast<uint32_t>(sent.flags), 0x10u | static_cast<uint32_t>(obj.objGetObjectFlag("ASLEEP")));
    // A store comes into being through the network layer: announced, never created here.
    WeaponCreateRecord store{};
    store.typeIndex = 2;
    store.storeObjectId = 31;
    StrCopy(store.typeName, "Dart", sizeof store.typeName);
    size_t createdBefore = obj.created.size();
    EXPECT_EQ(msn->msnCreateObject(obj.objGetClassId("Dartbody"), 0, &store), -1);
    EXPECT_EQ(obj.created.size(), createdBefore);
    ASSERT_EQ(net.registrations.size(), 2u);
    EXPECT_EQ(net.registrations[1].objectId, 31);
    EXPECT_EQ(net.registrations[1].createData.size(), static_cast<size_t>(WEAPON_CREATE_RECORD_WIRE_HEAD + 5));
}

TEST_F(NetsortieTest, ThePlayersLossIsAnnouncedAndEventsGoToThePeers) {
    StartCoop(true, 5);
    mode->playerObjectId = 40;
    mode->playerLossDelay = 30;
    AddEvent(EVENT_EJECTED, 40, -1);
    EXPECT_EQ(net.chat.back().text, std::string("Pilot One has ejected!"));
    EXPECT_EQ(PlayerData().state, PLAYER_STATE_DOWN);
    EXPECT_EQ(PlayerData().losses, 0);  // an ejection is not a loss
    EXPECT_FLOAT_EQ(mode->respawnCountdown, 10.0f);
    EXPECT_EQ(mode->playerObjectId, -1);
    EXPECT_EQ(ModeMessageCodes(), std::vector<int>{MODE_MSG_EVENT});

    // Shot down by a computer-flown aircraft: crashed, the full delay, one loss.
    mode->playerObjectId = 41;
    AddEvent(EVENT_OBJECT_DESTROYED, 90, 41);
    EXPECT_EQ(net.chat.back().text, std::string("Pilot One has crashed!"));
    EXPECT_FLOAT_EQ(mode->respawnCountdown, 30.0f);
    EXPECT_EQ(PlayerData().losses, 1);
    // By another player's aircraft.
    NetPlayerEntry other{};
    StrCopy(other.info.name, "Pilot Two", sizeof other.info.name);
    other.playerId = 8;
    other.ownObjectLocalId = 91;
    net.players.push_back(other);
    mode->playerObjectId = 42;
    AddEvent(EVENT_OBJECT_DESTROYED, 91, 42);
    EXPECT_EQ(net.chat.back().text, std::string("Pilot One was shot down by Pilot Two!"));
    EXPECT_EQ(PlayerData().losses, 2);
    // A kill of the player's own counts for him; neither loss nor kill is forwarded as an event.
    mode->playerObjectId = 43;
    AddEvent(EVENT_OBJECT_DESTROYED, 43, 95);
    EXPECT_EQ(PlayerData().kills, 1);
    EXPECT_EQ(ModeMessageCodes(), std::vector<int>{MODE_MSG_EVENT});

    // A target destroyed here goes out as its own message, then as an event.
    net.modeMessages.clear();
    AddEvent(EVENT_TARGET_DESTROYED, 43, MakeTargetID(2, 5), 1);
    ASSERT_EQ(ModeMessageCodes(), (std::vector<int>{MODE_MSG_TARGET_DESTROYED, MODE_MSG_EVENT}));
    ASSERT_EQ(net.modeMessages[0].data.size(), 16u);
    EXPECT_EQ(static_cast<TargetID>(WireGetU32(net.modeMessages[0].data.data())), MakeTargetID(2, 5));
    EXPECT_EQ(WireGetU32(net.modeMessages[0].data.data() + 4), 3u);
}

// A gun asks for a burst's handle again on every volley while it holds -1: a burst the log
// does not take must still answer a handle, or each volley tells the peers of a new burst.
TEST_F(NetsortieTest, ABurstIsToldToThePeersOnceWhetherOrNotTheLogTakesIt) {
    StartCoop(true, 5);
    mode->playerObjectId = 40;
    struct Case {
        const char* name;
        int16_t capacity, filled;
        bool logged;
    };
    const Case cases[] = {{"room in the log", 8, 0, true}, {"a full log", 2, 2, false}};
    constexpr int kVolleys = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<MissionEvent> block(static_cast<size_t>(c.capacity));
        for (int i = 0; i < c.filled; ++i) block[static_cast<size_t>(i)].type = EVENT_GUN_HIT_OBJECT;
        MissionResult& log = mode->mission.result;
        log.events = block.data();
        log.eventCapacity = c.capacity;
        log.eventCount = c.filled;
        net.log.Clear();
        net.modeMessages.clear();

        MissionEvent shot{};
        shot.type = EVENT_ROUNDS_FIRED;
        shot.count = 1;
        shot.actor = 40;
        shot.second = -1;
        shot.weapon = 3;
        shot.reporterFlag = 1;
        shot.merge = 1;
        int handle = -1;
        for (int volley = 0; volley < kVolleys; ++volley)
            if (handle == -1) handle = msn->msnAddEvent(&shot);
        EXPECT_NE(handle, -1);
        shot.count = kVolleys - 1;
        shot.merge = 0;
        msn->msnUpdateEvent(handle, &shot);

        int fired = 0, ended = 0;
        for (const auto& call : net.log.Calls()) {
            if (call.name != "netSendObjectMessage" || call.Int(0) != 40) continue;
            fired += call.Int(1) == OBJECT_MSG_WEAPON_FIRED;
            ended += call.Int(1) == OBJECT_MSG_WEAPON_UPDATE;
        }
        EXPECT_EQ(fired, 1);
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(ModeMessageCodes(), std::vector<int>{MODE_MSG_EVENT});
        EXPECT_EQ(log.eventCount, c.filled + (c.logged ? 1 : 0));
        if (c.logged) {
            EXPECT_EQ(handle, c.filled);
            EXPECT_EQ(block[static_cast<size_t>(handle)].count, kVolleys);
        }
        for (int i = 0; i < c.filled; ++i) {
            EXPECT_EQ(block[static_cast<size_t>(i)].type, static_cast<uint32_t>(EVENT_GUN_HIT_OBJECT)) << i;
            EXPECT_EQ(block[static_cast<size_t>(i)].count, 0) << i;
        }
        log.events = nullptr;
        log.eventCapacity = 0;
        log.eventCount = 0;
    }
}

TEST_F(NetsortieTest, PeersMessagesSetTheStatusEndTheFlightAndShortOnesAreIgnored) {
    StartCoop(false, 5);
    const int prepare = 1;
    OfferHostRecord(HostRecord());
    msn->msnNewMission(&prepare);
    msn->msnNewMission(nullptr);
    ASSERT_TRUE(msn->msnStartMission());
    msn->msnBeginMission();
    MissionRecord* mission = nullptr;
    msn->msnGetMission(&mission);
    ASSERT_GE(mission->result.statusCount, 4);

    uint8_t status[12];
    WirePutU32(status + 0, 2);
    WirePutU32(status + 4, 1);
    WirePutU32(status + 8, 75);
    ASSERT_TRUE(net.DeliverModeMessage(MODE_MSG_MISSION_STATUS, status, 8, 9));  // short: ignored
    EXPECT_EQ(mission->result.statusEntries[2].status, 0);
    net.DeliverModeMessage(MODE_MSG_MISSION_STATUS, status, sizeof status, 9);
    EXPECT_EQ(mission->result.statusEntries[2].status, 1);
    EXPECT_EQ(mode->statusCaches[2].status, 1);
    EXPECT_EQ(mode->statusCaches[2].value, 75);

    // A peer's event is spoken, never logged here; a short one is dropped.
    int logged = mission->result.eventCount;
    uint8_t event[24] = {};
    WirePutU32(event + 0, EVENT_TARGET_DESTROYED);
    WirePutU32(event + 20, 3);
    ASSERT_TRUE(net.DeliverModeMessage(MODE_MSG_EVENT, event, 20, 9));
    ASSERT_TRUE(net.DeliverModeMessage(MODE_MSG_EVENT, event, sizeof event, 9));
    EXPECT_EQ(mission->result.eventCount, logged);

    EXPECT_EQ(flt.exitCode, 0);
    net.DeliverModeMessage(MODE_MSG_END_FLIGHT, nullptr, 0, 9);
    EXPECT_EQ(flt.exitCode, 1);
}

TEST_F(NetsortieTest, OnlyTheHostEndsTheFlightAndAStatusComesFromTheHostOrThatFlightsLead) {
    StartCoop(false, 5);
    CoopSessionData record = HostRecord();
    record.players[0] = 5;  // this machine leads flight 1
    record.players[4] = 7;  // player 7 leads flight 2
    record.players[9] = 8;  // player 8 flies in flight 3, second
    OfferHostRecord(record);
    const int prepare = 1;
    msn->msnNewMission(&prepare);
    msn->msnNewMission(nullptr);
    ASSERT_TRUE(msn->msnStartMission());
    msn->msnBeginMission();
    MissionRecord* mission = nullptr;
    msn->msnGetMission(&mission);
    ASSERT_GE(mission->result.statusCount, 4);

    struct Row {
        const char* name;
        uint32_t code;
        uint32_t sender;
        int entry;          // status messages: the entry they set
        bool actedOn;
    };
    const Row rows[] = {
        {"a player who does not host cannot end the flight", MODE_MSG_END_FLIGHT, 7, 0, false},
        {"nor can a sender without an id", MODE_MSG_END_FLIGHT, 0, 0, false},
        {"a flight's lead reports his own flight", MODE_MSG_MISSION_STATUS, 7, 1, true},
        {"but not another flight", MODE_MSG_MISSION_STATUS, 7, 3, false},
        {"nor does a wingman report his", MODE_MSG_MISSION_STATUS, 8, 2, false},
        {"nor anyone an entry past the four flights", MODE_MSG_MISSION_STATUS, 7, 5, false},
        {"the host reports any flight", MODE_MSG_MISSION_STATUS, kSessionHost, 2, true},
        {"the host ends the flight", MODE_MSG_END_FLIGHT, kSessionHost, 0, true},
    };
    int16_t status = 1;
    for (const Row& row : rows) {
        flt.exitCode = 0;
        if (row.code == MODE_MSG_END_FLIGHT) {
            ASSERT_TRUE(net.DeliverModeMessage(row.code, nullptr, 0, row.sender)) << row.name;
            EXPECT_EQ(flt.exitCode, row.actedOn ? 1 : 0) << row.name;
            continue;
        }
        ++status;
        uint8_t payload[12];
        WirePutU32(payload + 0, static_cast<uint32_t>(row.entry));
        WirePutU32(payload + 4, static_cast<uint32_t>(status));
        WirePutU32(payload + 8, 50);
        int16_t before = row.entry < mission->result.statusCount ? mission->result.statusEntries[row.entry].status : 0;
        ASSERT_TRUE(net.DeliverModeMessage(row.code, payload, sizeof payload, row.sender)) << row.name;
        if (row.entry < mission->result.statusCount) {
            EXPECT_EQ(mission->result.statusEntries[row.entry].status, row.actedOn ? status : before) << row.name;
        }
        if (row.entry < 4) {
            EXPECT_EQ(mode->statusCaches[row.entry].status, row.actedOn ? status : before) << row.name;
        }
    }
    // Messages anyone may send are still taken from a player who does not host.
    uint8_t speech[20] = {};
    WirePutU32(speech + 4, 0xFFFFFFFFu);
    WirePutU32(speech + 12, 0xFFFFFFFFu);
    int asked = net.log.Count("netFindLocalObject");
    ASSERT_TRUE(net.DeliverModeMessage(MODE_MSG_SPEECH, speech, sizeof speech, 7));
    EXPECT_EQ(net.log.Count("netFindLocalObject"), asked + 2);
}

// The end of a co-operative flight adds it to the pilot's network record. On a disk too full for
// the pilot's file and list both stay as they were and the mode keeps, for the menu the player
// goes on to, which files could not be written; on a disk with room the flight is written and
// nothing is said.
TEST_F(NetsortieTest, AFlightEndedOnAFullDiskKeepsThePilotFileAndSaysWhichFilesWereNotWritten) {
    folder->Write("pilots/Pilots.ini", "[CurrentPilot]\nPilotID=1\n[Pilot001]\nFilename=Ace\nDisplayName=Ada Vance\n");
    pilot_tools::PilotFile pilot;
    pilot.firstName = "Ada";
    pilot.lastName = "Vance";
    std::vector<uint8_t> bytes = pilot_tools::EncodePilotFile(pilot);
    folder->Write("pilots/Ace.plt", std::string(bytes.begin(), bytes.end()));
    const std::string fileBefore = TemporaryFolder::Read(folder->Path() + "/pilots/Ace.plt");
    const std::string listBefore = TemporaryFolder::Read(folder->Path() + "/pilots/Pilots.ini");
    StartCoop(true, 5);
    const int prepare = 1;
    msn->msnNewMission(&prepare);
    msn->msnNewMission(nullptr);
    ASSERT_TRUE(msn->msnStartMission());
    msn->msnBeginMission();

    enum : int { kNamesFile = 1, kNamesList = 2, kKeptBoth = 4 };
    int seen = RunWithFileSizeLimit(0, [&] {
        msn->msnEndMission();
        const std::string failure = msn->msnGetSaveFailure();
        int bits = 0;
        if (failure.rfind("Pilot file ", 0) == 0 &&
            failure.find("Ace.plt could not be written; the pilot file stored before is kept") != std::string::npos)
            bits |= kNamesFile;
        if (failure.find("; Pilot list ") != std::string::npos &&
            failure.find("Pilots.ini could not be written; the list stored before is kept") != std::string::npos)
            bits |= kNamesList;
        if (TemporaryFolder::Read(folder->Path() + "/pilots/Ace.plt") == fileBefore &&
            TemporaryFolder::Read(folder->Path() + "/pilots/Pilots.ini") == listBefore)
            bits |= kKeptBoth;
        return bits;
    });
    EXPECT_EQ(seen, kNamesFile | kNamesList | kKeptBoth);
    EXPECT_EQ(TemporaryFolder::Read(folder->Path() + "/pilots/Ace.plt"), fileBefore);

    msn->msnEndMission();
    EXPECT_STREQ(msn->msnGetSaveFailure(), "");
    EXPECT_NE(TemporaryFolder::Read(folder->Path() + "/pilots/Ace.plt"), fileBefore);
}

TEST_F(NetsortieTest, OnTheHostAPeersEndOfFlightIsRefusedAndALeadStaysALeadAfterTheSlotsAreCleared) {
    StartCoop(true, 5);
    const int prepare = 1;
    msn->msnNewMission(&prepare);
    mode->session.players[4] = 7;
    msn->msnNewMission(nullptr);
    ASSERT_TRUE(msn->msnStartMission());
    msn->msnBeginMission();
    MissionRecord* mission = nullptr;
    msn->msnGetMission(&mission);
    ASSERT_GE(mission->result.statusCount, 4);

    net.DeliverModeMessage(MODE_MSG_END_FLIGHT, nullptr, 0, 7);
    EXPECT_EQ(flt.exitCode, 0);
    // The host clears the slots once the remote aircraft are attached; the leads are kept.
    std::memset(mode->session.players, 0, sizeof mode->session.players);
    uint8_t payload[12];
    WirePutU32(payload + 0, 1);
    WirePutU32(payload + 4, 3);
    WirePutU32(payload + 8, 20);
    net.DeliverModeMessage(MODE_MSG_MISSION_STATUS, payload, sizeof payload, 7);
    EXPECT_EQ(mission->result.statusEntries[1].status, 3);
    WirePutU32(payload + 0, 0);
    net.DeliverModeMessage(MODE_MSG_MISSION_STATUS, payload, sizeof payload, 7);
    EXPECT_EQ(mission->result.statusEntries[0].status, 0);
}

TEST_F(NetsortieTest, AClientTakesTheHostsRecordWhenItArrivesAndBuildsNothingOfItsOwn) {
    folder->Write("Options.ini", "[CoopMission]\nMissionMap=Elsewhere\nAircraftType1=Wren\n");
    StartCoop(false, 42);
    CoopSessionData record = HostRecord();
    record.players[6] = 42;
    std::vector<uint8_t> wire(COOP_SESSION_DATA_WIRE_SIZE);
    WriteCoopSessionData(record, wire.data());
    // The record is not here when the lobby step starts: it comes in with a later pump.
    net.arrivingSessionData = wire;
    net.updatesBeforeArrival = 3;
    const int prepare = 1;
    msn->msnNewMission(&prepare);
    EXPECT_EQ(net.updatesBeforeArrival, 0);
    EXPECT_EQ(mode->session.received, 1u);
    EXPECT_STREQ(mode->session.missionMap, "Fenland");
    msn->msnNewMission(nullptr);
    EXPECT_TRUE(msn->msnStartMission());
    MissionRecord* mission = nullptr;
    msn->msnGetMission(&mission);
    EXPECT_STREQ(mission->header.missionMap, "Fenland");
    EXPECT_EQ(mission->playerMission, 1);
    EXPECT_EQ(mission->playerMember, 2);
    EXPECT_EQ(mission->aircraftMissions.Get(0)->typeIndex, 0);
    EXPECT_FALSE(net.log.Has("netSetSessionData"));
    EXPECT_FALSE(net.log.Has("netSendSessionData"));
}

TEST_F(NetsortieTest, AClientWithoutTheHostsRecordFailsClearlyInsteadOfBuildingItsOwnMission) {
    folder->Write("Options.ini", "[CoopMission]\nMissionMap=Elsewhere\nAircraftType1=Wren\n");
    StartCoop(false, 42);
    mode->prepareWaitMs = 0;
    mode->buildWaitMs = 0;
    // What a host would send only once it has filled the record is not a record yet.
    CoopSessionData unfinished = HostRecord();
    unfinished.received = 0;
    OfferHostRecord(unfinished);
    const int prepare = 1;
    msn->msnNewMission(&prepare);
    EXPECT_EQ(mode->session.received, 0u);
    msn->msnNewMission(nullptr);

    MissionRecord* mission = nullptr;
    msn->msnGetMission(&mission);
    EXPECT_EQ(mission->aircraftMissions.count, 0);
    EXPECT_EQ(mission->playerMission, -1);
    EXPECT_FALSE(net.log.Has("netSetSessionData"));
    EXPECT_FALSE(net.log.Has("netSendSessionData"));
    ASSERT_FALSE(msg.shown.empty());
    EXPECT_EQ(msg.shown.back(), "No mission came from the host of the game: it cannot start.");
    // The flight load stops at the mission's start and goes back to the menus.
    EXPECT_FALSE(msn->msnStartMission());
    EXPECT_TRUE(obj.created.empty());

    // The next game's record, in time, builds again.
    OfferHostRecord(HostRecord());
    msn->msnNewMission(&prepare);
    msn->msnNewMission(nullptr);
    msn->msnGetMission(&mission);
    EXPECT_EQ(mission->aircraftMissions.count, 4);
    EXPECT_TRUE(msn->msnStartMission());
}

// Five updates into the flight, each flight's formation takes the aircraft other machines made
// for it, in the places they were made for; this machine's own aircraft and an aircraft of no
// flight stay out. The map then marks the other machine's flight beside the player, and an enemy
// flight once it is identified.
TEST_F(NetsortieTest, OtherMachinesAircraftJoinTheirFlightsAndTheMapMarksThem) {
    StartCoop(false, 5);
    CoopSessionData record = HostRecord();
    record.players[0] = 5;  // this machine leads flight 1
    record.players[4] = 9;  // the host leads flight 2
    OfferHostRecord(record);
    const int prepare = 1;
    msn->msnNewMission(&prepare);
    msn->msnNewMission(nullptr);
    UseMapCamera();
    ASSERT_TRUE(msn->msnStartMission());
    msn->msnBeginMission();
    MissionRecord* mission = nullptr;
    msn->msnGetMission(&mission);
    ASSERT_EQ(mission->playerMission, 0);
    ASSERT_GE(mission->result.statusCount, 4);

    // The formations of the four flights, and the aircraft OBJ holds.
    const uint32_t friendly = static_cast<uint32_t>(obj.objGetObjectFlag("FRIENDLY"));
    const uint32_t enemy = static_cast<uint32_t>(obj.objGetObjectFlag("ENEMY"));
    const double at[4][2] = {{0.0, 0.0}, {4000.0, 3000.0}, {-6000.0, 8000.0}, {90000.0, 0.0}};
    FakeFormationObject* flights[4];
    for (int i = 0; i < 4; ++i)
        flights[i] = AddFormation(900 + i, i, static_cast<int>(i < 2 ? friendly : enemy), at[i][0], at[i][1]);
    flights[0]->memberIds = {40};
    mode->playerObjectId = 40;
    AddAircraft(40, 0.0, 0.0, false, 0, 0);
    AddAircraft(61, 4000.0, 3000.0, true, 1, 0);   // the host's own aircraft, leading flight 2
    AddAircraft(62, 4050.0, 2950.0, true, 1, 1);   // his wingman, made on his machine
    AddAircraft(63, 4100.0, 2900.0, false, 1, 2);  // made here: already flight 2's if it is
    AddAircraft(64, -6000.0, 8000.0, true, 2, 3);
    AddAircraft(65, 100.0, 100.0, true, 7, 0);     // of no flight

    for (int update = 1; update < 5; ++update) msn->msnUpdate(0.1f);
    EXPECT_FALSE(flights[1]->log.Has("AddMember"));
    EXPECT_EQ(DrawMap(0.0, 0.0), (std::vector<MapMarker>{{"Friendly.tga", 320, 240}}));

    msn->msnUpdate(0.1f);
    std::vector<RecordedCall> joined = flights[1]->log.Of("AddMember");
    ASSERT_EQ(joined.size(), 2u);
    EXPECT_EQ(joined[0].Int(0), 0);
    EXPECT_EQ(joined[0].Int(1), 61);
    EXPECT_EQ(joined[1].Int(0), 1);
    EXPECT_EQ(joined[1].Int(1), 62);
    EXPECT_EQ(flights[2]->log.Of("AddMember").size(), 1u);
    EXPECT_FALSE(flights[0]->log.Has("AddMember"));
    EXPECT_FALSE(flights[3]->log.Has("AddMember"));
    // The status entry counts them and the group is awake.
    const MissionStatusEntry& second = mission->result.statusEntries[mission->aircraftMissions.Get(1)->statusEntry];
    EXPECT_EQ(second.liveMembers, 2);
    EXPECT_EQ(second.initialMembers, 2);
    EXPECT_EQ(second.memberIds[0], 61);
    EXPECT_EQ(second.memberIds[1], 62);
    EXPECT_EQ(flights[1]->log.Last("SetGroupActive").Int(0), 1);

    // An aircraft a slower machine makes later still joins, at the next look ten updates on;
    // its group is not woken again.
    AddAircraft(66, -6050.0, 8050.0, true, 2, 1);
    const MissionStatusEntry& third = mission->result.statusEntries[mission->aircraftMissions.Get(2)->statusEntry];
    const int began = third.initialMembers;
    flights[2]->answers.Set("GetLiveMemberCount", 1);  // a loss meanwhile
    for (int update = 0; update < 9; ++update) msn->msnUpdate(0.1f);
    EXPECT_EQ(flights[2]->log.Of("AddMember").size(), 1u);
    msn->msnUpdate(0.1f);
    // (the place of 64 is asked for again and kept by it)
    std::vector<RecordedCall> late = flights[2]->log.Of("AddMember");
    ASSERT_EQ(late.size(), 3u);
    EXPECT_EQ(late[1].Int(1), 64);
    EXPECT_EQ(late[2].Int(0), 1);
    EXPECT_EQ(late[2].Int(1), 66);
    EXPECT_EQ(flights[2]->log.Of("SetGroupActive").size(), 1u);
    EXPECT_EQ(third.memberIds[1], 66);
    EXPECT_EQ(third.memberIds[3], 64);
    EXPECT_EQ(third.liveMembers, 1);
    EXPECT_EQ(third.initialMembers, began);  // the lost member still counts among those it began with

    // The other machine's flight is a friend, up and right of the player in the middle; the enemy
    // flight is not shown until identified, then up and left.
    std::vector<MapMarker> markers = DrawMap(0.0, 0.0);
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0].icon, "Friendly.tga");
    EXPECT_GT(markers[0].x, 320);
    EXPECT_LT(markers[0].y, 240);
    EXPECT_EQ(markers[1], (MapMarker{"Friendly.tga", 320, 240}));
    flights[2]->flags |= obj.objGetObjectFlag("IDENTIFIED");
    markers = DrawMap(0.0, 0.0);
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_EQ(markers[1].icon, "Enemy.tga");
    EXPECT_LT(markers[1].x, 320);
    EXPECT_LT(markers[1].y, markers[0].y);
}

// The build makes the mission's summary, the briefing's paragraph and the debriefing's head
// line, from the player's flight's kind; a second build makes its own.
TEST_F(NetsortieTest, EachBuildDescribesItsMissionInTheSummary) {
    WriteData("Summary.ini", "[STRIKE]\nNumLines=2\nNumVariation[1]=1\nNumVariation[2]=1\n"
                             "[ESCORT]\nNumLines=1\nNumVariation[1]=1\n");
    folder->Write("text/MissionSummary.str", "MSN_OBJ_STRIKE_1_1 = Strike the works.\n"
                                             "MSN_OBJ_STRIKE_2_1 = Then home at 100%.\n"
                                             "MSN_OBJ_ESCORT_1_1 = Cover the strike.\n");
    StartCoop(false, 5);
    CoopSessionData record = HostRecord();
    record.players[0] = 5;  // flight 1: the strike
    OfferHostRecord(record);
    const int prepare = 1;
    msn->msnNewMission(&prepare);
    msn->msnNewMission(nullptr);
    MissionRecord* mission = nullptr;
    msn->msnGetMission(&mission);
    EXPECT_STREQ(mission->summary, "Strike the works.  Then home at 100%.");

    record.players[0] = 0;
    record.players[4] = 5;  // flight 2 escorts it
    OfferHostRecord(record);
    msn->msnNewMission(nullptr);
    EXPECT_STREQ(mission->summary, "Cover the strike.");
}

// A human lead's own flight reaching a waypoint gets the radio's call and answer a computer-led
// flight gets (the framework leaves a lead's own flight to him): one message is heard.
TEST_F(NetsortieTest, TheRadioAnswersAWaypointOfTheFlightThePlayerLeads) {
    StartCoop(false, 5);
    CoopSessionData record = HostRecord();
    record.players[0] = 5;
    OfferHostRecord(record);
    const int prepare = 1;
    msn->msnNewMission(&prepare);
    msn->msnNewMission(nullptr);
    EnterDataFolder();
    folder->Write("missiondata/Speech.ini", "[Concepts]\nCallsign = Speech\\a.wav\nTower = Speech\\b.wav\nCleared = Speech\\c.wav\n");
    std::string concepts;
    for (int code = 1; code <= 111; ++code) {
        char section[32];
        std::snprintf(section, sizeof section, "[Concept%03d]\n", code);
        concepts += std::string(section) + "TargetFragmentID=Callsign\nCallerFragmentID=Tower\nBodyFragment001=Cleared\n";
    }
    folder->Write("missiondata/Radio.ini", concepts);
    host->Speech().spcLoadSpeechSystem("Speech.ini");
    ASSERT_TRUE(msn->msnStartMission());
    msn->msnBeginMission();
    ASSERT_EQ(msn->msnLoadSpeechConcepts("Radio.ini"), 111);
    MissionRecord* mission = nullptr;
    msn->msnGetMission(&mission);
    // the flight, with wingmen to talk to
    AddFormation(900, 0, obj.objGetObjectFlag("AIR") | obj.objGetObjectFlag("FRIENDLY"), 0.0, 0.0)->memberIds = {40, 41, 42, 43};
    AircraftMission* own = mission->aircraftMissions.Get(0);
    ASSERT_GE(own->waypointCount, 2);
    own->waypoints[1].command = static_cast<uint16_t>(WaypointType::WAYPOINT);
    mode->radio.reevaluateChatter = 1;
    msn->msnUpdate(0.1f);
    ASSERT_EQ(mode->radio.chatterAllowed, 1);

    const size_t before = host->Speech().Messages().size();
    AddEvent(EVENT_WAYPOINT_REACHED, 900, 1);
    EXPECT_GT(host->Speech().Messages().size(), before);
    EXPECT_EQ(mission->playerMember, 0);
}

// The player's flight reaching a waypoint under a human lead stays on this machine, as every
// flight's route does (such events are not logged), and the lead keeps his place after the
// radio's answer.
TEST_F(NetsortieTest, AWaypointOfTheLeadsOwnFlightStaysOnThisMachineAndTheLeadKeepsHisPlace) {
    StartCoop(false, 5);
    CoopSessionData record = HostRecord();
    record.players[0] = 5;
    OfferHostRecord(record);
    const int prepare = 1;
    msn->msnNewMission(&prepare);
    msn->msnNewMission(nullptr);
    ASSERT_TRUE(msn->msnStartMission());
    msn->msnBeginMission();
    MissionRecord* mission = nullptr;
    msn->msnGetMission(&mission);
    AddFormation(900, 0, obj.objGetObjectFlag("AIR") | obj.objGetObjectFlag("FRIENDLY"), 0.0, 0.0);
    net.modeMessages.clear();
    int logged = mission->result.eventCount;
    EXPECT_EQ(AddEvent(EVENT_WAYPOINT_REACHED, 900, 1), -1);
    EXPECT_TRUE(net.modeMessages.empty());
    EXPECT_EQ(mission->result.eventCount, logged);
    EXPECT_EQ(mission->playerMember, 0);
    EXPECT_EQ(mode->radio.speechEnabled, 1);  // the co-operative mode keeps its radio
}

namespace {

class NetmeleeTest : public NetworkModeTest {
protected:
    void StartDogfight(bool isHost) {
        StartPeer("Netmelee", isHost, 5);
        mode = static_cast<NetmeleeMissionControlClass*>(msn);
    }
    NetmeleeMissionControlClass* mode = nullptr;
};

}  // namespace

TEST_F(NetmeleeTest, TheHostSharesItsDogfightOptionsAndBuildsAFlightOfOne) {
    folder->Write("Options.ini", "[DogfightHost]\nMissionMap=Fenland\nStartTime=14:20\nMissionYear=1958\n"
                                 "WeatherType=overcast\nLoadout=1\nRespawnTime=30\nRespawnDistance=5000\n"
                                 "MinHeight=1000\nMaxHeight=3000\nHeightDeviation=200\nContrailAlt=8000\n");
    StartDogfight(true);
    ASSERT_EQ(net.sessionData.size(), static_cast<size_t>(DOGFIGHT_SESSION_DATA_WIRE_SIZE));
    DogfightSessionData shared{};
    ReadDogfightSessionData(net.sessionData.data(), &shared);
    EXPECT_STREQ(shared.missionMap, "Fenland");
    EXPECT_EQ(shared.startTime.hour, 14);
    EXPECT_EQ(shared.startTime.minute, 20);
    EXPECT_EQ(shared.missionYear, 1958);
    EXPECT_EQ(shared.weatherType, 4);
    EXPECT_EQ(shared.respawnTime, 30);
    EXPECT_FLOAT_EQ(shared.respawnDistance, 5000.0f);
    EXPECT_EQ(shared.received, 1);

    MissionRecord* mission = nullptr;
    msn->msnGetMission(&mission);
    EXPECT_EQ(mission->header.missionKind, 3u);
    EXPECT_EQ(mission->header.startDate.year, 1958);
    ASSERT_EQ(mission->aircraftMissions.count, 1);
    const AircraftMission* flight = mission->aircraftMissions.Get(0);
    EXPECT_EQ(flight->size, 1);
    EXPECT_FLOAT_EQ(static_cast<float>(flight->startPosition[2]), 1000.0f);
    EXPECT_EQ(mission->playerMission, 0);
    EXPECT_EQ(mission->playerMember, 0);
}

// Every other aircraft in the air is an enemy on the dogfight's map, whoever flies it; one beyond
// the map's edge is not drawn, and the player's own aircraft is drawn last, in the middle.
TEST_F(NetmeleeTest, TheMapMarksEveryOtherAircraftAsAnEnemyAndThePlayerLast) {
    StartDogfight(true);
    EXPECT_EQ(mode->radio.speechEnabled, 0);  // no radio and no speech in a free-for-all
    mode->mission.aircraftTypeIndex = 0;
    UseMapCamera();
    ASSERT_TRUE(msn->msnStartMission());
    msn->msnBeginMission();
    mode->playerObjectId = 70;
    AddAircraft(70, 1000.0, 1000.0, false);
    AddAircraft(71, 6000.0, 3000.0, true);
    AddAircraft(72, -4000.0, -3000.0, true);
    AddAircraft(73, 91000.0, 1000.0, true);  // 90 km east: off the map
    std::vector<MapMarker> markers = DrawMap(1000.0, 1000.0);
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_EQ(markers[0].icon, "Enemy.tga");
    EXPECT_GT(markers[0].x, 320);
    EXPECT_LT(markers[0].y, 240);
    EXPECT_EQ(markers[1].icon, "Enemy.tga");
    EXPECT_LT(markers[1].x, 320);
    EXPECT_GT(markers[1].y, 240);
    EXPECT_EQ(markers[2], (MapMarker{"Friendly.tga", 320, 240}));
    // 5 km east and 2 km north of the player on a map 50 km across 640 pixels.
    EXPECT_NEAR(markers[0].x, 320 + 5000.0 * 640.0 / 50000.0, 1.0);
    EXPECT_NEAR(markers[0].y, 240 - 2000.0 * 640.0 / 50000.0, 1.0);
}

TEST_F(NetmeleeTest, ALostPlayerCountsDownAndComesBackOnTheRingAsAnEnemyToHisPeers) {
    folder->Write("Options.ini", "[DogfightHost]\nRespawnTime=30\nRespawnDistance=5000\nMinHeight=1000\n"
                                 "MaxHeight=3000\n");
    StartDogfight(true);
    mode->mission.aircraftTypeIndex = 0;  // chosen in the menus
    ASSERT_TRUE(msn->msnStartMission());
    msn->msnBeginMission();
    EXPECT_FLOAT_EQ(mode->killScoreFactor, 2.0f);

    // The aircraft is gone without an event: the loss is noticed on the next frame.
    mode->playerObjectId = 50;
    msg.shown.clear();
    obj.answers.Set("objCreateObject", 60);
    int frames = 0;
    while (mode->playerObjectId != 60 && frames < 100) {
        msn->msnUpdate(0.5f);
        ++frames;
    }
    // The notice of the loss reaches this screen too, as every chat line does.
    const std::vector<std::string> want = {"Respawn in 30 sec...", "Pilot One has crashed!",
                                           "Respawn in 20 sec...", "Respawn in 10 sec...",
                                           "Respawn in 9 sec...",  "Respawn in 8 sec...",  "Respawn in 7 sec...",
                                           "Respawn in 6 sec...",  "Respawn in 5 sec...",  "Respawn in 4 sec...",
                                           "Respawn in 3 sec...",  "Respawn in 2 sec...",  "Respawn in 1 sec..."};
    EXPECT_EQ(msg.shown, want);
    // The loss is seen on frame 1, which counts its first half second: frame 61 is the first
    // below zero.
    EXPECT_EQ(frames, 61);
    EXPECT_EQ(PlayerData().state, PLAYER_STATE_FLYING);
    ASSERT_FALSE(net.registrations.empty());
    AircraftMemberRecord sent{};
    const std::vector<uint8_t>& wire = net.registrations.back().createData;
    ASSERT_TRUE(GetAircraftMemberWire(wire.data(), wire.size(), &sent));
    uint32_t friendly = static_cast<uint32_t>(obj.objGetObjectFlag("FRIENDLY"));
    uint32_t enemy = static_cast<uint32_t>(obj.objGetObjectFlag("ENEMY"));
    EXPECT_EQ(static_cast<uint32_t>(sent.flags) & (friendly | enemy), enemy);
    // On the ring of 5000 m around the start, at the height the type's rating of 50 gives.
    double dx = sent.position[0] - mode->session.startPosition[0], dy = sent.position[1] - mode->session.startPosition[1];
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 5000.0, 0.01);
    EXPECT_NEAR(sent.position[2], 2000.0, 1e-3);
}

TEST_F(NetmeleeTest, KillsScoreByTheKillersRatingAndOnlyThePlayersOwnEventsAreLogged) {
    StartDogfight(true);
    mode->mission.aircraftTypeIndex = 0;
    ASSERT_TRUE(msn->msnStartMission());
    msn->msnBeginMission();
    mode->playerObjectId = 70;
    MissionRecord* mission = nullptr;
    msn->msnGetMission(&mission);
    int logged = mission->result.eventCount;

    EXPECT_GE(AddEvent(EVENT_OBJECT_DESTROYED, 70, 80, 25), 0);
    EXPECT_EQ(PlayerData().kills, 1);
    EXPECT_EQ(PlayerData().score, 50);  // rating 50: twice the value
    ASSERT_NE(mission->result.events, nullptr);
    EXPECT_EQ(mission->result.events[mission->result.eventCount - 1].actor, 0);
    EXPECT_EQ(AddEvent(EVENT_ROUNDS_FIRED, 81, -1), -1);
    EXPECT_EQ(AddEvent(EVENT_TARGET_DESTROYED, 70, MakeTargetID(1, 1), 1), -1);
    EXPECT_EQ(ModeMessageCodes(), std::vector<int>{MODE_MSG_TARGET_DESTROYED});
    EXPECT_EQ(mission->result.eventCount, logged + 1);

    // With a rating of 0 a kill scores nothing but still counts.
    mode->killScoreFactor = 0.0f;
    AddEvent(EVENT_OBJECT_DESTROYED, 70, 82, 25);
    EXPECT_EQ(PlayerData().kills, 2);
    EXPECT_EQ(PlayerData().score, 50);
}

// A gun logs a burst at its first round and adds the rest when the trigger is let go (or the
// aircraft goes): the added rounds stay the player's, object 0, as the result line counts them.
TEST_F(NetmeleeTest, ABurstsRoundsAddedAtItsReleaseStayThePlayers) {
    StartDogfight(true);
    mode->mission.aircraftTypeIndex = 0;
    ASSERT_TRUE(msn->msnStartMission());
    msn->msnBeginMission();
    mode->playerObjectId = 70;
    MissionRecord* mission = nullptr;
    msn->msnGetMission(&mission);

    int burst = AddEvent(EVENT_ROUNDS_FIRED, 70, -1, 1);
    ASSERT_GE(burst, 0);
    MissionEvent release{};
    release.type = EVENT_ROUNDS_FIRED;
    release.count = 41;
    release.actor = 70;
    release.second = -1;
    release.weapon = 3;
    release.reporterFlag = 1;
    msn->msnUpdateEvent(burst, &release);
    ASSERT_NE(mission->result.events, nullptr);
    EXPECT_EQ(mission->result.events[burst].actor, 0);
    EXPECT_EQ(mission->result.events[burst].count, 42);
    EXPECT_EQ(mission->result.events[burst].type, static_cast<uint32_t>(EVENT_ROUNDS_FIRED));
}

// A gun holding no handle for its burst asks for one on every volley. A burst the peers hear of
// but the log does not take (another aircraft's, or the player's past a full log) is told to the
// peers once, its end too, and the log is left as it was; the player's burst with room in the log
// is logged once with all its rounds.
TEST_F(NetmeleeTest, ABurstIsToldToThePeersOnceWhetherOrNotTheLogTakesIt) {
    StartDogfight(true);
    mode->mission.aircraftTypeIndex = 0;
    ASSERT_TRUE(msn->msnStartMission());
    msn->msnBeginMission();
    mode->playerObjectId = 70;
    MissionRecord* mission = nullptr;
    msn->msnGetMission(&mission);
    ASSERT_NE(mission->result.events, nullptr);
    struct Case {
        const char* name;
        int shooter;
        bool fillLog;
        bool logged;
    };
    const Case cases[] = {{"the player's burst, room in the log", 70, false, true},
                          {"another aircraft of this machine", 81, false, false},
                          {"the player's burst past a full log", 70, true, false}};
    constexpr int kVolleys = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fillLog)
            for (int i = 0; i < 200 && AddEvent(EVENT_GUN_HIT_OBJECT, 70, 90) != -1; ++i) {
            }
        const std::vector<MissionEvent> before(mission->result.events, mission->result.events + mission->result.eventCount);
        net.log.Clear();
        MissionEvent shot{};
        shot.type = EVENT_ROUNDS_FIRED;
        shot.count = 1;
        shot.actor = c.shooter;
        shot.second = -1;
        shot.weapon = 3;
        shot.reporterFlag = 1;
        shot.merge = 1;
        int handle = -1;
        for (int volley = 0; volley < kVolleys; ++volley)
            if (handle == -1) handle = msn->msnAddEvent(&shot);
        ASSERT_NE(handle, -1);
        shot.count = kVolleys - 1;
        shot.merge = 0;
        msn->msnUpdateEvent(handle, &shot);

        int fired = 0, ended = 0;
        for (const auto& call : net.log.Calls()) {
            if (call.name != "netSendObjectMessage" || call.Int(0) != c.shooter) continue;
            fired += call.Int(1) == OBJECT_MSG_WEAPON_FIRED;
            ended += call.Int(1) == OBJECT_MSG_WEAPON_UPDATE;
        }
        EXPECT_EQ(fired, 1);
        EXPECT_EQ(ended, 1);
        ASSERT_EQ(static_cast<size_t>(mission->result.eventCount), before.size() + (c.logged ? 1 : 0));
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(mission->result.events[i].count, before[i].count) << i;
            EXPECT_EQ(mission->result.events[i].type, before[i].type) << i;
        }
        if (c.logged) {
            EXPECT_EQ(handle, static_cast<int>(before.size()));
            EXPECT_EQ(mission->result.events[handle].count, kVolleys);
            EXPECT_EQ(mission->result.events[handle].actor, 0);
        }
    }
}

TEST_F(NetmeleeTest, TheLoadoutRuleKeepsGunPodsAndFlaggedMissilesOrNoStoresAtAll) {
    folder->Write("Plover.ini", "[AirToAir]\nLoadout[01].WeaponType=Podgun\nLoadout[02].WeaponType=Dart\n"
                                "Loadout[03].WeaponType=Plain\nLoadout[04].WeaponType=Lump\nLoadout[04].Quantity=2\n");
    WeaponRecord pod{}, dart{}, plain{}, lump{};
    const struct {
        WeaponRecord* record;
        const char* name;
        int kind;
        uint32_t flags;
    } stores[] = {{&pod, "Podgun", STORE_GUN_POD, 0}, {&dart, "Dart", STORE_MISSILE, 0x1},
                  {&plain, "Plain", STORE_MISSILE, 0}, {&lump, "Lump", STORE_BOMB, 0x1}};
    FakeWeaponTypeList weapons;
    for (const auto& store : stores) {
        StrCopy(store.record->Name, store.name, sizeof store.record->Name);
        store.record->StoreKind = store.kind;
        store.record->StoreFlags = store.flags;
        weapons.records.push_back(store.record);
    }
    obj.typeLists[obj.objGetClassId("Dartbody")] = &weapons;
    StartDogfight(true);
    // Type folders reach the system Windows-style.
    std::string loadouts = folder->Path() + "/Plover.ini";
    for (char& c : loadouts)
        if (c == '/') c = '\\';
    types.types[0]->loadoutPath = loadouts;

    const struct {
        const char* name;
        int rule;
        bool builtInGun;
        std::vector<int> kept;  // weapon type indexes of the flight's stores, in station order
    } rows[] = {
        {"guns only, built-in gun: no stores at all", 0, true, {}},
        {"guns only, no built-in gun: the gun pods", 0, false, {0}},
        {"missiles: gun pods and flagged missiles", 1, true, {0, 1}},
    };
    for (const auto& row : rows) {
        types.types[0]->entry.airframe.typeFlags = row.builtInGun ? AIRCRAFT_TYPE_BUILT_IN_GUN : 0u;
        mode->session.loadout = row.rule;
        mode->mission.aircraftTypeIndex = 0;
        mode->playerAircraftType = -1;
        ASSERT_TRUE(msn->msnStartMission()) << row.name;
        MissionRecord* mission = nullptr;
        msn->msnGetMission(&mission);
        const AircraftMission* flight = mission->aircraftMissions.Get(0);
        std::vector<int> kept;
        for (const Loadout& store : flight->loadout)
            if (store.weaponType >= 0) kept.push_back(store.weaponType);
        EXPECT_EQ(kept, row.kept) << row.name;
        if (row.rule == 0 && !kept.empty()) {
            EXPECT_EQ(flight->loadout[0].rackType, -1) << row.name;
            EXPECT_EQ(flight->loadout[0].quantity, 1) << row.name;
        }
        EXPECT_EQ(std::memcmp(flight->members[0].loadout, flight->loadout, sizeof flight->loadout), 0) << row.name;
    }
}

TEST_F(NetmeleeTest, AClientTakesTheHostsLateSessionDataAndOnlyTheHostSetsTheFlightsStatus) {
    folder->Write("Options.ini", "[DogfightHost]\nMissionMap=Elsewhere\nRespawnTime=30\n");
    DogfightSessionData record{};
    StrCopy(record.missionMap, "Fenland", sizeof record.missionMap);
    record.missionYear = 1961;
    record.respawnTime = 12;
    record.received = 1;
    std::vector<uint8_t> wire(DOGFIGHT_SESSION_DATA_WIRE_SIZE);
    WriteDogfightSessionData(record, wire.data());
    // The library builds its mission as it loads; the host's data comes in with a later pump.
    net.arrivingSessionData = wire;
    net.updatesBeforeArrival = 2;
    StartDogfight(false);
    EXPECT_EQ(net.updatesBeforeArrival, 0);
    MissionRecord* mission = nullptr;
    msn->msnGetMission(&mission);
    EXPECT_STREQ(mission->header.missionMap, "Fenland");
    EXPECT_EQ(mission->header.startDate.year, 1961);
    EXPECT_EQ(mode->playerLossDelay, 12);
    EXPECT_FALSE(net.log.Has("netSetSessionData"));

    mode->mission.aircraftTypeIndex = 0;
    ASSERT_TRUE(msn->msnStartMission());
    msn->msnBeginMission();
    ASSERT_GE(mission->result.statusCount, 1);
    uint8_t payload[12];
    WirePutU32(payload + 0, 0);
    WirePutU32(payload + 4, 2);
    WirePutU32(payload + 8, 40);
    net.DeliverModeMessage(MODE_MSG_MISSION_STATUS, payload, sizeof payload, 7);
    EXPECT_EQ(mission->result.statusEntries[0].status, 0);
    net.DeliverModeMessage(MODE_MSG_MISSION_STATUS, payload, sizeof payload, kSessionHost);
    EXPECT_EQ(mission->result.statusEntries[0].status, 2);
}

// Every player builds his mission in the second the host starts the game, and players of one type
// were placed by one sequence of draws: on one point of the ring, with one heading, into each
// other. Two machines that build in one second place their players apart.
TEST_F(NetmeleeTest, PlayersWhoBuildTheGameInOneSecondStartApartOnTheRing) {
    folder->Write("Options.ini", "[DogfightHost]\nWeatherType=CLEAR\nRespawnDistance=5000\nMinHeight=1000\n"
                                 "MaxHeight=3000\nHeightDeviation=400\n");
    StartDogfight(true);
    struct Start {
        double x, y, z;
        float heading;
    };
    auto startOf = [&](uint32_t player) {
        net.localPlayerId = net.hostPlayerId = player;
        msn->msnNewMission(nullptr);
        mode->mission.aircraftTypeIndex = 0;
        mode->PlaceForRespawn();
        const AircraftMission* flight = mode->mission.aircraftMissions.Get(0);
        return Start{flight->startPosition[0], flight->startPosition[1], flight->startPosition[2], flight->heading};
    };
    for (int attempt = 0; attempt < 2; ++attempt) {
        Start first = startOf(0x00100002u), second = startOf(0x00100003u);
        EXPECT_GT(std::hypot(first.x - second.x, first.y - second.y), 1.0) << attempt;
        EXPECT_NE(first.heading, second.heading) << attempt;
    }
}
