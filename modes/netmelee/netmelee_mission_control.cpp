/*
 * Runs a network dogfight in which the local player flies a one-aircraft flight. msnNewMission
 * settles the session record, read from the host's options or received from the host, and builds
 * the flight from it; msnStartMission then fits that flight to the player's type, places it and
 * starts it. From there msnUpdate drives the loss, the countdown and the respawn, while
 * msnAddEvent turns combat events into peer messages, log entries and score. The flight's first
 * member record is the shared state: preparing and placing write it, and object creation reads it.
 * Init and Exit bracket all of this by taking and releasing the network.
 */
#include "modes/netmelee/netmelee_mission_control.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/folders.h"
#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/paths.h"
#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/aircraft_types.h"
#include "interfaces/game_object.h"
#include "interfaces/gfx.h"
#include "interfaces/graphics_objects.h"
#include "interfaces/member_records.h"
#include "interfaces/msg.h"
#include "interfaces/obj.h"
#include "interfaces/opt.h"
#include "interfaces/registry.h"
#include "interfaces/rnd.h"
#include "interfaces/ter.h"
#include "interfaces/weapon_types.h"
#include "mission/world/mission_globals.h"
#include "modes/netmelee/netmelee_debrief.h"
#include "platform/win32/calendar.h"

NetmeleeMissionControlClass g_NetmeleeMissionControl;

namespace {

constexpr int DOGFIGHT_FILE_EXTRA_SPACE = 61440;
constexpr float TWO_PI = 6.28318530717958647692f;
constexpr float EJECTION_RESPAWN_LIMIT = 10.0f;

// Set at the end of Init's network setup and cleared in Exit. While it is null the message handler
// drops what arrives.
NetmeleeMissionControlClass* g_DogfightControl = nullptr;

// The aircraft the map marks, gathered by the object search's callback.
constexpr int MOST_MAP_AIRCRAFT = 256;
int g_MapAircraft[MOST_MAP_AIRCRAFT];
int g_MapAircraftCount = 0;
int _KeepMapAircraft(GameObjectInterface*, int id) {
    if (g_MapAircraftCount < MOST_MAP_AIRCRAFT) g_MapAircraft[g_MapAircraftCount++] = id;
    return 0;  // never taken: the search walks every aircraft
}

// The network takes a plain function, so this one forwards to the instance in g_DogfightControl.
void _DogfightModeMessageHandler(uint32_t code, const void* data, int size, uint32_t senderPlayerId) {
    if (g_DogfightControl) g_DogfightControl->HandleModeMessage(code, data, size, senderPlayerId);
}

// Without a generator the draw is 0, so callers get their first choice or a zero offset instead of
// failing.
float _DrawFloat(float range) {
    RandomNumberInterface* random = ShellRandom();
    return random ? random->rndGetFloat(range) : 0.0f;
}

// A negative type, a missing type table or a failed lookup gives null. Callers then use a cruise
// speed and rating of 0.
AircraftTypeEntry* _DogfightTypeEntry(int type) {
    void* entry = nullptr;
    if (type < 0 || !g_Mission.aircraftTypes || !g_Mission.aircraftTypes->GetTypeEntry(type, &entry)) return nullptr;
    return static_cast<AircraftTypeEntry*>(entry);
}

const WeaponRecord* _WeaponRecord(int index) {
    void* entry = nullptr;
    if (index < 0 || !g_Mission.weaponTypes || !g_Mission.weaponTypes->GetTypeEntry(index, &entry)) return nullptr;
    return static_cast<const WeaponRecord*>(entry);
}

// An object that still exists but is inactive counts as gone here, just like an unknown id or -1.
GameObjectInterface* _LiveObject(int id) {
    if (id == -1 || !g_Mission.obj) return nullptr;
    GameObjectInterface* object = g_Mission.obj->objGetObject(id);
    return object && object->IsActive() ? object : nullptr;
}

// 599 looks 100 ms apart: about a minute.
constexpr int kSessionWaitMs = 59900;

// Tells a finished record from the placeholder the host publishes first: only the finished one
// carries received == 1.
bool _CompleteDogfightRecord(const uint8_t* wire) {
    DogfightSessionData record;
    ReadDogfightSessionData(wire, &record);
    return record.received == 1;
}

const char* const kWeatherNames[] = {"RANDOM", "CLEAR", "SCATTERED", "BROKEN", "OVERCAST", "INCLEMENT"};

}  // namespace

int NetmeleeMissionControlClass::Init() {
    int result = MissionControlClass::Init();
    // The debriefing is the mode's only screen; the mode reads no configuration of its own.
    if (!screens[MISSION_SCREEN_DEBRIEFING]) screens[MISSION_SCREEN_DEBRIEFING] = new DebriefNetmeleeClass;
    session = DogfightSessionData();
    dogfightFilePath[0] = 0;
    sessionWaitMs = kSessionWaitMs;
    ownAircraft = -1;
    AcquireNetwork(_DogfightModeMessageHandler);
    g_DogfightControl = this;
    msnNewMission(nullptr);
    // A free-for-all has no wingmen, controllers or side to talk to: no radio, no speech.
    radio.speechEnabled = 0;
    sessionFetched = 0;
    respawnCountdown = 0.0f;
    lastShownSecond = 0;
    killScoreFactor = 0.0f;
    killerId = -1;
    ownAircraft = -1;
    return result;
}

// The network is released before the pointer is cleared and before the framework's own Exit runs.
int NetmeleeMissionControlClass::Exit() {
    ReleaseNetwork();
    if (g_DogfightControl == this) g_DogfightControl = nullptr;
    return MissionControlClass::Exit();
}

// Draws from the bottom up: airfields, grid and route, then the other aircraft, and the player's
// marker last so that no other marker covers it. An aircraft without a motion interface has no
// position and is left out; one without an info interface is drawn with heading 0.
void NetmeleeMissionControlClass::msnDrawMap() {
    CameraBaseClass* camera = _BeginMapDrawing();
    if (!camera) return;
    void* motion = nullptr;
    if (g_Mission.obj && playerObjectId != -1) g_Mission.obj->objQueryObjectInterface(playerObjectId, OBJIF_MOTION, &motion);
    _DrawAirfields(camera);
    if (const CameraRecord* view = camera->GetRecord()) _DrawGrid(camera, *view);
    _DrawPlayerRoute(camera, static_cast<ObjectMotionInterface*>(motion));
    if (g_Mission.obj) {
        ObjectSearchFilter filter{};
        filter.groupId = g_Mission.ids.aircraftGroup;
        filter.callback = _KeepMapAircraft;
        // The callback appends to a global list, so the count must return to 0 before each search
        // or the last drawing's ids would be marked again.
        g_MapAircraftCount = 0;
        g_Mission.obj->objFindObject(0, 1, &filter);
        for (int i = 0; i < g_MapAircraftCount; ++i) {
            int id = g_MapAircraft[i];
            if (id == playerObjectId) continue;
            void* other = nullptr;
            void* info = nullptr;
            g_Mission.obj->objQueryObjectInterface(id, OBJIF_MOTION, &other);
            g_Mission.obj->objQueryObjectInterface(id, OBJIF_INFO, &info);
            if (!other) continue;
            double at[3];
            static_cast<ObjectMotionInterface*>(other)->GetPosition(at);
            float heading = info ? static_cast<ObjectInfoInterface*>(info)->GetHeading() : 0.0f;
            _DrawMapMarker(camera, at, MAP_ICON_ENEMY, heading);
        }
    }
    _DrawPlayerMarker(camera);
}

// Returns the member buffer, which the next call overwrites. It is emptied first, so a missing
// terrain or file name gives "" and not an earlier path.
const char* NetmeleeMissionControlClass::GetDogfightFilePath() {
    dogfightFilePath[0] = 0;
    TerrainDesc* terrain = nullptr;
    if (g_Mission.ter) g_Mission.ter->terGetSelectedTerrain(&terrain);
    if (terrain && !StrIsEmpty(terrain->dogfightFile))
        CombinePath(terrain->folder ? terrain->folder : "", terrain->dogfightFile, dogfightFilePath, sizeof dogfightFilePath);
    return dogfightFilePath;
}

// Fills the session record from the host's options. With no options file the numbers become 0 and
// the start time stays cleared. The options are borrowed and must go back through
// ReturnHostOptions at the end.
void NetmeleeMissionControlClass::_ReadHostOptions() {
    IniFileClass* options = nullptr;
    OptionsInterface* opt = LendHostOptions(&options);
    const char* section = "DogfightHost";
    ReadMissionMap(options, section, session.missionMap, sizeof session.missionMap);
    session.startTime.Clear();
    if (options) IniReadTime(&session.startTime, options, section, "StartTime");
    auto readInt = [&](const char* key) { return options ? options->GetInt(section, key, 0) : 0; };
    auto readFloat = [&](const char* key) { return options ? options->GetFloat(section, key, 0.0f) : 0.0f; };
    session.missionYear = static_cast<int16_t>(readInt("MissionYear"));
    char weather[64] = "";
    if (options) options->GetString(section, "WeatherType", "", weather, sizeof weather, 0);
    int weatherType = 0;
    // The name's place in the table is the stored value: OVERCAST gives 4. Index 0 is skipped, so
    // RANDOM, an empty entry or an unknown name leaves 0 and falls to the draw below.
    for (int i = 1; i < 6; ++i)
        if (StrEqual(weather, kWeatherNames[i], 0)) weatherType = i;
    if (weatherType == 0) weatherType = static_cast<int>(_DrawFloat(5.0f));
    session.weatherType = static_cast<uint16_t>(weatherType);
    session.loadout = readInt("Loadout");
    session.respawnTime = readInt("RespawnTime");
    session.screenshotsDelay = readInt("ScreenshotsDelay");
    session.respawnDistance = readFloat("RespawnDistance");
    session.minHeight = readFloat("MinHeight");
    session.maxHeight = readFloat("MaxHeight");
    session.heightDeviation = readFloat("HeightDeviation");
    session.contrailAltitude = readFloat("ContrailAlt");
    ReturnHostOptions(&opt, &options);
}

// Prefers the terrain's dogfight file, then the position of a random target area, and ends at 0, 0
// when there is neither. The target areas must already be loaded, which is why msnNewMission calls
// targetDatabase.Load first.
void NetmeleeMissionControlClass::_ChooseStartPosition() {
    IniFileClass file(GetDogfightFilePath(), 0, 0, DOGFIGHT_FILE_EXTRA_SPACE);
    int count = file.CountKeys("StartPosition", "Position%03d");
    if (count > 0) {
        char key[32];
        // The keys count from 1 while the draw starts at 0: with 8 positions a draw of 3.7 is cut
        // to 3 and reads "Position004".
        std::snprintf(key, sizeof key, "Position%03d", static_cast<int>(_DrawFloat(static_cast<float>(count))) + 1);
        IniReadFloat2(session.startPosition, &file, "StartPosition", key);
        return;
    }
    int areas = targetDatabase.GetTargetAreaCount();
    double x = 0.0, y = 0.0;
    if (areas > 0) targetDatabase.GetTargetAreaPosition(static_cast<int>(_DrawFloat(static_cast<float>(areas))), &x, &y);
    session.startPosition[0] = static_cast<float>(x);
    session.startPosition[1] = static_cast<float>(y);
}

// Builds the mission in a fixed order: the framework's part, the session record, the map's
// targets, then the single flight, which copies its start position and height from that record.
void NetmeleeMissionControlClass::msnNewMission(const void* argument) {
    MissionHeader& header = mission.header;
    header.missionKind = 3;
    // The mission holds a pointer to this object's session, so later changes to the record are
    // seen through it without another assignment.
    mission.modeSettings = &session;
    MissionControlClass::msnNewMission(argument);
    // The framework seeds the shared generator from the calendar's seconds, and every player builds
    // his mission in the second the host starts the game: players of one type would start, and
    // come back, at one point of the ring with one heading, into each other. Each machine's own
    // draws differ by its player id.
    if (net && InSession())
        if (RandomNumberInterface* random = ShellRandom())
            random->rndSetSeed(static_cast<unsigned int>(win32::CalendarSeconds()) ^ (net->netGetLocalPlayerId() * 0x9E3779B9u));
    // Matched by PopFolder on the last line; a return added in between would leave the terrain
    // folder current.
    PushFolder();
    SetTerrainDataFolder();
    // Cleared before anything is published, so that waiting clients do not take a half-filled
    // record for a complete one.
    session.received = 0;

    bool fetched = false;
    // Only a client in a session waits. A host, a game without a session and a client whose wait
    // fails all go on to the branch that reads the options.
    if (net && !net->netIsHost() && InSession()) {
        uint8_t wire[DOGFIGHT_SESSION_DATA_WIRE_SIZE];
        if (WaitForHostSessionData(wire, sizeof wire, _CompleteDogfightRecord, sessionWaitMs)) {
            ReadDogfightSessionData(wire, &session);
            fetched = true;
        }
    }
    if (fetched) {
        sessionFetched = 1;
        StrCopy(header.missionMap, session.missionMap, sizeof header.missionMap);
        targetDatabase.Load(header.missionMap);
    } else {
        // The record goes out twice. This first copy still has received at 0, which
        // _CompleteDogfightRecord turns down, so clients keep waiting while the options are read
        // and the position is chosen.
        uint8_t wire[DOGFIGHT_SESSION_DATA_WIRE_SIZE];
        WriteDogfightSessionData(session, wire);
        if (net) net->netSetSessionData(DOGFIGHT_SESSION_DATA_WIRE_SIZE, wire);
        _ReadHostOptions();
        StrCopy(header.missionMap, session.missionMap, sizeof header.missionMap);
        targetDatabase.Load(header.missionMap);
        _ChooseStartPosition();
        // Set only after the start position is chosen, because this mark is what lets a waiting
        // client accept the record.
        session.received = 1;
        WriteDogfightSessionData(session, wire);
        if (net) net->netSendSessionData(wire);
    }
    // The session's respawn time is this mode's loss delay, so it must follow whenever the session
    // record is replaced; msnStartMission repeats the assignment for that reason.
    playerLossDelay = session.respawnTime;

    header.startTime = session.startTime;
    // The options give only a year, so the mission is dated 1 January of it.
    header.startDate = CalendarDate(session.missionYear, 1, 1);
    mission.weather.contrailAltitude = session.contrailAltitude;
    for (int16_t& level : activityLevels) level = 1;
    targetDatabase.SetYear(session.missionYear);
    // No turn is advanced (AdvanceTurn): turns pass between a campaign's flights. Set to the year,
    // every target of the fresh theater stands undamaged; a turn of minus one day in year 0 would
    // only raise every area's value and make inactive the areas whose ActiveYear is set.
    targetDatabase.MarkAirfieldsChanged();
    targetDatabase.ClearTargetAssignments();
    playerNation = nullptr;
    playerAlignment = g_Mission.alignment.friendly;

    // The block belongs to this function until Append succeeds; if Append fails it is freed here.
    // If the allocation fails the mission has no flight, and the methods that ask for the player's
    // flight test for null.
    auto* flight = static_cast<AircraftMission*>(AllocBlockMemory(sizeof(AircraftMission)));
    if (flight) {
        std::memset(flight, 0, sizeof *flight);
        flight->randomChance = 100;
        flight->alignment = g_Mission.alignment.friendly;
        flight->startPosition[0] = session.startPosition[0];
        flight->startPosition[1] = session.startPosition[1];
        flight->startPosition[2] = session.minHeight;
        flight->heading = _DrawFloat(TWO_PI);
        flight->size = 1;
        flight->formationType = 0xFFFF;
        flight->waypointCount = 1;
        for (int i = 0; i < 3; ++i) flight->waypoints[0].position[i] = flight->startPosition[i];
        flight->waypoints[0].size = 100.0f;
        flight->missionType = static_cast<uint16_t>(MissionType::CAP);
        // Zero would be a valid area index, so after the memset these are set to -1 explicitly, as
        // are the weapon types below.
        flight->targetArea = flight->takeoffArea = -1;
        for (Loadout& entry : flight->loadout) entry.weaponType = -1;
        flight->ammoPercent = 100;
        flight->tracerMixRatio = 6;
        flight->fuelPercent = 100;
        SetupAircraftEntries(flight);
        if (!mission.aircraftMissions.Append(flight)) FreeBlockMemory(flight);
    }

    mission.generated = 1;
    mission.adjustBaseWaypoint = 1;
    mission.adjustStartPosition = 0;
    startMode = 1;
    mission.playerMission = mission.playerMember = 0;
    if (net) net->netSetPlayerSide(-1);
    char name[260] = "";
    if (net) net->netGetSessionName(name, sizeof name);
    StrCopy(mission.missionFile, name, sizeof mission.missionFile);
    PopFolder();
}

int NetmeleeMissionControlClass::_PlayerTypeRating() {
    const AircraftTypeEntry* entry = _DogfightTypeEntry(playerAircraftType);
    return entry ? entry->missionData.rating : 0;
}

// Writes the flight and its first member for the chosen type. Place and heading are left to
// PlaceForRespawn, so speed, type and loadout set here carry over from one respawn to the next.
void NetmeleeMissionControlClass::PrepareDogfightAircraft() {
    AircraftMission* flight = GetAircraftMission(mission.playerMission);
    if (!flight) return;
    // With no type chosen yet, the mission's own aircraft type is taken, and it stays the player's
    // type from then on.
    if (playerAircraftType < 0) playerAircraftType = mission.aircraftTypeIndex;
    int type = playerAircraftType;
    const AircraftTypeEntry* entry = _DogfightTypeEntry(type);
    AircraftMemberRecord& member = flight->members[0];
    flight->typeIndex = type;
    float cruise = entry ? entry->flightControl.cruiseSpeed : 0.0f;
    flight->speed = member.speed = cruise;
    if (flight->waypointCount > 0) {
        Waypoint& objective = flight->waypoints[0];
        objective.command = static_cast<uint16_t>(WaypointType::OBJECTIVE_POINT);
        // The objective lies midway between the height limits: 2000 and 6000 give 4000.
        objective.position[2] = (session.minHeight + session.maxHeight) * 0.5f;
    }
    member.flags = static_cast<int>(g_Mission.alignment.friendly);
    member.typeIndex = type;
    member.textureSet = flight->textureSet;
    member.nationalMarking = flight->nationalMarking;
    member.squadron = flight->squadron;
    if (net) net->netGetPlayerName(flight->name, sizeof flight->name);

    // All stores are cleared first. An aircraft with a built-in gun in a session with loadout 0
    // skips the block below and so flies with its gun alone.
    for (Loadout& store : flight->loadout) store = Loadout{-1, -1, 0, 0};
    bool builtInGun = entry && (entry->airframe.typeFlags & AIRCRAFT_TYPE_BUILT_IN_GUN);
    if (session.loadout != 0 || !builtInGun) {
        ReadDefaultLoadout(flight);
        // With loadout 0 only gun pods stay, each cut to a quantity of 1 without a rack, so that a
        // type without a built-in gun is still armed. With another loadout, gun pods and missiles
        // with the lowest StoreFlags bit stay as read. Everything else is emptied, including
        // entries without a weapon record.
        for (Loadout& store : flight->loadout) {
            const WeaponRecord* record = _WeaponRecord(store.weaponType);
            bool gunPod = record && record->StoreKind == STORE_GUN_POD;
            bool flaggedMissile = record && record->StoreKind == STORE_MISSILE && (record->StoreFlags & 0x1);
            if (session.loadout == 0 && gunPod) {
                store.rackType = -1;
                store.quantity = 1;
            } else if (!(session.loadout != 0 && (gunPod || flaggedMissile))) {
                store = Loadout{-1, -1, 0, 0};
            }
        }
        if (session.loadout != 0) SetupLoadouts();
    }
    // Must come after the filtering: the member record, not the flight, is what msnCreateObject
    // receives.
    std::memcpy(member.loadout, flight->loadout, sizeof member.loadout);
    int rating = entry ? entry->missionData.rating : 0;
    // A rating of 50 gives a factor of 2, and a rating of 100 gives 1. A rating of 0 or an unknown
    // type gives 0, which avoids the division; kills then count but add no score.
    killScoreFactor = rating > 0 ? 100.0f / static_cast<float>(rating) : 0.0f;
}

// Changes only the flight's and the member's position and heading, so it can run again for each
// respawn after PrepareDogfightAircraft has set up the rest.
void NetmeleeMissionControlClass::PlaceForRespawn() {
    AircraftMission* flight = GetAircraftMission(mission.playerMission);
    if (!flight) return;
    float heading = _DrawFloat(TWO_PI);
    float distance = session.respawnDistance;
    flight->heading = heading;
    // Stepping back along the heading makes the nose point at the centre: heading 0 places the
    // aircraft at y minus the distance, a quarter turn places it at x minus the distance.
    flight->startPosition[0] = session.startPosition[0] - distance * std::sin(heading);
    flight->startPosition[1] = session.startPosition[1] - distance * std::cos(heading);
    float rating = static_cast<float>(_PlayerTypeRating());
    // The type's rating sets the height as a percentage of the band: limits of 1000 and 5000 with
    // rating 50 give 3000. The random deviation is added on top and is not held to maxHeight.
    flight->startPosition[2] = session.minHeight + (session.maxHeight - session.minHeight) * rating * 0.01f +
                               _DrawFloat(session.heightDeviation);
    AircraftMemberRecord& member = flight->members[0];
    for (int i = 0; i < 3; ++i) member.position[i] = flight->startPosition[i];
    member.heading = heading;
}

// Clears what the last flight left behind before the framework begins the mission.
void NetmeleeMissionControlClass::msnBeginMission() {
    SetPlayerState(PLAYER_STATE_FLYING);
    ownAircraft = -1;
    killerId = -1;
    ejected = 0;
    MissionControlClass::msnBeginMission();
}

// The order matters: the session data and the type are settled first, then the flight is prepared
// and placed, and only then does the framework start the mission. The player's object is reported
// to the network last, once its id is known.
bool NetmeleeMissionControlClass::msnStartMission() {
    // This mission names one aircraft, but other players may bring any type, so the whole table is
    // marked as used.
    if (g_Mission.aircraftTypes)
        for (int i = 0; i < g_Mission.aircraftTypes->GetTypeCount(); ++i) g_Mission.aircraftTypes->MarkTypeUsed(i);
    // Serves a client that has not yet taken the host's record. Data of another size is not
    // decoded, and the session keeps its present values.
    if (net && !net->netIsHost() && !sessionFetched) {
        uint8_t wire[DOGFIGHT_SESSION_DATA_WIRE_SIZE];
        if (net->netGetSessionData(wire, sizeof wire) == DOGFIGHT_SESSION_DATA_WIRE_SIZE)
            ReadDogfightSessionData(wire, &session);
        sessionFetched = 1;
        playerLossDelay = session.respawnTime;
    }
    if (net) net->netBeginObjectSync();
    // Counted down by msnUpdate: the first update brings it to 1, the second to 0, and only then
    // is the machine reported ready.
    syncCountdown = 2;
    int chosenType = playerAircraftType >= 0 ? playerAircraftType : mission.aircraftTypeIndex;
    playerAircraftType = chosenType;
    PrepareDogfightAircraft();
    PlaceForRespawn();
    MissionControlClass::msnStartMission();
    // The framework's start forgets the type until it finds the player's aircraft.
    if (playerAircraftType < 0) playerAircraftType = chosenType;
    if (net) net->netSetPlayerObject(playerObjectId);
    return true;
}

// Works from ownAircraft, not playerObjectId, because the latter is already -1 once a loss is
// announced. The object is made inactive here and then withdrawn from the network; a second call
// does nothing.
void NetmeleeMissionControlClass::_RemoveOwnAircraft() {
    if (ownAircraft == -1) return;
    if (GameObjectInterface* old = g_Mission.obj ? g_Mission.obj->objGetObject(ownAircraft) : nullptr) old->SetInactive(1);
    if (net) net->netRemoveObject(ownAircraft);
    ownAircraft = -1;
}

// Removes the old aircraft before the new one exists, so the player never owns two. If creation
// fails, playerObjectId stays -1 and the countdown stands at 0, so the next running update drops
// below 0 and tries again.
void NetmeleeMissionControlClass::_Respawn() {
    _RemoveOwnAircraft();
    PlaceForRespawn();
    AircraftMission* flight = GetAircraftMission(mission.playerMission);
    playerObjectId = flight ? msnCreateObject(g_Mission.ids.aircraftClass, g_Mission.ids.aircraftGroup, &flight->members[0])
                            : -1;
    if (net) net->netSetPlayerObject(playerObjectId);
    SetPlayerState(PLAYER_STATE_FLYING);
    killerId = -1;
    respawnCountdown = 0.0f;
}

// The network and the chat are served on every call, even when the mission is inactive or dt is 0.
// Clocks, targets and the respawn advance only while it runs.
int NetmeleeMissionControlClass::msnUpdate(float dt) {
    if (syncCountdown > 0) {
        --syncCountdown;
        if (syncCountdown == 0 && net) net->netSetObjectSyncReady();
    }
    if (net) net->netUpdate();
    RelayChatToScreen();
    int result = 0;
    if (active && dt > 0.0f) {
        if (_LiveObject(playerObjectId)) playerAliveTime += dt;
        missionTime += dt;
        elapsedTime += dt;
        targetDatabase.Update(dt);
        // Catches a player's aircraft that went inactive without an event having announced the
        // loss.
        if (playerObjectId != -1 && !_LiveObject(playerObjectId)) AnnouncePlayerLoss();
        if (playerObjectId == -1) {
            respawnCountdown -= dt;
            // Rounds up, so 9.2 seconds left reads as 10 and 0.3 as 1. A countdown of 30 is
            // announced at 30, 20 and 10, then at each second down to 1.
            int shown = respawnCountdown > 0.0f ? static_cast<int>(std::ceil(respawnCountdown))
                                                : static_cast<int>(respawnCountdown);
            // Many updates fall within one second; remembering the last value shows each notice
            // once.
            if (shown != lastShownSecond) {
                lastShownSecond = shown;
                // The last notice is "1": at 0 the aircraft is already on its way back.
                if (shown >= 1 && (shown <= 10 || shown % 10 == 0) && g_Mission.msg)
                    g_Mission.msg->msgShowMessage(g_Mission.msg, "Respawn in %d sec...", shown);
            }
            if (respawnCountdown < 0.0f) _Respawn();
        }
    }
    // Runs after a possible respawn, so the new id is picked up in the same update. After a loss
    // the old id is kept for as long as that object is active, which lets _RemoveOwnAircraft still
    // find it.
    if (playerObjectId != -1) ownAircraft = playerObjectId;
    else if (ownAircraft != -1 && !_LiveObject(ownAircraft)) ownAircraft = -1;
    return result;
}

// The aircraft is withdrawn while object sync is still on, and the player's data is read before
// sync ends. The pilot's record is filled from that shared data, not from the event log.
void NetmeleeMissionControlClass::msnEndMission() {
    _RemoveOwnAircraft();
    MissionControlClass::msnEndMission();
    NetmodePlayerData data = ReadPlayerData();
    if (net) net->netEndObjectSync();
    FlightTally tally{};
    tally.losses = data.losses;
    tally.airKills = data.kills;
    tally.score = data.score;
    AddFlightToPilotRecord(tally);
}

// Answers -1 for a null record, for classes other than missiles and aircraft, and when no object
// could be made. Missiles are left to RegisterStore; aircraft are created here and then
// registered.
int NetmeleeMissionControlClass::msnCreateObject(int classId, int groupId, void* record) {
    const MissionObjectIds& ids = g_Mission.ids;
    if (!record) return -1;
    if (classId == ids.missileClass) return RegisterStore(classId, groupId, record);
    if (classId != ids.aircraftClass) return -1;
    if (net) net->netUpdate();
    int id = g_Mission.obj ? g_Mission.obj->objCreateObject(classId, groupId, record) : -1;
    if (net) net->netUpdate();
    if (id == -1) return -1;
    // On every other machine this aircraft is an enemy.
    RegisterAircraft(classId, groupId, id, *static_cast<AircraftMemberRecord*>(record), g_Mission.alignment.friendly,
                     g_Mission.alignment.enemy | g_Mission.flags.asleep);
    return id;
}

// Does three separate jobs for each event: tells the peers, keeps the player's loss and score up
// to date, and decides whether the log takes it. What the log does not take leaves the index at -1
// for BurstHandle.
int NetmeleeMissionControlClass::msnAddEvent(const MissionEvent* event) {
    if (!event) return -1;
    // Both tests are made before the switch, so announcing a loss inside it cannot change whose
    // event this was. With no aircraft, neither is true.
    bool own = playerObjectId != -1 && event->actor == playerObjectId;
    bool againstPlayer = playerObjectId != -1 && event->second == playerObjectId;
    bool log = false;
    bool toPeers = false;
    switch (event->type) {
    case EVENT_ROUNDS_FIRED:
        toPeers = event->reporterFlag != 0;
        if (toPeers) SendObjectMessageForEvent(*event, OBJECT_MSG_WEAPON_FIRED);
        log = own;
        break;
    case EVENT_WEAPON_RELEASED:
        SendObjectMessageForEvent(*event, OBJECT_MSG_WEAPON_HIT);
        log = own;
        break;
    case EVENT_GUN_HIT_OBJECT:
    case EVENT_WEAPON_IMPACT:
        // Remembers the last one to hit the player; a later EVENT_OBJECT_DESTROYED overwrites it
        // with its own actor. Hits on the player are not logged, even his own.
        if (againstPlayer) killerId = event->actor;
        else log = own;
        break;
    case EVENT_OBJECT_DESTROYED:
        if (againstPlayer) {
            killerId = event->actor;
            AnnouncePlayerLoss();
        } else if (own) {
            // The score lives in the player's network data, so it is read, changed and sent back
            // as a whole. The kill count stops at 65535 instead of wrapping to 0.
            NetmodePlayerData data = ReadPlayerData();
            // The product is cut to a whole number: a value of 75 at factor 2 adds 150, and 10 at
            // factor 3.33 adds 33.
            data.score += static_cast<int16_t>(static_cast<int>(event->reporterFlag * killScoreFactor));
            if (data.kills < UINT16_MAX) ++data.kills;
            SendPlayerData(data);
            log = true;
        }
        break;
    case EVENT_TARGET_DESTROYED:
        // Peers are told only when reporterFlag is set, and the player's log does not take this
        // event.
        if (event->reporterFlag != 0) SendTargetDestroyed(*event);
        break;
    case EVENT_EJECTED:
        if (own) {
            ejected = 1;
            AnnouncePlayerLoss();
            log = true;
        }
        break;
    case EVENT_OBJECT_REMOVED:
        if (own) {
            AnnouncePlayerLoss();
            log = true;
        }
        break;
    default: break;
    }
    int index = -1;
    if (log) {
        // The debrief reads the local player's events as those of object 0.
        MissionEvent logged = *event;
        logged.actor = 0;
        index = MissionControlClass::msnAddEvent(&logged);
    }
    return BurstHandle(index, toPeers);
}

void NetmeleeMissionControlClass::msnUpdateEvent(int index, const MissionEvent* event) {
    if (!event) return;
    // Only the local player's events are logged, as object 0: a burst's rounds added at its
    // release stay his (the other machines still hear of it under the aircraft's own id).
    if (event->type == EVENT_ROUNDS_FIRED && event->reporterFlag != 0)
        SendObjectMessageForEvent(*event, OBJECT_MSG_WEAPON_UPDATE);
    // Comes after the message, because an unlogged burst is exactly one the peers know of and the
    // log does not.
    if (index == UNLOGGED_BURST) return;
    MissionEvent logged = *event;
    logged.actor = 0;
    MissionControlClass::msnUpdateEvent(index, &logged);
}

void NetmeleeMissionControlClass::HandleModeMessage(uint32_t code, const void* data, int size,
                                                    uint32_t senderPlayerId) {
    // Every player flies a flight of his own here: a status of the one flight may come from the
    // session's host alone (no player's machine sends one).
    if (code == MODE_MSG_MISSION_STATUS && !FromSessionHost(senderPlayerId)) {
        RefuseModeMessage("NetmeleeMission", code, senderPlayerId);
        return;
    }
    HandleSharedModeMessage(code, data, size);
}
