// What the aircraft does when its airframe (not its gear) touches the ground or the water, how it
// decides that it stands on the ground or rests, and its own versions of the unit's hit, blast and
// collision operations.
#include <cmath>
#include <cstring>

#include "core/chance.h"
#include "interfaces/game_object.h"
#include "interfaces/msn.h"
#include "interfaces/obj.h"
#include "interfaces/surface_objects.h"
#include "interfaces/ter.h"
#include "interfaces/wld.h"
#include "objects/aircraft/aerodynamics.h"
#include "objects/aircraft/aircraft_configuration.h"
#include "objects/aircraft/aircraft_library.h"
#include "objects/aircraft/aircraft_maths.h"
#include "objects/aircraft/aircraft_object.h"
#include "objects/framework/damage_data.h"
#include "objects/framework/object_library.h"
#include "objects/framework/object_maths.h"

namespace {


float _Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The cast is unchecked: every component of an aircraft must be an AircraftComponentClass.
AircraftComponentClass* _Component(AircraftClass* aircraft, int i) {
    return static_cast<AircraftComponentClass*>(aircraft->GetComponent(i));
}

}  // namespace

// Resolves the frame's airframe contact from contactSum and depthSum, which must be complete by
// now. It first drops stale flags, then either wrecks the aircraft or lifts it out and adds a
// reaction force, and last judges whether it rests. The wrecking exits leave before the flags at
// the end are set.
void AircraftClass::UpdateGroundContact() {
    const AircraftCollisionSettings& settings = g_AircraftConfiguration.collision;
    float depthSum = flight.depthSum;
    int typeGears = type->airframe.gearCount;
    bool contact = depthSum > 0.0f || gearsInContact > 0;

    if (!(flightFlags & FLIGHT_ON_DECK_SPOT)) {
        // Partial gear contact withdraws the rest flag, which must be earned again below; an
        // aircraft on a deck spot keeps its flags.
        if (contact && gearsInContact < typeGears) flightFlags &= ~FLIGHT_AT_REST;
        if (!contact) flightFlags &= ~(FLIGHT_CARRIER_ASSIGNED | FLIGHT_ON_GROUND | FLIGHT_AT_REST);
    }

    bool destroyed = static_cast<int>(unitState.damageState) >= static_cast<int>(DamageState::DESTROYED);
    // An intact aircraft with all its gears touching is carried by the gears alone. The typeGears
    // == 0 test is needed because 0 < 0 would leave a gearless type without a reaction.
    if (depthSum > 0.0f && (destroyed || gearsInContact < typeGears || typeGears == 0)) {
        // Depth-weighted mean of the touching points: y = 2 at depth 0.1 and y = -1 at depth 0.3
        // give (0.2 - 0.3) / 0.4 = -0.25.
        float P[3] = {flight.contactSum[0] / depthSum, flight.contactSum[1] / depthSum, flight.contactSum[2] / depthSum};
        double W[3];
        body.BodyPointToWorld(W, P);
        WorldInterface* wld = g_ObjectLibrary.wld;
        TerrainInterface* ter = g_ObjectLibrary.ter;
        bool over = wld && wld->wldIsOverSurfaceObject(W[0], W[1]);
        // The height of the surface the components measured their depths against: a ship's deck
        // counts. The terrain's own height below a deck would read the airframe as far above the
        // ground while it touches, and the reaction (spring times a negative depth) would pull it
        // down through the deck.
        double height = wld ? wld->wldGetSurfaceHeight(W[0], W[1]) : (ter ? ter->terGetGroundHeight(W[0], W[1]) : 0.0);

        // Water below a surface object does not count, so a ship's deck over the sea is treated as
        // solid ground.
        if (!over && ter && ter->terIsWater(W[0], W[1])) {
            ParticleEngineInterface* pts = g_ObjectLibrary.pts;
            int splash = g_AircraftLibrary.effects[EFFECT_WATER_SPLASH];
            if (pts && splash != -1) {
                ParticlePlacement placement;
                std::memset(&placement, 0, sizeof placement);
                placement.position[0] = W[0];
                placement.position[1] = W[1];
                placement.position[2] = height;
                std::memcpy(placement.velocity, body.velocity, sizeof placement.velocity);
                placement.yaw = previousHeading;
                placement.scale = 1.0f;
                ParticleHandle handle = PARTICLE_HANDLE_NONE;
                pts->ptsStartEffect(&handle, splash, &placement, 0.0f);
            }
            unitState.stateFlags |= UNIT_WRECKED;
            return;
        }
        if (destroyed || (unitState.stateFlags & UNIT_BURNING)) {
            unitState.stateFlags |= UNIT_WRECKED;
            return;
        }

        float d = static_cast<float>(height - W[2]);
        // The position is corrected at once, while d keeps the original depth for the damage
        // further down and for the spring.
        if (d > 0.0f) body.position[2] += d;
        float normalWorld[3] = {0.0f, 0.0f, 1.0f};
        if (wld) wld->wldGetSurfaceNormal(W[0], W[1], normalWorld);
        float n[3];
        body.WorldToBody(n, normalWorld);
        float length = std::sqrt(_Dot(n, n));
        if (length > SMALL_LENGTH)
            for (float& x : n) x /= length;
        float v[3];
        body.GetPointVelocity(v, P);
        float vn = _Dot(n, v);
        // An acceleration, not a force: spring on depth plus damping on sink rate. The clamp stops
        // the damping from growing past 1 m/s of sink, and climbing lowers the result.
        float a = g_ObjectLibrary.gravity * (settings.springFactor * d + settings.dampingFactor * ClampValue(-1.0f, 1.0f, -body.velocity[2]));
        float maxG = flightControl.GetMaxG();
        // A type whose data give no load limit (MaxG 0) is wrecked by any touch that pushes it
        // back out of the ground; a NaN always wrecks.
        if (std::isnan(a) || a * GRAVITY_TO_G > 2.0f * maxG) {
            unitState.stateFlags |= UNIT_WRECKED;
            return;
        }
        float mass = body.mass;
        float N = a * mass;
        float F[3] = {n[0] * N, n[1] * N, n[2] * N};
        float t[3] = {v[0] - n[0] * vn, v[1] - n[1] * vn, v[2] - n[2] * vn};
        float tLength = std::sqrt(_Dot(t, t));
        if (tLength > SMALL_LENGTH)
            for (float& x : t) x /= tLength;
        float s = _Dot(t, v);
        if (s > 0.0f) {
            // Friction is the lesser of the force that ends the slide within one frame and the
            // friction limit, so that it ends a slide rather than reversing it. With s = 2,
            // inverseDt = 50 and mass = 1000, stop is 100000; a limit of 10000 then wins.
            float stop = s * flight.inverseDt * mass;
            float limit = settings.friction * N;
            float f = stop < limit ? stop : limit;
            for (int i = 0; i < 3; ++i) F[i] -= t[i] * f;
        }
        // Halving the lever arm softens the turning moment of the touch, and the components get
        // the same halved point as the place of impact.
        float at[3] = {0.5f * P[0], 0.5f * P[1], 0.5f * P[2]};
        body.AddForceAtPoint(F, at);

        int collision = g_AircraftLibrary.options.collision;
        if (!(unitState.stateFlags & UNIT_PLAYER_CONTROL) || collision >= 1) {
            float e = d;
            // A touch over a surface object or with some gear down gets an allowance: d = 0.3 with
            // maxDepth = 0.2 leaves 0.1 to do damage.
            if (over || gearsInContact > 0) e -= settings.maxDepth;
            if (e > 0.0f) {
                float impact = e * a;
                if (IsPlayerControlled() && collision == 1) impact *= 0.1f;
                Vector3 point = {at[0], at[1], at[2]};
                for (int i = 0; i < GetComponentCount(); ++i) {
                    AircraftComponentClass* component = _Component(this, i);
                    components.index = i;
                    if (component->IsActive()) component->ApplyGroundImpact(point, impact);
                }
            }
        } else if (gearsInContact == 0) {
            // Without collisions a belly landing only lays the aircraft flat on the surface.
            std::memset(body.angularVelocity, 0, sizeof body.angularVelocity);
            // The moment gathered so far goes too, so the reaction force added above pushes but
            // does not turn.
            std::memset(body.moment, 0, sizeof body.moment);
            float orientation[9];
            if (wld) {
                wld->wldGetSurfaceOrientation(body.position, unitState.heading, orientation);
                body.SetOrientation(orientation);
            }
        }
    }

    if (contact) flightFlags |= FLIGHT_ON_GROUND;
    if (g_AircraftFrame.level >= 1 && contact) {
        const float* velocity = body.velocity;
        float speedSquared = _Dot(velocity, velocity);
        // Both speed limits must hold, so the lower one decides; the yaw rate test keeps a
        // spinning aircraft from counting as stopped.
        bool resting = speedSquared < settings.slowdownSpeedSquared && speedSquared < settings.stoppedSpeedSquared &&
                       std::fabs(body.angularVelocity[2]) < settings.stoppedRotation;
        if (resting) {
            // A gearless aircraft not under player control is put to sleep instead of being
            // flagged at rest.
            if (!(unitState.stateFlags & UNIT_PLAYER_CONTROL) && typeGears == 0) flags |= g_ObjectLibrary.flags.asleep;
            if (typeGears > 0) flightFlags |= FLIGHT_AT_REST;
        }
    }
}

namespace {

// Whether the hit or blast reaches a player's aircraft: a chance that grows with EnemySkill.
bool _DamageGate(AircraftClass* aircraft) {
    if (aircraft->IsInvulnerable()) return false;
    if (!(aircraft->unitState.stateFlags & UNIT_PLAYER_CONTROL)) return true;
    if (aircraft->GetFlags() & g_ObjectLibrary.flags.netObject) return true;
    int skill = g_AircraftLibrary.options.enemySkill;
    if (skill >= 2) return true;
    // A failed roll at skill 1 falls through to the 25 percent roll, giving 0.5 + 0.5 x 0.25 =
    // 62.5 percent in all.
    if (skill == 1 && PercentChance(50)) return true;
    return PercentChance(25);
}

}  // namespace

// Runs even when the damage gate refused the hit, so the AI learns of a threat that did no harm.
// Damage by the aircraft itself clears the attacker and leaves the AI out.
void AircraftClass::_RecordAttacker(int objectId, int weapon) {
    hitTimer = 0;
    if (objectId == id) {
        attackerId = -1;
        return;
    }
    attackerId = objectId;
    attackerWeapon = weapon;
    if (unitState.ai) unitState.ai->ConsiderThreat(objectId);
}

void AircraftClass::ApplyHit(const float from[3], const float to[3], float energy, int shooterId, int weapon) {
    if (_DamageGate(this)) {
        Vector3 a = {from[0], from[1], from[2]}, b = {to[0], to[1], to[2]};
        ArmorSide side = GetArmorSide(b);
        int count = GetComponentCount();
        // The order depends on the side struck, and each component hit returns the energy left for
        // the next, so the order decides which of them absorb the shot.
        for (int i = 0; i < count && i < MAXIMUM_COMPONENTS && energy > 0.0f; ++i) {
            int index = type->airframe.componentOrders[static_cast<int>(side)][i];
            if (index < 0 || index >= count) continue;
            // Table entries are type indices, which must be turned into positions in the
            // aircraft's own component list; an absent component is passed over.
            int position = _ComponentPosition(index);
            if (position < 0) continue;
            ObjectComponentClass* component = GetComponent(position);
            components.index = position;
            if (component->IsActive() && component->LineHits(a, b)) energy = component->ApplyHit(a, b, side, energy);
        }
        RaiseDamageState(&unitState, DamageState::LIGHT);
    }
    _RecordAttacker(shooterId, weapon);
}

void AircraftClass::ApplyBlast(const float point[3], float strength, float rangeSquared, int shooterId, int weapon) {
    if (_DamageGate(this)) {
        Vector3 p = {point[0], point[1], point[2]};
        for (int i = 0; i < GetComponentCount(); ++i) {
            ObjectComponentClass* component = GetComponent(i);
            components.index = i;
            if (component->IsActive()) component->ApplyBlast(p, strength, rangeSquared);
        }
        if (unitState.stateFlags & UNIT_PLAYER_CONTROL) {
            float distanceSquared = _Dot(point, point);
            // The point is relative to the aircraft, so the negated force pushes away from the
            // blast. Strength 8000 at distance 4 gives m = 8000 / 16 = 500 and a force of 500 x 4
            // = 2000; the floor of 1 bounds m close in, and the mass caps it.
            float m = strength / (distanceSquared > 1.0f ? distanceSquared : 1.0f);
            if (m > unitState.mass) m = unitState.mass;
            float force[3] = {-m * point[0], -m * point[1], -m * point[2]};
            body.AddForceAtPoint(force, point);
        }
        RaiseDamageState(&unitState, DamageState::LIGHT);
    }
    _RecordAttacker(shooterId, weapon);
}

void AircraftClass::Collide(const float relative[3], int otherId) {
    GameObjectInterface* other = g_ObjectLibrary.obj ? g_ObjectLibrary.obj->objGetObject(otherId) : nullptr;
    if (!other || !other->IsActive()) return;
    void* found = nullptr;
    // Being on another object's flight deck is no collision: the method returns before damage and
    // before an attacker is recorded.
    if (other->QueryObjectInterface(OBJIF_FLIGHT_DECK, &found) && found &&
        static_cast<FlightDeckInterface*>(found)->IsOnDeck(body.position[0], body.position[1]))
        return;
    if (!IsInvulnerable()) {
        void* motion = nullptr;
        void* collision = nullptr;
        if (other->QueryObjectInterface(OBJIF_MOTION, &motion) && motion &&
            other->QueryObjectInterface(OBJIF_COLLISION, &collision) && collision) {
            double p[3];
            static_cast<ObjectMotionInterface*>(motion)->GetPosition(p);
            for (int i = 0; i < 3; ++i) p[i] += relative[i];
            for (int i = 0; i < GetComponentCount(); ++i) {
                AircraftComponentClass* component = _Component(this, i);
                components.index = i;
                if (component->IsActive()) component->CollideWithObject(p, static_cast<ObjectCollisionInterface*>(collision));
            }
        }
        RaiseDamageState(&unitState, DamageState::LIGHT);
    }
    _RecordAttacker(otherId, -1);
}

// Matches on the address of the type's data record, so it holds even when list positions differ
// from type indices; -1 means this aircraft has no such component.
int AircraftClass::_ComponentPosition(int typeIndex) {
    if (!type || typeIndex < 0 || typeIndex >= type->airframe.componentCount) return -1;
    const AircraftComponentData* data = &type->airframe.components[typeIndex];
    for (int i = 0; i < GetComponentCount(); ++i)
        if (static_cast<AircraftComponentClass*>(GetComponent(i))->componentData == data) return i;
    return -1;
}
