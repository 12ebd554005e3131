// The builders of a campaign mission's flights and ground groups: each record is zero-filled,
// given to the unit that flies or drives it, sized, planned and appended to the mission control's
// lists.
#include <cstring>

#include "campaign/engine/campaign_engine.h"
#include "campaign/forces/campaign_force.h"
#include "campaign/units/campaign_unit.h"
#include "core/chance.h"
#include "core/strings.h"
#include "interfaces/aircraft_types.h"
#include "mission/world/mission_globals.h"
#include "mission/world/mission_placement.h"
#include "mission/world/target_type.h"

namespace {

// Minus a quarter turn in radians. _TaskCarrierMission gives it to each carrier group it builds,
// whatever the base area or the player's mission.
constexpr float BUILDER_CARRIER_HEADING = -1.5707964f;
constexpr int BUILDER_CARRIER_FLIGHT_MOST = 4;
// The carrier the player's flight operates from.
constexpr uint32_t BUILDER_PLAYER_CARRIER = 0x20000000;

// Null when no memory is to be had, so callers test the result before writing to it. The zero fill
// matters beyond tidiness: flags are later OR-ed into the record, which only works from a cleared
// field, and a field no builder sets reads as 0.
AircraftMission* BuilderNewFlight() {
    auto* flight = static_cast<AircraftMission*>(AllocBlockMemory(static_cast<int>(sizeof(AircraftMission))));
    if (flight) std::memset(static_cast<void*>(flight), 0, sizeof(AircraftMission));
    return flight;
}

// A new flight of the turn's chosen area, numbered after the flights already built.
AircraftMission* BuilderTaskedFlight(CampaignEngineClass* engine, uint16_t missionType, uint32_t objective,
                                     uint16_t size, int16_t nationPreference) {
    AircraftMission* flight = BuilderNewFlight();
    if (!flight) return nullptr;
    flight->targetArea = engine->chosenTargetArea;
    // The list's count before the append is the index the record will get. With 3 flights listed
    // the new one is entry 3. This holds only while nothing else is appended to aircraftMissions
    // between here and BuilderAppendFlight, so no other flight may be tasked in between.
    flight->statusEntry = static_cast<int16_t>(engine->mission.aircraftMissions.count);
    // A preference of -1 means none and is stored as 65535, since the field is unsigned.
    flight->nationId = static_cast<uint16_t>(nationPreference);
    flight->missionType = missionType;
    flight->objective = static_cast<int32_t>(objective);
    flight->randomChance = 100;
    flight->size = static_cast<int16_t>(size);
    return flight;
}

GroundMission* BuilderNewGroup() {
    auto* group = static_cast<GroundMission*>(AllocBlockMemory(static_cast<int>(sizeof(GroundMission))));
    if (group) std::memset(static_cast<void*>(group), 0, sizeof(GroundMission));
    return group;
}

// Null for a negative type, for a missing type list and for a failed lookup, so a type index can
// be passed in unchecked and the one null test covers all three.
AircraftTypeEntry* BuilderTypeEntry(int type) {
    void* entry = nullptr;
    if (type < 0 || !g_Mission.aircraftTypes || !g_Mission.aircraftTypes->GetTypeEntry(type, &entry)) return nullptr;
    return static_cast<AircraftTypeEntry*>(entry);
}

// The runway kinds an airfield needs for a type's smallest base.
uint32_t BuilderBaseKinds(int minBaseSize) {
    // Sizes 0 and 1 accept the full runway mask, size 2 only the large runways. Any other size
    // gives an empty mask, which names no runway kind at all.
    if (minBaseSize == 0 || minBaseSize == 1) return RUNWAY_KIND_MASK;
    if (minBaseSize == 2) return LARGE_RUNWAY_KIND_MASK;
    return 0;
}

}  // namespace

// The flight is appended as it is; the list owns it from then on. -1 (and the record freed) when
// it cannot be appended.
static int BuilderAppendFlight(CampaignEngineClass* engine, AircraftMission* flight, const char* trace) {
    ListClass<AircraftMission>& list = engine->mission.aircraftMissions;
    int index = list.count;
    if (!list.Append(flight)) {
        DebugTrace("%s ...error appending new aircraft mission!", trace);
        FreeBlockMemory(flight);
        return -1;
    }
    return index;
}

// Sets the nation's formation first, because the sizes below are read from the formation type it
// leaves in the record. Flights of one or two keep their size and stop there. Larger ones are
// redrawn in whole formation blocks, so the size asked for is a guide and not a promise.
void CampaignEngineClass::_AdjustFlightSize(AircraftMission* flight) {
    if (!flight) return;
    SetNationFormation(flight);
    if (flight->size <= 2) return;
    int base = formations.GetBaseSize(flight->formationType);
    int pair = formations.GetLevelSize(flight->formationType, 2);
    // Keeps the division below from dividing by zero when the formation has no base size.
    if (base < 1) base = 1;
    int groups = flight->size / base;
    int size;
    // With a base of 4 and a pair of 2, a request for 3 makes no full group and becomes 2. A
    // request for 12 makes three groups and becomes 4 in 60 percent of draws, otherwise 8. A
    // request for 16 makes four and becomes 8 in 50 percent, 12 in 30 and 16 in 20.
    if (groups < 1) size = flight->size < pair ? 2 : pair;
    else if (groups == 1) size = PercentChance(60) ? pair : base;
    else if (groups <= 3) size = PercentChance(60) ? base : 2 * base;
    else if (PercentChance(50)) size = 2 * base;
    else if (PercentChance(60)) size = 3 * base;
    else size = 4 * base;
    flight->size = static_cast<int16_t>(size);
}

// The planning every built flight gets: its default stores, a size fitted to its formation, and
// an altitude chosen by its size class.
static void BuilderPlanFlight(CampaignEngineClass* engine, AircraftMission* flight) {
    engine->SetDefaultLoadout(flight);
    engine->_AdjustFlightSize(flight);
    // The record holds its size class in place of its aircraft count only during the altitude
    // call. The count must go back straight after it, as the carrier limit and the mission itself
    // work with aircraft and not classes.
    int16_t size = flight->size;
    flight->size = static_cast<int16_t>(engine->GetFlightSizeClass(flight));
    engine->ChooseAltitudeLevel(flight);
    flight->size = size;
}

// Builds the player's own flight and returns its index in aircraftMissions, or -1. With
// checkChance set, the squadron's weight for the mission is used as a percentage and the offer may
// be declined, which frees the record before anything is assigned. _OfferAirMission sets it; the
// turn's main tasking passes 0, having already settled on the type.
int CampaignEngineClass::_TaskPlayerMission(uint16_t missionType, uint32_t objective, uint16_t size, int checkChance,
                                            int16_t nationPreference) {
    if (!playerUnit) return -1;
    AircraftMission* flight = BuilderTaskedFlight(this, missionType, objective, size, nationPreference);
    if (!flight) return -1;
    if (checkChance &&
        !PercentChance(playerUnit->GetMissionWeight(flight, &mission.header.startTime, &mission.aircraftMissions))) {
        FreeBlockMemory(flight);
        return -1;
    }
    playerUnit->AssignToMission(flight);
    BuilderPlanFlight(this, flight);
    // For SEAD the objective passed in is replaced by the number of air defence targets in the
    // chosen area, so here the field holds a count and not a flight index or target.
    if (missionType == static_cast<uint16_t>(MissionType::SEAD)) {
        flight->objective = targetDatabase.GetAirDefenseTargetCount(chosenTargetArea);
        if (targetDatabase.HasLiveTargets(chosenTargetArea)) flight->flags |= GROUP_SEAD_DEFENCES_LIVE;
    }
    int index = BuilderAppendFlight(this, flight, "CampaignEngineClass::_TaskPlayerMission");
    if (index == -1) return -1;
    // The limit comes after planning, because _AdjustFlightSize may have drawn a larger size: a
    // planned 8 leaves the carrier as 4. The list holds the same record, so the change reaches the
    // appended flight. The tasked test keeps a carrier that already has a group from getting a
    // second one.
    if (playerUnit->carrierBased) {
        if (flight->size > BUILDER_CARRIER_FLIGHT_MOST) flight->size = BUILDER_CARRIER_FLIGHT_MOST;
        CampaignCarrierUnitClass* carrier = playerUnit->carrier;
        if (carrier && !carrier->tasked) _TaskCarrierMission(carrier, 1);
    }
    return index;
}

// Same course as the player's builder, but the force picks the squadron. When it finds none, the
// record is freed and -1 returned, with nothing added to the list.
int CampaignEngineClass::_TaskAirMission(CampaignForceClass* force, uint16_t missionType, uint32_t objective,
                                         uint16_t size, int16_t nationPreference) {
    if (!force) return -1;
    AircraftMission* flight = BuilderTaskedFlight(this, missionType, objective, size, nationPreference);
    if (!flight) return -1;
    if (!force->ChooseSquadronForMission(flight, &mission.header.startTime, &mission.aircraftMissions)) {
        FreeBlockMemory(flight);
        return -1;
    }
    BuilderPlanFlight(this, flight);
    return BuilderAppendFlight(this, flight, "CampaignEngineClass::_TaskAirMission");
}

// Draws an aircraft type for missions no squadron flies, weighted by how long the type has been in
// service in the campaign year. Fixed and never rules give -1 at once. The draw uses the shared
// g_ChoiceList, so it must be cleared first and nothing else may fill it before the pick.
int CampaignEngineClass::_ChooseRandomFlightType(CampaignForceClass* force, int missionType) {
    if (!force) return -1;
    int rule = force->GetRandomTypeRule(missionType);
    if (rule == SELECTION_FIXED || rule == SELECTION_NEVER) return -1;
    AircraftTypeListInterface* types = g_Mission.aircraftTypes;
    if (!types) return -1;
    int year = campaignDate.year;
    g_ChoiceList.Clear();
    for (int type = 0; type < types->GetTypeCount(); ++type) {
        const AircraftTypeEntry* entry = BuilderTypeEntry(type);
        if (!entry || !types->HasTypeCapability(type, missionType, 0)) continue;
        const AircraftMissionData& data = entry->missionData;
        char nationName[65];
        StrCopy(nationName, data.nationName, sizeof nationName);
        bool own = msnGetNationId(nationName) == force->GetNation();
        int weight = 0;
        if (!own) {
            int available = data.exportAvailability;
            if (available >= 1 && year >= data.exportStartYear && year <= data.exportEndYear) {
                // Years in service count only up to the availability less one. An exported type
                // with availability 5, two years after its export start, weighs (2 * 5 + 5) * 2 =
                // 30; from the fourth year on it stays at 50.
                int age = year - data.exportStartYear < available - 1 ? year - data.exportStartYear : available - 1;
                weight = (age * 5 + 5) * 2;
            }
        } else {
            int available = data.availability;
            if (available >= 1 && year >= data.serviceStartYear && year <= data.serviceEndYear) {
                // The nation's own types weigh about twice as much: two years in gives 2 * 20 + 10
                // = 50. Lacking the second capability costs 20, so such a type in its first year
                // falls from 10 to -10 and is dropped by the test below.
                int age = year - data.serviceStartYear < available - 1 ? year - data.serviceStartYear : available - 1;
                weight = age * 20 + 10;
            }
            if (!types->HasTypeCapability(type, missionType, 1)) weight -= 20;
        }
        if (weight < 1) continue;
        // Under the any rule a foreign type must come from a nation of the force's alignment;
        // under the primary rule foreign types are left out altogether.
        if (rule == SELECTION_ANY && !own && msnGetNationAlignment(nationName) != force->GetAlignment()) continue;
        if (rule == SELECTION_PRIMARY && !own) continue;
        g_ChoiceList.Add(type, weight);
    }
    return g_ChoiceList.Pick();
}

// A transport or FAC flight of a force (no squadron flies it: its type is the force's choice).
static AircraftMission* BuilderSupportFlight(CampaignEngineClass* engine, CampaignForceClass* force, int type,
                                             MissionType missionType) {
    AircraftMission* flight = BuilderNewFlight();
    if (!flight) return nullptr;
    flight->typeIndex = type;
    flight->missionType = static_cast<uint16_t>(missionType);
    flight->alignment = force->GetAlignment();
    flight->nationId = static_cast<uint16_t>(force->GetNation());
    flight->randomChance = 100;
    flight->size = 1;
    flight->statusEntry = static_cast<int16_t>(engine->mission.aircraftMissions.count);
    return flight;
}

// Supplies the marking, number and training standard that have no squadron to come from. Both
// callers fill in the target, takeoff and landing areas before calling.
static void BuilderFinishSupportFlight(CampaignEngineClass* engine, CampaignForceClass* force,
                                       AircraftMission* flight) {
    BuilderPlanFlight(engine, flight);
    flight->nationalMarking = static_cast<uint16_t>(force->GetNation());
    flight->squadron = 0;
    flight->aircraftNumber = static_cast<uint16_t>(CampaignRandom(100.0f));
    flight->pilotTrainingStandard = static_cast<uint16_t>(PilotTrainingStandard::NORMAL);
}

void CampaignEngineClass::_TaskTransportMission(CampaignForceClass* force, int aircraftType) {
    const AircraftTypeEntry* entry = BuilderTypeEntry(aircraftType);
    if (!force || !entry) return;
    int area = targetDatabase.FindNearestAreaByKind(BuilderBaseKinds(entry->missionData.minBaseSize),
                                                    force->GetAlignment(), focusArea, 25);
    // For the player's own force, three transports in four use the player's base as the far end,
    // and it also stands in when the search found no area.
    if (playerUnit && playerUnit->GetData() && GetForce(playerUnit->GetData()->forceIndex) == force) {
        if (area == -1 || PercentChance(75)) area = playerUnit->baseArea;
    }
    // A transport needs somewhere to fly to.
    if (area == -1) return;
    AircraftMission* flight = BuilderSupportFlight(this, force, aircraftType, MissionType::TRANSPORT);
    if (!flight) return;
    // Half the transports start from the force's base and half from the other area. Takeoff and
    // landing are the same area either way, so the flight is a round trip with its target at the
    // other end.
    if (PercentChance(50)) {
        flight->targetArea = area;
        flight->takeoffArea = flight->landingArea = force->GetBaseArea();
    } else {
        flight->targetArea = force->GetBaseArea();
        flight->takeoffArea = flight->landingArea = area;
    }
    BuilderFinishSupportFlight(this, force, flight);
    int index = BuilderAppendFlight(this, flight, "CampaignEngineClass::_TaskTransportMission");
    if (index != -1) force->transportMission = index;
}

void CampaignEngineClass::_TaskFACMission(CampaignForceClass* force, int aircraftType) {
    const AircraftTypeEntry* entry = BuilderTypeEntry(aircraftType);
    if (!force || !entry) return;
    // Uses chosenTargetArea as the turn left it, so the target must have been chosen before this
    // is called. Without a base for this type no flight is made.
    int home = targetDatabase.ChooseBaseArea(chosenTargetArea, force->GetAlignment(), entry, 0, 0);
    if (home == -1) return;
    AircraftMission* flight = BuilderSupportFlight(this, force, aircraftType, MissionType::FAC);
    if (!flight) return;
    flight->targetArea = chosenTargetArea;
    flight->takeoffArea = flight->landingArea = home;
    BuilderFinishSupportFlight(this, force, flight);
    BuilderAppendFlight(this, flight, "CampaignEngineClass::_TaskFACMission");
}

void CampaignEngineClass::_TaskCarrierMission(CampaignCarrierUnitClass* carrier, int playerCarrier) {
    if (!carrier) return;
    GroundMission* group = BuilderNewGroup();
    if (!group) return;
    const UnitData* record = carrier->GetData();
    StrCopy(group->name, record ? record->unitName : "", sizeof group->name);
    ListClass<GroundMission>& list = mission.groundMissions;
    group->statusEntry = static_cast<int16_t>(list.count);
    group->randomChance = 100;
    if (!list.Append(group)) {
        DebugTrace("CampaignEngineClass::_TaskCarrierMission ...error appending new ground mission!, list size %d",
                   list.count);
        FreeBlockMemory(group);
        return;
    }
    // Assigned only after the append has succeeded, so a failed append can free the group while
    // the carrier is still untouched. The position, speed and heading are written after it and
    // therefore have the last word.
    carrier->AssignToMission(group);
    double x = 0.0, y = 0.0;
    targetDatabase.GetTargetAreaPosition(carrier->baseArea, &x, &y);
    group->startPosition[0] = x;
    group->startPosition[1] = y;
    group->startPosition[2] = 0.0;
    group->heading = BUILDER_CARRIER_HEADING;
    group->speed = 0.0f;
    SetGeneratedFormation(group, 1, -1);
    group->size = 1;
    // The group stands still at its base area: speed 0, no waypoints and no objective.
    group->waypointCount = 0;
    group->objective = -1;
    if (playerCarrier) group->flags |= BUILDER_PLAYER_CARRIER;
    PlaceGroundInFormation(group, &formations);
}
