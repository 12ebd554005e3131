// The records a campaign's files fill: the list of campaigns found below the host's campaign
// folder, and the definition of the selected campaign with its forces, units and strategic nodes.
// The record arrays are allocated zero-filled at their final count and filled in place; they have
// no constructors of their own, so every record here must be valid when all-zero.
#pragma once

#include <cstdint>

#include "core/calendar.h"
#include "core/containers.h"
#include "core/geometry.h"

constexpr int CAMPAIGN_TEXT = 260;

// How a unit or force picks a type: by a name of the table ANY, PRIMARY, FIXED, NEVER (NONE also
// gives NEVER); an empty or unknown word gives ANY.
enum SelectionRule : int32_t {
    SELECTION_ANY = 0,
    SELECTION_PRIMARY = 1,
    SELECTION_FIXED = 2,
    SELECTION_NEVER = 3,
};

// One campaign found by the folder scan; the three strings are owned (StrDuplicate).
struct CampaignListEntry {
    char* name;    // CampaignName of the main INI
    char* folder;  // the folder's name in upper case
    char* file;    // the main INI's file name (folder name with the extension "INI")
};

// The texts a campaign and each career unit may name for the start and the three ends, in this
// order.
enum CampaignScreenText {
    CST_START_MOVIE,
    CST_START_SCREEN,
    CST_START_TEXT,
    CST_BASE_SCREEN,
    CST_END_WIN_MOVIE,
    CST_END_WIN_SCREEN,
    CST_END_WIN_TEXT,
    CST_END_LOSE_MOVIE,
    CST_END_LOSE_SCREEN,
    CST_END_LOSE_TEXT,
    CST_END_STALL_MOVIE,
    CST_END_STALL_SCREEN,
    CST_END_STALL_TEXT,
    CAMPAIGN_SCREEN_TEXTS
};

// The key of each CampaignScreenText, in order.
extern const char* const kCampaignScreenKeys[CAMPAIGN_SCREEN_TEXTS];

// Two TargetKind masks of one stage of a force's air offensive.
struct AirOffensiveEntry {
    uint32_t primary;
    uint32_t secondary;
};

// One Force%03d section.
struct ForceData {
    uint32_t alignment;  // FRIENDLY / ENEMY / NEUTRAL bits
    int32_t nation;      // nation id, -1 none
    int32_t baseArea;    // target area, -1 none
    int32_t morale;
    int32_t supply;
    int32_t startAirDefenseLevel;  // default 2
    int32_t normalSupplyRate;
    int32_t offensiveSupplyRate;
    int32_t defensiveSupplyRate;
    int32_t supplyForOffensive;
    int32_t aircraftReplacementTime;
    int32_t aircraftReplacement;
    int32_t groundUnitReplacementTime;
    int32_t groundUnitReplacement;
    int32_t weaponResupplyTime;
    BlockMemoryClass<AirOffensiveEntry> airOffensives;
    int32_t startGroundOffensive;  // the key's value - 1
    int32_t startInterdiction;     // the key's value - 1
    SelectionRule randomTransportType;
    SelectionRule randomFACType;
};

// The part that begins every unit record.
struct UnitData {
    char unitName[CAMPAIGN_TEXT];
    CalendarDate startDate;
    CalendarDate retireDate;
    uint32_t alignment;        // set by the force the unit is added to
    uint16_t forceIndex;       // ForceID - 1
    uint16_t nation;           // nation id; 0xFFFF: the force's
    uint16_t randomChance;     // default 100
    uint16_t retired;          // 1: a RetireDate after StartDate
    int32_t startDateDeviation;  // days, 16 bits sign-extended
    int32_t baseArea;            // -1 none
    int32_t startCount;          // aircraft or objects
    int32_t maxCount;
    int32_t experience;
    int32_t morale;
    int32_t supply;
    int32_t intelligence;
    SelectionRule upgradeType;
    CalendarDate upgradeDates[8];
    int32_t upgradeTypes[8];
    CalendarDate rebaseDates[16];
    int32_t rebaseAreas[16];
};

constexpr int CAMPAIGN_MISSION_TYPES = 17;
constexpr int UNIT_SUPPLY_SLOTS = 32;

struct UnitSupplyPair {
    int32_t weaponType;  // weapon type index, -1 empty
    int32_t quantity;
};

// An AirUnit%03d section: a squadron.
struct AirUnitData {
    UnitData unit;
    int32_t aircraftType;  // -1 unknown
    int32_t maxPilots;
    int32_t startPilots;   // default maxPilots
    int32_t squadron;      // squadron list index, -1 none
    uint16_t mercenaryUnit;
    uint16_t playerOnly;
    uint16_t baseMoveChance;  // default 100
    uint16_t carrierBased;
    int32_t carrierNumber;    // -1 unless carrier based
    uint16_t missionChance[CAMPAIGN_MISSION_TYPES];  // by MissionType
    UnitSupplyPair supplies[UNIT_SUPPLY_SLOTS];
    float startingFunds;      // mercenaries only
    int32_t startNumber;      // default -1
    float missionInterval;    // 1 / MissionRate
    char defaultTexture[CAMPAIGN_TEXT];
    char upgradeTextures[8][CAMPAIGN_TEXT];
};

// A GroundUnit%03d section.
struct GroundUnitData {
    UnitData unit;
    int32_t groundType;  // ground type list index, -1 unknown
};

// A CarrierUnit%03d section.
struct CarrierUnitData {
    UnitData unit;
    int32_t carrierType;  // ground type list index
    int32_t carrierNumber;
    uint16_t numSquadron;
    uint16_t baseSize;    // SMALL 0, MEDIUM 1, LARGE 2
    int32_t tourCount;    // 0..8
    CalendarDate tourStartDates[8];
    CalendarDate tourRetireDates[8];
};

// A StrategicNode%03d section.
struct StrategicNodeData {
    int32_t area;             // -1 none
    int32_t connectionCount;  // 0..8
    int32_t connectedAreas[8];
    Vector2D basePoints[8];
};

// The selected campaign as its main INI and data INI describe it.
struct CampaignDefinition {
    char campaignName[CAMPAIGN_TEXT];
    char campaignMap[CAMPAIGN_TEXT];
    char dataFile[CAMPAIGN_TEXT];  // the main INI's DataFile, named when its data builds nothing
    CalendarDate startDate;
    int32_t startDateDeviation;
    int32_t forceWithInitiative;  // force index, -1 none
    int32_t maxMissions;
    float normalMissionRate;
    float normalMissionRateDeviation;
    float offensiveMissionRate;
    float offensiveMissionRateDeviation;
    BlockMemoryClass<ForceData> forces;
    BlockMemoryClass<AirUnitData> airUnits;
    BlockMemoryClass<GroundUnitData> groundUnits;
    BlockMemoryClass<CarrierUnitData> carrierUnits;
    BlockMemoryClass<StrategicNodeData> strategicNodes;
    char screens[CAMPAIGN_SCREEN_TEXTS][CAMPAIGN_TEXT];
};
