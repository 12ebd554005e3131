// The aircraft: a player unit whose components carry its flight model (aerodynamics), with engines,
// fuel, control surfaces, gear and hook as systems, a flight control that shapes the pilot's
// inputs, a pilot member that flies it or serves as its autopilot, and the frame order that runs
// them. The order of one frame is AircraftClass::Update.
#pragma once
#include <cstdint>

#include "interfaces/aircraft_types.h"
#include "interfaces/member_records.h"
#include "interfaces/pts.h"
#include "objects/aircraft/ai/aircraft_radar.h"
#include "objects/aircraft/cockpit_view.h"
#include "objects/aircraft/flight_control.h"
#include "objects/aircraft/flight_state.h"
#include "objects/aircraft/ai/ai_pilot.h"
#include "objects/framework/player_unit.h"

class EngineClass;
class AircraftComponentClass;

constexpr int AIRCRAFT_ENGINES = 16;
constexpr int AIRCRAFT_STATIONS = 32;

// Bits of the available-weapon word the aircraft rebuilds every frame from its guns and stations.
enum AvailableWeapon : uint32_t {
    AVAILABLE_GUNS = 0x1, AVAILABLE_ROCKETS = 0x2, AVAILABLE_BOMBS = 0x4, AVAILABLE_REAR_INFRARED = 0x8,
    AVAILABLE_ALL_ASPECT_INFRARED = 0x10, AVAILABLE_RADAR_MISSILES = 0x20, AVAILABLE_ANTI_RADAR = 0x40,
    AVAILABLE_GUIDED_GROUND = 0x80,
};

// HUD modes of the player's selection.
enum HudMode : int16_t { HUD_CAGED = 0, HUD_AIR_TO_AIR = 1, HUD_AIR_TO_GROUND = 2 };

// Flight flags of the release sequencing and the commands besides those of flight_state.h.
enum AircraftCommandFlag : uint32_t {
    FLIGHT_DROP_TANK_JETTISON = 0x8, FLIGHT_JETTISON_ALL = 0x40, FLIGHT_CREW_LOST = 0x1000000,
    FLIGHT_BAY_DOORS = 0x2000000,
};

// The word a replica's release arrives in from the owning copy; a station consumes it.
constexpr uint32_t REMOTE_RELEASE = 0x1;

// The ECM word's bit of a working jammer aboard.
constexpr uint32_t ECM_JAMMER_ABOARD = 0x100;

// Carrier commands the aircraft sends through the ship's ObjectCommandInterface.
enum CarrierCommand : int { CARRIER_PARK_ON_SPOT = 11, CARRIER_SPOT_POSITION = 12, CARRIER_DECK_STATE = 14 };

class AircraftClass : public PlayerUnitClass {
public:
    AircraftClass() = default;
    ~AircraftClass() override;

    // GameObjectInterface
    bool QueryObjectInterface(ObjectInterfaceId id, void** out) override;
    void Update(float dt) override;
    void UpdateSounds() override;
    void Init(ObjectCreateRecord* record) override;
    void Shutdown() override;
    // The unit's removal test; an aircraft destroyed and not yet removed reports its loss at once.
    bool IsInactive() override;
    // Init with its result: 0 when the record's type cannot be found (the aircraft stays inactive).
    int InitAircraft(ObjectCreateRecord* record);

    // UnitClass
    void UpdateSystems() override;
    void UpdateDamage() override;
    void UpdateMotion() override;
    void UpdateCourse() override;
    void UpdateModel() override;
    void UpdateSoundLoops() override;
    void Explode() override;
    // Once: the loss goes into the mission's event log, with the type's index as its value word.
    void ReportDestroyed() override;
    void ApplyHit(const float from[3], const float to[3], float energy, int shooterId, int weapon) override;
    void ApplyBlast(const float point[3], float strength, float rangeSquared, int shooterId, int weapon) override;
    void Collide(const float relative[3], int otherId) override;

    // PlayerUnitClass
    bool IsPlayerControlled() override;
    int OnControl(int controlIndex) override;
    void ApplyControlValues() override;
    // The player's view on this aircraft and away from it: the cockpit on and off.
    void PlayerViewHook() override { EnterCockpit(); }
    int ReleasePlayerView() override {
        LeaveCockpit();
        return 0;
    }

    // The aircraft's own operations.
    virtual void EnterCockpit();
    virtual void LeaveCockpit();
    virtual void SetFuelLevel(int percent);
    virtual void SetAmmunitionLevel(int percent);
    virtual void LinkGunners();

    // ObjectInfoInterface
    const char* GetTypeFullName() override;
    int GetInfo3() override { return -1; }
    void GetTypeEntry(void** entry) override;
    float GetFloatValue(int code) override;
    int GetIntValue(int code) override;

    // ObjectCollisionInterface
    bool IsCollisionEnabled() override;
    bool CanCollideWith(int objectId) override;

    // ObjectCommandInterface
    int SendCommand(int code, int argument, void* data) override;
    // The pilot's assigned target.
    int GetObjectiveTarget() override { return pilot.GetAssignedTargetId(); }
    // An inbound missile of an AI aircraft asks its dispensers for flares (infrared guidance) or
    // chaff (radar guidance); any other threat goes to the pilot when it is hostile.
    int ReportThreat(int objectId) override;

    // ObjectSignatureInterface
    double* GetHeatSourcePosition(double out[3], const double viewer[3]) override;
    float GetHeatSignature(const double viewer[3]) override;
    float GetRadarCrossSection(const double viewer[3]) override;
    // The type's greatest visible distance in metres, and 0.6 of it.
    float GetVisualSize() override;
    float GetVisualRange() override;
    bool IsTransmitting() override { return (secondFlags & SECOND_TRANSMITTING) != 0; }
    // The aircraft's own position: radars and seekers measure to it, not to its sphere's centre.
    double* GetTargetPosition(double out[3]) override;
    // An AI aircraft with a warning receiver hears a radar: a lock is called and taken as a threat,
    // and any paint switches its jammer on.
    void ReceiveRadio(int emitterId, int level) override;
    // The strength of every working jammer of the kind while that kind jams this frame, else 0.
    float GetNoiseJammingPower(const double point[3]) override;
    float GetDeceptiveJammingPower(const double point[3]) override;
    // An air-intercept radar answers its emission, track state and contact; any other type none.
    float GetRadarEmission(const double point[3]) override;
    int GetRadarMode() override;
    int GetRadarTargetId() override;

    // PlayerControlInterface
    int SetPlayerControl(int on) override;

    // ObjectNetworkInterface: controls and state packets, update interval, and the messages only
    // aircraft take (trigger, store release, gunners); the rest go to the unit.
    void ReceiveNetMessage(int type, const void* data, int size, int senderPlayerId) override;
    int GetControlPacketSize() override;
    int PackControls(short* out) override;
    void UnpackControls(const short* in) override;
    int GetStatePacketSize() override;
    int PackState(void* out) override;
    void UnpackState(const void* in) override;
    float GetUpdateInterval() override;

    // CockpitViewInterface: the cockpit's head bob and shake and the force feedback of the flight
    // state, then the base view update.
    int UpdateCockpitView(int value, int status) override;

    // Steps the aircraft calls itself and the commands of the player use.
    int OnControlStep(int controlIndex);
    int SetHighLift(int direction);
    int ToggleAIFlight();
    int JettisonDropTanks();
    int JettisonAll();
    // Per frame: the timing of ripples and held releases.
    void UpdateStoresState();
    void ResetRelease();
    // Loaded stations state 1; those carrying the selected store state 2.
    void UpdateStationStates();
    // No store selected; with guns aboard the gun stations and the gun list are refreshed.
    void ClearStationSelection();
    void UpdateWeaponIndicator();
    // The available-weapon bit of what a loaded station carries; 0 for an empty one.
    uint32_t GetStationWeaponMask(int station);
    // The velocity (body axes) the selected station gives the store it lets go, on top of the
    // aircraft's own: its eject velocity for a store it ejects, else nothing. False without one.
    bool SelectedStoreEjection(float out[3]);
    // Selects the first loaded station of the category bit unless the selected one has it; none
    // found clears the selection. 1 when a station of the category is selected.
    int SelectWeaponCategory(uint32_t category);
    // The guns of the selected groups as the gun list text ("name (xN), other"), at most size - 1
    // characters; 0 when no gun is selected.
    int BuildGunList(char* out, int size);
    // Over the dispensers: the flares (kind 0) or chaff each holds plus offset, where positive.
    int CountDecoys(int kind, int offset);
    int ToggleGear();
    int ToggleAirBrake();
    int ToggleWheelBrakes();
    int ToggleAutopilot();

    // Once per frame from Update: ground contact near the ground, the level-0 laws in place of
    // UpdateMotion, the autopilot while it is engaged.
    void UpdateGroundContact();
    void UpdateSimplifiedMotion();
    void UpdateAutopilot();

    // Mass properties added by tanks, stores and other systems while they update.
    static void AddPointMass(UnitState* state, const float point[3], float mass);
    static void AddPointDrag(UnitState* state, const float point[3], float dragArea);

    bool IsReplica() { return _IsReplica(); }
    bool IsPlayerFlown() const { return (unitState.stateFlags & UNIT_PLAYER_CONTROL) != 0; }
    // The option's level for the player-flown aircraft, 1 for any other and under the autopilot.
    int FlightModelLevel();

    AircraftTypeEntry* type = nullptr;
    AircraftFlightState flight;
    uint32_t flightFlags = 0;
    uint32_t secondFlags = 0;
    uint32_t ecmWord = 0;
    FlightControlClass flightControl;
    AircraftAIClass pilot;
    AircraftRadarClass radar;
    GameObjectInterface* carrier = nullptr;
    int deckSpot = -1;
    double deckPosition[3] = {0.0, 0.0, 0.0};
    int selectedStation = -1;
    int16_t highestTank = 0;
    int16_t gearsInContact = 0;
    int16_t lastGearsInContact = 0;
    float lowFuelThreshold = 0.0f;
    float pilotGLevel = 0.0f;
    ParticleHandle smokeEffect = PARTICLE_HANDLE_NONE;
    int16_t recordShorts[2] = {0, 0};

    // Per-frame values of the engines for the cockpit, sound and signature.
    EngineClass* engines[AIRCRAFT_ENGINES] = {};
    float engineSoundPitch = 0.0f;
    int16_t engineSoundLevel = 0;
    int16_t engineActivity = 0;
    int16_t afterburnerActivity = 0;
    int16_t afterburnerStage = 0;
    int afterburnerMark = 0;
    int currentWeaponWord = 0;

    // The player's stores and gun selection and the release sequencing (commands).
    int16_t hudMode = HUD_CAGED;
    const struct WeaponRecord* selectedStore = nullptr;
    int16_t rippleQuantityIndex = 0;
    int16_t rippleIntervalIndex = 0;
    int16_t ripplesLeft = 0;
    float releaseTimer = 0.0f;
    int32_t gunGroupSelection = -1;  // bit n: gun group n; -1 all
    // Per station: the store its station releases (null empty) and its state (0 empty, 1 loaded,
    // 2 loaded with the selected store).
    const struct WeaponRecord* stationStores[AIRCRAFT_STATIONS] = {};
    int16_t loadoutState[AIRCRAFT_STATIONS] = {};
    // The weapon indicator: kind, minimum and maximum range (metres).
    int16_t weaponIndicatorKind = 0;
    float weaponMinimumRange = 0.0f;
    float weaponMaximumRange = 0.0f;
    // Rebuilt every frame by the guns, stations and dispensers.
    uint32_t availableWeapons = 0;
    int16_t flareCount = 0;
    int16_t chaffCount = 0;
    int threatWord = 0;
    float previousLoadFactor = 0.0f;
    float previousHeading = 0.0f;
    float apparentSize = 0.0f;
    // Bit 0: a replica's selected station releases its top store (set by message 2, consumed by
    // the station).
    uint32_t remoteRelease = 0;

    // Read when the aircraft is made, by the view and by the commands, never by a step: kept
    // behind the members a step reads, so those share fewer cache lines.
    AircraftCockpitClass cockpitView;
    Loadout loadout[AIRCRAFT_STATIONS];

protected:
    void _NearGroundTest();
    void _UpdateCarrierDeck();
    void _ParkOnCarrier();
    void _UpdatePilotGLevel();
    void _FuelCheck();
    // The summed strength of the working jammers of a kind (0 noise, 1 deceptive).
    float _JammerStrength(int kind);
    // Stores on the stations whose entry passes the test.
    template <class Test> int _CountStores(Test test);
    // Code 37: whether the pilot's target is its mission's objective.
    int _TargetIsObjective();
    // The current tank index := the highest index of a tank (internal or drop tank) with fuel.
    void _RaiseTankIndex();
    void _UpdateDamageSmoke();
    void _ResetFrameSums();
    // A person taking over an aircraft in the air takes it in level flight: the nose at the angle
    // of attack that bears its weight at its speed and height, and the throttle control at the
    // setting that holds that speed, both found from the aircraft's own flight model.
    void _TrimForLevelFlight();
    void _SetFrameAtmosphere();
    // The accelerations of the aircraft held in level flight at the speed, nose up by alpha, with
    // its stick centred and its throttle at the value: vertical and along the flight path, m/s².
    void _ProbeLevelFlight(const double position[3], float heading, float speed, float alpha, float throttle,
                           float out[2]);
    void _PlaceInLevelFlight(const double position[3], float heading, float speed, float alpha);
    void _RecordAttacker(int objectId, int weapon);
    // A text of the library's text file shown to the player; refusals only when a control asked.
    void _Message(int index, bool refusal);
    void _ToggleHook();
    // A text with one value (a store name, a count); see FormatOneValue.
    void _MessageWith(int index, char kind, const char* text, int value);
    void _ToggleLights();
    void _StepHudMode(int step);
    void _StepRipple(int step, bool interval);
    void _StepGunGroups(int step);
    void _SelectStore(int category, int step);
    void _Trigger();
    void _StepWaypoint(int step);
    void _RequestDecoy(uint32_t request);
    void _ToggleJammer();
    void _RefreshGunStations();
    void _ShowGunList();
    // The HUD mode for a store selection of the category, when the cockpit allows it.
    void _FollowCategory(int category);
    bool _HasCockpit() const;
    // The type's sounds into the unit's sound slots, and how far they are heard.
    void _BindSoundSlots();
    // The engine loop follows the engines' pitch and level and faces back along the body.
    void _UpdateEngineSound();
    // Where the type's component of that index sits in the aircraft's list; -1 when it was not made.
    int _ComponentPosition(int typeIndex);

    bool m_fromControl = false;
};

// The aircraft a system or component belongs to.
inline AircraftClass* AircraftOf(UnitState* state) {
    AircraftFlightState* flight = FlightStateOf(state);
    return flight ? flight->aircraft : nullptr;
}
