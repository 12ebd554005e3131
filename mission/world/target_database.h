// The target world of the current theater: its target types, target areas with their targets,
// the airfields, the routes and the front line. Loaded from the theater's files, set to the
// mission's year and air-defence activity, given models and ground objects when a flight starts,
// drawn and damaged during it, and carried between campaign missions by a small state record.
#pragma once
#include <cstdint>

#include "core/containers.h"
#include "core/shell.h"
#include "interfaces/mission_records.h"
#include "mission/world/airfield.h"
#include "mission/world/route.h"
#include "mission/world/target.h"
#include "mission/world/target_area.h"
#include "mission/world/target_type.h"

struct AircraftTypeEntry;

// The campaign's record of what changed in the world: the first three words of every area and the
// first four 16-bit words of every target, in database order.
struct AreaStateEntry {
    uint32_t active;
    uint32_t alignment;
    int32_t value;
};
struct TargetStateEntry {
    int16_t active;
    int16_t detectionState;
    int16_t damage;
    int16_t repairProgress;
};

class AreaStateArrays {
public:
    SHELL_ALLOCATED

    BlockMemoryClass<AreaStateEntry> areas;
    BlockMemoryClass<TargetStateEntry> targets;

    // The record in a campaign save: i32 count, 12-byte entries, i32 count, 8-byte entries. Both
    // return 1, or 0 when a count is negative or the file is short (Load then keeps only what was
    // read whole; Save reports a short write).
    int Save(int file);
    int Load(int file);
};

class TargetDatabaseClass {
public:
    char fileName[260];  // the theater last loaded
    char folder[260];    // of the target area file
    int32_t year;
    int32_t frontLineCount;
    double* frontLine;          // owned (x, y) pairs in file order
    int32_t startShow;
    int32_t endShow;
    int32_t displayedCount;
    double* displayedFrontLine; // the copy SetYear makes
    int32_t displayedStartShow;
    int32_t displayedEndShow;
    int32_t onlyAssignedGetObjects;
    int32_t noGroundObjects;
    int32_t groundObjectSleep;
    float lastFrameTime;
    BlockMemoryClass<Route> routes;
    TargetAreaClass* friendlyBase;
    TargetAreaClass* enemyBase;
    BlockMemoryClass<TargetType> types;
    BlockMemoryClass<TargetAreaClass> areas;
    BlockMemoryClass<TargetClass> targets;
    BlockMemoryClass<AirfieldClass> airfields;
    int32_t changed;

    TargetDatabaseClass();
    ~TargetDatabaseClass();
    TargetDatabaseClass(const TargetDatabaseClass&) = delete;
    TargetDatabaseClass& operator=(const TargetDatabaseClass&) = delete;

    // Loading (a theater loaded already is kept as it is, damage included), clearing (written back
    // first when edited) and the writer of the target area file.
    void Load(const char* theater);
    void Clear();
    bool WriteTargetAreas();

    // Set-up for a mission.
    void SetYear(int newYear);
    void SetAirDefenseActivity(int level, uint32_t alignmentMask, int newYear);
    void SetActiveRunways(float windDirection);
    void CreateTargetModels();
    void ReleaseTargetModels();
    void MarkAirfieldsChanged();
    // The strike value of every area, in index order (TargetAreaClass::ComputeTargetValue).
    void ComputeTargetValues(int minimumValue, uint32_t kindMask);
    // The air defences of an area and of the area owning its airfield (nothing out of range).
    void SetAreaAirDefenseActivity(int level, int area, int newYear);
    // The availability of an area's airfield as a base: 0 keeps later flights of a mission from
    // choosing it again.
    void SetAirfieldChanged(int area, int16_t value);
    // Destroys a placed target without logging an event (nothing for a missing area or target).
    void DestroyTarget(TargetID id);

    // Per frame.
    void Update(float frameTime);
    void Render();

    // Queries; out-of-range indexes and invalid TargetIDs answer 0, -1, null or 0.0.
    int GetTargetAreaCount() const { return areas.count; }
    int GetTargetTypeCount() const { return types.count; }
    int GetAirfieldCount() const { return airfields.count; }
    TargetType* GetTargetType(int index) { return types.Get(index); }
    TargetAreaClass* GetTargetArea(int index) { return areas.Get(index); }
    TargetClass* GetTarget(TargetID id);
    AirfieldClass* GetAirfield(int index) { return airfields.Get(index); }
    AirfieldClass* GetTargetAreaAirfield(int area);
    int GetAirfieldAreaIndex(const AirfieldClass* airfield) const { return airfield ? airfield->ownerArea : -1; }
    int FindAirfieldOfArea(int area);
    int FindTargetArea(const char* name);
    const char* GetTargetAreaName(int area, int own);
    int GetTargetAreaLocation(int area);
    bool GetTargetAreaPosition(int area, double* x, double* y);
    uint32_t GetTargetAreaAlignment(int area);
    uint32_t GetTargetAreaFlags(int area);
    int GetTargetAreaValue(int area);
    int GetAirDefenseTargetCount(int area);
    bool IsCarrierStation(int area);
    void SetTargetAreaAlignment(int area, uint32_t bits);
    void ClearTargetAreaValue(int area);
    const char* GetNearestAreaName(const double point[2], int own);
    int GetNearestTargetArea(const double point[2], uint32_t alignmentMask);
    int GetTargetAreaDistance(int first, int second);
    const char* GetTargetName(TargetID id);
    int GetTargetTypeValue(TargetID id);
    uint32_t GetTargetAlignment(TargetID id);
    int GetTargetTypeIndex(TargetID id);
    float GetTargetTypeSize(TargetID id);
    bool GetTargetPosition(TargetID id, double* x, double* y);
    bool GetTargetPlacement(TargetID id, double out[3]);
    int GetTargetDamageState(TargetID id);
    bool IsAirDefenseTarget(TargetID id);
    bool HasLiveTargets(int area);
    int GetAirDefenseLevel(int area);
    uint32_t GetTargetAreaKinds(int area, int runwayClass);
    int CountTargets(int area, uint32_t kindMask);
    int GetNthTarget(int area, uint32_t kindMask, int n);
    TargetID FindNearestTarget(uint32_t kindMask, const double point[2], double out[3]);
    TargetID FindTargetByObject(int objectId, int area);
    TargetID FindTargetByObjectAnyArea(int objectId);
    int GetFrontLineDistanceKm(int area);
    void MarkTargetAssigned(TargetID id);
    void ClearTargetAssignments();

    // Point and segment tests over the active areas: the first hit in area order, or -1.
    TargetID GetTargetAreaAtPoint(const double point[3], int areaOnly);
    TargetID GetTargetAtPoint(const double point[3], int areaOnly);
    TargetID TestSegmentTargets(const double a[3], const double b[3]);
    TargetID IntersectSegmentTargets(const double a[3], const double b[3], double hit[3]);
    int GetAirfieldAreaAtPoint(const double point[3]);
    float GetRunwayHeadingAtPoint(const double point[3]);

    // Routes.
    bool FindRoute(int area, int routeType);
    bool GetRoutePosition(GroundMission* group, int area, int routeType);

    // Damage; the results are non-zero when a target was destroyed.
    int DamageTarget(TargetID id, float energy, int sourceA, int sourceB);
    int ApplyBlastDamage(int areaId, const double point[3], float strength, float radiusSquared, int sourceA,
                         int sourceB, int damageClass);

    // Editing by hand (an in-flight placement tool). The pick point is where the camera's line of
    // sight meets the ground within 8000 m; adding and moving need one (else 0). A target added
    // joins the nearest area with a side; a type index out of range gives a target without type.
    int AddTargetAtPoint(int typeIndex, float heading);
    TargetID PickTarget();
    void SetTargetHeading(TargetID id, float heading);
    float GetTargetHeading(TargetID id);
    int MoveTarget(TargetID id);
    void ResetTarget(TargetID id, int typeIndex);

    // Campaign state.
    int MakeState(AreaStateArrays** record);
    void RestoreState(const AreaStateArrays* record);
    // A campaign turn of every area (time in the units of the types' repair rates).
    void AdvanceTurn(float time, int newYear);

    // Choices of areas and targets by weighted chance (all share the one choice list).
    int ChooseTargetArea(uint32_t kindMask, uint32_t alignMask, uint32_t baseAlignMask, int rangeKm, int maxRangeKm,
                         int routeType, int carrierOk);
    int ChooseTargetAreaFrom(uint32_t kindMask, uint32_t alignMask, int fromArea, int minKm, int innerKm, int maxKm,
                             int valueFactor, int returnClosest, int frontMode, int needReadyAirfield, int carrierOk);
    int ChooseBaseArea(int fromArea, uint32_t alignMask, const AircraftTypeEntry* type, int minKm, int carrierOk);
    int ChooseThreatenedArea(uint32_t kindMask, int detectState, uint32_t alignMask, int fromArea, int innerKm,
                             int maxKm);
    int FindNearestArea(uint32_t kindMask, int detectState, uint32_t alignMask, int fromArea, int rangeKm);
    int FindNearestAreaByKind(uint32_t kindMask, uint32_t alignMask, int fromArea, int rangeKm);
    int FindNearestAreaToPoint(uint32_t kindMask, uint32_t alignMask, const double point[2]);
    TargetID ChooseTargetInArea(int area, uint32_t kindMask, int minValue);
    TargetID ChooseTargetInAreaByKind(int area, uint32_t kindMask, int minValue, int minDetect);

private:
    TargetAreaClass* _LiveArea(int area);
    void _ReadTargetArea(TargetAreaClass* area, IniFileClass* ini, const char* section, int* nextTarget,
                         int* nextAirfield);
    void _ReadMovementFile(const char* path);
    void _FreeFrontLine();
    bool _AreaHoldsThreat(TargetAreaClass* area, uint32_t kindMask, int detectState, uint32_t alignMask);
    void _LogTargetEvent(uint32_t type, TargetID id, int sourceA, int sourceB, const double centre[2]);
    bool _BuildPaths(char* areaFile, char* typeFile, char* movementFile, int size);
    bool _GetPickPoint(double* x, double* y);
    TargetClass::AreaContext _EditingContext(TargetAreaClass* area);
    // False for a target added by hand, which has a record of its own outside the target block.
    bool _IsOwnTarget(const TargetClass* target) const;
};
