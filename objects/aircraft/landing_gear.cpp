/*
 * Simulates and poses two aircraft systems, a gear leg and an arrester hook. The leg's Update
 * moves its extension, then _GroundContact turns wheel penetration into a force on the owner's
 * rigid body and may break the leg. The hook's Update seeks a cable under its tip and, once it
 * holds one, brakes the body against the deck on later steps. UpdateVisuals poses the model from
 * the stored extension, shock, angles and hook position. Legs of one aircraft share its flight
 * flags and gearsInContact count. Forces are worked out in body axes, y forward and z up.
 */
#include "objects/aircraft/landing_gear.h"

#include <cmath>
#include <cstring>

#include "interfaces/game_object.h"
#include "interfaces/graphics_objects.h"
#include "interfaces/msn.h"
#include "interfaces/surface_objects.h"
#include "interfaces/ter.h"
#include "interfaces/wld.h"
#include "objects/aircraft/aircraft_configuration.h"
#include "objects/aircraft/aircraft_library.h"
#include "objects/aircraft/aircraft_object.h"
#include "objects/aircraft/control_surfaces.h"
#include "objects/framework/debris.h"
#include "objects/framework/held_object.h"
#include "objects/framework/object_library.h"
#include "objects/framework/object_maths.h"
#include "objects/framework/rigid_body.h"

namespace {

constexpr float GRAVITY_FOR_LOADS = 9.81f;

float _GearDot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

float _Length(const float v[3]) { return std::sqrt(_GearDot(v, v)); }

// Enables the channel along with setting its value. A channel outside the array is ignored, so bad
// data cannot write past it.
void _SetGearChannel(UnitState* state, int channel, float value) {
    if (channel < 0 || channel >= ANIMATION_CHANNELS) return;
    state->animationEnabled[channel] = 1;
    state->animationValue[channel] = value;
}

// The velocity of the surface object the point stands on, body axes; zero when none.
void _SurfaceObjectVelocity(RigidBodyClass* body, float out[3]) {
    // Zeroed first, so each early return below leaves a valid answer: a surface at rest.
    out[0] = out[1] = out[2] = 0.0f;
    GameObjectInterface* surface = nullptr;
    // No point is passed here. _GroundContact has already queried the world at the contact
    // position before it asks for this velocity.
    if (g_ObjectLibrary.wld) g_ObjectLibrary.wld->wldGetSurfaceObject(&surface);
    void* found = nullptr;
    if (!surface || !surface->QueryObjectInterface(OBJIF_MOTION, &found) || !found) return;
    float world[3];
    static_cast<ObjectMotionInterface*>(found)->GetVelocity(world);
    body->WorldToBody(out, world);
}

}  // namespace

LandingGearClass::LandingGearClass(LandingGearData* gearData, UnitState* state) : MovingSystemClass(gearData, state), gear(gearData) {
    modelNode = gear->modelNode;
    AircraftClass* aircraft = AircraftOf(state);
    // A retractable leg of an aircraft that begins in flight starts up. Fixed gear, or an aircraft
    // on the ground, keeps the defaults of extension 1 and out 1.
    if (gear->retractable && aircraft && (aircraft->flightFlags & FLIGHT_AIRBORNE)) {
        extension = 0.0f;
        out = 0;
    }
    shock = gear->compressGearOnRetraction ? 1.0f : 0.0f;
}

// Blends linearly from stowed to deployed: a wheel stowed at z -0.5 and deployed at -2.5 is at
// -1.5 with extension 0.5. At full extension the deployed position is taken as it is, without
// rounding from the blend.
void LandingGearClass::GetContactPoint(float result[3]) const {
    for (int i = 0; i < 3; ++i)
        result[i] = extension >= 1.0f ? gear->deployedWheelPosition[i]
                                      : gear->stowedWheelPosition[i] +
                                            (gear->deployedWheelPosition[i] - gear->stowedWheelPosition[i]) * extension;
}

void LandingGearClass::Update() {
    AircraftClass* aircraft = AircraftOf(owner);
    // The old penetration is kept for the damper and the new one starts at 0. A step without
    // contact therefore leaves 0 behind, and the next touchdown is measured from the surface.
    lastPenetration = penetration;
    penetration = 0.0f;
    // While the air start flag is set, a retractable leg is forced up at once instead of
    // travelling there at deployRate, and its leftover motion is cleared.
    if (gear->retractable && (aircraft->flightFlags & FLIGHT_AIR_START)) {
        extension = 0.0f;
        out = 0;
        shockRate = castorRate = wheelRate = 0.0f;
        shock = gear->compressGearOnRetraction ? 1.0f : 0.0f;
        return;
    }
    float dt = owner->dt;
    if (gear->retractable) {
        extension = RateLimitedMove(extension, (aircraft->flightFlags & FLIGHT_GEAR_DOWN) ? 1.0f : 0.0f, 0.0f, 1.0f,
                                    gear->deployRate, dt);
        out = extension > 0.0f;
        // A leg raises this flag but does not clear it, so one that has finished its travel leaves
        // the mark of another still moving.
        if (extension > 0.0f && extension < 1.0f) aircraft->flightFlags |= FLIGHT_GEAR_MOVING;
    }
    bool contact = false;
    if (out) {
        float point[3] = {centre.x, centre.y, centre.z};
        AircraftClass::AddPointDrag(owner, point, gear->dragArea);
        // Steering authority falls linearly with speed in either direction: 1 at rest, 0.5 at half
        // the maximum steering speed, 0 at or above it.
        float speedFactor = 1.0f - std::fabs(owner->speed) * gear->inverseMaxSteeringSpeed;
        if (speedFactor < 0.0f) speedFactor = 0.0f;
        if (gear->steerable) {
            int input = gear->steeringInput;
            float command = aircraft->controlValues && input >= 0 && input < aircraft->controlValueCount
                                ? aircraft->controlValues[input]
                                : 0.0f;
            // The rate limit acts on the normalised position, -1 to 1. The speed factor is applied
            // afterwards, so the angle shrinks with speed without losing the steering position.
            steering = RateLimitedMove(steering, command, -1.0f, 1.0f, gear->steeringRate, dt);
            castorAngle = steering * gear->maxSteeringAngle * speedFactor;
        }
        if (aircraft->flightFlags & FLIGHT_NEAR_GROUND) {
            // _GroundContact answers true both for a wheel in the air and for one that holds, so
            // contact is recognised by the shared counter having risen.
            int16_t before = aircraft->gearsInContact;
            // A broken leg ends its step here, before any wheel or shock motion is worked out.
            if (!_GroundContact(speedFactor)) return;
            contact = aircraft->gearsInContact > before;
        }
        const AircraftCollisionSettings& settings = g_AircraftConfiguration.collision;
        if (std::fabs(wheelRate) > SMALL_LENGTH) {
            wheelAngle = WrapAngle(wheelAngle - dt * wheelRate);
            rotating = 1;
            // The spin dies away in proportion to itself. On the ground this hardly shows, because
            // _GroundContact sets the rate anew at each contact; in the air the wheel runs down.
            wheelRate -= settings.wheelRotationDecayRate * dt * wheelRate;
        }
    }
    // On the ground the castor angle and the shock follow the contact, so the free motion below is
    // only for a leg without it.
    if (contact) return;
    const AircraftCollisionSettings& settings = g_AircraftConfiguration.collision;
    if (gear->castoringWheel && !gear->steerable) {
        // A free castor swings back to 0 as a damped spring. The rate is subtracted from the
        // angle, so a positive rate turns a positive angle towards centre.
        castorAngle = WrapAngle(castorAngle - castorRate * dt);
        castorRate += (castorAngle * settings.springFactor - settings.dampingFactor * castorRate) * dt;
    }
    // A leg that compresses its shock for stowing is left out while the gear is commanded up, as
    // UpdateVisuals then drives the shock and this spring would push it open again.
    if ((aircraft->flightFlags & FLIGHT_GEAR_DOWN) || !gear->compressGearOnRetraction) {
        // A positive rate opens the shock. With shock 0.2, spring factor 100 and a step of 0.01,
        // the rate grows from 0 to 0.2, and the next step takes 0.002 off the shock.
        shock -= shockRate * dt;
        shockRate += (shock * settings.springFactor - settings.dampingFactor * shockRate) * dt;
        moved = 1;
        // Ends the decay exactly at 0 rather than letting it creep on in ever smaller steps.
        if (std::fabs(shock) < SMALL_LENGTH && std::fabs(shockRate) < SMALL_LENGTH) shock = shockRate = 0.0f;
    }
}

// Finds how deep the wheel is in the surface, builds the spring, side and rolling forces there,
// applies their sum to the body and then tests whether the leg survives. It answers true when
// there is no contact at all.
bool LandingGearClass::_GroundContact(float steeringFactor) {
    AircraftClass* aircraft = AircraftOf(owner);
    AircraftFlightState& flight = aircraft->flight;
    RigidBodyClass* body = owner->body;
    WorldInterface* wld = g_ObjectLibrary.wld;
    float P[3];
    GetContactPoint(P);
    double world[3];
    body->BodyPointToWorld(world, P);
    bool over = wld && wld->wldIsOverSurfaceObject(world[0], world[1]);
    double height = wld ? wld->wldGetSurfaceHeight(world[0], world[1]) : 0.0;
    // Depth of the tyre's lowest point below the surface: with the surface at 100, the wheel
    // centre at 100.4 and a radius of 0.5, it is 0.1.
    float depth = static_cast<float>(height - (world[2] - gear->rollingRadius));
    if (!(depth > 0.0f)) return true;
    penetration = depth;
    ++aircraft->gearsInContact;

    const AircraftOptions& options = g_AircraftLibrary.options;
    // Water counts only from landing option 1 up, and not beneath a surface object, so a ship's
    // deck at sea is no water landing.
    bool water = !over && options.landing > 0 && g_ObjectLibrary.ter && g_ObjectLibrary.ter->terIsWater(world[0], world[1]);
    // Surface objects and airfield areas are prepared ground. Below landing option 2 everything
    // is, which keeps the extra rolling resistance away.
    bool prepared = over || options.landing < 2 ||
                    (g_ObjectLibrary.msn && g_ObjectLibrary.msn->msnGetAirfieldAreaAtPoint(world) >= 0);

    float normalWorld[3] = {0.0f, 0.0f, 1.0f};
    if (wld) wld->wldGetSurfaceNormal(world[0], world[1], normalWorld);
    float n[3];
    body->WorldToBody(n, normalWorld);
    float length = _Length(n);
    if (length > SMALL_LENGTH)
        for (float& x : n) x /= length;
    float v[3];
    body->GetPointVelocity(v, P);
    // On a moving deck only the speed relative to it matters; otherwise an aircraft standing still
    // on a ship under way would be dragged by friction.
    if (over) {
        float deck[3];
        _SurfaceObjectVelocity(body, deck);
        for (int i = 0; i < 3; ++i) v[i] -= deck[i];
    }

    float dt = owner->dt;
    float mass = body->mass;
    float spring = water ? gear->springConstant / 3.0f : gear->springConstant;
    // Spring plus damper. With depth 0.1 after 0.08 and an inverseDt of 100, the damper sees a
    // closing speed of 2. Water carries with a third of the spring.
    float N = depth * spring + (depth - lastPenetration) * flight.inverseDt * gear->dampingConstant;
    float F[3] = {N * n[0], N * n[1], N * n[2]};

    float vn = _GearDot(v, n);
    float tangential[3] = {v[0] - vn * n[0], v[1] - vn * n[1], v[2] - vn * n[2]};
    bool freeCastor = gear->castoringWheel && !gear->steerable;
    float r[3] = {0.0f, 1.0f, 0.0f};
    if (freeCastor) {
        // A free castor lines up with its motion over the surface, so it makes no side force:
        // equal parts right and forward give 45 degrees.
        castorAngle = std::atan2(tangential[0], tangential[1]);
        castorRate = 0.0f;
    }
    if (gear->steerable || gear->castoringWheel) {
        r[0] = std::sin(castorAngle);
        r[1] = std::cos(castorAngle);
    }
    // The rolling direction is laid into the surface plane and normalised again, so on a slope the
    // rolling force has no part along the normal.
    float rn = _GearDot(r, n);
    for (int i = 0; i < 3; ++i) r[i] -= rn * n[i];
    float rLength = _Length(r);
    if (rLength > SMALL_LENGTH)
        for (float& x : r) x /= rLength;
    float u = _GearDot(v, r);
    float friction = 0.0f;
    if (!freeCastor) {
        float w[3] = {tangential[0] - u * r[0], tangential[1] - u * r[1], tangential[2] - u * r[2]};
        float side = _Length(w);
        if (side > SMALL_LENGTH) {
            float limit = N * gear->brakingCoefficient;
            // The force that would stop the side slip in exactly one step. Taking the smaller of
            // it and the tyre's grip keeps friction from reversing the slip: mass 10000, slip 0.01
            // and a step of 0.01 give at most 10000.
            float slide = side / dt * mass;
            float f = slide < limit ? slide : limit;
            for (int i = 0; i < 3; ++i) F[i] -= f * w[i] / side;
            friction += std::fabs(f);
        }
    }
    if (std::fabs(u) > SMALL_LENGTH) {
        float mu;
        if (gear->hasBrakes && (aircraft->flightFlags & FLIGHT_WHEEL_BRAKES))
            mu = gear->brakingCoefficient;
        else
            mu = prepared ? gear->rollingCoefficient : (gear->rollingCoefficient + gear->brakingCoefficient) / 2.0f;
        if (gear->differentialBrakes && aircraft->controlValues && aircraft->controlValueCount > 2) {
            float yaw = aircraft->controlValues[2];
            // Yaw input brakes only the wheels on its own side, positive yaw those at positive x.
            // The coefficient is blended towards full braking: with b 0.5, mu 0.05 and a braking
            // coefficient of 0.75 it becomes 0.4.
            if ((yaw > 0.0f && P[0] > 0.0f) || (yaw < 0.0f && P[0] < 0.0f)) {
                float b = std::fabs(yaw) * steeringFactor;
                mu = b * gear->brakingCoefficient + (1.0f - b) * mu;
            }
        }
        float stop = u / dt * mass;
        float limit = mu * N;
        float f = stop < limit ? stop : limit;
        for (int i = 0; i < 3; ++i) F[i] -= f * r[i];
        friction += std::fabs(f);
    }
    // On a deck spot only the vertical force is kept, so friction cannot push the aircraft along
    // the deck. The friction sum for the load test below is unaffected.
    if (aircraft->flightFlags & FLIGHT_ON_DECK_SPOT) F[0] = F[1] = 0.0f;

    float maxRotation = g_AircraftConfiguration.collision.maxWheelRotation;
    wheelRate = ClampValue(-maxRotation, maxRotation, u * gear->inverseRollingRadius);
    // The visible compression stops at the stroke, though the force above uses the whole depth.
    // With the rate at 0, the shock opens from here once the wheel lifts.
    shock = depth < gear->shockStroke ? depth : gear->shockStroke;
    shockRate = 0.0f;
    // The force acts at a fifth of the wheel's offset, which cuts its turning moment on the body
    // to a fifth.
    float at[3] = {0.2f * P[0], 0.2f * P[1], 0.2f * P[2]};
    body->AddForceAtPoint(F, at);

    if (aircraft->IsPlayerFlown() && !(aircraft->flightFlags & FLIGHT_AT_REST)) {
        float weight = mass * GRAVITY_FOR_LOADS;
        // The leg's load in units of the whole aircraft's weight. With a maxLoadFactor of 2 it
        // breaks above 6 under landing option 1 and above 3 from option 2; option 0 breaks nothing
        // here.
        float g = weight > 0.0f ? N / weight : 0.0f;
        bool broken = false;
        if (options.landing == 1) {
            broken = g > 3.0f * gear->maxLoadFactor;
        } else if (options.landing >= 2) {
            // A type without a deployment limit in its data has none.
            bool tooFast = gear->maxDeploySpeed > 0.0f && flight.equivalentSpeed > gear->maxDeploySpeed;
            broken = water || g > 1.5f * gear->maxLoadFactor || extension < 1.0f || tooFast ||
                     (weight > 0.0f && friction / weight > gear->maxLoadFactor);
        }
        if (broken) {
            Disable(1, 1);
            return false;
        }
    }
    return true;
}

void LandingGearClass::CollideWithObject(const double position[3], ObjectCollisionInterface* other) {
    if (!operational || !out || !other) return;
    float P[3];
    GetContactPoint(P);
    double world[3];
    owner->body->BodyPointToWorld(world, P);
    // The segment runs from the wheel's contact point to the given position, both in world
    // coordinates. A leg that is stowed or already broken is passed over above.
    if (other->SegmentHits(world, position)) Disable(1, 1);
}

int LandingGearClass::Disable(int explode, int notify) {
    // A second call does nothing, so the wheels are not thrown twice.
    if (!operational) return 0;
    ModelClass* model = owner->model;
    if (explode && model) {
        if (gear->insideNode != -1) model->ShowNode(gear->insideNode, 1);
        if (gear->hideGearNode && modelNode != -1) model->ShowNode(modelNode, 1);
        // With effects on and the aircraft in view the wheels fall away as debris; either way
        // they and the strut are gone from the aircraft's model. The strut itself falls as the
        // debris every moving system throws when it breaks in view (the base Disable).
        bool falling = g_AircraftLibrary.options.effectsDetail > 0 && (owner->stateFlags & UNIT_DRAWN);
        for (int i = 0; i < gear->wheelCount && i < MAXIMUM_WHEELS; ++i) {
            if (gear->wheelNodes[i] == -1) continue;
            if (falling) ThrowModelNode(owner, gear->wheelNodes[i]);
            model->ShowNode(gear->wheelNodes[i], 0);
        }
        if (modelNode != -1) model->ShowNode(modelNode, 0);
    }
    return MovingSystemClass::Disable(explode, notify);
}

void LandingGearClass::UpdateVisuals() {
    ModelClass* model = owner->model;
    if (!model) return;
    AircraftClass* aircraft = AircraftOf(owner);
    if (gear->retractable) {
        if (gear->hideGearNode && modelNode != -1) model->ShowNode(modelNode, extension > 0.0f ? 1 : 0);
        if (gear->insideNode != -1) model->ShowNode(gear->insideNode, extension > 0.0f ? 1 : 0);
        if (gear->animation >= 0)
            _SetGearChannel(owner, gear->animation, extension);
        else if (modelNode != -1)
            model->RotateNodeX(modelNode, gear->maxDeflection * extension);
        if (gear->compressGearOnRetraction) {
            // The shock is fully compressed by the time the leg is half up: extension 0.75 asks
            // for half the stroke, 0.5 and below for all of it.
            float target = 2.0f * (1.0f - extension);
            target = (target < 1.0f ? target : 1.0f) * gear->shockStroke;
            // Going up, the shock may only be pressed further in; coming down, only let out. A
            // shock already past the target is not pulled back to it.
            if (!(aircraft->flightFlags & FLIGHT_GEAR_DOWN)) {
                if (shock < target) shock = target;
                if (shock >= gear->shockStroke) shockState = 1;
            } else {
                if (shock > target) shock = target;
                if (shock <= 0.0f) shockState = 2;
            }
            moved = 1;
        }
    }
    if (moved) {
        float travel = gear->reverseShockOrientation ? -shock : shock;
        if (gear->shockAnimation >= 0 && gear->shockStroke > 0.0f) {
            float fraction = shock / gear->shockStroke;
            _SetGearChannel(owner, gear->shockAnimation, gear->reverseShockOrientation ? 1.0f - fraction : fraction);
        } else if (gear->shockNode != -1) {
            float position[3] = {gear->shockRestTranslation[0], gear->shockRestTranslation[1], gear->shockRestTranslation[2]};
            // The travel is added to the rest position, so it does not build up from frame to
            // frame. An axis outside 0 to 2 falls back to the first.
            position[gear->shockTravelAxis >= 0 && gear->shockTravelAxis < 3 ? gear->shockTravelAxis : 0] += travel;
            model->SetNodePosition(gear->shockNode, position);
        }
        moved = 0;
    }
    if (!out) return;
    if (gear->castoringNode != -1) model->RotateNodeZ(gear->castoringNode, castorAngle);
    // The wheel nodes are left untouched until Update has first seen the wheel turn.
    if (!rotating) return;
    float angle = gear->reverseWheelRotation ? -wheelAngle : wheelAngle;
    for (int i = 0; i < gear->wheelCount && i < MAXIMUM_WHEELS; ++i) {
        int node = gear->wheelNodes[i];
        if (node == -1) continue;
        if (gear->rotationAxis == 1)
            model->RotateNodeY(node, angle);
        else if (gear->rotationAxis == 2)
            model->RotateNodeZ(node, angle);
        else
            model->RotateNodeX(node, angle);
    }
}

ArresterHookClass::ArresterHookClass(ArresterHookData* hookData, UnitState* state) : MovingSystemClass(hookData, state), hook(hookData) {
    modelNode = hook->modelNode;
}

ArresterHookClass::~ArresterHookClass() { ForgetHeldObject(&surfaceObject); }

// Works in two phases told apart by cable: at -1 the tip looks for a cable, otherwise the held
// surface object slows the aircraft. Raising the hook or losing the object returns to the first.
void ArresterHookClass::Update() {
    AircraftClass* aircraft = AircraftOf(owner);
    bool commanded = (aircraft->flightFlags & FLIGHT_HOOK_DOWN) != 0;
    position = RateLimitedMove(position, commanded ? 1.0f : 0.0f, 0.0f, 1.0f, hook->deployRate, owner->dt);
    if (!(position > 0.0f) || !commanded) {
        HoldObject(&surfaceObject, nullptr);
        cable = -1;
        return;
    }
    RigidBodyClass* body = owner->body;
    WorldInterface* wld = g_ObjectLibrary.wld;
    if (cable == -1) {
        const float* a = hook->attachmentPosition;
        float angle = position * hook->maxDeflection;
        // The arm points straight back at angle 0 and swings down: a length of 2 at 30 degrees
        // puts the tip 1.73 behind the attachment and 1 below it.
        float tip[3] = {a[0], a[1] - std::cos(angle) * hook->hookArmLength, a[2] - std::sin(angle) * hook->hookArmLength};
        double world[3], attachment[3];
        body->BodyPointToWorld(world, tip);
        body->BodyPointToWorld(attachment, a);
        GameObjectInterface* under = nullptr;
        if (wld && wld->wldIsOverSurfaceObject(world[0], world[1])) wld->wldGetSurfaceObject(&under);
        HoldObject(&surfaceObject, under);
        double height = wld ? wld->wldGetSurfaceHeight(world[0], world[1]) : 0.0;
        if (height > world[2] && world[2] < attachment[2]) {
            // The hook rides on the surface.
            position *= static_cast<float>(1.0 - (height - world[2]) / (attachment[2] - world[2]));
            if (position < 0.0f) position = 0.0f;
        }
        // The ship reads a whole deck request (the tip after the answer word) and writes the caught
        // cable into that word; what the command returns only says the tip was low enough.
        DeckRequest request = {};
        // Preset to no cable, so a request left unanswered keeps the hook searching.
        request.value = -1;
        std::memcpy(request.position, world, sizeof request.position);
        void* found = nullptr;
        if (surfaceObject && surfaceObject->QueryObjectInterface(OBJIF_COMMAND, &found) && found) {
            static_cast<ObjectCommandInterface*>(found)->SendCommand(DECK_CATCH_CABLE, -1, &request);
            cable = request.value;
        }
        return;
    }
    // The object may have gone or become inactive since the catch, so this is checked before it is
    // used.
    if (!HeldObject(&surfaceObject) || !surfaceObject->IsActive()) {
        HoldObject(&surfaceObject, nullptr);
        cable = -1;
        return;
    }
    if (!(aircraft->flight.forwardSpeed > 1.0f)) return;
    float deck[3] = {0.0f, 0.0f, 0.0f};
    void* found = nullptr;
    if (surfaceObject->QueryObjectInterface(OBJIF_MOTION, &found) && found) {
        float world[3];
        static_cast<ObjectMotionInterface*>(found)->GetVelocity(world);
        body->WorldToBody(deck, world);
    }
    float F[3], at[3];
    for (int i = 0; i < 3; ++i) {
        // The pull opposes the velocity relative to the deck and grows with mass, so each aircraft
        // slows alike: 60 over the deck gives a deceleration of 30.
        F[i] = -0.5f * body->mass * (body->bodyVelocity[i] - deck[i]);
        at[i] = 0.25f * hook->attachmentPosition[i];
    }
    body->AddForceAtPoint(F, at);
}

void ArresterHookClass::UpdateVisuals() {
    ModelClass* model = owner->model;
    if (!model) return;
    if (hook->animation >= 0)
        _SetGearChannel(owner, hook->animation, position);
    else if (modelNode != -1)
        model->RotateNodeX(modelNode, position * hook->maxDeflection);
}
