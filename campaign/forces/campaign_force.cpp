// A campaign force: its units, morale and supply, air offensives, ground offensive, replacement
// timers, role types, and its block of a campaign save.
#include "campaign/forces/campaign_force.h"

#include "campaign/engine/campaign_engine.h"
#include "campaign/forces/strategic_node.h"
#include "campaign/units/unit_file.h"
#include "core/chance.h"
#include "interfaces/aircraft_types.h"
#include "mission/world/mission_globals.h"
#include "mission/world/weighted_choice_list.h"

namespace {

// Runs one side's force through the campaign: it owns the air, ground and carrier units, keeps
// morale, supply and initiative, and draws units for missions, attacks and nodes.
// ProcessMissionResult turns a turn's rating into supplyChange and moraleChange and passes the
// results to the units; DailyUpdate then applies those changes, so it must come second.
// DailyUpdate also hands out replacements when their intervals have passed. Units are often named
// by their position in a list, as in attackerIndex, so the order of the lists matters. Save and
// Load depend on that order too, since they walk the same lists.
AircraftTypeEntry* ForceTypeEntry(int type) {
    void* entry = nullptr;
    if (type < 0 || !g_Mission.aircraftTypes || !g_Mission.aircraftTypes->GetTypeEntry(type, &entry)) return nullptr;
    return static_cast<AircraftTypeEntry*>(entry);
}

template <class T>
void ForceDeleteUnits(ListClass<T>& list) {
    // Only the items are deleted here; the nodes stay until Clear, which is why node->next can
    // still be read after the delete.
    for (ListNode* node = list.head; node; node = node->next) delete static_cast<T*>(node->item);
    list.Clear();
}

}  // namespace

// A force may be built without a record: morale and supply then start at 0, and the getters that
// read the record return their fallback values.
CampaignForceClass::CampaignForceClass(const ForceData* record)
    : hasInitiative(0), groundOffensive(0), offensiveStage(0), attackerIndex(-1), morale(record ? record->morale : 0),
      supply(record ? record->supply : 0), moraleChange(0), supplyChange(0), transportMission(-1), savedWord(0),
      offensiveFailed(0), nextAircraftNumber(0), weaponResupplyDue(0), data(record) {
    // -1 means that no type is chosen for the role yet; SetStartDate makes the first choice.
    for (int& type : roleAircraftTypes) type = -1;
}

// The force owns its units, so pointers obtained from its getters or finders end with it.
CampaignForceClass::~CampaignForceClass() {
    ForceDeleteUnits(airUnits);
    ForceDeleteUnits(groundUnits);
    ForceDeleteUnits(carrierUnits);
}

void CampaignForceClass::SetStartDate(const CalendarDate* date) {
    // All three replacement intervals start counting from this date, even when there is no engine
    // to choose aircraft types.
    lastAircraftReplacement = lastGroundReplacement = lastWeaponResupply = *date;
    if (!g_CampaignEngine) return;
    for (int role = 0; role < FORCE_AIRCRAFT_ROLES; ++role)
        roleAircraftTypes[role] = g_CampaignEngine->ChooseAircraftType(role, 0, 0, date->year, 0, GetNation());
}

// Writes the force's alignment into the caller's record, and its nation too where the record holds
// 0xFFFF, before the unit is built from it. A record that names its own nation keeps it.
bool CampaignForceClass::AddAirUnit(AirUnitData* record) {
    if (!record) return false;
    record->unit.alignment = GetAlignment();
    if (record->unit.nation == 0xFFFF) record->unit.nation = static_cast<uint16_t>(GetNation());
    auto* unit = new CampaignAirUnitClass(record);
    if (!unit) return false;
    // The list did not take the unit, so it is still ours to delete.
    if (!airUnits.Append(unit)) {
        delete unit;
        return false;
    }
    return true;
}

bool CampaignForceClass::AddGroundUnit(GroundUnitData* record) {
    if (!record) return false;
    record->unit.alignment = GetAlignment();
    if (record->unit.nation == 0xFFFF) record->unit.nation = static_cast<uint16_t>(GetNation());
    auto* unit = new CampaignGroundUnitClass(record);
    if (!unit) return false;
    if (!groundUnits.Append(unit)) {
        delete unit;
        return false;
    }
    return true;
}

bool CampaignForceClass::AddCarrierUnit(CarrierUnitData* record) {
    if (!record) return false;
    record->unit.alignment = GetAlignment();
    if (record->unit.nation == 0xFFFF) record->unit.nation = static_cast<uint16_t>(GetNation());
    auto* unit = new CampaignCarrierUnitClass(record);
    if (!unit) return false;
    if (!carrierUnits.Append(unit)) {
        delete unit;
        return false;
    }
    return true;
}

// Links both ways: the carrier gets the squadron and the squadron gets the carrier. Both lists
// must be filled first. A squadron whose carrier number matches no active carrier is left
// unattached.
void CampaignForceClass::AttachSquadronsToCarriers() {
    for (ListNode* node = airUnits.head; node; node = node->next) {
        auto* squadron = static_cast<CampaignAirUnitClass*>(node->item);
        if (!squadron->active || squadron->retired || !squadron->carrierBased) continue;
        for (ListNode* other = carrierUnits.head; other; other = other->next) {
            auto* carrier = static_cast<CampaignCarrierUnitClass*>(other->item);
            if (!carrier->active || carrier->retired || carrier->GetCarrierNumber() != squadron->carrierNumber) continue;
            carrier->AddAirUnit(squadron);
            squadron->AttachToCarrier(carrier);
            // One carrier per squadron: the first match in list order wins.
            break;
        }
    }
}

CampaignAirUnitClass* CampaignForceClass::GetAirUnit(int index) { return airUnits.Get(index); }
CampaignGroundUnitClass* CampaignForceClass::GetGroundUnit(int index) { return groundUnits.Get(index); }
CampaignCarrierUnitClass* CampaignForceClass::GetCarrierUnit(int index) { return carrierUnits.Get(index); }
CampaignGroundUnitClass* CampaignForceClass::GetAttacker() { return groundUnits.Get(attackerIndex); }
int CampaignForceClass::GetBaseArea() const { return data ? data->baseArea : -1; }
uint32_t CampaignForceClass::GetAlignment() const { return data ? data->alignment : 0; }
int CampaignForceClass::GetNation() const { return data ? data->nation : -1; }
int CampaignForceClass::GetStartAirDefenseLevel() const { return data ? data->startAirDefenseLevel : 0; }

int CampaignForceClass::GetRoleAircraftType(int role) const {
    return role >= 0 && role < FORCE_AIRCRAFT_ROLES ? roleAircraftTypes[role] : -1;
}

// Keeps the last two digits and returns the hundreds: 245 stores 45 and returns 2.
int CampaignForceClass::SetNextAircraftNumber(int n) {
    nextAircraftNumber = n % 100;
    return n / 100;
}

int CampaignForceClass::CanStartOffensive() const { return data && supply >= data->supplyForOffensive; }
int CampaignForceClass::MoraleCheck() const { return PercentChance(morale); }
int CampaignForceClass::SupplyCheck() const { return PercentChance(supply); }
int CampaignForceClass::InterdictionStarted() const { return data && offensiveStage >= data->startInterdiction; }

void CampaignForceClass::UpdateAvailability(const CalendarDate* today) {
    // The cast to the base class makes the call look up UpdateAvailability there, not in the air
    // unit class.
    for (ListNode* node = airUnits.head; node; node = node->next)
        static_cast<CampaignUnitClass*>(static_cast<CampaignAirUnitClass*>(node->item))->UpdateAvailability(today);
    for (ListNode* node = groundUnits.head; node; node = node->next)
        static_cast<CampaignGroundUnitClass*>(node->item)->UpdateAvailability(today);
    for (ListNode* node = carrierUnits.head; node; node = node->next)
        static_cast<CampaignCarrierUnitClass*>(node->item)->UpdateAvailability(today);
}

// Takes in retired and inactive units as well, so no old mission index outlives the clearing.
void CampaignForceClass::ClearTasking() {
    for (ListNode* node = airUnits.head; node; node = node->next) {
        auto* unit = static_cast<CampaignAirUnitClass*>(node->item);
        unit->tasked = 0;
        unit->missionIndex = -1;
    }
    for (ListNode* node = groundUnits.head; node; node = node->next) {
        auto* unit = static_cast<CampaignGroundUnitClass*>(node->item);
        unit->tasked = 0;
        unit->missionIndex = -1;
    }
    for (ListNode* node = carrierUnits.head; node; node = node->next) {
        auto* unit = static_cast<CampaignCarrierUnitClass*>(node->item);
        unit->tasked = 0;
        unit->missionIndex = -1;
    }
}

void CampaignForceClass::ResetGroundAttacks() {
    for (ListNode* node = groundUnits.head; node; node = node->next)
        static_cast<CampaignGroundUnitClass*>(node->item)->attackArea = -1;
}

// Looks at where units stand now, not at their pending moves; IsAreaFreeOfMoves covers those.
CampaignGroundUnitClass* CampaignForceClass::FindGroundUnitAtArea(int area) {
    for (ListNode* node = groundUnits.head; node; node = node->next) {
        auto* unit = static_cast<CampaignGroundUnitClass*>(node->item);
        if (unit->active && !unit->retired && unit->baseArea == area) return unit;
    }
    return nullptr;
}

// Pass a real mission index: ClearTasking leaves -1 in every squadron, so searching for -1 would
// return an untasked one.
CampaignAirUnitClass* CampaignForceClass::FindSquadronByMissionIndex(int index) {
    for (ListNode* node = airUnits.head; node; node = node->next) {
        auto* unit = static_cast<CampaignAirUnitClass*>(node->item);
        if (unit->missionIndex == index) return unit;
    }
    return nullptr;
}

int CampaignForceClass::IsAreaFreeOfMoves(int area) {
    for (ListNode* node = groundUnits.head; node; node = node->next)
        if (static_cast<CampaignGroundUnitClass*>(node->item)->pendingBaseArea == area) return 0;
    return 1;
}

// Adds to the counts without clearing them, so several forces can be summed into one array. The
// caller must zero it first and give it room for GetAirfieldCount entries.
void CampaignForceClass::CountAirUnitsPerAirfield(int* airfieldCounts) {
    if (!airfieldCounts || !g_CampaignEngine) return;
    TargetDatabaseClass& world = g_CampaignEngine->targetDatabase;
    for (ListNode* node = airUnits.head; node; node = node->next) {
        auto* unit = static_cast<CampaignAirUnitClass*>(node->item);
        if (!unit->active || unit->retired) continue;
        int airfield = world.FindAirfieldOfArea(unit->baseArea);
        if (airfield >= 0 && airfield < world.GetAirfieldCount()) ++airfieldCounts[airfield];
    }
}

// Ground units count when the area is their base or their pending base. Air units also count when
// either of those areas is served by an airfield whose own area is the given one.
void CampaignForceClass::RaiseIntelligenceAround(int area, int amount) {
    for (ListNode* node = groundUnits.head; node; node = node->next) {
        auto* unit = static_cast<CampaignGroundUnitClass*>(node->item);
        if (unit->baseArea == area || unit->pendingBaseArea == area) unit->AddIntelligence(amount, 1);
    }
    for (ListNode* node = airUnits.head; node; node = node->next) {
        auto* unit = static_cast<CampaignAirUnitClass*>(node->item);
        bool near = unit->baseArea == area || unit->pendingBaseArea == area;
        if (!near && g_CampaignEngine) {
            for (int where : {unit->baseArea, unit->pendingBaseArea}) {
                AirfieldClass* airfield = where == -1 ? nullptr : g_CampaignEngine->GetAreaAirfield(where);
                if (airfield && g_CampaignEngine->targetDatabase.GetAirfieldAreaIndex(airfield) == area) near = true;
            }
        }
        // The flag gathers all the matches first, so a squadron that fits in several ways is still
        // raised only once.
        if (near) unit->AddIntelligence(amount, 1);
    }
}

// Stages are counted from 0 and the last one is kept: with 4 stages the index stops at 3 and the
// call returns 0.
int CampaignForceClass::AdvanceOffensiveStage() {
    int stages = data ? data->airOffensives.count : 0;
    if (offensiveStage < stages - 1) {
        ++offensiveStage;
        return 1;
    }
    return 0;
}

// Any value of which other than 0 selects the secondary targets. On the last stage withNext adds
// nothing, as there is no following entry to merge.
uint32_t CampaignForceClass::GetOffensiveTargetKinds(int which, int withNext) const {
    if (!data) return 0;
    const AirOffensiveEntry* stage = data->airOffensives.Get(offensiveStage);
    if (!stage) return 0;
    uint32_t mask = which == 0 ? stage->primary : stage->secondary;
    if (withNext) {
        if (const AirOffensiveEntry* next = data->airOffensives.Get(offensiveStage + 1))
            mask |= which == 0 ? next->primary : next->secondary;
    }
    return mask;
}

// Merges primary and secondary targets of the stages reached so far, or of the current one alone.
// Later stages are not included.
uint32_t CampaignForceClass::GetAllOffensiveTargetKinds(int currentOnly) const {
    if (!data) return 0;
    uint32_t mask = 0;
    int first = currentOnly ? offensiveStage : 0;
    for (int stage = first; stage <= offensiveStage; ++stage)
        if (const AirOffensiveEntry* entry = data->airOffensives.Get(stage)) mask |= entry->primary | entry->secondary;
    return mask;
}

int CampaignForceClass::GetRandomTypeRule(int missionType) const {
    if (!data) return -1;
    if (missionType == static_cast<int>(MissionType::FAC)) return data->randomFACType;
    if (missionType == static_cast<int>(MissionType::TRANSPORT)) return data->randomTransportType;
    return -1;
}

// The attacker is forgotten on each call, even when an offensive is already running, so
// ChooseAttacker has to follow before GetAttacker is of use. A new offensive needs the initiative,
// a late enough air stage and a passed morale draw, in that order.
int CampaignForceClass::TryStartGroundOffensive() {
    attackerIndex = -1;
    if (groundOffensive) return 1;
    if (!hasInitiative || !data) return 0;
    if (offensiveStage < data->startGroundOffensive || !PercentChance(morale)) return 0;
    groundOffensive = 1;
    return 1;
}

int CampaignForceClass::ChooseAttacker() {
    // Each unit's ChooseAttack draws through the shared list, so the units are weighed here on
    // a list of the force's own.
    WeightedChoiceListClass candidates;
    int index = 0;
    // The index advances for skipped units too, so it remains the unit's position in groundUnits
    // and can be handed to Get.
    for (ListNode* node = groundUnits.head; node; node = node->next, ++index) {
        auto* unit = static_cast<CampaignGroundUnitClass*>(node->item);
        // ChooseAttack does two jobs here: its result is the unit's weight, and the unit's
        // attackArea is what this method returns if the unit is drawn.
        if (unit->active && !unit->retired) candidates.Add(index, unit->ChooseAttack());
    }
    int chosen = candidates.Pick();
    // With no candidate drawn, attackerIndex keeps its earlier value.
    if (chosen == -1) return -1;
    attackerIndex = chosen;
    CampaignGroundUnitClass* attacker = groundUnits.Get(chosen);
    return attacker ? attacker->attackArea : -1;
}

// Does nothing when an active unit already stands in the node's area. Otherwise it draws one of
// the active units that are away from the frontier, so the front is not stripped to fill the node.
void CampaignForceClass::AssignGroundUnitToNode(StrategicNodeClass* node, int withCost) {
    if (!node) return;
    int area = node->GetArea();
    for (ListNode* item = groundUnits.head; item; item = item->next) {
        auto* unit = static_cast<CampaignGroundUnitClass*>(item->item);
        if (unit->active && !unit->retired && unit->baseArea == area) return;
    }
    WeightedChoiceListClass candidates;
    int index = 0;
    for (ListNode* item = groundUnits.head; item; item = item->next, ++index) {
        auto* unit = static_cast<CampaignGroundUnitClass*>(item->item);
        if (!unit->active || unit->retired || unit->IsOnFrontier()) continue;
        // Power is raised by 25 for each hop under two and lowered by 25 for each hop over. Power
        // 60 gives 85 at one hop and 10 at four; at no hops it gives 110, which the limit below
        // cuts to 100.
        int weight = unit->GetPower() + (2 - unit->HopsToNode(node)) * 25;
        // Even a weak or distant unit keeps a weight of 1, so the node can still be filled when
        // nobody better is left.
        if (weight < 2) weight = 1;
        if (weight > 100) weight = 100;
        candidates.Add(index, weight);
    }
    CampaignGroundUnitClass* chosen = groundUnits.Get(candidates.Pick());
    if (chosen) chosen->MoveToNode(node, withCost);
}

void CampaignForceClass::ProcessMissionResult(const CampaignStatusTable* table, int initiativeTurn, int rating,
                                              int* airfieldCounts) {
    if (data) {
        int rate = data->normalSupplyRate;
        // On an initiative turn the rate depends on whether the force is attacking or defending;
        // the normal rate applies otherwise.
        if (initiativeTurn) rate = groundOffensive ? data->offensiveSupplyRate : data->defensiveSupplyRate;
        int value = rating;
        // While the force attacks at a negative rate, a good rating cannot make the offensive
        // cheaper than its full rate.
        if (initiativeTurn && groundOffensive && rate < 0 && value > 100) value = 100;
        // A negative rate is a cost, so the rating is mirrored around 100 to make good results
        // cost less. At rate -10, a rating of 130 becomes 70 and costs 7, while 60 becomes 140 and
        // costs 14.
        if (rate < 0) value = 200 - value;
        supplyChange = rate * value / 100;
    }
    moraleChange = CampaignRound((rating - 100) * 0.5);
    // Outside initiative turns morale also recovers a fifth of what it lacks. With rating 120 and
    // morale 70 the change is 10 + 6 = 16.
    if (!initiativeTurn) moraleChange += CampaignRound((100 - morale) * 0.2);
    for (ListNode* node = airUnits.head; node; node = node->next)
        static_cast<CampaignAirUnitClass*>(node->item)->ProcessMissionResult(table, initiativeTurn, rating,
                                                                            airfieldCounts);
    for (ListNode* node = groundUnits.head; node; node = node->next)
        static_cast<CampaignGroundUnitClass*>(node->item)->ComputeLosses(table, initiativeTurn, rating);
    for (ListNode* node = carrierUnits.head; node; node = node->next)
        static_cast<CampaignCarrierUnitClass*>(node->item)->ComputeLosses(table, initiativeTurn, rating);
}

void CampaignForceClass::_RenewRoleTypes(const CalendarDate* today) {
    if (!g_CampaignEngine) return;
    for (int role = 0; role < FORCE_AIRCRAFT_ROLES; ++role) {
        int current = roleAircraftTypes[role];
        int rating = 0, startYear = 0;
        if (AircraftTypeEntry* entry = ForceTypeEntry(current)) {
            rating = entry->missionData.rating;
            startYear = entry->missionData.serviceStartYear;
        }
        // A replacement type may be rated up to 10 below the current one, and the current type's
        // first service year is passed along with it. A role without a type starts from rating 0
        // and year 0.
        int type = g_CampaignEngine->ChooseAircraftType(role, rating - 10, startYear, today->year, 0, GetNation());
        // The old type stays unless the choice is a different one with an entry in the type table,
        // so a role never loses its type here.
        if (type != -1 && type != current && ForceTypeEntry(type)) roleAircraftTypes[role] = type;
    }
}

// The order matters: the turn's changes and the initiative are settled first, then the replacement
// pools are worked out, and only then are the units replenished with the new supply and morale.
void CampaignForceClass::DailyUpdate(const CampaignStatusTable* table) {
    int pace = g_CampaignSetup ? g_CampaignSetup->pace : 1;
    // The stored changes themselves are scaled, so a second call without a new
    // ProcessMissionResult would scale them again. Pace 0 doubles them and pace 2 halves them,
    // dropping any fraction: -5 becomes -2.
    if (pace == 0) {
        supplyChange *= 2;
        moraleChange *= 2;
    } else if (pace == 2) {
        supplyChange /= 2;
        moraleChange /= 2;
    }
    if (groundOffensive && offensiveFailed) {
        hasInitiative = 0;
        groundOffensive = 0;
        int limit = data ? data->supplyForOffensive - 1 : supply;
        // Takes the lower of the two, so supply falls by at least 10 and ends below what a new
        // offensive needs. With 50 needed, 80 drops to 49 and 52 drops to 42. The turn's own
        // change is added afterwards.
        supply = limit < supply - 10 ? limit : supply - 10;
    }
    supply = ClampRating(supply + supplyChange);
    morale = ClampRating(morale + moraleChange);
    if (supply == 0) {
        hasInitiative = groundOffensive = 0;
    } else if (!PercentChance(supply) && !PercentChance(morale)) {
        hasInitiative = groundOffensive = 0;
    }
    // Pools and percentages stay 0 on a turn without replacements, yet Replenish is still called
    // for every unit below.
    weaponResupplyDue = 0;
    int airPool = 0, groundPool = 0, carrierPool = 0;
    int airPercent = 0, groundPercent = 0;
    CalendarDate today;
    if (g_CampaignEngine) g_CampaignEngine->GetCampaignDate(&today);
    CalendarDate due;
    if (data) {
        if (lastAircraftReplacement.PlusDays(&due, data->aircraftReplacementTime)->IsNotAfter(today)) {
            // The next interval runs from today, not from the day it fell due. With 7 days from
            // day 1, a turn on day 10 puts the next one on day 17.
            lastAircraftReplacement = today;
            airPool = data->aircraftReplacement;
            int missing = 0;
            for (ListNode* node = airUnits.head; node; node = node->next)
                missing += static_cast<CampaignAirUnitClass*>(node->item)->GetMissingCount();
            // The share of the gaps that the pool can fill: 12 aircraft for 48 missing is 25. It
            // is not capped, so 12 for 8 missing gives 150. The test for missing also guards the
            // division.
            if (missing > 0) airPercent = data->aircraftReplacement * 100 / missing;
            _RenewRoleTypes(&today);
        }
        // During a ground offensive the date is left alone, so an overdue replacement comes on the
        // first turn after the offensive ends. That can be this one, as the offensive may have
        // been called off above.
        if (!groundOffensive &&
            lastGroundReplacement.PlusDays(&due, data->groundUnitReplacementTime)->IsNotAfter(today)) {
            lastGroundReplacement = today;
            groundPool = data->groundUnitReplacement;
            int missing = 0;
            for (ListNode* node = groundUnits.head; node; node = node->next)
                missing += static_cast<CampaignGroundUnitClass*>(node->item)->GetMissingCount();
            if (missing > 0) groundPercent = data->groundUnitReplacement * 100 / missing;
        }
        // The resupply date stays where it is: once the interval has passed, weapons are due
        // every turn.
        if (lastWeaponResupply.PlusDays(&due, data->weaponResupplyTime)->IsNotAfter(today)) weaponResupplyDue = 1;
    }
    for (ListNode* node = airUnits.head; node; node = node->next) {
        auto* squadron = static_cast<CampaignAirUnitClass*>(node->item);
        // The pool goes by address, one total for all squadrons, which are served in list order.
        squadron->Replenish(&airPool, airPercent, supply, morale);
        AircraftMission* mission = nullptr;
        const MissionStatusEntry* status = nullptr;
        // A squadron without a mission still has its aircraft entries updated, with null for both
        // mission and status.
        if (squadron->missionIndex != -1 && g_CampaignEngine) {
            mission = g_CampaignEngine->GetAircraftMission(squadron->missionIndex);
            status = GetFlightStatusEntry(table, squadron->missionIndex);
        }
        squadron->UpdateAircraftEntries(mission, status);
    }
    for (ListNode* node = groundUnits.head; node; node = node->next)
        static_cast<CampaignGroundUnitClass*>(node->item)->Replenish(&groundPool, groundPercent, supply, morale);
    for (ListNode* node = carrierUnits.head; node; node = node->next)
        static_cast<CampaignCarrierUnitClass*>(node->item)->Replenish(&carrierPool, 0, supply, morale);
}

// Returns 1 once a squadron has been assigned and 0 when none could be drawn. The player's
// squadron is never a candidate.
int CampaignForceClass::ChooseSquadronForMission(AircraftMission* mission, const TimeOfDay* startTime,
                                                 ListClass<AircraftMission>* list) {
    // A list of the force's own: the weighing may draw through the shared one.
    WeightedChoiceListClass candidates;
    int index = 0;
    for (ListNode* node = airUnits.head; node; node = node->next, ++index) {
        auto* squadron = static_cast<CampaignAirUnitClass*>(node->item);
        if (!squadron->active || squadron->retired || squadron->isPlayerUnit) continue;
        candidates.Add(index, squadron->GetMissionWeight(mission, startTime, list));
    }
    CampaignAirUnitClass* chosen = airUnits.Get(candidates.Pick());
    if (!chosen) return 0;
    chosen->AssignToMission(mission);
    return 1;
}

int CampaignForceClass::Save(int file) {
    // These words must keep the order of the list in Load, since nothing in the file names them.
    // offensiveFailed and weaponResupplyDue are not among them.
    const int32_t words[11] = {hasInitiative, groundOffensive, offensiveStage, attackerIndex,
                               morale,        supply,          moraleChange,   supplyChange,
                               transportMission, savedWord,    nextAircraftNumber};
    bool ok = true;
    // The write stands before the && so that it is still made after an earlier failure; one failed
    // write is enough to make the result 0.
    for (int32_t word : words) ok = UnitFileWriteInt(file, word) && ok;
    ok = lastAircraftReplacement.Write(file) && ok;
    ok = lastGroundReplacement.Write(file) && ok;
    ok = lastWeaponResupply.Write(file) && ok;
    for (int type : roleAircraftTypes) {
        // Types are saved by name and looked up again in Load, so the save does not depend on
        // their numbers in the table. A role without a type is written as empty text.
        const char* name = (type != -1 && g_Mission.aircraftTypes) ? g_Mission.aircraftTypes->GetTypeName(type) : "";
        ok = UnitFileWriteText(file, name ? name : "", CAMPAIGN_TEXT) && ok;
    }
    for (ListNode* node = airUnits.head; node; node = node->next)
        ok = static_cast<CampaignAirUnitClass*>(node->item)->Save(file) && ok;
    for (ListNode* node = groundUnits.head; node; node = node->next)
        ok = static_cast<CampaignGroundUnitClass*>(node->item)->Save(file) && ok;
    for (ListNode* node = carrierUnits.head; node; node = node->next)
        ok = static_cast<CampaignCarrierUnitClass*>(node->item)->Save(file) && ok;
    return ok ? 1 : 0;
}

// Stops at the first value that cannot be read or is out of range. Fields read up to then are
// already overwritten, so a force that failed to load should not be played on.
int CampaignForceClass::Load(int file) {
    int32_t* words[11] = {&hasInitiative, &groundOffensive, &offensiveStage, &attackerIndex,
                          &morale,        &supply,          &moraleChange,   &supplyChange,
                          &transportMission, &savedWord,    &nextAircraftNumber};
    // Amounts and the force's indices, within what the campaign's files and a turn give them.
    for (int32_t* word : words)
        if (!UnitFileReadIntWithin(file, word, -SAVE_MOST_AMOUNT, SAVE_MOST_AMOUNT)) return 0;
    if (!lastAircraftReplacement.Read(file) || !lastGroundReplacement.Read(file) || !lastWeaponResupply.Read(file))
        return 0;
    for (int& type : roleAircraftTypes) {
        char name[CAMPAIGN_TEXT];
        if (!UnitFileReadText(file, name, sizeof name, CAMPAIGN_TEXT)) return 0;
        type = (name[0] && g_Mission.aircraftTypes) ? g_Mission.aircraftTypes->FindType(name) : -1;
    }
    // The unit lists were rebuilt from the campaign data: the save holds no counts.
    for (ListNode* node = airUnits.head; node; node = node->next)
        if (!static_cast<CampaignAirUnitClass*>(node->item)->Load(file)) return 0;
    for (ListNode* node = groundUnits.head; node; node = node->next)
        if (!static_cast<CampaignGroundUnitClass*>(node->item)->Load(file)) return 0;
    for (ListNode* node = carrierUnits.head; node; node = node->next)
        if (!static_cast<CampaignCarrierUnitClass*>(node->item)->Load(file)) return 0;
    return 1;
}
