// The run-time units of a campaign force: a squadron, a ground formation or an aircraft carrier,
// each made from one record of the campaign data and kept in its force's lists. A unit carries
// what changes from turn to turn: whether it serves, how many aircraft or objects it has, its four
// ratings (supply, morale, experience, intelligence: whole numbers 0..100), its base and its type.
#pragma once
#include <cstdint>

#include "campaign/campaign_data.h"
#include "core/calendar.h"
#include "core/containers.h"
#include "core/shell.h"
#include "mission/world/loadout.h"

struct AircraftMission;
struct GroundMission;
struct MissionStatusEntry;
struct MissionResult;
struct AircraftTypeEntry;
struct GroundTypeRecord;
class StrategicNodeClass;
class CampaignCarrierUnitClass;

// The turn rules read a mission's status table through its result record: statusEntries and
// statusCount, with the ground groups' entries after the aircraftMissionCount flights' entries.
typedef MissionResult CampaignStatusTable;

// One aircraft of a squadron (20 bytes in saves, as it lies in memory).
struct UnitAircraftEntry {
    uint32_t used;
    uint32_t textureSet;
    uint32_t aircraftType;
    uint16_t aircraftNumber;
    uint16_t nation;
    uint16_t squadron;
    uint16_t spare;
};
static_assert(sizeof(UnitAircraftEntry) == 20, "saved as it lies in memory");

// One line of a squadron's weapon stock: the loadout's own stock item, so the stock can be lent to
// the shared loadout object and handed to the mission as its supply list.
typedef InventoryItem UnitWeaponItem;

constexpr int UNIT_AIRCRAFT_ENTRIES = 32;

enum CampaignUnitKind : int32_t { UNIT_KIND_SQUADRON = 0, UNIT_KIND_GROUND = 1, UNIT_KIND_CARRIER = 2 };

// Random whole number 0 .. range - 1 (the host's generator truncated toward zero; 0 without it).
int CampaignRandom(float range);
// Rounds half away from zero.
int CampaignRound(double value);
// 0 or less gives 0, 100 or more gives 100.
int ClampRating(int value);
// x doubled under pace 0, halved under pace 2.
double ScaleByPace(double value);
// The status entry of a flight (aircraft-mission index) or a ground group (ground-mission index)
// of the table; null outside it.
const MissionStatusEntry* GetFlightStatusEntry(const CampaignStatusTable* table, int index);
const MissionStatusEntry* GetGroundStatusEntry(const CampaignStatusTable* table, int index);

class CampaignUnitClass {
public:
    SHELL_ALLOCATED

    explicit CampaignUnitClass(const UnitData* data);
    CampaignUnitClass(const CampaignUnitClass&) = delete;
    CampaignUnitClass& operator=(const CampaignUnitClass&) = delete;

    // Virtual operations in slot order.
    virtual ~CampaignUnitClass();
    // Entering and leaving service by date; once per turn with the campaign date.
    virtual void UpdateAvailability(const CalendarDate* today);
    // active and operational 1.
    virtual void Activate();
    virtual int GetUnitType();
    // This turn's losses into losses (the result carries no meaning for the callers).
    virtual int ComputeLosses(const CampaignStatusTable* table, int initiativeTurn, int rating);
    // End of turn: moves, replacement from *pool (by percent), ratings, losses applied.
    virtual void Replenish(int* pool, int percent, int forceSupply, int forceMorale);
    // Stores and returns area.
    virtual int SetPendingBaseArea(int area);
    // The unit's block of a campaign save; 1 when every field moved whole.
    virtual int Save(int file) = 0;
    virtual int Load(int file) = 0;

    const UnitData* GetData() const { return data; }
    uint32_t GetAlignment() const;
    int GetNation() const;
    // StartDate moved by StartDateDeviation days.
    CalendarDate* GetLatestStartDate(CalendarDate* out) const;
    int GetMaximumCount() const;
    int GetStrengthPercent() const;
    int GetDefenceValue() const;
    int GetDefencePercent() const;
    // Maximum count - strength for an active unit, else 0.
    int GetMissingCount() const;
    // Unless unscaled, amount is scaled by the pace (rounded); intelligence capped at 100.
    void AddIntelligence(int amount, int unscaled);
    // Losses of the whole strength destroy an operational unit; returns operational.
    int CheckDestroyed();
    // strength x supply / 100: what the unit brings to an attack, advance or retreat.
    int GetPower() const { return strength * supply / 100; }

    int32_t active;
    int32_t retired;
    int32_t destroyed;
    int32_t strength;
    int32_t supply;
    int32_t morale;
    int32_t experience;
    int32_t intelligence;
    int32_t baseArea;
    int32_t pendingBaseArea;
    int32_t unitType;
    int32_t pendingType;
    int32_t upgraded;
    int32_t tasked;
    int32_t missionIndex;
    int32_t losses;
    int32_t operational;
    const UnitData* data;  // the campaign definition's record, never freed here
    // UNIT_KIND_*: which status entries the unit's missionIndex names and how far it may fill.
    int32_t unitKind;

protected:
    // The 308-byte block every unit kind begins its save with.
    int _SaveBase(int file);
    int _LoadBase(int file);
    // The status entry of the unit's mission; null none.
    const MissionStatusEntry* _MissionEntry(const CampaignStatusTable* table) const;
    // How far replacement may fill: the maximum count (a squadron at most 32).
    int _FillLimit() const;
    // The extra losses x stands for: below 1 one loss by chance, else 1 to ceil(x).
    static int _ExtraLosses(double x);
    // The base rule of UpdateAvailability (entering by date and chance, retiring by date).
    void _UpdateServiceByDate(const CalendarDate* today);
};

class CampaignAirUnitClass : public CampaignUnitClass {
public:
    explicit CampaignAirUnitClass(const AirUnitData* data);
    ~CampaignAirUnitClass() override;

    void UpdateAvailability(const CalendarDate* today) override;
    void Activate() override;
    // A mercenary squadron flies what its first aircraft is.
    int GetUnitType() override;
    void Replenish(int* pool, int percent, int forceSupply, int forceMorale) override;
    int Save(int file) override;
    int Load(int file) override;

    const AirUnitData* GetAirData() const { return airData; }
    // km; 0 without a type entry.
    int GetMaxMissionRadius() const;
    int GetNormalMissionRadius() const;
    int IsMercenary() const;
    // Days between missions relative to the campaign's rate (1 / MissionRate).
    float GetMissionInterval() const;
    // Mode 0 halves strength and pilots at once.
    void SetStartStrengthMode(int mode);
    float GetFunds() const;
    void SetFunds(float value);
    void AttachToCarrier(CampaignCarrierUnitClass* newCarrier);
    // The first item of the weapon loses quantity, not below 0.
    void TakeWeapons(int weaponType, int quantity);
    void ResolveTextureSet();
    void InitAircraftEntries();
    void WriteAircraftEntries(AircraftMission* mission);
    void UpdateAircraftEntries(AircraftMission* mission, const MissionStatusEntry* status);
    // A squadron without a base looks for one (inactive when none).
    void EnsureBaseArea();
    // The player's squadron's stock topped up after a turn (refit: to a new type).
    void ResupplyWeapons(int refit, int weaponSupply);
    // Losses, type conversion and moves of one turn.
    void ProcessMissionResult(const CampaignStatusTable* table, int initiativeTurn, int rating, int* airfieldCounts);
    // Weighing for a flight; at least 1 for a squadron that can fly it, 0 when it cannot.
    int GetMissionWeight(AircraftMission* mission, const TimeOfDay* startTime, ListClass<AircraftMission>* list);
    void AssignToMission(AircraftMission* mission);
    // A mission type drawn by the MissionChance weights; -1 when all are 0.
    int ChooseMissionType();
    int CanFlyMissionType(int type, int random);

    int32_t isPlayerUnit;
    int32_t pilots;
    int32_t startStrengthMode;
    float funds;
    int32_t reserved;
    int32_t textureSet;
    char textureDirectory[CAMPAIGN_TEXT];
    int32_t carrierBased;
    int32_t carrierNumber;
    CampaignCarrierUnitClass* carrier;  // not owned; null until attached
    UnitAircraftEntry aircraft[UNIT_AIRCRAFT_ENTRIES];
    const AirUnitData* airData;
    AircraftTypeEntry* typeEntry;  // null when the type is unknown
    ListClass<UnitWeaponItem> weapons;  // owned items

private:
    void _FillWeaponsFromRecord();
    void _ChooseConversion(int initiativeTurn, int rating);
    void _ChooseMove(int* airfieldCounts);
    int _AircraftRole() const;
    int _MinBaseSize() const;
    UnitWeaponItem* _FindWeapon(int weaponType);
    void _FreeWeapons();
};

class CampaignGroundUnitClass : public CampaignUnitClass {
public:
    explicit CampaignGroundUnitClass(const GroundUnitData* data);
    ~CampaignGroundUnitClass() override;

    void UpdateAvailability(const CalendarDate* today) override;
    // Losses, then the advance along the node graph.
    int ComputeLosses(const CampaignStatusTable* table, int initiativeTurn, int rating) override;
    void Replenish(int* pool, int percent, int forceSupply, int forceMorale) override;
    int Save(int file) override;
    int Load(int file) override;

    const GroundUnitData* GetGroundData() const { return groundData; }
    // Weight of this unit's best attack (a hostile linked node drawn); 0 none.
    int ChooseAttack();
    void AssignToMission(GroundMission* group, int attacker);
    void Retreat(int forced);
    void MoveToNode(StrategicNodeClass* target, int withCost);
    int IsOnFrontier() const;
    // Hops from the unit's node; -1 without a node or a path.
    int HopsToNode(const StrategicNodeClass* target) const;
    // Leaves the node it holds (the node's occupant cleared when it is this unit).
    void LeaveNode();
    void OccupyNode(StrategicNodeClass* target);

    int32_t attackArea;
    int32_t attackConnection;
    const GroundUnitData* groundData;
    StrategicNodeClass* node;  // not owned; null none
};

class CampaignCarrierUnitClass : public CampaignUnitClass {
public:
    explicit CampaignCarrierUnitClass(const CarrierUnitData* data);
    ~CampaignCarrierUnitClass() override;

    void UpdateAvailability(const CalendarDate* today) override;
    int ComputeLosses(const CampaignStatusTable* table, int initiativeTurn, int rating) override;
    void Replenish(int* pool, int percent, int forceSupply, int forceMorale) override;
    int Save(int file) override;
    int Load(int file) override;

    const CarrierUnitData* GetCarrierData() const { return carrierData; }
    int GetCarrierNumber() const;
    // Appends the squadron unless it sails here already.
    void AddAirUnit(CampaignAirUnitClass* squadron);
    void AssignToMission(GroundMission* group);

    const CarrierUnitData* carrierData;
    GroundTypeRecord* typeEntry;
    int32_t tourState;  // 0 undecided, 1 serves its tours, 2 never serves
    int32_t tourIndex;
    ListClass<CampaignAirUnitClass> airUnits;  // not owned
};
