/*
 * Works out the air loads on one aircraft component, adds them to the aircraft's rigid body, and
 * handles what hits, damages or sheds the component. UpdateSystems runs the aerodynamics first,
 * then the component's systems, then its collision points. The root component stores the flow
 * angles, Mach number and speeds in the shared flight state; in the simplified model the other
 * components read them there, so the root has to be updated first. The wind frame and dynamic
 * pressure are left in g_AircraftFrame for code that runs after the component, such as
 * AddWindFrameLoads.
 */
#include "objects/aircraft/aerodynamics.h"

#include <cmath>
#include <cstring>

#include "interfaces/game_object.h"
#include "interfaces/graphics_objects.h"
#include "interfaces/msn.h"
#include "interfaces/pts.h"
#include "interfaces/wld.h"
#include "objects/aircraft/aero_coefficients.h"
#include "objects/aircraft/aircraft_library.h"
#include "objects/aircraft/aircraft_maths.h"
#include "objects/aircraft/aircraft_object.h"
#include "objects/aircraft/force_feedback.h"
#include "objects/aircraft/control_surfaces.h"
#include "objects/aircraft/engines.h"
#include "objects/aircraft/fuel_tank.h"
#include "objects/aircraft/landing_gear.h"
#include "objects/aircraft/system_factory.h"
#include "objects/framework/object_library.h"
#include "objects/framework/object_maths.h"
#include "objects/framework/rigid_body.h"

AircraftFrameData g_AircraftFrame;

namespace {

constexpr float QUARTER_PI = 0.7853982f;

// The result is built in a temporary, so out may be the same array as a or b.
void _Cross(float out[3], const float a[3], const float b[3]) {
    float r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    std::memcpy(out, r, sizeof r);
}

// The rows of one component's wind frame in body axes.
struct WindFrame {
    // Body x points to the side, y forward and z up. In straight flight at velocity (0, 100, 0)
    // side is (1, 0, 0), along is (0, 1, 0) and their cross product, lift, is (0, 0, 1).
    float side[3];
    float along[3];
    float lift[3];
};

// Wind-frame components (side, along, normal) into body axes.
inline void _WindToBody(float out[3], const float wind[3], const WindFrame& f) {
    for (int i = 0; i < 3; ++i) out[i] = wind[0] * f.side[i] + wind[1] * f.along[i] + wind[2] * f.lift[i];
}

// Uses the frame published by the component computed last, so the result depends on when it is
// called.
void _WindToBody(float out[3], const float wind[3]) {
    const AircraftFrameData& f = g_AircraftFrame;
    for (int i = 0; i < 3; ++i) out[i] = wind[0] * f.side[i] + wind[1] * f.along[i] + wind[2] * f.lift[i];
}

HighLiftDeviceClass* _HighLiftDevice(ObjectSystemClass* system) {
    return system && system->GetTypeValue() == SYSTEM_HIGHLIFT_DEVICE ? static_cast<HighLiftDeviceClass*>(system)
                                                                       : nullptr;
}

}  // namespace

// Takes loads as side, along and normal parts in the current component's wind frame and adds them
// to the body in body axes. bodyMoment may be null; otherwise it receives the turned moment.
void AddWindFrameLoads(UnitState* state, const float force[3], const float moment[3], float bodyMoment[3]) {
    float f[3], m[3];
    _WindToBody(f, force);
    _WindToBody(m, moment);
    RigidBodyClass* body = state->body;
    for (int i = 0; i < 3; ++i) {
        body->force[i] += f[i];
        body->moment[i] += m[i];
    }
    if (bodyMoment) std::memcpy(bodyMoment, m, sizeof m);
}

// Collects the high-lift devices and the moving surface once, so the per-step code need not search
// the systems. A component without aerodynamic data stops early and keeps the position from its
// data.
AircraftComponentClass::AircraftComponentClass(AircraftComponentData* data, UnitState* state)
    : ObjectComponentClass(data, state, CreateAircraftSystem), componentData(data), flightState(FlightStateOf(state)) {
    position[0] = data ? data->position.x : 0.0f;
    position[1] = data ? data->position.y : 0.0f;
    position[2] = data ? data->position.z : 0.0f;
    for (int i = 0; i < systems.count; ++i)
        if (HighLiftDeviceClass* device = _HighLiftDevice(GetSystem(i))) highLiftDevices.Add(device);
    if (data && (data->flags & COMPONENT_MOVING_SURFACE)) {
        ObjectSystemClass* system = GetSystem(data->controlSystem);
        int type = system ? system->GetTypeValue() : -1;
        if (type == SYSTEM_CONTROL_SURFACE || type == SYSTEM_HIGHLIFT_DEVICE)
            movingSurface = static_cast<ControlSurfaceClass*>(system);
    }
    const AeroCoefficients* aero = data ? data->aero : nullptr;
    if (!aero) return;
    if (data->flags & COMPONENT_MOVING_SURFACE) {
        ObjectSystemClass* system = GetSystem(data->controlSystem);
        if (system && system->GetTypeValue() == SYSTEM_CONTROL_SURFACE && flightState && flightState->flightControl) {
            float maxDeflection = static_cast<ControlSurfaceClass*>(system)->GetMaxDeflection();
            // Sums the pitching effect of full deflection over the control surfaces, with the
            // aerodynamic centre taken at Mach 0.4 as a fixed reference.
            flightState->flightControl->pitchControlPower += maxDeflection * aero->cla * aero->xacMach.Evaluate(0.4f);
        }
    }
    // A lifting surface is moved out to its spanwise centre. Point velocity, the blast side test
    // and MarkOffsetSystems all use this value from then on.
    if (aero->liftSurface) position[0] = aero->ymac;
}

float AircraftComponentClass::_MovingSurfaceDeflection() {
    return movingSurface ? movingSurface->GetDeflectionAngle() : 0.0f;
}

void AircraftComponentClass::UpdateSystems() {
    _ComputeAerodynamics();
    ObjectComponentClass::UpdateSystems();
    _TestCollisionPoints();
}

// Turns the airflow at the component into forces and moments. The coefficients already contain
// area, span and chord, so they need only the dynamic pressure as a factor. The full model works
// with the component's own flow, the simplified one with that of the root.
void AircraftComponentClass::_ComputeAerodynamics() {
    AircraftFrameData& frame = g_AircraftFrame;
    AircraftFlightState* f = flightState;
    RigidBodyClass* body = owner->body;
    bool full = IsFullFlightModel();

    float velocity[3];
    if (full)
        body->GetPointVelocity(velocity, position);
    else
        std::memcpy(velocity, body->bodyVelocity, sizeof velocity);
    float u = velocity[0], v = velocity[1], w = velocity[2];

    // The frame is worked out in registers and published for the systems that follow.
    WindFrame wind;
    // The side axis lies in the body's x-y plane, square to the flow. Near zero length the
    // division is skipped, which leaves a tiny vector instead of dividing by zero.
    float sideLength = std::sqrt(v * v + u * u);
    wind.side[0] = v;
    wind.side[1] = -u;
    wind.side[2] = 0.0f;
    if (sideLength > SMALL_LENGTH)
        for (float& x : wind.side) x /= sideLength;
    float speed = std::sqrt(u * u + v * v + w * w);
    std::memcpy(wind.along, velocity, sizeof velocity);
    if (speed > SMALL_LENGTH)
        for (float& x : wind.along) x /= speed;
    _Cross(wind.lift, wind.side, wind.along);
    std::memcpy(frame.side, wind.side, sizeof wind.side);
    std::memcpy(frame.along, wind.along, sizeof wind.along);
    std::memcpy(frame.lift, wind.lift, sizeof wind.lift);
    frame.dynamicPressure = f->dynamicPressure;

    bool root = IsRoot();
    float alpha, beta, mach, forward;
    if (root || full) {
        // With v above 1, sideLength is above 1 as well, so the sideslip division is sound. Alpha
        // is positive when the aircraft moves downwards through its own axes: v = 100 and w = -10
        // give about 0.1 radians.
        if (v > 1.0f && frame.level > 0) [[likely]] {
            alpha = ArcTangent2(-w, v);
            beta = ArcSine(ClampValue(-1.0f, 1.0f, u / sideLength));
        } else if (stalled) {
            // A stalled component with no forward flow is treated as meeting the air square on, at
            // 90 degrees to the side given by the sign.
            alpha = w > 0.0f ? -HALF_PI : HALF_PI;
            beta = u < 0.0f ? -HALF_PI : HALF_PI;
        } else {
            alpha = beta = 0.0f;
        }
        // A slow airflow cannot hold an angle: fade the angles out below 625 Pa.
        float q = f->dynamicPressure;
        if (q < 625.0f) [[unlikely]] {
            // The scale rises from 0 at 25 Pa to 1 at 625 Pa; 325 Pa gives 300 / 600, half the
            // angle.
            float scale = q < 25.0f ? 0.0f : (q - 25.0f) / 600.0f;
            alpha *= scale;
            beta *= scale;
        }
        mach = v * frame.inverseSpeedOfSound;
        forward = v;
        // The root stores its values before any deflection is added, so the flight state holds the
        // angle of the airframe and not that of a surface.
        if (root) {
            f->angleOfAttack = alpha;
            f->sideslip = beta;
            f->mach = mach;
            f->equivalentSpeed = v * frame.densityRatioRoot;
            f->forwardSpeed = v;
        }
    } else {
        alpha = f->angleOfAttack;
        beta = f->sideslip;
        mach = f->mach;
        forward = f->forwardSpeed;
    }

    const AeroCoefficients* aero = componentData ? componentData->aero : nullptr;
    // This exit comes after the flow has been published, so a root without coefficients still
    // serves the other components.
    if (!aero) return;

    float deflection = _MovingSurfaceDeflection();
    // A deflected surface acts as a change in its own angle of attack, which feeds the lift, drag
    // and pitch tables below.
    alpha += deflection;

    // Dividing by the forward speed turns the turn rates into the form the damping coefficients
    // expect. At 1 m/s or less the factor is 1, which keeps the quotient from growing without
    // bound.
    float k = std::fabs(forward) > 1.0f ? 1.0f / forward : 1.0f;
    const float* rate = body->angularVelocity;
    float P = rate[0] * k, Q = rate[1] * k, R = -rate[2] * k;
    // previousAlpha includes the deflection, so moving the surface also counts as a change of
    // angle.
    float alphaRate = (alpha - previousAlpha) * k * f->inverseDt;
    previousAlpha = alpha;

    float M = std::fabs(mach);
    // Drag is negative because it acts against the along axis; later stall drag is therefore
    // subtracted from it.
    float drag = -(aero->cd0 * aero->cd0Mach.Evaluate(M) + aero->cdl * aero->cdlAlpha.Evaluate(alpha));
    float slopeScale = aero->claMach.Evaluate(M);
    float slope = aero->cla * slopeScale;
    float lift0 = aero->cl0 * aero->cl0Mach.Evaluate(M);
    float pitchBase = aero->cm0 * aero->cm0Alpha.Evaluate(alpha);
    float pitchDamping = aero->cmq * aero->cmqMach.Evaluate(M);
    // The lever arm of the lift, shortened as the centre of gravity shifts; its sign decides which
    // way lift pitches the aircraft.
    float arm = aero->xacMach.Evaluate(M) - 0.1f * f->cgShift;

    float lift, pitching;
    float dragBeforeStall = drag;
    float stallMeasure = 0.0f;
    if (!aero->liftSurface) {
        lift = lift0 + slope * alpha;
        pitching = pitchBase;
    } else if (!aero->checkStall) {
        // The effective angle folds back beyond 45 degrees, so a flat plate lifts nothing at 90.
        float e = alpha;
        if (alpha > QUARTER_PI) [[unlikely]]
            e = HALF_PI - alpha;
        else if (alpha < -QUARTER_PI) [[unlikely]]
            e = -HALF_PI - alpha;
        lift = lift0 + slope * e;
        pitching = lift * arm + pitchBase;
    } else {
        stallMeasure = _StallLift(alpha, slopeScale, arm, lift0, slope, pitchBase, &lift, &drag, &pitching);
    }

    // The factors multiply: two extended devices of 1.1 and 1.2 scale the loads by 1.32. Failed or
    // retracted devices are left out.
    float areaFactor = 1.0f;
    for (int i = 0; i < highLiftDevices.count; ++i) {
        HighLiftDeviceClass* device = static_cast<HighLiftDeviceClass*>(highLiftDevices.Get(i));
        if (device->IsOperational() && device->position > 0.0f) areaFactor *= device->GetAreaFactor();
    }
    float q = f->dynamicPressure;
    if (full) q *= aero->qrAlpha.Evaluate(alpha);
    frame.dynamicPressure = q;
    float K = q * areaFactor;

    float force[3] = {(aero->cyb * beta + aero->cyr * R + (full ? aero->cyp * Q : 0.0f)) * K, drag * K, lift * K};
    // The roll and yaw tables take the airframe's angle from the flight state, not the local alpha
    // with the surface deflection in it.
    float lateralAlpha = f->angleOfAttack;
    float moment[3];
    // The moments are pitch about the side axis, roll about the along axis and yaw about the lift
    // axis. The simplified model drops the terms that couple roll and yaw rates.
    moment[0] = (pitchDamping * P + aero->cmad * alphaRate + pitching) * K;
    if (full) {
        moment[1] = (aero->clr * aero->clrAlpha.Evaluate(lateralAlpha) * R + aero->clp * aero->clpAlpha.Evaluate(lateralAlpha) * Q) * K;
        moment[2] = -(aero->cnr * aero->cnrAlpha.Evaluate(lateralAlpha) * R + aero->cnp * aero->cnpAlpha.Evaluate(lateralAlpha) * Q +
                      aero->cnb * aero->cnbAlpha.Evaluate(lateralAlpha) * beta) * K;
    } else {
        moment[1] = aero->clp * aero->clpAlpha.Evaluate(lateralAlpha) * Q * K;
        moment[2] = -(aero->cnr * aero->cnrAlpha.Evaluate(lateralAlpha) * R + aero->cnb * aero->cnbAlpha.Evaluate(lateralAlpha) * beta) * K;
    }

    float bodyForce[3], bodyMoment[3];
    _WindToBody(bodyForce, force, wind);
    _WindToBody(bodyMoment, moment, wind);

    if (aero->liftSurface) {
        if (static_cast<int>(owner->damageState) >= static_cast<int>(DamageState::DISABLED)) [[unlikely]] {
            // A damaged wing lifts unevenly: its lift acts at its spanwise centre.
            bodyMoment[1] += -bodyForce[2] * aero->ymac;
            bodyMoment[2] += bodyForce[1] * aero->ymac;
        } else if (full && stallMeasure > 0.0f) [[unlikely]] {
            // The lift lost against the unstalled line and the drag gained both act at ymac, so a
            // wing that stalls alone rolls and yaws the aircraft. A loss of 1000 N at 3 m gives
            // 3000 Nm of roll.
            float lostLift = force[2] - (lift0 + slope * alpha) * K;
            float addedDrag = force[1] - dragBeforeStall * K;
            float stallLoads[3] = {0.0f, -lostLift * aero->ymac, addedDrag * aero->ymac};
            float extra[3];
            _WindToBody(extra, stallLoads, wind);
            for (int i = 0; i < 3; ++i) bodyMoment[i] += extra[i];
        }
    }
    FlightControlClass* control = f->flightControl;
    // Records just the part of the pitching moment that comes from the deflection and the rate of
    // change of alpha.
    if ((componentData->flags & COMPONENT_MOVING_SURFACE) && control)
        control->pitchControlMoment += ((arm * slope) * deflection + aero->cmad * alphaRate) * K;

    for (int i = 0; i < 3; ++i) {
        body->force[i] += bodyForce[i];
        body->moment[i] += bodyMoment[i];
    }
    if (control) {
        control->liftSum += force[2];
        control->dragSum += -force[1];
    }
}

// Gives lift, drag and pitching moment through the stall and returns how far it has gone, 0 to 1.
// In the full model the stall has memory: it sets in above the depart angle and ends when alpha
// falls to the lower recover angle, so the lift does not flicker around one limit. The simplified
// model holds the maximum lift and does not set the stalled state.
float AircraftComponentClass::_StallLift(float alpha, float slopeScale, float arm, float lift0, float slope, float pitchBase,
                                         float* lift, float* drag, float* pitching) {
    const AeroCoefficients* aero = componentData->aero;
    AircraftFrameData& frame = g_AircraftFrame;
    bool full = IsFullFlightModel();
    float shift = 0.0f;
    for (int i = 0; i < highLiftDevices.count; ++i) {
        HighLiftDeviceClass* device = static_cast<HighLiftDeviceClass*>(highLiftDevices.Get(i));
        if (device->IsOperational() && device->position > 0.0f) shift += device->GetStallAlphaShift();
    }
    // Extended devices move all five angles by the same amount, which keeps their spacing.
    float As = shift + aero->alphaStall, Am = shift + aero->alphaMax, Ad = shift + aero->alphaDepart;
    float Ar = shift + aero->alphaRecover, Az = shift + aero->postStallZeroLiftAlpha;
    auto linear = [&](float a) { return lift0 + slope * a; };
    // Raised by the shift times the slope, so the peak moves up along with the delayed stall.
    float maximum = slopeScale * aero->clMax + shift * slope;
    // Past the depart angle the lift fades from the maximum to lift0 at Az: with a maximum of 20
    // and lift0 of 2, halfway gives 2 + 0.5 * 18 = 11.
    auto postStall = [&](float a) {
        float g = a < Az ? 1.0f - (a - Ad) / (Az - Ad) : 0.0f;
        return lift0 + g * (maximum - lift0);
    };
    float stallPitch = aero->stallMoment;
    // Makes sure the simplified model has a nose-down moment of at least 0.03 in the stall,
    // whatever the data says.
    if (!full && !(stallPitch < -0.03f)) stallPitch = -0.03f;
    float s = 0.0f;

    if (!stalled || !full) [[likely]] {
        if (alpha <= As) [[likely]] {
            *lift = linear(alpha);
            *pitching = linear(alpha) * arm + pitchBase;
        } else {
            if (alpha <= Am) {
                float r = (alpha - As) / (Am - As);
                *lift = linear(As) + r * (maximum - linear(As));
                // The measure follows the blend from As to Am: limits of 0.3 and 0.4 with alpha at
                // 0.35 give 0.5.
                s = r;
            } else {
                s = 1.0f;
                if (!full) {
                    *lift = maximum;
                } else if (alpha <= Ad) {
                    *lift = maximum;
                    frame.buffetFraction = (alpha - Am) / (Ad - Am);
                } else {
                    *lift = postStall(alpha);
                    // From the next step on the stalled branch below is used.
                    stalled = 1;
                    frame.buffetFraction = 1.0f;
                }
            }
            *drag -= (alpha - As) * aero->stallDrag;
            // The stall moment comes in gradually and is complete 0.25 radians past the stall
            // angle.
            float onset = 4.0f * (alpha - As);
            *pitching = linear(alpha) * arm + (onset < 1.0f ? onset : 1.0f) * stallPitch + pitchBase;
        }
    } else {
        s = 1.0f;
        if (alpha > Ad) {
            *lift = postStall(alpha);
            *drag -= (alpha - As) * aero->stallDrag;
            *pitching = linear(alpha) * arm + aero->stallMoment + pitchBase;
            frame.buffetFraction = 1.0f;
        } else {
            // While recovering, r runs from 1 at the depart angle down to 0 at the recover angle
            // and scales lift, extra drag and buffet together. At or below the recover angle the
            // stall is cleared, and the next step takes the normal branch.
            float r = 0.0f;
            if (alpha > Ar)
                r = (alpha - Ar) / (Ad - Ar);
            else
                stalled = 0;
            float e = (Ad - As) * r;
            *drag -= e * aero->stallDrag;
            float onset = 4.0f * e;
            *pitching = linear(Ad) * arm + (onset < 1.0f ? onset : 1.0f) * aero->stallMoment + pitchBase;
            *lift = linear(Ar) + r * (maximum - linear(Ar));
            frame.buffetFraction = r;
        }
    }
    // The flight state keeps the largest value, so one stalled component is enough to show.
    if (s > flightState->stallMeasure) flightState->stallMeasure = s;
    return s;
}

void AircraftComponentClass::_TestCollisionPoints() {
    // Reset before the early exits, so a component that is not tested takes no ground impact
    // damage from an older depth.
    groundDepth = 0.0f;
    AircraftClass* aircraft = flightState->aircraft;
    if (!aircraft || aircraft->IsReplica() || !active) return;
    bool player = aircraft->IsPlayerFlown();
    bool near = (aircraft->flightFlags & FLIGHT_NEAR_GROUND) != 0;
    int collision = g_AircraftLibrary.options.collision;
    // An AI pilot flies an undamaged aircraft that has landing gear onto its wheels: its airframe
    // points are left alone (the gear carries it, and the centre going under the ground still
    // wrecks it) until it is damaged.
    bool exempt = aircraft->type && (aircraft->type->airframe.typeFlags & AIRCRAFT_TYPE_LANDING_GEAR) != 0;
    // For the player the points are also tested below 500 m when collisions are switched on,
    // because they can strike targets there.
    bool test = player ? (near || (collision >= 1 && flightState->heightAboveGround < 500.0f))
                       : near && (owner->damageState != DamageState::NONE || !exempt);
    if (!test) return;
    RigidBodyClass* body = owner->body;
    WorldInterface* wld = g_ObjectLibrary.wld;
    MissionControlInterface* msn = g_ObjectLibrary.msn;
    int count = componentData->collisionPointCount < 8 ? componentData->collisionPointCount : 8;
    // Each point is turned into the world only for a check that can use it.
    bool segments = player && collision > 0 && msn;
    if (!near && !segments) return;
    for (int i = 0; i < count && active; ++i) {
        const float* point = componentData->collisionPoints[i];
        float turned[3];
        body->BodyToWorld(turned, point);
        double world[3] = {body->position[0] + turned[0], body->position[1] + turned[1], body->position[2] + turned[2]};
        // Points above the body's centre in world axes are skipped, so an inverted aircraft tests
        // its upper side.
        if (near && !(turned[2] > 0.0f)) {
            double surface = wld ? wld->wldGetSurfaceHeight(world[0], world[1]) : 0.0;
            float depth = static_cast<float>(surface - world[2]);
            if (depth > 0.0f) {
                if (depth > groundDepth) groundDepth = depth;
                // Each point is weighted by its depth. Divided by depthSum this gives the mean
                // contact point: depths of 1 and 3 put it three quarters of the way to the deeper
                // one.
                for (int j = 0; j < 3; ++j) flightState->contactSum[j] += point[j] * depth;
                flightState->depthSum += depth;
                owner->stateFlags |= UNIT_SURFACE;
                continue;
            }
        }
        if (segments) {
            // The segment runs from the point to the aircraft's centre, so a target lying between
            // them is found as well.
            TargetID target = msn->msnTestSegmentTargets(world, body->position);
            if (target != -1) {
                const float* v = body->velocity;
                // The kinetic energy uses the mass of this component alone: 100 kg at 100 m/s
                // gives 500,000 J.
                float energy = 0.5f * (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) * (data ? data->mass : 0.0f);
                msn->msnDamageTarget(target, energy, aircraft->GetId(), -1);
                // At collision level 1 just components rated below DESTROYED break off; above that
                // every hit destroys. Destroy can clear active, which ends the loop.
                if (collision > 1 || (data && data->damageRating < static_cast<short>(DamageState::DESTROYED))) Destroy(1, 1);
                g_ForceFeedback.PlayExplosion();
            }
        }
    }
}

void AircraftComponentClass::UpdateState() {
    ObjectComponentClass::UpdateState();
    ParticleEngineInterface* pts = g_ObjectLibrary.pts;
    bool trail = active && componentData && (componentData->flags & COMPONENT_HAS_VORTEX_EMITTER) &&
                 componentData->vortexEmitterType != -1 && flightState->loadFactor > componentData->vortexG && pts;
    // Forgetting the handle when the trail ends means the next one starts from an empty handle.
    if (!trail) {
        vortexEmitter = PARTICLE_HANDLE_NONE;
        return;
    }
    ParticlePlacement placement = g_ObjectLibrary.placement;
    owner->body->BodyPointToWorld(placement.position, componentData->vortexPosition);
    placement.scale = 1.0f;
    pts->ptsStartEmitter(&vortexEmitter, componentData->vortexEmitterType, &placement, 0.0f);
}

// Has three outcomes. On a wrecked aircraft the component's systems are shut down and it may come
// off; on a flying one the root only sets the aircraft burning; other components go through the
// base class. An inactive component is ignored, so it is not destroyed twice.
void AircraftComponentClass::Destroy(int explode, int notify) {
    if (!active) return;
    AircraftClass* aircraft = flightState->aircraft;
    if (aircraft) aircraft->flightFlags |= FLIGHT_SYSTEM_LOST;
    ShowDamage();
    owner->lastDamagedComponent = &damageMarker;
    if (owner->stateFlags & UNIT_WRECKED) {
        damageMarker = 2;
        DisableSystems(1);
        if (explode) {
            if (componentData->detachWhenDestroyed) Detach();
            ThrowNodeDebris();
        }
        active = 0;
    } else if (IsRoot()) {
        // The root stays: the aircraft burns and falls until it hits the ground.
        owner->stateFlags |= UNIT_BURNING;
        owner->damageState = DamageState::DESTROYED;
    } else {
        ObjectComponentClass::Destroy(explode, notify);
    }
}

float AircraftComponentClass::GetEffectSize() { return componentData ? componentData->effectSize : 1.0f; }

void AircraftComponentClass::ApplyBlast(const Vector3& point, float strength, float rangeSquared) {
    // A blast on the other side of the centre line is ignored: a wing at x = 3 and a blast at x =
    // -2 give a negative product. The root and parts at x = 0 are not shielded.
    if (IsRoot() || !(position[0] * point.x < 0.0f)) ObjectComponentClass::ApplyBlast(point, strength, rangeSquared);
}

void AircraftComponentClass::Detach() {
    // The node that shows the damage is switched on before the base class detaches the component.
    if (owner->model && componentData && componentData->destroyedNode != -1)
        owner->model->ShowNode(componentData->destroyedNode, 1);
    ObjectComponentClass::Detach();
}

void AircraftComponentClass::MarkOffsetSystems() {
    // Compares the squared distance from the lengthwise axis with 0.5 m squared; x = 0.3 and z =
    // 0.4 give exactly 0.25 and still count as central.
    if (position[0] * position[0] + position[2] * position[2] <= 0.25f) return;
    for (int i = 0; i < systems.count; ++i) {
        ObjectSystemClass* system = GetSystem(i);
        int type = system->GetTypeValue();
        if (type == SYSTEM_PROP_ENGINE || type == SYSTEM_JET_ENGINE) static_cast<EngineClass*>(system)->KeepEffects();
        if (type == SYSTEM_FUEL_TANK) static_cast<FuelTankClass*>(system)->SetOutboard();
    }
}

// Tests the lines from the aircraft's centre to the collision points and stops at the first hit;
// it changes nothing.
bool AircraftComponentClass::CollisionPointsHit(ObjectCollisionInterface* other) {
    if (!other || !componentData) return false;
    RigidBodyClass* body = owner->body;
    int count = componentData->collisionPointCount < 8 ? componentData->collisionPointCount : 8;
    for (int i = 0; i < count; ++i) {
        double world[3];
        body->BodyPointToWorld(world, componentData->collisionPoints[i]);
        if (other->SegmentHits(body->position, world)) return true;
    }
    return false;
}

void AircraftComponentClass::CollideWithObject(const double position[3], ObjectCollisionInterface* other) {
    if (!active || !other || !componentData) return;
    RigidBodyClass* body = owner->body;
    AircraftClass* aircraft = flightState->aircraft;
    int count = componentData->collisionPointCount < 8 ? componentData->collisionPointCount : 8;
    for (int i = 0; i < count; ++i) {
        double world[3];
        body->BodyPointToWorld(world, componentData->collisionPoints[i]);
        if (!other->SegmentHits(world, position)) continue;
        // The player's sturdy components survive a collision at level 1 or lower.
        bool spared = aircraft && aircraft->IsPlayerFlown() &&
                      componentData->damageRating >= static_cast<short>(DamageState::DESTROYED) &&
                      g_AircraftLibrary.options.collision <= 1;
        if (!spared) Destroy(1, 1);
        // The first hit settles the collision, so the landing gear below is tried only when no
        // airframe point touched.
        return;
    }
    for (int i = 0; i < systems.count; ++i) {
        ObjectSystemClass* system = GetSystem(i);
        if (system->GetTypeValue() == SYSTEM_LANDING_GEAR) static_cast<LandingGearClass*>(system)->CollideWithObject(position, other);
    }
}

void AircraftComponentClass::ApplyGroundImpact(const Vector3& point, float damage) {
    // Applies to components that the last collision test found below the surface; the damage grows
    // with the component's mass.
    if (groundDepth > 0.0f) ApplyDamage(point, damage * (data ? data->mass : 0.0f));
}
