// A campaign squadron: its aircraft and their markings, its weapon stock, entering service with
// a base, the turn's losses, type conversion and moves, replacement, and its weighing for flights.
#include <cmath>
#include <cstring>

#include "campaign/engine/campaign_engine.h"
#include "campaign/forces/campaign_force.h"
#include "campaign/units/campaign_unit.h"
#include "campaign/units/unit_file.h"
#include "core/chance.h"
#include "core/strings.h"
#include "interfaces/aircraft_types.h"
#include "interfaces/weapon_types.h"
#include "mission/runtime/list_fillers.h"
#include "mission/world/mission_globals.h"

namespace {

// Returns null for a negative type, when no aircraft list is set, or when the list refuses the
// index. Callers take null to mean that the type cannot be used and test for it before reading any
// field.
AircraftTypeEntry* AirUnitTypeEntry(int type) {
    void* entry = nullptr;
    if (type < 0 || !g_Mission.aircraftTypes || !g_Mission.aircraftTypes->GetTypeEntry(type, &entry)) return nullptr;
    return static_cast<AircraftTypeEntry*>(entry);
}

WeaponRecord* AirUnitWeaponRecord(int weapon) {
    void* entry = nullptr;
    if (weapon < 0 || !g_Mission.weaponTypes || !g_Mission.weaponTypes->GetTypeEntry(weapon, &entry)) return nullptr;
    return static_cast<WeaponRecord*>(entry);
}

void AirUnitCopyText(char* out, const char* text) {
    StrCopy(out, text ? text : "", CAMPAIGN_TEXT);
}

// The loss is the drop from initial to live members, held at zero: 4 initial and 1 live give 3,
// while 4 initial and 5 live give 0.
int AirUnitMissionLosses(const MissionStatusEntry* entry) {
    int lost = entry->initialMembers - entry->liveMembers;
    return lost > 0 ? lost : 0;
}

}  // namespace

// The record may be null, and the squadron is then left without a type or stock for Load to fill
// in. With a record the order matters: the type entry must be found and strength and texture set
// settled before InitAircraftEntries copies them into the table. An unknown type stops halfway,
// leaving the table empty, and UpdateAvailability then keeps the squadron out of service.
CampaignAirUnitClass::CampaignAirUnitClass(const AirUnitData* record)
    : CampaignUnitClass(record ? &record->unit : nullptr), isPlayerUnit(0), pilots(record ? record->startPilots : 0),
      startStrengthMode(2), funds(record ? record->startingFunds : 0.0f), reserved(0), textureSet(0),
      carrierBased(record ? record->carrierBased : 0), carrierNumber(record ? record->carrierNumber : -1),
      carrier(nullptr), airData(record), typeEntry(nullptr) {
    unitKind = UNIT_KIND_SQUADRON;
    // Zeroed entries count as unused, which is how later code tells a free slot from an aircraft.
    std::memset(aircraft, 0, sizeof aircraft);
    AirUnitCopyText(textureDirectory, record ? record->defaultTexture : "");
    if (!record) return;
    unitType = record->aircraftType;
    typeEntry = AirUnitTypeEntry(unitType);
    if (!typeEntry) return;
    // Strength is capped at the size of the aircraft table, so each aircraft counted here has an
    // entry of its own.
    strength = record->unit.startCount < UNIT_AIRCRAFT_ENTRIES ? record->unit.startCount : UNIT_AIRCRAFT_ENTRIES;
    ResolveTextureSet();
    InitAircraftEntries();
}

CampaignAirUnitClass::~CampaignAirUnitClass() { _FreeWeapons(); }

// The squadron owns the item blocks. They are freed while the nodes still lead to them, and only
// then is the list cleared.
void CampaignAirUnitClass::_FreeWeapons() {
    for (ListNode* node = weapons.head; node; node = node->next) FreeBlockMemory(node->item);
    weapons.Clear();
}

UnitWeaponItem* CampaignAirUnitClass::_FindWeapon(int weaponType) {
    for (ListNode* node = weapons.head; node; node = node->next) {
        auto* item = static_cast<UnitWeaponItem*>(node->item);
        if (item->weapon == weaponType) return item;
    }
    return nullptr;
}

namespace {

// The list takes over the block only when Append succeeds; otherwise the block is given back here.
// False means that the weapon was not added and the list holds what it held before.
bool AirUnitAppendWeapon(ListClass<UnitWeaponItem>& list, int weapon, int quantity) {
    void* block = AllocBlockMemory(static_cast<int>(sizeof(UnitWeaponItem)));
    if (!block) return false;
    auto* item = static_cast<UnitWeaponItem*>(block);
    item->weapon = weapon;
    item->quantity = quantity;
    if (list.Append(item)) return true;
    FreeBlockMemory(block);
    return false;
}

}  // namespace

void CampaignAirUnitClass::_FillWeaponsFromRecord() {
    // A squadron that entered service during the opening days is activated again when the
    // campaign starts: its stock is issued once, or it would hold every weapon twice.
    if (!airData || weapons.count > 0) return;
    for (const UnitSupplyPair& pair : airData->supplies) {
        if (pair.weaponType == -1 || pair.quantity <= 0) continue;
        // A weapon the list does not know has no lot to add.
        const WeaponRecord* record = AirUnitWeaponRecord(pair.weaponType);
        int lot = record ? record->LotSize : 0;
        // The issue is the recorded quantity plus a random number of whole lots. With a quantity
        // of 20, a lot size of 10 and a draw of 3, the squadron gets 50.
        AirUnitAppendWeapon(weapons, pair.weaponType, pair.quantity + lot * CampaignRandom(4.0f));
    }
}

int CampaignAirUnitClass::_AircraftRole() const { return typeEntry ? typeEntry->missionData.role : 0; }

int CampaignAirUnitClass::_MinBaseSize() const { return typeEntry ? typeEntry->missionData.minBaseSize : 0; }

// Without a type entry the squadron cannot serve at all. A player-only squadron that the player
// does not fly skips the date check and keeps the state it has. For the rest the date decides, and
// EnsureBaseArea may still withdraw the squadron when no base can be found.
void CampaignAirUnitClass::UpdateAvailability(const CalendarDate* today) {
    if (!typeEntry) {
        active = 0;
        return;
    }
    if (airData && airData->playerOnly && !isPlayerUnit) {
        if (active) EnsureBaseArea();
        return;
    }
    // The state before the date check is kept so that the player's stock is issued only on the
    // turn in which the squadron enters service.
    int wasActive = active;
    _UpdateServiceByDate(today);
    if (isPlayerUnit && !wasActive && active) _FillWeaponsFromRecord();
    if (active) EnsureBaseArea();
}

// The base step runs last because it can set active back to 0 if no area will take the squadron.
void CampaignAirUnitClass::Activate() {
    CampaignUnitClass::Activate();
    if (isPlayerUnit) _FillWeaponsFromRecord();
    EnsureBaseArea();
}

// A mercenary unit's aircraft can differ from one another, so the first used entry speaks for the
// unit. If that entry is free, the squadron's own type is returned.
int CampaignAirUnitClass::GetUnitType() {
    if (IsMercenary() && aircraft[0].used) return static_cast<int>(aircraft[0].aircraftType);
    return unitType;
}

int CampaignAirUnitClass::GetMaxMissionRadius() const { return typeEntry ? typeEntry->missionData.maxMissionRadius : 0; }

int CampaignAirUnitClass::GetNormalMissionRadius() const {
    return typeEntry ? typeEntry->missionData.normalMissionRadius : 0;
}

int CampaignAirUnitClass::IsMercenary() const { return airData && airData->mercenaryUnit ? 1 : 0; }

float CampaignAirUnitClass::GetMissionInterval() const { return airData ? airData->missionInterval : 1.0f; }

// Mode 0 is the half-strength start: 13 aircraft become 6, as the division drops the remainder.
// Each call with 0 halves again, so it belongs once in the set-up. The mode is kept because
// Replenish halves the strength again after a player's conversion.
void CampaignAirUnitClass::SetStartStrengthMode(int mode) {
    startStrengthMode = mode;
    if (mode == 0) {
        strength /= 2;
        pilots /= 2;
    }
}

float CampaignAirUnitClass::GetFunds() const { return IsMercenary() ? funds : 0.0f; }

// Funds exist only for mercenary units; for others the value is dropped here, and GetFunds reports
// zero.
void CampaignAirUnitClass::SetFunds(float value) {
    if (IsMercenary()) funds = value;
}

// The squadron takes the carrier's number and its area as they are at this moment. Passing null
// only drops the pointer; the number and the last area remain.
void CampaignAirUnitClass::AttachToCarrier(CampaignCarrierUnitClass* newCarrier) {
    carrier = newCarrier;
    if (!newCarrier) return;
    carrierNumber = newCarrier->GetCarrierNumber();
    baseArea = newCarrier->baseArea;
}

// Taking more than is held empties the item instead of going below zero. The emptied item stays in
// the list, so ResupplyWeapons finds it and fills it up again.
void CampaignAirUnitClass::TakeWeapons(int weaponType, int quantity) {
    UnitWeaponItem* item = _FindWeapon(weaponType);
    if (!item) return;
    item->quantity -= quantity;
    if (item->quantity < 0) item->quantity = 0;
}

// The squadron's own directory is tried first, then a set for its nation, then set 0. The result
// depends on unitType and textureDirectory, so both must be settled before the call.
void CampaignAirUnitClass::ResolveTextureSet() {
    int set = FindTextureSetByDirectory(unitType, textureDirectory);
    if (set < 0) set = FindTextureSetForNation(unitType, GetNation());
    textureSet = set < 0 ? 0 : set;
}

// Numbers the aircraft in one run. A start number of -1 draws from the force's shared counter:
// with the counter at 120 and 12 aircraft, they get 120 to 131 and the force is told 132. A
// squadron with its own start number leaves the counter alone. Entries past the strength are not
// touched.
void CampaignAirUnitClass::InitAircraftEntries() {
    if (!data || !airData || !g_CampaignEngine) return;
    CampaignForceClass* force = g_CampaignEngine->GetForce(data->forceIndex);
    if (!force) return;
    int number = airData->startNumber;
    bool fromForce = number == -1;
    if (fromForce) number = force->nextAircraftNumber;
    int count = strength < UNIT_AIRCRAFT_ENTRIES ? strength : UNIT_AIRCRAFT_ENTRIES;
    for (int i = 0; i < count; ++i) {
        UnitAircraftEntry& entry = aircraft[i];
        entry.used = 1;
        entry.textureSet = static_cast<uint32_t>(textureSet);
        entry.aircraftType = static_cast<uint32_t>(unitType);
        entry.aircraftNumber = static_cast<uint16_t>(number++);
        entry.nation = static_cast<uint16_t>(GetNation());
        entry.squadron = static_cast<uint16_t>(airData->squadron);
    }
    // The counter is moved on only when it was used, so the next squadron of the force does not
    // repeat these numbers.
    if (fromForce) force->SetNextAircraftNumber(number);
}

// Entry i paints member i of the flight. Where the entry is unused, the member keeps the markings
// it already had, and members beyond the table are left alone.
void CampaignAirUnitClass::WriteAircraftEntries(AircraftMission* mission) {
    if (!mission) return;
    int count = mission->size < UNIT_AIRCRAFT_ENTRIES ? mission->size : UNIT_AIRCRAFT_ENTRIES;
    for (int i = 0; i < count; ++i) {
        const UnitAircraftEntry& entry = aircraft[i];
        if (!entry.used) continue;
        AircraftMemberRecord& member = mission->members[i];
        member.typeIndex = static_cast<int>(entry.aircraftType);
        member.textureSet = static_cast<uint16_t>(entry.textureSet);
        member.nationalMarking = entry.nation;
        member.squadron = entry.squadron;
        // The member carries only the last two digits: aircraft 131 flies as 31.
        member.aircraftNumber = static_cast<uint16_t>(entry.aircraftNumber % 100);
    }
}

// Brings the table up to date after a mission in three steps: copy the members back and strike out
// the destroyed ones, close the gaps, then fill up to strength with new aircraft. Without a
// mission or status only the filling is done. Nothing happens while upgraded is set, since
// Replenish has just dealt with the conversion.
void CampaignAirUnitClass::UpdateAircraftEntries(AircraftMission* mission, const MissionStatusEntry* status) {
    if (upgraded || !data || !g_CampaignEngine) return;
    CampaignForceClass* force = g_CampaignEngine->GetForce(data->forceIndex);
    if (!force) return;
    if (mission && status) {
        int count = mission->size < UNIT_AIRCRAFT_ENTRIES ? mission->size : UNIT_AIRCRAFT_ENTRIES;
        for (int m = 0; m < count; ++m) {
            const AircraftMemberRecord& member = mission->members[m];
            UnitAircraftEntry& entry = aircraft[m];
            entry.aircraftType = static_cast<uint32_t>(member.typeIndex);
            entry.textureSet = member.textureSet;
            entry.nation = member.nationalMarking;
            entry.squadron = member.squadron;
            entry.aircraftNumber = member.aircraftNumber;
            // Any damage at or above DESTROYED frees the slot; lesser damage leaves the aircraft
            // in the table.
            if (status->memberDamage[m] >= static_cast<int16_t>(DamageState::DESTROYED)) {
                entry.used = 0;
                entry.aircraftNumber = 0xFFFF;
            }
        }
        // Moves the survivors to the front in their old order, because WriteAircraftEntries pairs
        // entries and members by index. With slots used, free, used, used, the third entry moves
        // to the second slot and the fourth to the third, and each slot left behind is zeroed so
        // that it counts as free.
        int kept = 0;
        for (int i = 0; i < UNIT_AIRCRAFT_ENTRIES; ++i) {
            if (!aircraft[i].used) continue;
            if (kept != i) {
                aircraft[kept] = aircraft[i];
                std::memset(&aircraft[i], 0, sizeof aircraft[i]);
            }
            ++kept;
        }
    }
    // Replacements take the squadron's present type, markings and nation, and are numbered from
    // the force's counter even if the squadron began with a start number of its own. Used entries
    // are passed over and keep their identity.
    int number = force->nextAircraftNumber;
    int count = strength < UNIT_AIRCRAFT_ENTRIES ? strength : UNIT_AIRCRAFT_ENTRIES;
    for (int i = 0; i < count; ++i) {
        UnitAircraftEntry& entry = aircraft[i];
        if (entry.used) continue;
        entry.used = 1;
        entry.aircraftType = static_cast<uint32_t>(unitType);
        entry.textureSet = static_cast<uint32_t>(textureSet);
        entry.nation = static_cast<uint16_t>(GetNation());
        entry.squadron = static_cast<uint16_t>(airData ? airData->squadron : 0);
        entry.aircraftNumber = static_cast<uint16_t>(number++);
    }
    force->SetNextAircraftNumber(number);
}

// Acts only on a land squadron that has no area yet. The player's squadron gets a second, wider
// search through ChooseAnyBaseArea. If no area turns up, the squadron goes inactive, so callers
// must read active again afterwards.
void CampaignAirUnitClass::EnsureBaseArea() {
    if (baseArea != -1 || carrierBased || !g_CampaignEngine) return;
    int area = g_CampaignEngine->ChooseBaseArea(GetAlignment(), _MinBaseSize(), -1, 1);
    if (area == -1 && isPlayerUnit) area = g_CampaignEngine->ChooseAnyBaseArea(GetAlignment(), _MinBaseSize());
    if (area == -1) active = 0;
    else baseArea = area;
}

// Tops up the stock by having the shared loadout object build an inventory for a flight of this
// squadron and merging the result into the items held. A refit also drops the WEAPON_CLASS_FT
// items first and works for the type about to be flown.
void CampaignAirUnitClass::ResupplyWeapons(int refit, int weaponSupply) {
    if (refit) {
        weapons.Rewind();
        while (weapons.cursor) {
            auto* item = static_cast<UnitWeaponItem*>(weapons.cursor->item);
            const WeaponRecord* record = AirUnitWeaponRecord(item->weapon);
            // The item is freed before its node is removed, and Next is called only for items that
            // stay; after a removal the loop goes on from where RemoveCurrent leaves the cursor.
            if (record && record->WeaponClassBit == WEAPON_CLASS_FT) {
                FreeBlockMemory(item);
                weapons.RemoveCurrent();
            } else {
                weapons.Next();
            }
        }
    }
    // The build percentage is the supply level, raised to at least 75 for a refit and to 100 when
    // weaponSupply is 1 or more. Supply 40 gives 40 normally and 75 on a refit; supply 90 stays 90
    // on a refit.
    int percent = supply;
    if (refit && supply < 75) percent = 75;
    if (weaponSupply >= 1) percent = 100;
    // On a refit a pending conversion decides the type, so the stock suits the aircraft to come
    // and not those being given up.
    int type = (refit && pendingType != -1) ? pendingType : unitType;
    AircraftTypeEntry* entry = AirUnitTypeEntry(type);
    if (!entry || !g_CampaignEngine) return;

    // The shared loadout object works on a flight: one of the squadron's own for the length of
    // the build, then the object is handed back as it was.
    auto* flight = static_cast<AircraftMission*>(AllocBlockMemory(static_cast<int>(sizeof(AircraftMission))));
    if (!flight) return;
    std::memset(static_cast<void*>(flight), 0, sizeof(AircraftMission));
    flight->nationId = static_cast<uint16_t>(GetNation());
    flight->alignment = GetAlignment();
    flight->typeIndex = type;
    // The flight must have at least one aircraft and at most 31: strength 0 gives 1, and strength
    // 40 gives 31.
    flight->size = static_cast<int16_t>(strength > 0 ? (strength < 31 ? strength : 31) : 1);
    flight->missionType = static_cast<uint16_t>(MissionType::STRIKE);
    // These three pointers belong to whoever used the loadout object before. They must be put back
    // before the function ends, since the flight is freed there and g_Loadout.mission would
    // otherwise point at released memory.
    MissionRecord* oldSettings = g_Loadout.settings;
    AircraftMission* oldMission = g_Loadout.mission;
    const AircraftTypeEntry* oldType = g_Loadout.type;
    g_Loadout.settings = &g_CampaignEngine->mission;
    g_Loadout.mission = flight;
    g_Loadout.type = entry;
    g_Loadout.BuildStationList();
    g_Loadout.BuildInventory(1, percent);
    for (ListNode* node = g_Loadout.inventory.head; node; node = node->next) {
        const auto* built = static_cast<const InventoryItem*>(node->item);
        if (built->weapon == -1 || built->quantity <= 0) continue;
        if (UnitWeaponItem* held = _FindWeapon(built->weapon)) {
            // The top-up shrinks as the stock grows, and stops at twice the built amount. With 20
            // built, 15 held becomes 35, 30 held becomes 40, and 40 held stays as it is. A weapon
            // not held yet comes in at 20, or at 40 on a refit.
            if (held->quantity < built->quantity) held->quantity += built->quantity;
            else if (held->quantity < 2 * built->quantity) held->quantity += built->quantity / 2;
        } else {
            AirUnitAppendWeapon(weapons, built->weapon, refit ? built->quantity * 2 : built->quantity);
        }
    }
    // The built lists are emptied while the loadout object still points at this flight and type,
    // and only then is it handed back.
    g_Loadout.ClearInventory();
    g_Loadout.ClearStationList();
    g_Loadout.settings = oldSettings;
    g_Loadout.mission = oldMission;
    g_Loadout.type = oldType;
    FreeBlockMemory(flight);
}

// Only records the choice in pendingType; the change of aircraft comes later, in Replenish. A
// conversion already pending, or one just made, rules out a new choice.
void CampaignAirUnitClass::_ChooseConversion(int initiativeTurn, int rating) {
    if (pendingType != -1 || upgraded || !airData || !g_CampaignEngine) return;
    // On an initiative turn two draws must both succeed. Supply 60 and rating 75 give chances of
    // 60 and 50 percent, about 30 percent together. A rating of 25 or less leaves nothing for the
    // second draw.
    if (initiativeTurn && !(PercentChance(supply) && PercentChance(rating - 25))) return;
    CalendarDate today;
    g_CampaignEngine->GetCampaignDate(&today);
    int candidate = -1;
    switch (data->upgradeType) {
    case SELECTION_NEVER:
        return;
    case SELECTION_FIXED:
        // Walks from the last entry back and stops at the first whose date has come, so the
        // schedule must be in date order. If that entry names the type already flown, nothing is
        // pending and earlier entries are not considered.
        for (int i = 7; i >= 0; --i) {
            if (data->upgradeTypes[i] == -1 || data->upgradeDates[i].IsAfter(today)) continue;
            if (data->upgradeTypes[i] != unitType) pendingType = data->upgradeTypes[i];
            return;
        }
        return;
    case SELECTION_ANY:
        candidate = g_CampaignEngine->GetForceAircraftType(data->forceIndex, _AircraftRole());
        break;
    case SELECTION_PRIMARY: {
        int oldRating = typeEntry ? typeEntry->missionData.rating : 0;
        int oldYear = typeEntry ? typeEntry->missionData.serviceStartYear : 0;
        candidate = g_CampaignEngine->ChooseAircraftType(_AircraftRole(), oldRating + 1, oldYear, today.year, 1,
                                                         GetNation());
        break;
    }
    }
    if (candidate == -1 || candidate == unitType) return;
    const AircraftTypeEntry* next = AirUnitTypeEntry(candidate);
    if (!next) return;
    int oldRating = typeEntry ? typeEntry->missionData.rating : 0;
    int oldYear = typeEntry ? typeEntry->missionData.serviceStartYear : 0;
    int newYear = next->missionData.serviceStartYear;
    // Each year by which the new type entered service later adds 20 points. An older type gets no
    // bonus, but no penalty either.
    int yearBonus = newYear > oldYear ? (newYear - oldYear) * 20 : 0;
    // A type built by the squadron's own nation is judged by its home availability, a foreign one
    // by its export availability.
    int avail = g_CampaignEngine->msnGetNationId(next->missionData.nationName) == GetNation()
                    ? next->missionData.availability
                    : next->missionData.exportAvailability;
    // The chance adds the rating gain, the year bonus and the availability, where a value of 2 is
    // neutral. Ratings 60 to 70, service years 1980 to 1981 and availability 3 give 10 + 20 + 10,
    // or 40 percent. Availability 0 takes off 20.
    if (PercentChance(next->missionData.rating - oldRating + yearBonus + (avail * 5 - 10) * 2)) pendingType = candidate;
}

// Picks at most one destination and stores it in pendingBaseArea. A lost base comes first, then
// the written schedule, and only when no scheduled date has come the free choice. Carrier
// squadrons are left out, as their area comes from the ship.
void CampaignAirUnitClass::_ChooseMove(int* airfieldCounts) {
    if (pendingBaseArea != -1 || carrierBased || !g_CampaignEngine || !data) return;
    CampaignEngineClass* engine = g_CampaignEngine;
    uint32_t alignment = GetAlignment();
    if (engine->GetAreaRelation(baseArea, alignment) != ALIGNMENT_SAME_SIDE) {
        // The base was lost: the squadron must go, whatever it was about to convert to.
        pendingType = -1;
        AddIntelligence(CampaignRandom(25.0f) + 10, 1);
        pendingBaseArea = engine->ChooseBaseArea(alignment, _MinBaseSize(), baseArea, 1);
        if (pendingBaseArea == -1 && isPlayerUnit) pendingBaseArea = engine->ChooseAnyBaseArea(alignment, _MinBaseSize());
        // With nowhere to go the squadron cannot operate. ProcessMissionResult sets operational
        // afresh from active at the start of its next call.
        if (pendingBaseArea == -1) operational = 0;
    } else {
        CalendarDate today;
        engine->GetCampaignDate(&today);
        bool scheduled = false;
        // The latest scheduled move whose date has come is the one that counts. It sets scheduled
        // even if the squadron is already there or the area is not on its side, and that also
        // rules out a free move this turn.
        for (int i = 15; i >= 0; --i) {
            int area = data->rebaseAreas[i];
            if (area == -1 || data->rebaseDates[i].IsAfter(today)) continue;
            scheduled = true;
            if (area != baseArea && engine->GetAreaRelation(area, alignment) == ALIGNMENT_SAME_SIDE)
                pendingBaseArea = area;
            break;
        }
        if (!scheduled && airData && PercentChance(airData->baseMoveChance)) {
            bool supplied = PercentChance(supply);
            bool willing = PercentChance(morale);
            // Strength still includes this turn's losses, so they are taken off here. That is why
            // ProcessMissionResult settles the losses before asking for a move.
            int left = strength - losses;
            int maximum = GetMaximumCount();
            int quarter = maximum / 4, half = maximum / 2;
            // A failed morale draw lets a worn-down squadron leave; with both draws good, a strong
            // one may move to follow the front. For a maximum of 24, worn down means fewer than 6
            // aircraft or pilots, and strong means more than 12 aircraft.
            if (!willing && (left < quarter || pilots < quarter)) {
                int area = engine->ChooseBaseArea(alignment, _MinBaseSize(), baseArea, 1);
                if (area != -1) pendingBaseArea = area;
            } else if (willing && supplied && left > half) {
                int distance = engine->targetDatabase.GetFrontLineDistanceKm(baseArea);
                int reach = GetNormalMissionRadius() / 4;
                // The chance grows with the distance beyond a quarter of the normal radius. A
                // radius of 400 gives a reach of 100: at 150 km the chance is 50 percent, and from
                // 200 km it is 100. The test for reach above zero comes first because the chance
                // divides by it.
                if (reach > 0 && distance > reach && PercentChance((distance - reach) * 100 / reach)) {
                    int area = engine->ChooseBaseArea(alignment, _MinBaseSize(), baseArea, 0);
                    if (area != -1) pendingBaseArea = area;
                }
            }
        }
    }
    // Keeps the caller's count of squadrons per airfield in step with the planned move, so
    // squadrons handled later in the turn see it. An area without an airfield yields an index
    // outside the range and is skipped. A null table means that the caller keeps no count.
    if (pendingBaseArea != -1 && airfieldCounts) {
        TargetDatabaseClass& world = engine->targetDatabase;
        int from = world.FindAirfieldOfArea(baseArea);
        int to = world.FindAirfieldOfArea(pendingBaseArea);
        if (from >= 0 && from < world.GetAirfieldCount()) --airfieldCounts[from];
        if (to >= 0 && to < world.GetAirfieldCount()) ++airfieldCounts[to];
    }
}

// Runs the squadron's turn in a fixed order: losses, the check for destruction, conversion, then
// the move. The later steps read the losses, and a destroyed squadron stops before choosing
// anything.
void CampaignAirUnitClass::ProcessMissionResult(const CampaignStatusTable* table, int initiativeTurn, int rating,
                                                int* airfieldCounts) {
    losses = 0;
    operational = active;
    if (!active) return;
    if (isPlayerUnit) {
        // The player's squadron loses only what its own mission entry shows; if it was not tasked
        // or has no entry, it loses nothing.
        const MissionStatusEntry* entry = tasked ? _MissionEntry(table) : nullptr;
        if (entry) losses = AirUnitMissionLosses(entry);
    } else if (tasked && missionIndex != -1) {
        CampaignUnitClass::ComputeLosses(table, initiativeTurn, rating);
    } else {
        // A squadron that did not fly a listed mission may still lose aircraft. Rating 100 gives
        // odds of 25 percent, doubled to 50 on an initiative turn.
        int odds = static_cast<int>((200 - rating) * 0.25);
        if (initiativeTurn) odds *= 2;
        if (PercentChance(odds)) {
            // The expected loss is a percentage of strength that rises as the rating falls. Rating
            // 100 gives 5 percent before pace scaling; if pace leaves that unchanged, 20 aircraft
            // give an expected loss of 1.
            double x = ScaleByPace((200 - rating) * 0.01 * 5.0) * strength * 0.01;
            losses = _ExtraLosses(x);
            if (!initiativeTurn) {
                // Outside initiative turns a core of the squadron is spared: half the maximum at
                // full supply, less as supply falls, but at least 4. With a maximum of 24 and
                // supply 50 the core is 6, so a strength of 10 can lose at most 4.
                int keep = GetMaximumCount() * supply / 200;
                if (keep < 4) keep = 4;
                int most = strength - keep > 0 ? strength - keep : 0;
                if (losses > most) losses = most;
            }
        }
    }
    CheckDestroyed();
    if (destroyed) return;
    _ChooseConversion(initiativeTurn, rating);
    _ChooseMove(airfieldCounts);
}

// Carries out the player's pending conversion itself, before the base class replenishes, and
// afterwards rebuilds whatever depends on the type. The upgraded flag is cleared even for an
// inactive squadron, so an old conversion does not go on blocking UpdateAircraftEntries.
void CampaignAirUnitClass::Replenish(int* pool, int percent, int forceSupply, int forceMorale) {
    upgraded = 0;
    if (!active) return;
    int converted = 0;
    if (isPlayerUnit && pendingType != -1) {
        unitType = pendingType;
        pendingType = -1;
        converted = 1;
        // A regular squadron gets a full set of new aircraft from the pool, and the losses of the
        // old ones are wiped. With 24 taken, a pool of 30 falls to 6 and a pool of 10 to 0. A
        // mercenary unit keeps its strength and draws nothing here.
        if (!IsMercenary()) {
            int maximum = GetMaximumCount();
            strength = maximum < UNIT_AIRCRAFT_ENTRIES ? maximum : UNIT_AIRCRAFT_ENTRIES;
            losses = 0;
            if (pool) *pool = *pool - strength > 0 ? *pool - strength : 0;
        }
    }
    if (data && data->upgradeType == SELECTION_FIXED && airData && g_CampaignEngine) {
        CalendarDate today;
        g_CampaignEngine->GetCampaignDate(&today);
        // The latest entry whose date has come may bring new markings, but only if its type is the
        // one now flown. The player's conversion above has already changed unitType, so its new
        // markings are picked up in the same call. An empty texture name keeps the present
        // directory.
        for (int i = 7; i >= 0; --i) {
            if (data->upgradeTypes[i] == -1 || data->upgradeDates[i].IsAfter(today)) continue;
            const char* texture = airData->upgradeTextures[i];
            if (data->upgradeTypes[i] == unitType && texture[0] && !StrEqual(texture, textureDirectory, 0))
                AirUnitCopyText(textureDirectory, texture);
            break;
        }
    }
    CampaignUnitClass::Replenish(pool, percent, forceSupply, forceMorale);
    if (isPlayerUnit) {
        // For the player's squadron the flag reports the conversion made above, replacing whatever
        // the base call left in it.
        upgraded = converted;
        // A squadron that started at half strength rebuilds to half after each conversion.
        if (converted && startStrengthMode == 0) strength /= 2;
    }
    if (converted || upgraded) {
        // The type entry and the texture set are renewed first, because the rebuilt table copies
        // the set into each entry. Mercenary units keep their table, as its entries describe
        // individual aircraft.
        typeEntry = AirUnitTypeEntry(unitType);
        ResolveTextureSet();
        if (!IsMercenary()) InitAircraftEntries();
    }
}

// Draws a mission type with the record's chances as weights. The choice list is shared, so it must
// be cleared before the types are added.
int CampaignAirUnitClass::ChooseMissionType() {
    if (!airData) return -1;
    g_ChoiceList.Clear();
    for (int type = 0; type < CAMPAIGN_MISSION_TYPES; ++type) g_ChoiceList.Add(type, airData->missionChance[type]);
    return g_ChoiceList.Pick();
}

// With random at 0 this answers whether the type is possible at all, the same on each call.
// Otherwise it makes a draw, so two calls with the same type can differ.
int CampaignAirUnitClass::CanFlyMissionType(int type, int random) {
    if (!active || !airData || type < 0 || type >= CAMPAIGN_MISSION_TYPES) return 0;
    if (!random) return airData->missionChance[type] > 0 ? 1 : 0;
    return PercentChance(airData->missionChance[type]) ? 1 : 0;
}

// Zero means that the squadron cannot take the mission; any squadron that can gets at least 1, so
// it stays in the draw however poor the match. Starting from the record's chance for the mission
// type, the weight is cut for shortages, distance and crowding, and raised last for the wanted
// nation.
int CampaignAirUnitClass::GetMissionWeight(AircraftMission* mission, const TimeOfDay* startTime,
                                           ListClass<AircraftMission>* list) {
    if (!mission || !active || !typeEntry || tasked || !airData || !g_CampaignEngine) return 0;
    AircraftTypeListInterface* types = g_Mission.aircraftTypes;
    int type = GetUnitType();
    int missionType = mission->missionType;
    if (!types || missionType >= CAMPAIGN_MISSION_TYPES || !types->HasTypeCapability(type, missionType, 0)) return 0;
    bool primary = types->HasTypeCapability(type, missionType, 1) != 0;
    int preference = mission->nationId;
    int weight = airData->missionChance[missionType];
    // The player's squadron is weighed by mission chance, role and nation alone; distance,
    // strength and other flights do not count. A nation of 0xFFFF means that the mission has no
    // preference.
    if (isPlayerUnit) {
        if (weight > 1 && !primary) weight /= 2;
        if (preference != 0xFFFF && preference != GetNation()) return 1;
        return weight > 1 ? weight : 1;
    }
    // Flights already in the list count in two ways: one of the same type speaks for this
    // squadron, one from the same base against it.
    bool sameType = false, sameBase = false;
    if (list) {
        for (ListNode* node = list->head; node; node = node->next) {
            const auto* other = static_cast<const AircraftMission*>(node->item);
            if (other->typeIndex == type) sameType = true;
            if (other->takeoffArea == baseArea) sameBase = true;
        }
    }
    int distance = g_CampaignEngine->targetDatabase.GetTargetAreaDistance(baseArea, mission->targetArea);
    int maxRadius = GetMaxMissionRadius();
    if (distance >= maxRadius) return 1;
    // Supply limits the aircraft that can fly, and pilots limit them further: supply 50 and
    // strength 20 give 10, and 8 pilots make it 8. For a mission of 12 and a weight of 60, the
    // weight becomes 8 * 60 / 12 = 40. Multiplying first keeps the integer division from dropping
    // the share to zero.
    int available = supply * strength / 100;
    if (pilots < available) available = pilots;
    if (mission->size > 0) {
        if (available < mission->size) weight = available * weight / mission->size;
    } else {
        int maximum = GetMaximumCount();
        weight = maximum > 0 ? available * weight / maximum : 0;
    }
    // Noon stands in when no start time is given.
    int hour = startTime ? startTime->hour : 12;
    if (!types->IsTypeAllowed(type, &hour)) weight /= 4;
    bool stopped = false;
    // A type for which the mission is not a primary role is halved if it matches a flight already
    // in the list; otherwise it drops to 1 and the distance and type cuts are passed over.
    if (weight > 1 && !primary) {
        if (sameType) {
            weight /= 2;
        } else {
            weight = 1;
            stopped = true;
        }
    }
    if (!stopped) {
        if (weight > 1) {
            // With a maximum radius of 400, a target beyond 200 quarters the weight and one beyond
            // 100 halves it. A weight of 40 at 250 becomes 10, and 5 if no listed flight has the
            // same type.
            if (distance > maxRadius / 2) weight /= 4;
            else if (distance > maxRadius / 4) weight /= 2;
        }
        if (!sameType && weight > 1) weight /= 2;
    }
    if (sameBase && weight > 1) weight /= 2;
    CampaignAirUnitClass* player = g_CampaignEngine->playerUnit;
    // Squadrons sharing the player's base are held to the lowest weight, which leaves such
    // missions mostly to others.
    if (player && baseArea == player->baseArea) weight = 1;
    // Applied after the cuts, so a weight pushed down to 1 above still becomes 10 for the wanted
    // nation. A target out of reach has already returned 1 and gains nothing.
    if (preference == GetNation()) weight *= 10;
    return weight > 0 ? weight : 1;
}

// Writes the squadron into the flight and marks it tasked, after which GetMissionWeight returns 0
// for it. An inactive squadron leaves the mission unchanged.
void CampaignAirUnitClass::AssignToMission(AircraftMission* mission) {
    if (!mission || !active) return;
    mission->typeIndex = GetUnitType();
    mission->alignment = GetAlignment();
    mission->nationId = static_cast<uint16_t>(GetNation());
    mission->takeoffArea = baseArea;
    mission->landingArea = baseArea;
    int crews = pilots < strength ? pilots : strength;
    // A requested size stands only if there are crews and aircraft for it. With 6 available, a
    // request for 4 stays 4, while 8 or 0 becomes 6.
    if (!(mission->size > 0 && crews >= mission->size)) mission->size = static_cast<int16_t>(crews);
    if (intelligence < 100) AddIntelligence(CampaignRandom(static_cast<float>(mission->size)), 0);
    mission->nationalMarking = static_cast<uint16_t>(GetNation());
    mission->textureSet = static_cast<uint16_t>(textureSet);
    mission->squadron = static_cast<uint16_t>(airData ? airData->squadron : 0);
    // Experience above 80 counts as excellent, 21 to 80 as normal, and 20 or less as poor.
    mission->pilotTrainingStandard = static_cast<uint16_t>(experience > 80 ? PilotTrainingStandard::EXCELLENT
                                                           : experience > 20 ? PilotTrainingStandard::NORMAL
                                                                             : PilotTrainingStandard::POOR);
    if (carrierBased) mission->flags |= GROUP_CARRIER_BASED;
    else mission->flags &= ~static_cast<uint32_t>(GROUP_CARRIER_BASED);
    // The status entry ties the squadron to its mission, so ProcessMissionResult can later tell a
    // flown mission from an idle turn.
    missionIndex = mission->statusEntry;
    tasked = 1;
}

// Load reads the fields back in exactly this order, so a change here needs the same change there.
// Types and weapons are stored by name, because an index holds only for the list it came from.
// Each write stands before "&& ok", so writing goes on after a failure and the result still
// reports it.
int CampaignAirUnitClass::Save(int file) {
    bool ok = _SaveBase(file) != 0;
    AircraftTypeListInterface* types = g_Mission.aircraftTypes;
    const char* typeName = (types && unitType != -1) ? types->GetTypeName(unitType) : nullptr;
    ok = UnitFileWriteText(file, typeName ? typeName : "", CAMPAIGN_TEXT) && ok;
    ok = UnitFileWriteInt(file, isPlayerUnit) && ok;
    ok = UnitFileWriteInt(file, pilots) && ok;
    ok = UnitFileWriteInt(file, weapons.count) && ok;
    for (ListNode* node = weapons.head; node; node = node->next) {
        const auto* item = static_cast<const UnitWeaponItem*>(node->item);
        const char* name = g_Mission.weaponTypes ? g_Mission.weaponTypes->GetTypeName(item->weapon) : nullptr;
        char field[64];
        // The buffer is zeroed and the copy stops one byte short, so the name is always terminated
        // and no stray bytes reach the file.
        std::memset(field, 0, sizeof field);
        if (name) std::strncpy(field, name, sizeof field - 1);
        ok = UnitFileWriteText(file, field, 64) && ok;
        ok = UnitFileWriteInt(file, item->quantity) && ok;
    }
    ok = UnitFileWriteFloat(file, funds) && ok;
    ok = UnitFileWriteInt(file, startStrengthMode) && ok;
    for (const UnitAircraftEntry& entry : aircraft) {
        ok = UnitFileWriteU32(file, entry.used) && ok;
        ok = UnitFileWriteU32(file, entry.textureSet) && ok;
        ok = UnitFileWriteU32(file, entry.aircraftType) && ok;
        ok = UnitFileWriteU16(file, entry.aircraftNumber) && ok;
        ok = UnitFileWriteU16(file, entry.nation) && ok;
        ok = UnitFileWriteU16(file, entry.squadron) && ok;
        ok = UnitFileWriteU16(file, entry.spare) && ok;
    }
    // Names follow the whole table and are written for used entries only; Load relies on the used
    // flags it has just read to know how many to expect.
    for (const UnitAircraftEntry& entry : aircraft) {
        if (!entry.used) continue;
        const char* name = types ? types->GetTypeName(static_cast<int>(entry.aircraftType)) : nullptr;
        ok = UnitFileWriteText(file, name ? name : "", CAMPAIGN_TEXT) && ok;
    }
    ok = UnitFileWriteText(file, textureDirectory, CAMPAIGN_TEXT) && ok;
    ok = UnitFileWriteInt(file, carrierBased) && ok;
    ok = UnitFileWriteInt(file, carrierNumber) && ok;
    return ok ? 1 : 0;
}

namespace {
// More items than any save of ours can hold means the file is not one.
constexpr int AIR_UNIT_MAXIMUM_SAVED_WEAPONS = 4096;
}  // namespace

// Stops at the first bad value and returns 0 with the squadron partly overwritten, so after a
// failure the object should not be used.
int CampaignAirUnitClass::Load(int file) {
    if (!_LoadBase(file)) return 0;
    AircraftTypeListInterface* types = g_Mission.aircraftTypes;
    char name[CAMPAIGN_TEXT];
    if (!UnitFileReadText(file, name, sizeof name, CAMPAIGN_TEXT)) return 0;
    unitType = (name[0] && types) ? types->FindType(name) : -1;
    // The entry pointer is not saved but looked up again from the type found by name. If the name
    // is unknown it is null, and the next UpdateAvailability takes the squadron out of service.
    typeEntry = AirUnitTypeEntry(unitType);
    if (!UnitFileReadIntWithin(file, &isPlayerUnit, 0, 1) || !UnitFileReadIntWithin(file, &pilots, -SAVE_MOST_UNITS, SAVE_MOST_UNITS))
        return 0;
    int32_t itemCount = 0;
    if (!UnitFileReadInt(file, &itemCount) || itemCount < 0 || itemCount > AIR_UNIT_MAXIMUM_SAVED_WEAPONS) return 0;
    // The saved stock is the whole stock.
    _FreeWeapons();
    for (int i = 0; i < itemCount; ++i) {
        char weaponName[64];
        int32_t quantity = 0;
        if (!UnitFileReadText(file, weaponName, sizeof weaponName, 64) ||
            !UnitFileReadIntWithin(file, &quantity, -SAVE_MOST_AMOUNT, SAVE_MOST_AMOUNT))
            return 0;
        // A weapon without a usable name is still added, with type -1. Its quantity has been read
        // by then, so the file position stays right for the next item.
        int weapon = (weaponName[0] && g_Mission.weaponTypes) ? g_Mission.weaponTypes->FindType(weaponName) : -1;
        AirUnitAppendWeapon(weapons, weapon, quantity);
    }
    // Funds as a mercenary unit's file gives them (at most 1e9), and a set-up's mode 0..2.
    if (!UnitFileReadFloat(file, &funds) || !(funds >= -1e9f && funds <= 1e9f) ||
        !UnitFileReadIntWithin(file, &startStrengthMode, 0, 2))
        return 0;
    // The table as it stood before loading is kept, because the reads below overwrite it in place
    // and slots unused in the file get their old contents back.
    UnitAircraftEntry built[UNIT_AIRCRAFT_ENTRIES];
    std::memcpy(built, aircraft, sizeof built);
    for (UnitAircraftEntry& entry : aircraft) {
        if (!UnitFileReadU32(file, &entry.used) || !UnitFileReadU32(file, &entry.textureSet) ||
            !UnitFileReadU32(file, &entry.aircraftType) || !UnitFileReadU16(file, &entry.aircraftNumber) ||
            !UnitFileReadU16(file, &entry.nation) || !UnitFileReadU16(file, &entry.squadron) ||
            !UnitFileReadU16(file, &entry.spare))
            return 0;
    }
    for (int i = 0; i < UNIT_AIRCRAFT_ENTRIES; ++i) {
        UnitAircraftEntry& entry = aircraft[i];
        if (!entry.used) {
            entry = built[i];
            continue;
        }
        if (!UnitFileReadText(file, name, sizeof name, CAMPAIGN_TEXT)) return 0;
        int type = (name[0] && types) ? types->FindType(name) : -1;
        // The saved index gives way to the one that the current list has for the name. If the name
        // is not found, the aircraft becomes the squadron's own type.
        entry.aircraftType = static_cast<uint32_t>(type == -1 ? unitType : type);
    }
    if (!UnitFileReadText(file, textureDirectory, sizeof textureDirectory, CAMPAIGN_TEXT)) return 0;
    // Must come after both the type and the directory have been read, as the set is looked up from
    // them.
    ResolveTextureSet();
    if (!UnitFileReadIntWithin(file, &carrierBased, 0, 1) ||
        !UnitFileReadIntWithin(file, &carrierNumber, -SAVE_MOST_INDEX, SAVE_MOST_INDEX))
        return 0;
    // A pointer cannot be saved. The carrier number says which ship it was, and AttachToCarrier
    // has to make the link again.
    carrier = nullptr;
    return 1;
}
