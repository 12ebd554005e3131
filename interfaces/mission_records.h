// The records of a mission, as mission control (MSN) hands them out and the formation objects,
// the flight session, the modes and the screens read them: flights and ground groups with their
// routes and members, the mission block, the status entries, the event log and the result. They
// stay valid until the next mission is cleared. Every record is zero-filled before it is filled.
#pragma once
#include <cstdint>

#include "core/calendar.h"
#include "core/containers.h"
#include "interfaces/member_records.h"

class PilotSkillInterface;
struct InventoryItem;

// A placed target: area index in bits 0-15, index in the area in bits 16-29, bit 30 set; -1 none.
typedef int32_t TargetID;
constexpr TargetID NO_TARGET = -1;
inline TargetID MakeTargetID(int area, int index) { return ((index | 0x4000) << 16) | (area & 0xFFFF); }
inline int TargetIDArea(TargetID id) { return id & 0xFFFF; }
inline int TargetIDIndex(TargetID id) { return (id >> 16) & 0x3FFF; }

enum class MissionType : uint16_t {
    SWEEP = 0, CAP = 1, INTERCEPT = 2, ESCORT = 3, STRIKE = 4, CAS = 5, SEAD = 6, ARMED_RECON = 7,
    ANTI_SHIP = 8, ANTI_SUB = 9, FAC = 10, RECON = 11, TRANSPORT = 12, AIR_ASSAULT = 13, TRANSFER = 14,
    TRAINING = 15, SCRIPTED = 16,
};
enum class MissionSubType : uint16_t {
    NORMAL = 0, SCRAMBLE = 1, AMBUSH = 2, SEAD_ESCORT = 3, CAS_DEFENSIVE = 4, ESCORT_SHIP = 5, RECON_BDA = 6,
};
enum class WaypointType : uint16_t {
    WAYPOINT = 0, INITIAL_POINT = 1, OBJECTIVE_POINT = 2, MARSHAL_POINT = 3, TAXI = 4, TAKEOFF = 5, DEPART = 6,
    APPROACH = 7, LAND_LINEUP = 8, LAND_TOUCHDOWN = 9,
};
enum class GroundCommand : uint16_t {
    NONE = 0, WAYPOINT = 1, ATTACK_OBJECT = 2, ATTACK_POSITION = 3, DEFEND_OBJECT = 4, DEFEND_POSITION = 5,
    AMBUSH = 6,
};
enum class PilotTrainingStandard : uint16_t { EXCELLENT = 0, NORMAL = 1, POOR = 2 };
enum class WeatherType : int32_t { CLEAR = 0, SCATTERED = 1, BROKEN = 2, OVERCAST = 3, INCLEMENT = 4 };

// Flags word of flights and ground groups.
enum MissionGroupFlag : uint32_t {
    GROUP_OWNS_PILOT_SKILLS = 0x2,
    GROUP_SEAD_DEFENCES_LIVE = 0x100,
    GROUP_START_ON_GROUND = 0x10000,
    GROUP_START_PARKED = 0x20000,
    GROUP_CARRIER_BASED = 0x100000,
    GROUP_MOBILE_OBJECT = 0x1000000,
    GROUP_SEAHULL = 0x2000000,
    GROUP_CARRIER = 0x10000000,
};

// Relation of two sides.
enum AlignmentRelation : int32_t { ALIGNMENT_HOSTILE = 0, ALIGNMENT_SAME_SIDE = 1, ALIGNMENT_NEUTRAL = 2 };

// One route point of a flight or ground group.
struct Waypoint {
    uint16_t objective;   // 1: this point is the mission's objective
    uint16_t command;     // WaypointType for flights, GroundCommand for ground groups
    double position[3];   // world metres
    float size;           // radius, metres
    float arrivalTime;    // mission seconds
    float loiterTime;     // seconds
    float speed;          // m/s at this point
};

// What flights and ground groups share, in this order.
struct MissionGroupRecord {
    char name[64];              // upper case
    uint16_t nationId;
    int16_t statusEntry;        // index of the group's MissionStatusEntry (set at mission start)
    uint16_t randomChance;      // percent chance that the group is created
    uint16_t ratingForSuccess;  // percent (SEAD: a count of air-defence targets)
    uint32_t alignment;         // FRIENDLY, ENEMY or NEUTRAL mask
    int32_t objective;          // meaning by mission type; -1 none
    double startPosition[3];
    float heading;              // radians from +y toward +x
    float speed;                // m/s
    float startTime;            // mission seconds
    int16_t size;               // members, 0..31
    uint16_t formationType;     // index in the formation table; 65535 none
    int16_t formationLevels[4]; // level choices for the formation table
    int16_t waypointCount;      // 0..16
    uint16_t startWaypoint;     // flights only
    Waypoint waypoints[16];
    uint16_t reserved;
    uint16_t pilotTrainingStandard;       // PilotTrainingStandard
    PilotSkillInterface* memberSkills[32]; // filled at mission start
    uint32_t flags;             // MissionGroupFlag
    int32_t typeIndex;          // aircraft or ground type list index; -1 not yet known
};

// One flight of aircraft.
struct AircraftMission : MissionGroupRecord {
    uint16_t callsign;
    uint16_t missionType;       // MissionType
    uint16_t missionSubType;    // MissionSubType
    uint16_t altitudeLevel;
    int32_t targetArea;         // -1 none
    int32_t takeoffArea;
    int32_t landingArea;
    uint16_t nationalMarking;
    uint16_t squadron;          // 1-based
    uint16_t aircraftNumber;    // of the first aircraft
    uint16_t killMarking;
    uint16_t textureSet;        // 65535 none
    uint16_t ammoPercent;
    uint16_t tracerMixRatio;
    uint16_t fuelPercent;
    Loadout loadout[32];
    AircraftMemberRecord members[32];
};

// One group of surface units.
struct GroundMission : MissionGroupRecord {
    GroundMemberRecord members[32];
};

// The weather of a mission, handed to ENV.
struct WeatherSettings {
    int32_t weatherType;       // WeatherType
    int32_t hasHighLayer;
    float weatherAltitude;     // metres
    float weatherThickness;
    float highLayerAltitude;
    float fogAmount;
    float contrailAltitude;
    float startWindDirection;  // radians
    float startWindSpeed;      // m/s
    float windGustingAmount;
};

// The head of a mission (also what msnReadMissionHeader fills).
struct MissionHeader {
    uint32_t missionKind;      // 1 read from a file; 3 and 4 the network modes
    int32_t missionType;       // MissionType
    char aircraftType[260];
    char missionMap[260];
    TimeOfDay startTime;
    CalendarDate startDate;
    char* summary;             // the mission block's summary text, or null
};

// What the single-mission menus hand to msnNewMission: the mission header to copy, then the
// choices read once while the mission is generated.
struct SolosortieSetup {
    MissionHeader header;
    int32_t startTimeChoice;          // 0 the generated start time, 1 to 7 a time band, else any hour
    int32_t weatherChoice;            // handed to the weather generation
    int32_t enemyAirActivity;         // 1 to 3; 0 draws 1 or 2
    int32_t enemyAirDefenseActivity;  // 0 to 3; 0 draws 1 or 2
};

// The runtime status of one flight or ground group.
struct MissionStatusEntry {
    int32_t formationId;       // -1: the group was not created
    int16_t liveMembers;
    int16_t initialMembers;
    int32_t objective;         // meaning by rule
    int16_t objectiveWaypoint; // -1 none
    int16_t initialAirDefenceCount;
    int16_t rule;              // 1..8
    int16_t status;            // 0 undecided, 1 success, 2 failure
    int16_t decided;
    int16_t rating;
    int16_t percent;
    uint16_t reportedBits;
    int32_t radioVoice;
    int32_t memberIds[32];
    int16_t memberDamage[32];  // DamageState at mission end
};

enum MissionEventType : uint32_t {
    EVENT_ROUNDS_FIRED = 0, EVENT_WEAPON_RELEASED = 1, EVENT_GUN_HIT_OBJECT = 2, EVENT_WEAPON_IMPACT = 3,
    EVENT_OBJECT_DESTROYED = 4, EVENT_GUN_HIT_TARGET = 5, EVENT_TARGET_DAMAGED = 6, EVENT_TARGET_DESTROYED = 7,
    EVENT_EJECTED = 8, EVENT_OBJECT_REMOVED = 9, EVENT_MISSION_BEGIN = 10, EVENT_MISSION_END = 11,
    EVENT_GROUND_CONTACT = 12, EVENT_WAYPOINT_REACHED = 13, EVENT_DETECTED = 14, EVENT_IDENTIFIED = 15,
};

// One report for the mission event log (only types below 10 are stored).
struct MissionEvent {
    uint32_t type;             // MissionEventType
    int32_t count;
    int32_t actor;             // object id
    int32_t second;            // victim object id, TargetID or -1
    int32_t weapon;            // weapon type index or -1
    uint16_t reporterFlag;
    uint16_t merge;            // 1: a repeat in the same frame adds to the last entry
    double position[2];        // x, y
    float time;                // mission time, set by the log
    int32_t reserved;
};

struct MemberResult {
    uint16_t outcome;          // 0..4
    int16_t damageState;
    uint16_t airKills;
    uint16_t groundKills;
    uint16_t targetKills;
    uint16_t friendlyKills;
};

// The result of a mission, read by the debriefings.
struct MissionResult {
    int16_t resultCode;        // 0 failed, 1 partial, 2 succeeded, 3 outstanding
    int16_t score;
    int16_t eventCount;
    int16_t aircraftMissionCount; // index of the first ground group's status entry
    float missionTime;
    float elapsedTime;
    uint32_t medalMask;
    uint32_t promotion;
    const char* medalText;     // of the last medal awarded; read only when medalMask is not 0
    const char* medalImage;
    const char* medalCitation;
    int32_t statusCursor;
    int32_t statusCount;
    MissionStatusEntry* statusEntries;
    int32_t eventCursor;
    int32_t eventCapacity;
    MissionEvent* events;
    MemberResult members[32];
};

// The time the flight lasted, in whole seconds (the nearest): the elapsed time, which starts at 0 when
// the flight starts. The mission time starts at the planned time of the flight's start point (minutes
// after take-off for a flight that starts in the air), so it is no measure of the time flown.
inline int TimeFlownSeconds(const MissionResult& result) {
    return result.elapsedTime > 0.0f ? static_cast<int>(result.elapsedTime + 0.5f) : 0;
}

// The mission block msnGetMission hands out.
struct MissionRecord {
    char missionFile[260];
    char summary[4096];
    MissionHeader header;
    uint16_t generated;            // 1 after msnNewMission, 0 after msnLoadMission
    uint16_t adjustBaseWaypoint;
    uint16_t adjustStartPosition;
    int32_t aircraftTypeIndex;     // of the header's AircraftType; -1
    int32_t playerMission;         // aircraft-mission index of the player's flight
    int32_t playerMember;
    int32_t missionNumber;
    int32_t playerFacFlight;       // -1 none
    int32_t sideFacFlight;         // -1 none
    WeatherSettings weather;
    int32_t groundCallsign;
    int32_t facCallsign;
    int32_t taccCallsign;
    char taccCallsignText[64];
    ListClass<AircraftMission> aircraftMissions;
    ListClass<GroundMission> groundMissions;
    ListClass<InventoryItem> supplyList;
    void* modeSettings;            // the network modes' settings record
    MissionResult result;
};
