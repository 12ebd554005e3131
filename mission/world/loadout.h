// Which stores a flight can carry and how many: the aircraft type's weapon stations grouped by
// station group, the stock of weapons available to the flight, the fit of a weapon to a station,
// and the planned loadout fitted to the stock (capped by rack and weight capacity, a weapon out of
// stock replaced by an older or simpler one of its kind, or the stations emptied). One instance
// per library; each user points it at the flight it works on.
#pragma once
#include <cstdint>

#include "core/containers.h"
#include "core/shell.h"

struct AircraftMission;
struct AircraftTypeEntry;
struct MissionRecord;
struct WeaponStationData;
class TextAreaInterface;

// One entry of a weapon stock: a weapon type list index and how many (may go below 0).
struct InventoryItem {
    int32_t weapon;
    int32_t quantity;
};

// Bits of a weapon's class used by the replacement rules.
enum LoadoutWeaponClass : uint32_t {
    WEAPON_CLASS_BOMB = 0x1, WEAPON_CLASS_LGB = 0x2, WEAPON_CLASS_EOGB = 0x4, WEAPON_CLASS_RCKT = 0x20,
    WEAPON_CLASS_WGR = 0x40, WEAPON_CLASS_CGR = 0x80, WEAPON_CLASS_LGR = 0x100, WEAPON_CLASS_EOGR = 0x200,
    WEAPON_CLASS_ARM = 0x400, WEAPON_CLASS_ASM = 0x800, WEAPON_CLASS_SAHM = 0x2000, WEAPON_CLASS_AHM = 0x4000,
    WEAPON_CLASS_FT = 0x800000,
};
constexpr int WEAPON_CATEGORY_RACK = 6;
constexpr uint32_t WEAPON_NEVER_ON_STATIONS = 0x40;

// What the loadout logic reads of a weapon type.
struct LoadoutWeapon {
    const char* name;
    const char* fullName;
    const char* nationName;   // null: the flight's own nation (a table of a test's own)
    int exportFlag;
    int stockPerAircraft;
    int firstYear;
    int lastYear;             // 0: still in service
    int exportYear;
    int stockRange;
    int category;             // 6: a rack
    uint32_t classBit;
    uint32_t flags;
    uint32_t attachment;
    float weight;             // kg
    float diameter;
    float length;
    float price;
    int rackPositionCount;
    const float (*rackPositions)[3];
};

// Where the weapon values come from: by default the weapon type list (see WeaponListCatalog).
class LoadoutWeaponCatalog {
public:
    virtual int GetWeaponCount() = 0;
    // False for an index without an entry.
    virtual bool GetWeapon(int index, LoadoutWeapon* out) = 0;
};

// The weapon type list's records as loadout weapons.
class WeaponListCatalog final : public LoadoutWeaponCatalog {
public:
    int GetWeaponCount() override;
    bool GetWeapon(int index, LoadoutWeapon* out) override;
};

struct StationGroup {
    int32_t id;         // StationGroupID - 1; -1 for a station without a group
    int32_t pylon;      // an external station of the group has a pylon or a launch rail
    int32_t reserved;
    ListClass<WeaponStationData> stations;  // not owned
    ListClass<WeaponStationData> spare;

    SHELL_ALLOCATED
};

// A weapon fits a station (class, fuel tank name, attachment, weight and size limits).
bool IsWeaponCompatible(const LoadoutWeapon* weapon, const WeaponStationData* station);

class AircraftLoadoutClass {
public:
    MissionRecord* settings;      // the mission's date gives the year
    AircraftMission* mission;     // the flight being equipped
    const AircraftTypeEntry* type;
    ListClass<StationGroup> groups;
    ListClass<InventoryItem> inventory;
    int32_t limited;
    LoadoutWeaponCatalog* catalog;  // null: the weapon type list

    AircraftLoadoutClass();
    ~AircraftLoadoutClass();
    AircraftLoadoutClass(const AircraftLoadoutClass&) = delete;
    AircraftLoadoutClass& operator=(const AircraftLoadoutClass&) = delete;

    void BuildStationList();
    void ClearStationList();
    void BuildInventory(int randomStock, int percent);
    void SetInventory(const ListClass<InventoryItem>* list);
    void ClearInventory();
    void FitLoadoutToInventory();
    void TakeMissionStores();
    bool HasInventory(int weapon, int quantity);
    void AddToInventory(int weapon, int quantity);
    void TakeFromInventory(int weapon, int quantity);
    void FormatInventoryList(TextAreaInterface* area, int quantityX, int priceX);
    int FindAlternativeWeapon(int weapon, int quantity, const WeaponStationData* station);
    int FindReplacementWeapon(int exclude, int quantity, int category, uint32_t classBit,
                              const WeaponStationData* station);

private:
    bool _Weapon(int index, LoadoutWeapon* out);
    InventoryItem* _Item(int weapon);
    int _RackCapacity(StationGroup* group);
    int _StationCapacity(const WeaponStationData* station, int rackCapacity, const LoadoutWeapon& weapon);
};

extern AircraftLoadoutClass g_Loadout;
