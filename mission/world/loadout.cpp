/*
 * Decides which weapons an aircraft's stations can carry, keeps a stock of them and fits a
 * mission's loadout to that stock. The type, mission and settings have to be set first;
 * BuildStationList then sorts the type's stations into groups, which BuildInventory needs to see
 * what fits. FitLoadoutToInventory uses both, trimming or replacing weapons and reducing the stock
 * as it goes. Weapons are known by their index in the catalog, or in the game's weapon list when
 * no catalog is set, so a stock makes sense only with the source it was built from.
 */
#include "mission/world/loadout.h"

#include <cstdio>
#include <cstring>

#include "core/numbers.h"
#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/aircraft_types.h"
#include "interfaces/menu_items.h"
#include "interfaces/rnd.h"
#include "interfaces/weapon_types.h"
#include "mission/runtime/mission_control.h"
#include "mission/world/mission_globals.h"

AircraftLoadoutClass g_Loadout;

namespace {

// Cuts the random number to a whole one; without a generator it gives 0, and BuildInventory still
// produces a stock.
int _LoadoutRandom(int range) {
    RandomNumberInterface* random = ShellRandom();
    return random ? static_cast<int>(random->rndGetFloat(static_cast<float>(range))) : 0;
}

// The simpler weapon of the same kind that stands in for one out of stock.
uint32_t _FallbackClass(uint32_t classBit) {
    // The chains end at 0, which is what stops the loop in FindAlternativeWeapon. ARM leads to
    // EOGR, LGR, CGR, WGR and RCKT in turn; a new case must not lead back into its own chain.
    switch (classBit) {
    case WEAPON_CLASS_LGB: return WEAPON_CLASS_BOMB;
    case WEAPON_CLASS_EOGB: return WEAPON_CLASS_LGB;
    case WEAPON_CLASS_WGR: return WEAPON_CLASS_RCKT;
    case WEAPON_CLASS_CGR: return WEAPON_CLASS_WGR;
    case WEAPON_CLASS_LGR: return WEAPON_CLASS_CGR;
    case WEAPON_CLASS_EOGR: return WEAPON_CLASS_LGR;
    case WEAPON_CLASS_ARM: return WEAPON_CLASS_EOGR;
    case WEAPON_CLASS_ASM: return WEAPON_CLASS_EOGR;
    case WEAPON_CLASS_AHM: return WEAPON_CLASS_SAHM;
    default: return 0;
    }
}

template <class Visit> void _ForEachStation(const AircraftTypeEntry* type, Visit visit) {
    if (!type) return;
    const AircraftAirframeData& airframe = type->airframe;
    for (int c = 0; c < airframe.componentCount && airframe.components; ++c) {
        const PointerArrayClass& systems = airframe.components[c].systemEntries;
        for (int s = 0; s < systems.count; ++s) {
            auto* system = static_cast<SystemData*>(systems.Get(s));
            // The system type has to be tested before the cast, since only a weapon station may be
            // read as WeaponStationData.
            if (system && system->systemType == SYSTEM_WEAPON_STATION) visit(static_cast<WeaponStationData*>(system));
        }
    }
}

}  // namespace

int WeaponListCatalog::GetWeaponCount() { return g_Mission.weaponTypes ? g_Mission.weaponTypes->GetTypeCount() : 0; }

bool WeaponListCatalog::GetWeapon(int index, LoadoutWeapon* out) {
    void* entry = nullptr;
    if (!g_Mission.weaponTypes || !g_Mission.weaponTypes->GetTypeEntry(index, &entry) || !entry) return false;
    const auto* record = static_cast<const WeaponRecord*>(entry);
    *out = LoadoutWeapon{};
    out->name = record->Name;
    out->fullName = record->FullName;
    out->nationName = record->NationName;
    out->exportFlag = record->ExportFlag;
    out->stockPerAircraft = record->StockPerAircraft;
    out->firstYear = record->FirstServiceYear;
    out->lastYear = record->LastServiceYear;
    out->exportYear = record->ExportYear;
    out->stockRange = record->StockRange;
    out->category = record->StoreKind;
    out->classBit = record->WeaponClassBit;
    out->flags = record->StoreFlags;
    out->attachment = record->SizeClassMask;
    out->weight = record->LoadedMass;
    out->diameter = record->Width;
    out->length = record->Length;
    out->price = record->Price;
    // The cast to RackWeaponRecord holds only for this kind of store; other weapons keep the
    // default rack fields set above.
    if (record->StoreKind == STORE_RACK) {
        out->rackPositionCount = 6;
        out->rackPositions = static_cast<const RackWeaponRecord*>(record)->RackPositions;
    }
    return true;
}

bool IsWeaponCompatible(const LoadoutWeapon* weapon, const WeaponStationData* station) {
    if (!weapon || !station || (weapon->flags & WEAPON_NEVER_ON_STATIONS)) return false;
    if (!(weapon->classBit & station->allowedWeaponClass)) return false;
    // A fuel tank goes by name alone: the attachment, weight and size tests below do not apply to
    // it, and a station that names no tank takes none.
    if (weapon->classBit == WEAPON_CLASS_FT)
        return !StrIsEmpty(station->fuelTankName) && StrEqual(weapon->name, station->fuelTankName, 0);
    if (!(weapon->attachment & station->attachmentType)) return false;
    if (weapon->weight > station->loadLimit) return false;
    // A diameter or length limit of 0 or less means no limit, whereas the load limit above applies
    // at whatever value it has.
    if (station->diameterLimit > 0.0f && weapon->diameter > station->diameterLimit) return false;
    if (station->lengthLimit > 0.0f && weapon->length > station->lengthLimit) return false;
    return true;
}

AircraftLoadoutClass::AircraftLoadoutClass()
    : settings(nullptr), mission(nullptr), type(nullptr), limited(0), catalog(nullptr) {}

AircraftLoadoutClass::~AircraftLoadoutClass() {
    ClearStationList();
    ClearInventory();
}

// An assigned catalog takes the place of the game's weapon list. A negative index, such as the -1
// of an empty loadout entry, is refused before either is asked.
bool AircraftLoadoutClass::_Weapon(int index, LoadoutWeapon* out) {
    static WeaponListCatalog weaponList;
    LoadoutWeaponCatalog* source = catalog ? catalog : &weaponList;
    return index >= 0 && source->GetWeapon(index, out);
}

InventoryItem* AircraftLoadoutClass::_Item(int weapon) {
    for (ListNode* node = inventory.head; node; node = node->next) {
        auto* item = static_cast<InventoryItem*>(node->item);
        if (item->weapon == weapon) return item;
    }
    return nullptr;
}

// Deletes the groups and empties their lists, but leaves the stations alone, as they are part of
// the aircraft type.
void AircraftLoadoutClass::ClearStationList() {
    for (ListNode* node = groups.head; node; node = node->next) {
        auto* group = static_cast<StationGroup*>(node->item);
        group->stations.Clear();
        group->spare.Clear();
        delete group;
    }
    groups.Clear();
}

// Stations with the same id share a group, while each station with a negative id gets a group of
// its own with id -1. Ids met in the order 2, 0, -5, 2 give groups -1, 0 and 2, the last with two
// stations.
void AircraftLoadoutClass::BuildStationList() {
    ClearStationList();
    _ForEachStation(type, [this](WeaponStationData* station) {
        auto pylonOf = [station]() {
            return station->stationType == STATION_EXTERNAL &&
                   (station->pylonMass > 0.0f || station->launchRailMass > 0.0f);
        };
        int id = station->stationGroup;
        if (id >= 0) {
            for (ListNode* node = groups.head; node; node = node->next) {
                auto* group = static_cast<StationGroup*>(node->item);
                if (group->id != id) continue;
                group->stations.Append(station);
                // One station with a pylon or launch rail marks the whole group.
                if (pylonOf()) group->pylon = 1;
                return;
            }
        }
        auto* group = new StationGroup;
        if (!group) return;
        group->id = id < 0 ? -1 : id;
        group->pylon = pylonOf() ? 1 : 0;
        group->reserved = 0;
        group->stations.Append(station);
        // Groups stay in ascending id order; a station without a group goes before all of them.
        groups.Rewind();
        while (groups.cursor && static_cast<StationGroup*>(groups.cursor->item)->id < group->id) groups.Next();
        // The cursor now rests on the first group whose id is not below the new one, or is null
        // past the end. A group the list cannot take is deleted here, since nothing else refers to
        // it.
        bool added = groups.cursor ? groups.InsertBefore(group) : groups.Append(group);
        if (!added) {
            group->stations.Clear();
            delete group;
        }
    });
}

void AircraftLoadoutClass::ClearInventory() {
    // Items are made with AllocBlockMemory, so they must go back through FreeBlockMemory and not
    // through delete.
    for (ListNode* node = inventory.head; node; node = node->next) FreeBlockMemory(node->item);
    inventory.Clear();
}

// Keeps one entry per weapon in ascending order: adding 5 to a list of 3 and 9 puts it before 9,
// while adding more of 3 just raises its quantity. When memory runs out nothing is added.
void AircraftLoadoutClass::AddToInventory(int weapon, int quantity) {
    if (quantity < 1) return;
    if (InventoryItem* item = _Item(weapon)) {
        item->quantity += quantity;
        return;
    }
    void* block = AllocBlockMemory(static_cast<int>(sizeof(InventoryItem)));
    if (!block) return;
    auto* item = static_cast<InventoryItem*>(block);
    item->weapon = weapon;
    item->quantity = quantity;
    inventory.Rewind();
    while (inventory.cursor && static_cast<InventoryItem*>(inventory.cursor->item)->weapon <= weapon) inventory.Next();
    bool added = inventory.cursor ? inventory.InsertBefore(item) : inventory.Append(item);
    if (!added) FreeBlockMemory(block);
}

// There is no floor: taking 6 from 4 leaves -2, which HasInventory then reports as too few. A
// weapon that is not listed is passed over.
void AircraftLoadoutClass::TakeFromInventory(int weapon, int quantity) {
    if (quantity < 1) return;
    if (InventoryItem* item = _Item(weapon)) item->quantity -= quantity;
}

bool AircraftLoadoutClass::HasInventory(int weapon, int quantity) {
    InventoryItem* item = _Item(weapon);
    return item && item->quantity >= quantity;
}

// A null list still marks the stock as limited and leaves it empty. The old stock is cleared
// before the list is read, so the list must not be this object's own inventory.
void AircraftLoadoutClass::SetInventory(const ListClass<InventoryItem>* list) {
    ClearInventory();
    limited = 1;
    if (!list) return;
    for (ListNode* node = list->head; node; node = node->next) {
        auto* item = static_cast<InventoryItem*>(node->item);
        if (item && item->weapon != -1 && item->quantity > 0) AddToInventory(item->weapon, item->quantity);
    }
}

// randomStock also becomes the limited flag, and percent affects only random stock other than
// tanks.
void AircraftLoadoutClass::BuildInventory(int randomStock, int percent) {
    ClearInventory();
    limited = randomStock;
    uint32_t attachment = 0;
    // Gathers the attachment types of the grouped stations, so a weapon that none of them could
    // hold drops out before nations and years are looked up.
    for (ListNode* node = groups.head; node; node = node->next)
        for (ListNode* s = static_cast<StationGroup*>(node->item)->stations.head; s; s = s->next)
            attachment |= static_cast<WeaponStationData*>(s->item)->attachmentType;
    MissionControlClass* control = g_Mission.control;
    char nation[64] = "";
    int nationId = mission ? mission->nationId : -1;
    if (control) control->msnGetNationName(nationId, nation, sizeof nation);
    uint32_t side = control ? control->msnGetNationAlignment(nation) : 0;
    int year = settings ? settings->header.startDate.year : 0;
    int size = mission ? mission->size : 0;

    LoadoutWeaponCatalog* source = catalog;
    WeaponListCatalog weaponList;
    if (!source) source = &weaponList;
    int count = source->GetWeaponCount();
    for (int index = 0; index < count; ++index) {
        LoadoutWeapon weapon;
        if (!source->GetWeapon(index, &weapon)) continue;
        bool tank = weapon.classBit == WEAPON_CLASS_FT;
        // Tanks skip the attachment, nation and year tests, as a station asks for its tank by
        // name. Racks are not stocked; _RackCapacity reads them from the catalog.
        if (!tank && (weapon.category == WEAPON_CATEGORY_RACK || !(weapon.attachment & attachment))) continue;
        if (!tank) {
            // A weapon without a nation counts as the mission's own. A foreign one needs its
            // export flag, a nation on the same side and an export year that has been reached.
            bool own = !weapon.nationName || (control && control->msnGetNationId(weapon.nationName) == nationId);
            if (own) {
                // A last year of 0 means that service has no end.
                if (year < weapon.firstYear || (weapon.lastYear != 0 && weapon.lastYear < year)) continue;
            } else if (weapon.exportFlag == 0 || !control ||
                       control->msnCompareNationAlignment(weapon.nationName, side) != 1 || year < weapon.exportYear) {
                continue;
            }
        }
        int fitting = 0;
        for (ListNode* node = groups.head; node; node = node->next)
            for (ListNode* s = static_cast<StationGroup*>(node->item)->stations.head; s; s = s->next)
                if (IsWeaponCompatible(&weapon, static_cast<WeaponStationData*>(s->item))) ++fitting;
        if (fitting == 0) continue;
        int quantity;
        if (!randomStock) {
            // For a size of 4 this gives 16 of a tank, and 24 of a weapon with 6 per aircraft.
            quantity = tank ? 4 * size : size * weapon.stockPerAircraft;
        } else if (tank) {
            // Size 4, a roll of 1 and two fitting stations give (4 + 1) * 2 = 10 tanks.
            quantity = (size + _LoadoutRandom(2)) * fitting;
        } else {
            quantity = 0;
            // Rolls for each aircraft separately, and the added 1 gives an aircraft its share even
            // on a roll of 0. Two aircraft rolling 0 and 2 with 4 per aircraft get 4 + 12 = 16,
            // which 75 percent cuts to 12.
            for (int a = 0; a < size; ++a) quantity += (_LoadoutRandom(weapon.stockRange) + 1) * weapon.stockPerAircraft;
            quantity = quantity * percent / 100;
        }
        void* block = AllocBlockMemory(static_cast<int>(sizeof(InventoryItem)));
        if (!block) continue;
        auto* item = static_cast<InventoryItem*>(block);
        item->weapon = index;
        item->quantity = quantity;
        // Indices rise through the loop, so appending keeps the ascending order that
        // AddToInventory relies on.
        if (!inventory.Append(item)) FreeBlockMemory(block);
    }
}

// Finds the most stores one rack could give a station of the group, or 1 when no rack fits. Racks
// count whatever their nation, year or stock, and the best station's figure serves for the whole
// group.
int AircraftLoadoutClass::_RackCapacity(StationGroup* group) {
    int best = 1;
    LoadoutWeaponCatalog* source = catalog;
    WeaponListCatalog weaponList;
    if (!source) source = &weaponList;
    int count = source->GetWeaponCount();
    for (int index = 0; index < count; ++index) {
        LoadoutWeapon rack;
        if (!source->GetWeapon(index, &rack) || rack.category != WEAPON_CATEGORY_RACK) continue;
        for (ListNode* s = group->stations.head; s; s = s->next) {
            auto* station = static_cast<WeaponStationData*>(s->item);
            if (!IsWeaponCompatible(&rack, station)) continue;
            int usable = 0;
            for (int p = 0; p < rack.rackPositionCount && rack.rackPositions; ++p) {
                float x = rack.rackPositions[p][0];
                // A position at x = 0 passes both limits. Of six positions, two each at -0.2, 0
                // and 0.2, a station limited to one side can use four.
                if ((station->flags & STATION_RACK_LIMIT_OUTSIDE_ONLY) && x > 0.0f) continue;
                if ((station->flags & STATION_RACK_LIMIT_INSIDE_ONLY) && x < 0.0f) continue;
                ++usable;
            }
            if (usable > best) best = usable;
        }
    }
    return best;
}

int AircraftLoadoutClass::_StationCapacity(const WeaponStationData* station, int rackCapacity,
                                           const LoadoutWeapon& weapon) {
    // Starts from the larger of the station's own count and the group's rack figure, then cuts it
    // to what the load limit bears: 6 stores of 250 against a limit of 1000 become 4.
    int cap = station->numWeapons > rackCapacity ? station->numWeapons : rackCapacity;
    // A limit of any size; a station whose limit is below nothing carries nothing (a negative
    // capacity summed over the stations, or stored as a count, would turn into thousands of stores).
    if (weapon.weight > 0.0f && cap * weapon.weight > station->loadLimit)
        cap = TruncateToInt(station->loadLimit / weapon.weight);
    return cap < 0 ? 0 : cap;
}

// Takes stock group by group in list order, so an earlier group can use up what a later one needs.
// The mission's loadout describes one aircraft, hence the multiplication by size. A second call
// would take the stock again.
void AircraftLoadoutClass::FitLoadoutToInventory() {
    if (!mission) return;
    for (ListNode* node = groups.head; node; node = node->next) {
        auto* group = static_cast<StationGroup*>(node->item);
        int rackCapacity = _RackCapacity(group);
        auto entryOf = [this](const WeaponStationData* station) -> Loadout* {
            int index = station->stationIndex;
            return (index >= 0 && index < 32) ? &mission->loadout[index] : nullptr;
        };
        int weaponIndex = -1;
        // The first filled entry settles the weapon for the group; stations holding a different
        // one are left out of the total.
        for (ListNode* s = group->stations.head; s && weaponIndex == -1; s = s->next) {
            Loadout* entry = entryOf(static_cast<WeaponStationData*>(s->item));
            if (entry && entry->weaponType != -1 && entry->quantity > 0) weaponIndex = entry->weaponType;
        }
        LoadoutWeapon weapon;
        if (weaponIndex == -1 || !_Weapon(weaponIndex, &weapon)) continue;
        int total = 0;
        const WeaponStationData* noted = nullptr;
        for (ListNode* s = group->stations.head; s; s = s->next) {
            auto* station = static_cast<WeaponStationData*>(s->item);
            Loadout* entry = entryOf(station);
            if (!entry || entry->weaponType != weaponIndex) continue;
            int cap = _StationCapacity(station, rackCapacity, weapon);
            total += entry->quantity < cap ? entry->quantity : cap;
            // The last station found with the weapon is the one a replacement is tested against.
            noted = station;
        }
        if (total < 1) continue;
        // Two stations with 3 stores each in a flight of 4 need 24.
        int need = total * mission->size;
        InventoryItem* item = _Item(weaponIndex);
        // The total was summed from capped quantities, so the entries are cut to the same caps
        // here and agree with what was taken.
        if (item && item->quantity >= need) {
            item->quantity -= need;
            for (ListNode* s = group->stations.head; s; s = s->next) {
                auto* station = static_cast<WeaponStationData*>(s->item);
                Loadout* entry = entryOf(station);
                if (!entry || entry->weaponType != weaponIndex) continue;
                int cap = _StationCapacity(station, rackCapacity, weapon);
                if (entry->quantity > cap) entry->quantity = static_cast<uint16_t>(cap);
            }
            continue;
        }
        int alternative = FindAlternativeWeapon(weaponIndex, need, noted);
        LoadoutWeapon replacement;
        for (ListNode* s = group->stations.head; s; s = s->next) {
            auto* station = static_cast<WeaponStationData*>(s->item);
            Loadout* entry = entryOf(station);
            if (!entry) continue;
            // Without a replacement the whole group is emptied, stations with a different weapon
            // included; with one, just the entries that held the old weapon change.
            if (alternative == -1 || !_Weapon(alternative, &replacement)) {
                entry->weaponType = -1;
                entry->quantity = 0;
            } else if (entry->weaponType == weaponIndex) {
                entry->weaponType = alternative;
                int cap = _StationCapacity(station, rackCapacity, replacement);
                // Capped afresh, because a heavier replacement may allow fewer stores.
                if (entry->quantity > cap) entry->quantity = static_cast<uint16_t>(cap);
            }
        }
        // FindReplacementWeapon accepted the weapon only with at least this many in stock, so the
        // quantity cannot fall below zero here.
        if (alternative != -1) TakeFromInventory(alternative, need);
    }
}

// Tries other weapons of the same class first, then goes down the chain of _FallbackClass. The
// category stays that of the original, so a simpler weapon filed under another category is not
// found.
int AircraftLoadoutClass::FindAlternativeWeapon(int weapon, int quantity, const WeaponStationData* station) {
    LoadoutWeapon original;
    if (!_Weapon(weapon, &original)) return -1;
    uint32_t classBit = original.classBit;
    while (classBit != 0) {
        int found = FindReplacementWeapon(weapon, quantity, original.category, classBit, station);
        if (found != -1) return found;
        classBit = _FallbackClass(classBit);
    }
    return -1;
}

// Among weapons with enough stock that fit the station, the one with the latest first year wins;
// on a tie the one earlier in the list stays.
int AircraftLoadoutClass::FindReplacementWeapon(int exclude, int quantity, int category, uint32_t classBit,
                                                const WeaponStationData* station) {
    LoadoutWeapon excluded;
    bool haveExcluded = _Weapon(exclude, &excluded);
    int kept = -1, keptYear = 0;
    for (ListNode* node = inventory.head; node; node = node->next) {
        auto* item = static_cast<InventoryItem*>(node->item);
        LoadoutWeapon candidate;
        if (item->weapon == exclude || item->quantity < quantity || !_Weapon(item->weapon, &candidate)) continue;
        if (candidate.category != category || candidate.classBit != classBit) continue;
        // A replacement of class BOMB may not be heavier than the weapon it stands in for, which
        // also holds when an LGB falls back to BOMB.
        if (classBit == WEAPON_CLASS_BOMB && haveExcluded && candidate.weight > excluded.weight) continue;
        if (!IsWeaponCompatible(&candidate, station)) continue;
        if (kept == -1 || candidate.firstYear > keptYear) {
            kept = item->weapon;
            keptYear = candidate.firstYear;
        }
    }
    return kept;
}

// Charges what the members carry, aircraft by aircraft, where FitLoadoutToInventory charges the
// common loadout times the size. The size is held between 0 and 32 before members is indexed.
void AircraftLoadoutClass::TakeMissionStores() {
    if (!mission) return;
    int size = mission->size < 0 ? 0 : mission->size > 32 ? 32 : mission->size;
    for (int a = 0; a < size; ++a)
        for (const Loadout& entry : mission->members[a].loadout)
            if (entry.weaponType != -1 && entry.quantity > 0) TakeFromInventory(entry.weaponType, entry.quantity);
}

void AircraftLoadoutClass::FormatInventoryList(TextAreaInterface* area, int quantityX, int priceX) {
    if (!area) return;
    area->ClearText();
    int lineHeight = area->GetLineHeight();
    int y = 0;
    for (ListNode* node = inventory.head; node; node = node->next) {
        auto* item = static_cast<InventoryItem*>(node->item);
        LoadoutWeapon weapon;
        // An entry whose weapon cannot be read gets no row and leaves no gap, since y moves on
        // only after a row is written.
        if (!_Weapon(item->weapon, &weapon)) continue;
        char text[32];
        area->SetCursor(0, y);
        area->AddText(weapon.fullName, 2);
        std::snprintf(text, sizeof text, "%d", item->quantity);
        area->SetCursor(quantityX, y);
        area->AddText(text, 4);
        // A priceX of -1 leaves out the price column.
        if (priceX != -1) {
            std::snprintf(text, sizeof text, "%.0f", weapon.price);
            area->SetCursor(priceX, y);
            area->AddText(text, 4);
        }
        y += lineHeight;
    }
}
