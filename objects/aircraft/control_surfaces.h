// The systems that move a part of the airframe: control surfaces (ailerons, elevators, rudders,
// all-moving tails), high-lift devices (flaps and slats) and air brakes. Each moves toward its
// commanded position at a limited rate, adds its own aerodynamic increments (or drag) to the
// aircraft, and turns or animates its model node.
#pragma once
#include "objects/aircraft/system_records.h"
#include "objects/framework/object_system.h"

// Moves position toward target, clamped to [minimum, maximum] and by at most rate x dt, stopping
// on it. A dynamic-pressure limit above 0 that q exceeds narrows both limits by limit / q.
float RateLimitedMove(float position, float target, float minimum, float maximum, float rate, float dt,
                      float pressureLimit = -1.0f, float dynamicPressure = 0.0f);

class ControlSurfaceClass : public MovingSystemClass {
public:
    ControlSurfaceClass(ControlSurfaceData* surfaceData, UnitState* state);

    void Update() override;
    void UpdateVisuals() override;
    bool InUpdateList() override { return true; }
    bool InVisualList() override { return true; }
    int Disable(int explode, int notify) override;
    float ApplyHit(ArmorSide side, float energy) override;
    void ApplyBlast(const Vector3& point, float strength, float rangeSquared) override;

    // Radians.
    virtual float GetDeflectionAngle() const { return surface->maxDeflection * deflection; }
    virtual float GetMaxDeflection() const { return surface->maxDeflection; }

    ControlSurfaceData* surface;
    float position = 0.0f;    // normalised, follows the input
    float deflection = 0.0f;  // normalised, with the gear-down ratio
    float heardPosition = 0.0f;  // the position at the last visual update, for the movement sound

protected:
    // Forces along the wind frame and moments about it, times F, added to the aircraft.
    void _ApplyIncrements(float F, float dragF, bool allMoments, bool pitchControl);
};

class HighLiftDeviceClass : public ControlSurfaceClass {
public:
    HighLiftDeviceClass(HighLiftDeviceData* deviceData, UnitState* state);

    void Update() override;
    void UpdateVisuals() override;

    float GetDeflectionAngle() const override { return surface->maxDeflection * position; }
    virtual int IsOut() const { return out; }
    virtual float GetStallAlphaShift() const { return device->deltaStallAlpha * position; }
    virtual float GetAreaFactor() const { return (device->areaRatio - 1.0f) * position + 1.0f; }

    HighLiftDeviceData* device;
    float target = 0.0f;
    int out = 0;

private:
    float _Target();
};

class AirbrakeClass : public MovingSystemClass {
public:
    AirbrakeClass(AirbrakeData* brakeData, UnitState* state);

    void Update() override;
    void UpdateVisuals() override;
    bool InUpdateList() override { return true; }
    bool InVisualList() override { return true; }
    int Disable(int explode, int notify) override;

    AirbrakeData* brake;
    float position = 0.0f;
    float heardPosition = 0.0f;
};
