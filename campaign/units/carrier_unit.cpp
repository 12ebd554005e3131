// A campaign aircraft carrier: it serves its tours, carries squadrons and sails as a ground
// group of the mission.
#include "campaign/engine/campaign_engine.h"
#include "campaign/units/campaign_unit.h"
#include "campaign/units/unit_file.h"
#include "core/chance.h"
#include "interfaces/ground_types.h"
#include "mission/world/mission_globals.h"

// A null record is accepted: the base class then gets null data, the type becomes -1 and the type
// lookup below is skipped. tourState 0 means the draw has not been made yet; UpdateAvailability
// makes it.
CampaignCarrierUnitClass::CampaignCarrierUnitClass(const CarrierUnitData* record)
    : CampaignUnitClass(record ? &record->unit : nullptr), carrierData(record), typeEntry(nullptr), tourState(0),
      tourIndex(0) {
    unitKind = UNIT_KIND_CARRIER;
    unitType = record ? record->carrierType : -1;
    void* entry = nullptr;
    if (unitType >= 0 && g_Mission.groundTypes && g_Mission.groundTypes->GetTypeEntry(unitType, &entry))
        typeEntry = static_cast<GroundTypeRecord*>(entry);
}

// The squadrons belong to their force.
CampaignCarrierUnitClass::~CampaignCarrierUnitClass() { airUnits.Clear(); }

int CampaignCarrierUnitClass::GetCarrierNumber() const { return carrierData ? carrierData->carrierNumber : -1; }

// The list is searched first, so adding a squadron a second time changes nothing.
void CampaignCarrierUnitClass::AddAirUnit(CampaignAirUnitClass* squadron) {
    if (!squadron) return;
    for (ListNode* node = airUnits.head; node; node = node->next)
        if (node->item == squadron) return;
    airUnits.Append(squadron);
}

// A carrier with tours is in service only while today falls inside one of them; without tours the
// base class's date rule decides.
void CampaignCarrierUnitClass::UpdateAvailability(const CalendarDate* today) {
    if (!carrierData || carrierData->tourCount <= 0) {
        _UpdateServiceByDate(today);
        return;
    }
    // Drawn once and saved with the unit, so a carrier found absent (2) stays absent for the
    // campaign.
    if (tourState == 0) tourState = PercentChance(carrierData->unit.randomChance) ? 1 : 2;
    if (tourState == 1 && today) {
        int tours = carrierData->tourCount < 8 ? carrierData->tourCount : 8;
        // The search resumes at the last tour served, so a tour already passed over for a later
        // one is not looked at again.
        for (int tour = tourIndex < 0 ? 0 : tourIndex; tour < tours; ++tour) {
            // Relies on tours stored in date order. With tours from March to May and from
            // September on, June fails the first tour's end test and stops here at the second,
            // leaving the carrier out of service.
            if (carrierData->tourStartDates[tour].IsAfter(*today)) break;
            if (today->IsAfter(carrierData->tourStartDates[tour]) &&
                today->IsNotAfter(carrierData->tourRetireDates[tour])) {
                tourIndex = tour;
                retired = 0;
                active = operational = 1;
                return;
            }
        }
    }
    // Between tours, or never serving: out of service this turn (a later tour brings it back).
    retired = 1;
    active = operational = 0;
}

int CampaignCarrierUnitClass::ComputeLosses(const CampaignStatusTable* table, int, int) {
    operational = active;
    if (!active) return 0;
    // A carrier replenishes only when it converts: losses must not wait for that from turn to turn.
    losses = 0;
    if (tasked) {
        if (const MissionStatusEntry* entry = _MissionEntry(table)) {
            // 8 members at the start and 5 alive give 3 losses; a negative difference counts as
            // none.
            int lost = entry->initialMembers - entry->liveMembers;
            losses = lost > 0 ? lost : 0;
        }
    }
    // When the base area is no longer on the carrier's side and no move is waiting, the carrier
    // drops out of operation. Clearing pendingType also cancels a waiting conversion, since
    // Replenish acts only on that field.
    if (pendingBaseArea == -1 && g_CampaignEngine &&
        g_CampaignEngine->GetAreaRelation(baseArea, GetAlignment()) != ALIGNMENT_SAME_SIDE) {
        pendingType = -1;
        operational = 0;
    }
    return 0;
}

void CampaignCarrierUnitClass::Replenish(int* pool, int percent, int forceSupply, int forceMorale) {
    if (pendingType == -1) return;
    unitType = pendingType;
    pendingType = -1;
    CampaignUnitClass::Replenish(pool, percent, forceSupply, forceMorale);
}

// tasked must be set here, or ComputeLosses would not look up the group's result after the
// mission.
void CampaignCarrierUnitClass::AssignToMission(GroundMission* group) {
    if (!group) return;
    group->typeIndex = unitType;
    group->alignment = GetAlignment();
    group->nationId = static_cast<uint16_t>(GetNation());
    group->flags |= GROUP_CARRIER | GROUP_SEAHULL;
    group->size = 1;
    missionIndex = group->statusEntry;
    tasked = 1;
}

int CampaignCarrierUnitClass::Save(int file) {
    bool ok = _SaveBase(file) != 0;
    const char* name = (g_Mission.groundTypes && unitType != -1) ? g_Mission.groundTypes->GetTypeName(unitType) : nullptr;
    // ok stands last so that each field is still written after an earlier failure. The type goes
    // out by name, and an empty name stands for no type, which Load turns back into -1.
    ok = UnitFileWriteText(file, name ? name : "", CAMPAIGN_TEXT) && ok;
    ok = UnitFileWriteInt(file, tourState) && ok;
    ok = UnitFileWriteInt(file, tourIndex) && ok;
    return ok ? 1 : 0;
}

int CampaignCarrierUnitClass::Load(int file) {
    if (!_LoadBase(file)) return 0;
    char name[CAMPAIGN_TEXT];
    if (!UnitFileReadText(file, name, sizeof name, CAMPAIGN_TEXT)) return 0;
    unitType = (name[0] && g_Mission.groundTypes) ? g_Mission.groundTypes->FindType(name) : -1;
    if (!UnitFileReadIntWithin(file, &tourState, -SAVE_MOST_INDEX, SAVE_MOST_INDEX) || !UnitFileReadInt(file, &tourIndex))
        return 0;
    // The index picks from at most 8 tour dates, so a value outside 0..7 restarts the search at
    // the first tour.
    if (tourIndex < 0 || tourIndex >= 8) tourIndex = 0;
    return 1;
}
