// The aircraft's engines. Each follows its throttle control, produces thrust along a fixed or
// vectored direction at a fixed point of the airframe, adds its fuel flow to the aircraft's, keeps
// a gas temperature, oil pressure and RPM for the cockpit, can overheat and burn, and drives its
// exhaust, afterburner, contrail and fire effects, animations and engine-sound values.
// The jet has afterburner stages and thrust by Mach number; the propeller engine turns shaft power
// into thrust through the propeller's efficiency by advance ratio, with a governor for
// constant-speed propellers and the torque and gyroscopic reactions.
#pragma once
#include "interfaces/pts.h"
#include "objects/aircraft/system_records.h"
#include "objects/framework/fire_state.h"
#include "objects/framework/object_system.h"

class AircraftClass;

struct ThrustVectorState {
    float direction[3];
    float momentArm[3];
    float exhaust[3];
    float elevation;
    float input;      // -1 at creation, so that the first update recomputes
    float cosine;
    float sine;
};

class EngineClass : public ObjectSystemClass {
public:
    EngineClass(EngineData* engineData, UnitState* state);
    ~EngineClass() override;

    bool InUpdateList() override { return true; }
    bool InStateList() override { return true; }
    bool InVisualList() override { return true; }
    void OnHitEffect() override;
    void OnBlastEffect() override;

    virtual void EngineSlot20() {}
    virtual int IsRunning() { return running; }
    virtual float GetGasTemperature() { return gasTemperature; }
    virtual float GetFuelFlow() { return fuelFlow; }
    virtual float GetRPM() { return rpm; }
    virtual float GetManifoldPressure() { return 0.0f; }
    virtual float GetNozzlePosition() { return 0.0f; }
    virtual float GetOilPressure() { return oilPressure; }
    virtual int IsBurning() { return fire.fireStarted; }
    virtual int GetInletWarning() { return 0; }
    // Heat toward a point in the airframe's axes.
    virtual float GetHeatSignature(const float point[3]) = 0;
    virtual double* GetExhaustWorldPosition(double out[3]);
    virtual void KeepEffects() { keepEffects = 1; }
    virtual void EngineSlot33() {}

    short running = 1;
    short keepEffects = 0;
    float throttle = 0.0f;
    ObjectFireState fire;
    float rpm = 0.0f;
    float gasTemperature = 0.0f;
    float oilPressure = 0.0f;
    float fuelFlow = 0.0f;
    ParticleHandle exhaustHandle = PARTICLE_HANDLE_NONE;
    ParticleHandle contrailHandle = PARTICLE_HANDLE_NONE;
    int exhaustHandleType = -1;
    float powerPhase = 0.0f;
    ThrustVectorState* vector = nullptr;
    EngineData* engine;

protected:
    AircraftClass* _Aircraft() const;
    // Throttle toward the control value while running, toward 0 when stopped; false when the
    // control is not bound (no thrust demand this frame).
    bool _TrackThrottle();
    void _UpdateThrustVector();
    // Mach, speed and ceiling derating of a thrust demand.
    float _Derate(float thrust) const;
    // F along the thrust direction, and along the moment arm, into the aircraft.
    void _ApplyThrust(float thrust);
    const float* _Direction() const { return vector ? vector->direction : engine->thrustDirection; }
    const float* _ExhaustPoint() const { return vector ? vector->exhaust : engine->exhaustPosition; }
    // The first-order approach of the temperatures.
    static float _Approach(float value, float target, float rate, float dt);
    void _AdvancePowerAnimation();
    // Exhaust or afterburner emitter at the exhaust point; restarted when its type changes.
    void _StartExhaust(int emitterType, float scale);
    void _StopEffects();
    // The contrail while the engine runs unburnt above the contrail altitude (else its handle is
    // dropped); true when it shows.
    bool _UpdateContrail(bool unburntRunning, float altitude);
    // The engine-fire effect at a body point.
    void _StartFireEffect(const float bodyPoint[3]);
    void _UpdateTemperatures(float rpmValue, float idleRPM, float oilSpan, float gasSpan, bool inletHeat);
};

class JetEngineClass : public EngineClass {
public:
    JetEngineClass(JetEngineData* jetData, UnitState* state);

    void Update() override;
    void UpdateState() override;
    void UpdateVisuals() override;
    float GetNozzlePosition() override { return nozzle; }
    int GetInletWarning() override { return inletWarning; }
    float GetHeatSignature(const float point[3]) override;

    JetEngineData* jet;
    float nozzle = 0.0f;
    short inletWarning = 0;
    short powerBand = 0;
    short stage = 0;

private:
    void _PowerBand();
};

class PropEngineClass : public EngineClass {
public:
    PropEngineClass(PropEngineData* propData, UnitState* state);

    void Update() override;
    void UpdateState() override;
    void UpdateVisuals() override;
    float GetManifoldPressure() override { return manifoldPressure; }
    float GetHeatSignature(const float point[3]) override;

    PropEngineData* prop;
    float propSpeed = 0.0f;   // rad/s
    float bladeAngle = 0.0f;
    float drawnBladeAngle = 0.0f;
    int stoppedByOverheat = 0;
    float manifoldPressure = 0.0f;
};
