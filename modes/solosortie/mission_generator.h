// The single-mission generator: fills a new mission with flights and ground groups around the
// player's flight (target area, home base, the flights that make the mission type, then the
// balance of the player's flight against its direct opponent). Every choice goes through RND,
// which the framework reseeded when the mission was cleared. Three levels drive the chances:
// the enemy air activity, the enemy air-defence activity and the target area's air defences.
#pragma once
#include <cstdint>

#include "core/calendar.h"
#include "interfaces/mission_records.h"

class MissionControlClass;
struct AircraftTypeEntry;
struct GroundTypeRecord;

// Builds the player's mission of missionType (MissionType) for the side alignment flying
// aircraftType (aircraft type list index) into control's mission. Falls back to a RECON and then
// a CAP with every activity level at 1 when the type's mission cannot be built.
void BuildPlayerMission(MissionControlClass& control, int missionType, uint32_t playerAlignment,
                        int playerAircraftType);

// The percent chance of a level: 20 up to level 1, 50 at 2, 80 from 3.
int LevelChance(int level);
// Seconds a support flight is moved off its time: 60 to 180, drawn from two halves.
float RandomOffset();

class MissionGeneratorClass {
public:
    explicit MissionGeneratorClass(MissionControlClass& control) : control(control) {}

    void BuildPlayerMission(int missionType, uint32_t alignment, int aircraftType);
    void BuildMissionOfType(int missionType, int area, int base, uint32_t alignment, int aircraftType);
    void SetFlightObjective(int mission, int value);

    // Support flights against flight m with objective time t; the index of the last flight
    // appended (AddEnemyCap: the first), -1 when none was.
    int AddSeadSupport(int m, float t);
    int AddEscort(int m, float t);
    int AddEnemyCap(int m, float t, int size, int ambush);
    int AddEnemyInterceptors(int m, float t);
    // Size class of a strike on a target (TargetID).
    int StrikeSize(TargetID target);

    // Completion: the record (built by the caller, its Size a size class) is completed in place
    // and copied into the mission's list; the new index, or -1 (type -1, no memory).
    int AppendAircraftMission(AircraftMission* record, int startOnGround);
    // The aircraft type and take-off area of a record by availability, roles and distance to its
    // target area; false when no type was found (the record's type is then -1).
    bool ChooseAircraftTypeAndBase(AircraftMission* record, const TimeOfDay& startTime, int minRange);
    // A ground group on the route of routeType that touches area; its number, or -1.
    int AppendGroundMission(GroundMission* record, int area, int routeType, int onRoute);
    // The id of the first nation hostile to nationId's, -1 when none.
    int FindOpposingNation(int nationId);
    // Resizes the player's flight or its direct opponent, or adds an enemy CAP, so the two are a
    // fair match for the enemy air activity.
    void BalanceOpposition();

private:
    void _BuildSweep(AircraftMission& player);
    void _BuildCap(AircraftMission& player);
    void _BuildIntercept(AircraftMission& player);
    void _BuildEscort(AircraftMission& player);
    void _BuildStrike(AircraftMission& player);
    void _BuildCas(AircraftMission& player);
    void _BuildSead(AircraftMission& player);
    void _BuildArmedRecon(AircraftMission& player);
    void _BuildAntiShip(AircraftMission& player);
    void _BuildRecon(AircraftMission& player);
    int _AppendFlight(AircraftMission& record, int minRange, float objectiveTime);
    float _TimeOfObjective(int index);
    float _RaidTime(bool scramble, float objectiveTime, bool* late);
    void _MoveObjectiveToTarget(int index, TargetID target);
    void _MoveObjectiveToGroup(int index, int group);
    int _AppendFac(AircraftMission& record, const double position[2], float time);
    int _AppendConvoy(int area, int nationOf, int role, int routeType, bool ships);
    int _PlayerNation(const AircraftMission& player);
    void _AddClosingCap(int m, float t, int ambush, bool always);
    void _WeighAreasByStrikeValue(uint32_t kindMask);
    static bool _IsAirToAirType(int missionType);
    bool _HasEnemyFlight();
    void _DropFlights();
    void _SizeGeneratedFlight(AircraftMission* record);
    void _PlaceAtRouteEnd(GroundMission* record, int area);
    AircraftTypeEntry* _AircraftEntry(int type);
    GroundTypeRecord* _GroundEntry(int type);
    int _Rating(int type);
    int _LevelSize(const AircraftMission* flight, int level);
    bool _IsUnweighable(const AircraftMission* opponent);
    int _EnemyAir() const;

    MissionControlClass& control;
    uint32_t playerAlignment = 0;
};
