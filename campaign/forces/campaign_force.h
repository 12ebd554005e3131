// One side's army in a campaign: its squadrons, ground units and carriers, its morale and supply,
// its stage in the list of air offensives, its ground offensive, its replacement timers and the
// aircraft type it fields for each role.
#pragma once
#include <cstdint>

#include "campaign/campaign_data.h"
#include "campaign/units/campaign_unit.h"
#include "core/calendar.h"
#include "core/containers.h"
#include "core/shell.h"

struct AircraftMission;
class StrategicNodeClass;

constexpr int FORCE_AIRCRAFT_ROLES = 4;  // FIGHTER, ATTACK, BOMBER, TRANSPORT

class CampaignForceClass {
public:
    SHELL_ALLOCATED

    explicit CampaignForceClass(const ForceData* data);
    ~CampaignForceClass();
    CampaignForceClass(const CampaignForceClass&) = delete;
    CampaignForceClass& operator=(const CampaignForceClass&) = delete;

    // The three dates and the role types of the campaign's start.
    void SetStartDate(const CalendarDate* date);
    // A unit built from the record joins the force (the record takes the force's side and, when
    // it names none, its nation). False when there is no memory.
    bool AddAirUnit(AirUnitData* record);
    bool AddGroundUnit(GroundUnitData* record);
    bool AddCarrierUnit(CarrierUnitData* record);
    void AttachSquadronsToCarriers();

    int GetAirUnitCount() const { return airUnits.count; }
    CampaignAirUnitClass* GetAirUnit(int index);
    int GetGroundUnitCount() const { return groundUnits.count; }
    CampaignGroundUnitClass* GetGroundUnit(int index);
    int GetCarrierUnitCount() const { return carrierUnits.count; }
    CampaignCarrierUnitClass* GetCarrierUnit(int index);
    // The ground unit chosen to attack this turn; null none.
    CampaignGroundUnitClass* GetAttacker();
    int GetBaseArea() const;
    uint32_t GetAlignment() const;
    int GetNation() const;
    int GetStartAirDefenseLevel() const;
    // -1 for a role outside 0..3.
    int GetRoleAircraftType(int role) const;
    // Keeps n modulo 100; returns n / 100.
    int SetNextAircraftNumber(int n);

    int CanStartOffensive() const;
    int MoraleCheck() const;
    int SupplyCheck() const;
    int InterdictionStarted() const;

    void UpdateAvailability(const CalendarDate* today);
    void ClearTasking();
    void ResetGroundAttacks();
    CampaignGroundUnitClass* FindGroundUnitAtArea(int area);
    CampaignAirUnitClass* FindSquadronByMissionIndex(int index);
    int IsAreaFreeOfMoves(int area);
    void CountAirUnitsPerAirfield(int* airfieldCounts);
    void RaiseIntelligenceAround(int area, int amount);

    // 1 when the stage moved on.
    int AdvanceOffensiveStage();
    uint32_t GetOffensiveTargetKinds(int which, int withNext) const;
    uint32_t GetAllOffensiveTargetKinds(int currentOnly) const;
    // The record's rule for FAC and TRANSPORT flights; -1 for other types.
    int GetRandomTypeRule(int missionType) const;

    int TryStartGroundOffensive();
    // The area the chosen attacker attacks; -1 none.
    int ChooseAttacker();
    void AssignGroundUnitToNode(StrategicNodeClass* node, int withCost);

    void ProcessMissionResult(const CampaignStatusTable* table, int initiativeTurn, int rating, int* airfieldCounts);
    void DailyUpdate(const CampaignStatusTable* table);

    // Draws and assigns a squadron for the flight; 1 when one was assigned.
    int ChooseSquadronForMission(AircraftMission* mission, const TimeOfDay* startTime,
                                 ListClass<AircraftMission>* list);

    // The force's block of a campaign save, its units' blocks included; 1 when all moved whole.
    int Save(int file);
    int Load(int file);

    int32_t hasInitiative;
    int32_t groundOffensive;
    int32_t offensiveStage;
    int32_t attackerIndex;
    int32_t morale;
    int32_t supply;
    int32_t moraleChange;
    int32_t supplyChange;
    int32_t transportMission;
    int32_t savedWord;  // kept in saves and nothing else
    int32_t offensiveFailed;
    int32_t nextAircraftNumber;
    CalendarDate lastAircraftReplacement;
    CalendarDate lastGroundReplacement;
    CalendarDate lastWeaponResupply;
    int32_t roleAircraftTypes[FORCE_AIRCRAFT_ROLES];
    int32_t weaponResupplyDue;
    const ForceData* data;
    ListClass<CampaignAirUnitClass> airUnits;        // owned
    ListClass<CampaignGroundUnitClass> groundUnits;  // owned
    ListClass<CampaignCarrierUnitClass> carrierUnits;  // owned

private:
    void _RenewRoleTypes(const CalendarDate* today);
};
