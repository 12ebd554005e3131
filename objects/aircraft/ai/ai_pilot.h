// The AI pilot of an aircraft: the pilot of every aircraft the player does not fly by hand, and
// the autopilot and target designation of the player's own. A think cycle chooses a task (what
// the pilot was ordered or chose to do) and, inside it, a state (the manoeuvre flown); every frame
// the state's step turns desired heading, pitch, bank, speed and altitude into the aircraft's
// control inputs through the control laws, and FinishControls clamps them.
#pragma once
#include <cstdint>

#include "interfaces/game_object.h"
#include "objects/framework/object_ai.h"

class AircraftClass;
struct AircraftTypeEntry;
struct DogfightSkillRecord;
struct BombAttackProfile;

// The manoeuvre being flown. SetState with a number that has no entry puts the pilot in HOLD.
enum AIState : int {
    AI_HOLD = 0,
    AI_ROUTE = 1,
    AI_FORMATION = 2,
    AI_GUN_ATTACK = 5,
    AI_ROCKET_AIR_ATTACK = 6,
    AI_RQIRM_ATTACK = 7,
    AI_ASIRM_ATTACK = 8,
    AI_RHM_ATTACK = 9,
    AI_PURSUIT = 10,
    AI_CLOSE_PURSUIT = 11,
    AI_VERTICAL_RECOVERY = 12,
    AI_DEFENSIVE_TURN = 14,
    AI_BREAK_TURN = 15,
    AI_HARD_TURN = 16,
    AI_STALL_RECOVERY = 19,
    // Long-range decisions of the air engagement: no entry, so they hold.
    AI_LONG_RANGE_20 = 20,
    AI_LONG_RANGE_21 = 21,
    AI_LONG_RANGE_22 = 22,
    AI_ESCORT_ATTACK = 24,
    AI_RELEASE_RUN = 26,
    AI_LEVEL_BOMB = 28,
    AI_DIVE_BOMB = 29,
    AI_ROCKET_ATTACK = 30,
    AI_STRAFE = 31,
    AI_ANTI_RADAR_ATTACK = 32,
    AI_GUIDED_ATTACK = 33,
    AI_TAXI = 35,
    AI_TURN_ON_SPOT = 36,
    AI_HOLD_ON_GROUND = 37,
    AI_TAKEOFF_ROLL = 38,
    AI_CLIMB_AFTER_TAKEOFF = 39,
    AI_APPROACH = 40,
    AI_FINAL = 41,
    AI_ROLLOUT = 42,
    AI_TERRAIN_PULLUP = 43,
    AI_OUT_OF_CONTROL = 44,
    AI_RETURN = 45,
    AI_ORBIT = 46,
    AI_CATAPULT = 47,
};

// What the pilot was ordered to do: the number of the order last accepted (orders and the
// formation's waypoint tasks share the numbers).
enum AITask : int {
    TASK_FREE = 0,
    TASK_ROUTE = 1,
    TASK_AIR_SWEEP = 2,
    TASK_ROUTE_ATTACK = 3,
    TASK_GROUND_ATTACK = 5,
    TASK_ORBIT = 6,
    TASK_TAXI = 9,
    TASK_TAKEOFF = 10,
    TASK_APPROACH = 13,
    TASK_LAND = 14,
    TASK_RETURN_TO_BASE = 15,
};

// Weapon bits the air and the ground engagements look at.
constexpr uint32_t AIR_WEAPON_BITS = 0x3b;
constexpr uint32_t GROUND_WEAPON_BITS = 0xc7;
// The nose-on cone of the engagement decisions and the formation rejoin.
constexpr float NOSE_ON_COSINE = 0.8660254f;

// One-shot radio calls of a flight.
enum AIRadioFlag : uint32_t {
    RADIO_MISSILES_GONE = 0x1,  // call 84, concept 59
    RADIO_GUNS_EMPTY = 0x2,     // call 85, concept 60
    RADIO_FUEL_LOW = 0x4,       // concept 61 (or 86)
    RADIO_ENGAGING = 0x8,       // concept 48
    RADIO_GUNS_SEEN = 0x10,     // the guns' bit has been seen: the guns set it only as they update
};

// The aircraft layer of the AI: the route is advanced by reaching waypoints, and the four target
// searches the player's target controls use.
class AircraftAIBaseClass : public ObjectAIClass {
public:
    // Stores the index, then tells the formation.
    void SetWaypointIndex(int index) override;
    // Slot 70: links validated, the route advanced while the player flies.
    void UpdateNavigation() override;
    // Slots 71-74: the nearest hostile aircraft; the next air or ground target by friendliness,
    // nearness and direction (+1 / -1 through the list, 0 the nearest); the target in view.
    virtual int SearchNearestAirTarget();
    virtual int AcquireAirTarget(int, int, int) { return 0; }
    virtual int AcquireGroundTarget(int, int, int) { return 0; }
    virtual int AcquireTargetInView() { return 0; }
    // Slot 75: the next waypoint once the current one is reached.
    virtual void AdvanceWaypoint() {}
    // Slot 76: the index without telling the formation.
    virtual void SetWaypointIndexRaw(int index) { waypointIndex = index; }
};

class AircraftAIClass : public AircraftAIBaseClass {
public:
    // Slots 1, 9, 11, 13, 29, 39, 52-55 and 70, 72-76 of the layers below.
    void InitAI(UnitState* state, GameObjectInterface* formation) override;
    int HandleOrder(int order, int argument) override;
    int HandleCommand(int code, int argument, void* data) override;
    int ChangeTarget(int objectId) override;
    void SetLeader(int objectId) override;
    int Update() override;
    void ValidateReferences() override;
    void Think() override;
    int FlyState() override;
    // Always false; a player's new target is announced.
    bool SetTarget(int objectId) override;
    void UpdateNavigation() override;
    int AcquireAirTarget(int friendly, int nearest, int direction) override;
    int AcquireGroundTarget(int friendly, int nearest, int direction) override;
    int AcquireTargetInView() override;
    void AdvanceWaypoint() override;
    void SetWaypointIndexRaw(int index) override;
    // The control value the guns fire on: FIRE_PRIMARY_GUN of the aircraft library's control list,
    // which every fixed gun and gun pod of the demo types names; -1 when the list has none.
    static int GunTriggerControl();

    // 77: the mission target or object the route or an order gave; -1 none.
    virtual int GetAssignedTargetId() { return assignedTargetId; }
    // 78: the formation's route status; -1 without formation.
    virtual int GetFormationStatus();
    // 79: the formation's answer to command 60; -1 without formation.
    virtual int GetFormationReply60();
    // 80: the formation's objective becomes the assigned target while it stands.
    virtual void TakeRouteTarget();
    // 81: reached on landing waypoints; nothing to do.
    virtual void OnLandingWaypoint() {}

    // 82-92: orders 0, 1, 2, 3, 5, 6, 9, 10, 13, 14, 15; nonzero when accepted.
    virtual int OrderFree(int argument);
    virtual int OrderRoute(int argument);
    virtual int OrderAirSweep(int argument);
    virtual int OrderRouteAttack(int argument);
    virtual int OrderGroundAttack(int argument);
    virtual int OrderOrbit(int argument);
    virtual int OrderTaxi(int argument);
    virtual int OrderTakeoff(int argument);
    virtual int OrderApproach(int argument);
    virtual int OrderLand(int argument);
    virtual int OrderReturnToBase(int argument);

    // 93-102: what the think cycle runs for tasks 1, 2, 3, 5, 6, (none), 10, 13, 14, 15.
    virtual void TaskRoute();
    virtual void TaskAirSweep();
    virtual void TaskRouteAttack();
    virtual void TaskGroundAttack();
    virtual void TaskOrbit();
    virtual void TaskNone() {}
    virtual void TaskTakeoff();
    virtual void TaskApproach();
    virtual void TaskLand();
    virtual void TaskReturnToBase();

    // 103: 1 when it ran SetState(43) (whatever that gave).
    virtual int CheckGroundClearance();
    // 104-106: nonzero when an engagement followed.
    virtual int CheckAirThreat();
    virtual int CheckRadarTarget();
    virtual int CheckGroundThreat();
    // 107: route, formation or ground hold, whichever fits.
    virtual void ResumeRoute();
    // 108: with apply the result of SetState of the chosen state; without, 1 for a valid target.
    virtual int EngageAirTarget(int objectId, int offensiveHint, int apply);
    // 109: the result of SetState of the chosen attack state; 0 when nothing can attack it.
    virtual int EngageGroundTarget(int objectId);
    // 110: 0 failed (the pilot holds in state 0), 1 entered, 2 the entry entered another state.
    virtual int SetState(int newState, int* argument = nullptr);

    // 111-146: the entries; 1 entered, 0 refused, 2 another state was entered. While an entry runs,
    // `state` is still the previous state.
    virtual int EnterHold(int* argument);
    virtual int EnterRoute(int* argument);
    virtual int EnterFormation(int* argument);
    virtual int EnterGunAttack(int* argument);
    virtual int EnterRocketAirAttack(int* argument);
    virtual int EnterRearInfraredAttack(int* argument);
    virtual int EnterAllAspectInfraredAttack(int* argument);
    virtual int EnterRadarMissileAttack(int* argument);
    virtual int EnterPursuit(int* argument);
    virtual int EnterClosePursuit(int* argument);
    virtual int EnterVerticalRecovery(int* argument);
    virtual int EnterDefensiveTurn(int* argument);
    virtual int EnterBreakTurn(int* argument);
    virtual int EnterHardTurn(int* argument);
    virtual int EnterStallRecovery(int* argument);
    virtual int EnterEscortAttack(int* argument);
    virtual int EnterReleaseRun(int* argument);
    virtual int EnterLevelBomb(int* argument);
    virtual int EnterDiveBomb(int* argument);
    virtual int EnterRocketAttack(int* argument);
    virtual int EnterStrafe(int* argument);
    virtual int EnterAntiRadarAttack(int* argument);
    virtual int EnterGuidedAttack(int* argument);
    virtual int EnterTaxi(int* argument);
    virtual int EnterTurnOnSpot(int* argument);
    virtual int EnterHoldOnGround(int* argument);
    virtual int EnterTakeoffRoll(int* argument);
    virtual int EnterClimbAfterTakeoff(int* argument);
    virtual int EnterApproach(int* argument);
    virtual int EnterFinal(int* argument);
    virtual int EnterRollout(int* argument);
    virtual int EnterTerrainPullup(int* argument);
    virtual int EnterOutOfControl(int* argument);
    virtual int EnterReturn(int* argument);
    virtual int EnterOrbit(int* argument);
    virtual int EnterCatapult(int* argument);

    // 147-149: the cruise states (and every state without a step of its own flies HOLD).
    virtual void FlyHold();
    virtual void FlyRoute();
    virtual void FlyFormation();
    // 150-161: air combat.
    virtual void FlyGunAttack();
    virtual void FlyRocketAirAttack();
    virtual void FlyRearInfraredAttack();
    virtual void FlyAllAspectInfraredAttack();
    virtual void FlyRadarMissileAttack();
    virtual void FlyPursuit();
    virtual void FlyClosePursuit();
    virtual void FlyVerticalRecovery();
    virtual void FlyDefensiveTurn();
    // BREAK_TURN and HARD_TURN.
    virtual void FlyHardTurn();
    virtual void FlyStallRecovery();
    virtual void FlyEscortAttack();
    // 162-168: ground attack runs.
    virtual void FlyReleaseRun();
    virtual void FlyLevelBomb();
    virtual void FlyDiveBomb();
    virtual void FlyRocketAttack();
    virtual void FlyStrafe();
    virtual void FlyAntiRadarAttack();
    virtual void FlyGuidedAttack();
    // 169-181: ground handling, take-off, landing and the airborne utility states.
    virtual void FlyTaxi();
    virtual void FlyTurnOnSpot();
    virtual void FlyHoldOnGround();
    virtual void FlyTakeoffRoll();
    virtual void FlyClimbAfterTakeoff();
    virtual void FlyApproach();
    virtual void FlyFinal();
    virtual void FlyRollout();
    virtual void FlyTerrainPullup();
    virtual void FlyOutOfControl();
    virtual void FlyReturn();
    virtual void FlyOrbit();
    virtual void FlyCatapult();
    // 182: the taxi speed law (by the speed given, m/s) and taxi steering toward the point.
    virtual void TaxiTowardPoint(const double point[3], float speed);

    // 183-195: the control laws, writing the aircraft's control inputs.
    virtual void TurnToHeading(float headingError, float climbDemand);
    virtual void SteerToHeading(float headingError);
    virtual void HoldPitch(float pitchError);
    virtual void HoldAltitude(float altitudeError);
    virtual void SetPitchInput(float value);
    virtual void HoldBank(float bankError);
    virtual void UnusedLaw(float) {}
    virtual void HoldSpeed(float speedError);
    virtual void ApplyPitchBias();
    virtual void CentreRudder();
    // After every state step: the pitch and roll inputs clamped.
    virtual void FinishControls();
    virtual float LimitBankAngle(float angle);
    virtual float LimitPitchAngle(float angle);

    // 196-197: the leader does not have the id as its target; the formation lets this pilot have it.
    virtual bool IsNotLeadersTarget(int objectId);
    virtual int ClaimTarget(int objectId);
    // 198: gear, flaps and lights for the task.
    virtual void AnnounceTask();
    // 199-201: take-off completion above 35 m; the stall recovery below stall speed.
    virtual bool CheckAirborne();
    virtual void CompleteTakeOff();
    virtual void CheckLowSpeed();
    // 202-204: the radar's picks: the best threat to the protected unit (-1 none); a detected
    // target or threat that scores higher than the present target (SetTarget's result, else 0).
    virtual int ChooseDefensiveTarget(GameObjectInterface* protectedUnit);
    virtual int RequestDetectedTarget();
    virtual int SwitchToDetectedTarget();
    // 205-207.
    virtual uint32_t HasAirWeapons();
    virtual uint32_t HasGroundWeapons();
    virtual bool MaySpeak();
    // 208-210: exact station keeping; the holding point moved back by the landing queue; the
    // position slewed toward a point at a speed (m/s).
    virtual void HoldFormationSlot();
    virtual void ShiftHoldingPoint(const double a[3], const double b[3], int extraSlots);
    virtual void SlewTowardPoint(const double point[3], float speed);

    // Calls 48 and 61; every other code does nothing.
    void MakeRadioCall(int code);
    // The shaped pitch demand of an error (HoldAltitude and the pursuits).
    float ShapePitchDemand(float pitchError);
    // The wrapped difference into (-pi, pi).
    static float WrapAngle(float angle);

    int assignedTargetId = -1;
    AircraftClass* aircraft = nullptr;
    AircraftTypeEntry* typeEntry = nullptr;
    float desiredHeading = 0.0f;
    float lastHeadingError = 0.0f;
    float desiredPitch = 0.0f;
    float pitchBias = 0.0f;
    float desiredBank = 0.0f;
    float desiredAirspeed = 0.0f;
    float desiredAltitude = 0.0f;
    int16_t freeEngage = 0;
    int16_t takeoffCleared = 0;
    int16_t missilesInFlight = 0;
    int16_t releasesLeft = 0;
    float throttleLimit = 1.0f;
    int16_t runActive = 0;
    int16_t engagingAssigned = 0;
    int savedState = 0;
    int16_t engageAirAllowed = 0;
    int16_t engageGroundAllowed = 0;
    float stateValue = 0.0f;
    // The steady pull the final's pitch hold has wound in (pitch input, nose up negative).
    float finalPitchTrim = 0.0f;
    float burstTimer = 0.0f;
    float burstLength = 0.0f;
    int16_t normalFlight = 0;
    int16_t engaged = 0;
    float formationError[2] = {0.0f, 0.0f};
    float pitchLimit = 0.0f;
    float bankLimit = 0.0f;
    float aimOffset = 0.0f;
    int offensive = 0;
    int attackPhase = 0;
    int deckSlot = -1;
    GameObjectInterface* carrierObject = nullptr;
    GameObjectInterface* escortTargetObject = nullptr;
    GameObjectInterface* wingmanObject = nullptr;
    // The ids the three objects above had when they were taken: OBJ confirms a pointer by its id
    // before it is followed again (an object destroyed since is freed).
    int carrierObjectId = -1;
    int escortTargetObjectId = -1;
    int wingmanObjectId = -1;
    const DogfightSkillRecord* skill = nullptr;
    Waypoint* currentWaypoint = nullptr;
    Waypoint* previousWaypoint = nullptr;
    uint32_t radioFlags = 0;
    double destination[3] = {0.0, 0.0, 0.0};

protected:
    void _ThinkForPlayer();
    void _ThinkAsPilot();
    // The entry's result, -1 for a state without entry.
    int _RunEntry(int newState, int* argument);
    // The radio call, or the speech concept when the call was not made.
    void _RadioCallOrConcept(int call, int speechConcept);
    int _OwnId();
    // The aircraft the player flies (under the autopilot or AI control as well; not under
    // ForceAIPilot, which leaves it to the pilot as any other aircraft).
    bool _IsPlayersUnit();
    // Flown by the player's hands (unit status bit 0).
    bool _IsPlayerFlown();
    bool _IsAirborne();
    bool _CrewLost();
    // Airborne and not out of control.
    bool _IsFlying();
    // A command to the own aircraft.
    int _Command(int code, int argument = -1, void* data = nullptr);
    void _OwnPosition(double out[3]);
    // Destination and heading where the aircraft stands.
    void _HoldWhereStanding();
    void _SetRadarMode(int mode);
    // Not for the player's unit: the radar in the mode and no target.
    void _Quiet(int mode);
    void _SetAsleep();
    float _AIThrottle();
    // MaxPitchForAltitude and MaxRollForHeading.
    void _DefaultLimits();
    void _CruiseDisengaged();
    // A control value of the aircraft (a scratch value when it has none).
    float& _Input(int index);
    // The gun trigger: the control value the guns fire on.
    float& _GunTrigger() { return _Input(GunTriggerControl()); }
    float _FrameTime();
    float _InverseFrameTime();
    float _HeightAboveGround();
    float _Altitude();
    float _ThrottleReference();
    // The heading nudged by the error, at most step radians.
    void _TurnAssist(float headingError, float step);
    void _BankPitchCoupling(bool intoBank);
    // Cruise, top and corner speed times the true-airspeed factor.
    float _CruiseTrueSpeed();
    float _TopTrueSpeed();
    float _CornerTrueSpeed();
    float _HorizontalDistanceSquaredTo(const double point[3]);
    float _GroundSpeed();
    // Seconds until a free store let go now would strike the ground point under aim (ground the
    // ground's height there), reckoned from where the aircraft is and how it moves, its climb or
    // sink included, with the selected store's own drag; below 0 once the point is passed.
    float _SecondsToRelease(const double aim[3], float ground);
    // The ground's height under the release run's waypoint.
    float _ReleaseRunGround();
    // Bearing less the own heading, wrapped.
    float _HeadingDifferenceTo(float bearing);
    // The runway's heading under the aircraft, taken the way the aircraft points.
    float _RunwayHeading();
    float _FinalHeading();
    // The target object's position, or the assigned mission target's placement raised by 2 m.
    bool _TargetPosition(double out[3]);
    void _AwayFromTarget(const double target[3], double altitude);
    void _StationError(float out[2]);
    bool _FromMissileAttack();
    void _RecheckPursuitTarget();
    void _RecheckDefensiveTarget();
    int _EnterTurn(int turnState, int* argument);
    // -1 with the weapon aboard; else the engagement decision's answer as an entry result.
    int _HandOnWithoutWeapon(uint32_t bit);
    bool _AttackAgain(int attackState);
    int _EnterDiveRun(int attackState, int kind, uint32_t bit);
    bool _RocketLineReachesRelease(const BombAttackProfile& profile, const double target[3]);
    int _EnterMissileRun(int attackState, uint32_t bit);
    int _LandingSite(int* site);
    // The leader's roll wrapped and folded into +-90 degrees.
    static float _FoldedRoll(float roll);
    void _TaxiSteer(const double point[3], float speed);
    int _CommandAttack(int id);
    void _NoSideSlip();
    // The sideways body velocity becomes that of the surface rolled on (world velocity given).
    void _NoSideSlipOver(const float surfaceVelocity[3]);
    void _SlowDown(float rate);
    // The touchdown point and glide path start a landing flies: the touchdown on the ground under
    // it, a glide path no steeper than planned allows and clear of the ground under it.
    void _LandingPattern(const double touchdown[3], const double lineup[3], double touch[3], double start[3]);
    int _FinalLineClearance(const double landing[3]);
    // The place in the landing queue, which the approach keeps in attackPhase.
    int _QueuePlace();
    // The angle of attack that carries the weight: weight over the smoothed lift per radian.
    float _WeightAngleOfAttack();
    // The final's pitch hold: HoldPitch's law with its gains raised for the slow approach, plus the
    // steady pull wound in while the error stays.
    void _HoldFinalPitch(float pitchError);
    float _OnGroundHeight();
    float _OnGroundPitch();

    // Air combat and ground attack steps.
    // The aim direction (unit length beyond 1 m) from a lead solution; the distance to the target.
    float _AimAtTarget(float direction[3], float inverseSpeed);
    // The body axes turned nose-up about the right axis by the angle (rows right, forward, up).
    void _TurnedAxes(float angle, float axes[9]);
    // Banks the aim point overhead and pulls toward it (states 5 to 8); r in gun or body axes.
    void _PursuitLaws(const float r[3], int attackState, float walk);
    // The pursuits' climb, turn and speed toward a point behind (or ahead of) the target.
    void _FlyPursuitOf(bool close);
    void _RequestRelease();
    void _RunInSteering(bool withSpeed);
    void _SteerReleaseRun();
    void _SteerRunOnto(const double point[3]);
    void _AimedPull(float aimAngle);
    void _AttitudeAssist(float aimAngle, float degreesPerSecond);
    // Rolls into the dive through VERTICAL_RECOVERY when the target lies well below the nose.
    bool _IntoTheDive(float aimAngle, float diveAngle);
    void _AttackDone();
    bool _RunLostItsTarget();
    bool _FriendlyInLineOfFire(const float direction[3], float range);
    bool _FriendlyInLineOrSeekerView(const float direction[3], float range, float coneCos, float coneRange);
    bool _FriendlyInSeekerView(const float direction[3], float range);
    // The rocket and strafing passes (states 30 and 31).
    void _FlyGunOrRocketRun(bool strafe);
    void _FlyMissileRun(bool antiRadar);

    // The parking point relative to the ship it lies on.
    double m_parkingOffset[3] = {0.0, 0.0, 0.0};
};

// The aircraft's control values the AI writes: stick, pedals and throttle (the gun trigger is the
// guns' own control, GunTriggerControl).
enum AIControlIndex : int { AI_PITCH_CONTROL = 0, AI_ROLL_CONTROL = 1, AI_YAW_CONTROL = 2, AI_THROTTLE_CONTROL = 3 };
