// One airframe component of an aircraft: the object framework's component with its own lift,
// drag, side force and moments from the type's coefficient tables, its wing-tip vortex trail, the
// ground test of its collision points and the aircraft's damage rules for components. The sum of
// the components' forces is the aircraft's flight model.
#pragma once
#include "interfaces/aircraft_types.h"
#include "interfaces/pts.h"
#include "objects/framework/object_component.h"

struct AeroCoefficients;
struct AircraftFlightState;
class ObjectCollisionInterface;
class ControlSurfaceClass;

class AircraftComponentClass : public ObjectComponentClass {
public:
    AircraftComponentClass(AircraftComponentData* componentData, UnitState* state);

    // Aerodynamics, then the systems, then the collision points.
    void UpdateSystems() override;
    void UpdateState() override;
    void Destroy(int explode, int notify) override;
    float GetEffectSize() override;
    void ApplyBlast(const Vector3& point, float strength, float rangeSquared) override;
    void Detach() override;

    // Engines of a component off the centre line keep burning with the aircraft; its tanks are
    // outboard.
    virtual void MarkOffsetSystems();
    // True when the segment from the centre of gravity to one of the collision points hits the other.
    virtual bool CollisionPointsHit(ObjectCollisionInterface* other);
    virtual void CollideWithObject(const double position[3], ObjectCollisionInterface* other);
    virtual void ApplyGroundImpact(const Vector3& point, float damage);

    AircraftComponentData* componentData;
    AircraftFlightState* flightState;
    float position[3];            // body axes; a lift surface sits at its Ymac sideways
    float previousAlpha = 0.0f;
    ParticleHandle vortexEmitter = PARTICLE_HANDLE_NONE;
    short stalled = 0;
    float groundDepth = 0.0f;

private:
    // The component's systems never change after it is made: the surface that moves the whole
    // component and the high-lift devices are found once instead of by type every step.
    ControlSurfaceClass* movingSurface = nullptr;
    PointerArrayClass highLiftDevices;

    void _ComputeAerodynamics();
    void _TestCollisionPoints();
    // Lift, drag change and pitching of a lift surface with the stall model; returns the stall measure.
    // slopeScale is the lift-slope table at the component's Mach number, already read for slope.
    float _StallLift(float alpha, float slopeScale, float arm, float lift0, float slope, float pitchBase, float* lift,
                     float* drag, float* pitching);
    // The deflection of the surface that moves the whole component, radians; 0 when none.
    float _MovingSurfaceDeflection();
};

// The wind-frame force and moment of a system (or component) turned into body axes and added to
// the aircraft's rigid body: forces along (side, velocity, lift) and moments about the same axes.
void AddWindFrameLoads(UnitState* state, const float force[3], const float moment[3], float bodyMoment[3]);
