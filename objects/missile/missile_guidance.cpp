// The guidance laws of a released store (anti-radiation, infrared, radar and direct homing), the
// shared seeker steps, the two steering methods, target assignment, countermeasures and the
// autonomous seeker searches.
#include <cmath>
#include <cstring>

#include "core/chance.h"
#include "interfaces/avn.h"
#include "interfaces/env.h"
#include "interfaces/mission_records.h"
#include "interfaces/msn.h"
#include "interfaces/obj.h"
#include "interfaces/wld.h"
#include "objects/framework/damage_data.h"
#include "objects/framework/object_library.h"
#include "objects/framework/object_maths.h"
#include "objects/missile/missile_library.h"
#include "objects/missile/missile_object.h"
#include "objects/missile/missile_seekers.h"

namespace {

// Marks an id that names a mission target, which has no object pointer and is placed by asking the
// mission. The id -1 has this bit set too, so -1 must be ruled out first.
constexpr int MISSION_TARGET_BIT = 0x40000000;
// All-aspect lets a seeker score a target from every side and makes _InfraredLaw use Navigate
// instead of Pursue; rear-aspect narrows the accepted sector to 30 degrees around the tail.
constexpr uint32_t SEEKER_ALL_ASPECT = 0x400, SEEKER_REAR_ASPECT = 0x100;
constexpr uint32_t EASE_BITS = MISSILE_PLAYER_EASY | MISSILE_PLAYER_REDUCED;
constexpr int COMMAND_AIR_MISSILE_LAUNCHED = 34, COMMAND_MISSILE_LAUNCHED = 5;

float _Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The line from the store to an aim point.
struct Sight {
    double d[3];
    float r;
    float u[3];
};

Sight _Aim(const double from[3], const double aimPoint[3]) {
    Sight sight;
    double squared = 0.0;
    for (int i = 0; i < 3; ++i) {
        sight.d[i] = aimPoint[i] - from[i];
        squared += sight.d[i] * sight.d[i];
    }
    sight.r = static_cast<float>(std::sqrt(squared));
    // Within a distance of 1 the offset is left undivided, which avoids dividing by zero; u is
    // then no unit vector, so InfraredCanAcquire normalises it again.
    for (int i = 0; i < 3; ++i)
        sight.u[i] = static_cast<float>(sight.r > 1.0f ? sight.d[i] / sight.r : sight.d[i]);
    return sight;
}

// Where a seeker sees the object. Every unit has a signature; a decoy has only its position.
enum AimKind { AIM_TARGET, AIM_HEAT, AIM_REFLECTOR };
// Returns false, with out unwritten, when the object offers neither interface. The kind and viewer
// matter only with a signature; a decoy gives its plain position for every kind.
bool _AimPoint(GameObjectInterface* object, AimKind kind, const double viewer[3], double out[3]) {
    if (ObjectSignatureInterface* signature = InterfaceOf<ObjectSignatureInterface>(object, OBJIF_SIGNATURE)) {
        if (kind == AIM_HEAT) signature->GetHeatSourcePosition(out, viewer);
        else if (kind == AIM_REFLECTOR) signature->GetReflectorPosition(out, viewer);
        else signature->GetTargetPosition(out);
        return true;
    }
    if (ObjectMotionInterface* motion = InterfaceOf<ObjectMotionInterface>(object, OBJIF_MOTION)) {
        motion->GetPosition(out);
        return true;
    }
    return false;
}

float _BoundingRadius(GameObjectInterface* object) {
    ObjectCollisionInterface* collision = InterfaceOf<ObjectCollisionInterface>(object, OBJIF_COLLISION);
    return collision ? collision->GetBoundingRadius() : 0.0f;
}

// The context of one search: rebuilt before each, read by the object manager's callback.
struct SearchContext {
    const MissileWeaponRecord* record;
    double position[3];
    float look[3];
    double rangeSquared;
    // For the infrared aspect test: c0 is the lowest accepted cosine between the target's forward
    // axis and the line of sight, and s stretches the rest to the range 0 to 1.
    float c0, s;
    bool radiation;
    int bestId;
    float bestScore;
};
// One context serves all searches, since the callback receives only the candidate and its id. A
// search must finish and its result be read before the next _BeginSearch.
SearchContext g_Search;

// Scores one candidate and records it in g_Search if it beats the best so far. Range and cone are
// tested early and the line of sight last, so only a would-be winner costs a world query.
void _Evaluate(GameObjectInterface* candidate, int candidateId) {
    SearchContext& c = g_Search;
    ObjectSignatureInterface* signature = InterfaceOf<ObjectSignatureInterface>(candidate, OBJIF_SIGNATURE);
    if (!signature) return;
    float emission = 0.0f;
    double point[3];
    if (c.radiation) {
        emission = signature->GetRadarEmission(c.position);
        if (!(emission > 0.0f)) return;
        signature->GetReflectorPosition(point, c.position);
    } else {
        signature->GetHeatSourcePosition(point, c.position);
    }
    Sight sight = _Aim(c.position, point);
    double squared = 0.0;
    for (double v : sight.d) squared += v * v;
    if (!(squared < c.rangeSquared)) return;
    float u[3];
    for (int i = 0; i < 3; ++i) u[i] = static_cast<float>(squared > 1.0 ? sight.d[i] / std::sqrt(squared) : sight.d[i]);
    if (_Dot(u, c.look) < c.record->guidance.SearchConeCos) return;
    // Strength falls with the square of the distance, and the factor rangeSquared below relates it
    // to the seeker's range: range 10000 and distance 5000 give 4, full range gives 1.
    float distanceFactor = squared > 1.0 ? static_cast<float>(1.0 / squared) : 1.0f;
    float score;
    if (c.radiation) {
        score = emission * distanceFactor * static_cast<float>(c.rangeSquared);
    } else {
        float aspect = 1.0f;
        if (!(c.record->SeekerFlags & SEEKER_ALL_ASPECT)) {
            ObjectMotionInterface* motion = InterfaceOf<ObjectMotionInterface>(candidate, OBJIF_MOTION);
            float forward[3] = {0.0f, 0.0f, 0.0f};
            if (motion) motion->GetForwardVector(forward);
            // This is 1 when the seeker looks from dead astern and negative when the target points
            // towards it. A candidate without motion gives 0 and cannot win, whichever threshold
            // applies.
            float along = _Dot(forward, u);
            if (along < c.c0) return;
            aspect = (along - c.c0) * c.s;
        }
        score = signature->GetHeatSignature(c.position) * distanceFactor * static_cast<float>(c.rangeSquared) * aspect * 0.25f;
    }
    // bestScore starts at 0, so a candidate with no signal is never chosen; on a tie the earlier
    // one stays.
    if (!(score > c.bestScore)) return;
    WorldInterface* wld = g_ObjectLibrary.wld;
    if (wld && !wld->wldHasLineOfSight(point, c.position, 0)) return;
    c.bestId = candidateId;
    c.bestScore = score;
}

int _SearchCallback(GameObjectInterface* candidate, int candidateId) {
    _Evaluate(candidate, candidateId);
    return 0;
}

void _BeginSearch(const MissileWeaponRecord* record, const double position[3], const float look[3], bool radiation) {
    SearchContext& c = g_Search;
    c.record = record;
    std::memcpy(c.position, position, sizeof c.position);
    std::memcpy(c.look, look, sizeof c.look);
    double range = record->guidance.SeekerRange;
    c.rangeSquared = range * range;
    c.c0 = 0.0f;
    c.s = 1.0f;
    // The threshold becomes the cosine of 30 degrees and s about 7.46. A cosine of 0.933 then
    // scores about 0.067 * 7.46 = 0.5, and dead astern still reaches 1.
    if (!radiation && (record->SeekerFlags & SEEKER_REAR_ASPECT)) {
        c.c0 = 0.8660254f;
        c.s = 1.0f / (1.0f - c.c0);
    }
    c.radiation = radiation;
    c.bestId = -1;
    c.bestScore = 0.0f;
}

SeekerSearchResult _RunSearch(int group) {
    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    if (obj) {
        ObjectSearchFilter filter;
        std::memset(&filter, 0, sizeof filter);
        filter.groupId = group;
        filter.callback = _SearchCallback;
        obj->objFindObject(-1, 1, &filter);
    }
    SeekerSearchResult result;
    result.targetId = g_Search.bestId;
    result.score = g_Search.bestScore;
    // Turns the score into a percentage for PercentChance: a score of 2.5 with a factor of 20
    // gives 50. A strong target can exceed 100.
    result.chance = g_Search.bestId == -1 ? 0 : TruncateToInt(g_Search.bestScore * g_Search.record->guidance.AcquisitionFactor);
    return result;
}

}  // namespace

SeekerSearchResult InfraredSearch(const MissileWeaponRecord* record, const double position[3], const float look[3]) {
    _BeginSearch(record, position, look, false);
    return _RunSearch(g_MissileLibrary.aircraftGroupId);
}

SeekerSearchResult RadiationSearch(const MissileWeaponRecord* record, const double position[3], const float look[3]) {
    _BeginSearch(record, position, look, true);
    return _RunSearch(g_MissileLibrary.landfixGroupId);
}

// Tests a single target without walking the group. Its target position must lie in the tracking
// cone; then _Evaluate applies range, search cone, aspect and line of sight to its heat source,
// and bestId shows whether it passed.
bool InfraredCanAcquire(const MissileWeaponRecord* record, const double position[3], const float forward[3], int targetId) {
    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    GameObjectInterface* target = obj ? obj->objGetObject(targetId) : nullptr;
    if (!target || !(target->GetFlags() & g_ObjectLibrary.flags.air)) return false;
    double point[3];
    if (!_AimPoint(target, AIM_TARGET, position, point)) return false;
    Sight sight = _Aim(position, point);
    float length = std::sqrt(_Dot(sight.u, sight.u));
    float u[3];
    for (int i = 0; i < 3; ++i) u[i] = length > 0.0f ? sight.u[i] / length : 0.0f;
    if (_Dot(u, forward) < record->guidance.TrackConeCos) return false;
    _BeginSearch(record, position, forward, false);
    _Evaluate(target, targetId);
    return g_Search.bestId == targetId;
}

// The former target is cleared first, so an id that leads to no active object leaves the store
// without a target.
void MissileClass::SetTarget(int id) {
    targetId = -1;
    targetObject = nullptr;
    if (id != -1) {
        if (id & MISSION_TARGET_BIT) {
            targetId = id;
        } else {
            ObjectManagerInterface* obj = g_ObjectLibrary.obj;
            GameObjectInterface* object = obj ? obj->objGetObject(id) : nullptr;
            if (object && object->IsActive()) {
                targetId = id;
                targetObject = object;
            }
        }
        BindAvionicsOnce();
        if (launcher && (launcher->GetFlags() & g_ObjectLibrary.flags.playerObject)) flags |= g_ObjectLibrary.flags.playerTarget;
        // Set even when the lookup found nothing, and from then on _RadiationLaw does not search
        // by itself. An id of -1 leaves the field as it was.
        targetAssigned = 1;
    }
    // This runs for -1 as well, so a guided missile reports its launch with or without a target;
    // replicas and unguided stores send nothing.
    if (record && record->StoreKind == STORE_MISSILE && guidance && guidance->GuidanceCode != 0 && !IsReplica() &&
        launcher && _LauncherKnown() && launcher->IsActive()) {
        if (ObjectCommandInterface* command = InterfaceOf<ObjectCommandInterface>(launcher, OBJIF_COMMAND)) {
            bool air = (launcher->GetFlags() & g_ObjectLibrary.flags.air) != 0;
            command->SendCommand(air ? COMMAND_AIR_MISSILE_LAUNCHED : COMMAND_MISSILE_LAUNCHED, -1, nullptr);
        }
    }
}

// Only guidance codes 11 to 13 can be jammed. The chance is the part of strength that
// DecoyResistance lets through: resistance 50 and strength 50 give 25 percent.
void MissileClass::ApplyJamming(int, float strength) {
    const MissileWeaponRecord* missile = Missile();
    if (!missile || !targetObject) return;
    int code = missile->guidance.GuidanceCode;
    if (code < 11 || code > 13) return;
    if (PercentChance(TruncateToInt((100.0f - missile->DecoyResistance) * 0.01f * strength))) {
        _ClearTarget();
        launcher = nullptr;
        state &= ~MISSILE_STEERING;
    }
}

void MissileClass::ApplyDecoy(int kind, int decoyId) {
    const MissileWeaponRecord* missile = Missile();
    if (!missile || !targetObject) return;
    int code = missile->guidance.GuidanceCode;
    bool radar = kind == 1 && code >= 11 && code <= 13;
    bool infrared = kind == 0 && code == 10;
    if (!radar && !infrared) return;
    float x = 100.0f - missile->DecoyResistance;
    if (missile->guidance.SeekerRange > 0.0f) {
        double point[3];
        if (_AimPoint(targetObject, AIM_TARGET, body.position, point)) {
            Sight sight = _Aim(body.position, point);
            // x is the percentage for being lured, and it shrinks with the distance to the true
            // target: resistance 40, seeker range 10000 and distance 2500 give 60 * 0.75 = 45, so
            // the target is kept with 55 percent.
            x *= 1.0f - sight.r / missile->guidance.SeekerRange;
        }
    }
    if (PercentChance(TruncateToInt(100.0f - x))) return;
    // The old target is given up from here on, even if the decoy turns out to be missing or
    // inactive.
    _ClearTarget();
    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    GameObjectInterface* decoy = decoyId != -1 && obj ? obj->objGetObject(decoyId) : nullptr;
    if (decoy && decoy->IsActive()) {
        targetObject = decoy;
        targetId = decoyId;
    }
}

namespace {

// One guided frame of a store: the seeker steps shared by the laws, on the store's own fields.
class GuidanceStep {
public:
    GuidanceStep(MissileClass& store, float dt) : m(store), dt(dt) {
        // Row 1 of the orientation is the forward axis. It is copied once per frame, so Cone
        // judges by the heading held before this frame's turn.
        std::memcpy(forward, m.body.orientation + 3, sizeof forward);
        speed = ApproxLength(m.body.velocity[0], m.body.velocity[1], m.body.velocity[2]);
        ease = (m.state & EASE_BITS) != 0;
    }

    // A ramp reset makes the next target start with no turning authority, which suits the two laws
    // that search again; the radar and direct laws forget the launcher instead.
    void Lose(bool rampReset, bool forgetLauncher) {
        m._ClearTarget();
        m.state &= ~MISSILE_STEERING;
        if (rampReset) m.steerRamp = 0.0f;
        if (forgetLauncher) m.launcher = nullptr;
    }

    // False when the roll lost the target.
    bool HitRoll(const Sight& sight) {
        // Rolled once, when the target is less than two seconds away at the present speed: at
        // speed 300, nearer than 600. SetAttached sets the bit beforehand for the eased player
        // levels, which therefore skip the roll.
        if ((m.state & MISSILE_HIT_ROLLED) || !(sight.r < 2.0f * speed)) return true;
        m.state |= MISSILE_HIT_ROLLED;
        return PercentChance(TruncateToInt(m.guidance->HitChance));
    }

    // True when the store detonated.
    bool ProximityFuze(const Sight& sight, float radius, bool missionTarget) {
        // The bit is set before the roll, so after a failed roll the fuze stays dead until a
        // seeker search finds a new target; the eased levels detonate whatever the roll. On true
        // the store is inactive and the law must return.
        if ((m.state & MISSILE_FUZED) || !(sight.r <= radius + m.warhead->FuzeDistance)) return false;
        m.state |= MISSILE_FUZED;
        if (!PercentChance(TruncateToInt(m.guidance->HitChance)) && !ease) return false;
        DetonateAtTarget(sight, missionTarget);
        return true;
    }

    void DetonateAtTarget(const Sight& sight, bool missionTarget) {
        float share = RandomFloat(0.5f);
        // Moves the store part of the way to the target first; the event, the blast and the
        // detonation then share this position.
        for (int i = 0; i < 3; ++i) m.body.position[i] += sight.d[i] * share;
        int target = m.targetId;
        if (MissionControlInterface* msn = g_ObjectLibrary.msn) {
            MissionEvent event;
            std::memset(&event, 0, sizeof event);
            event.type = missionTarget ? EVENT_TARGET_DAMAGED : EVENT_WEAPON_IMPACT;
            event.count = 1;
            event.actor = m.launcherId;
            event.second = target;
            event.weapon = m.typeIndex;
            event.position[0] = m.body.position[0];
            event.position[1] = m.body.position[1];
            msn->msnAddEvent(&event);
        }
        double point[3];
        std::memcpy(point, m.body.position, sizeof point);
        m._Blast(point);
        m._Detonate(DETONATION_OBJECT, point, m.body.velocity, missionTarget ? -1 : target);
        m.active = 0;
    }

    bool Cone(const Sight& sight, bool radar) {
        // A radar seeker refuses anything abeam or behind, even with a TrackConeCos below zero.
        // The easy level widens the cone to the whole forward half.
        float cosine = _Dot(sight.u, forward);
        if (radar && !(cosine > 0.0f)) return false;
        return cosine >= m.guidance->TrackConeCos || ((m.state & MISSILE_PLAYER_EASY) && cosine > 0.0f);
    }

    // The turn this frame may use: fades with the flight time and ramps in after a new target.
    float Authority() {
        // Call this once per frame, since it advances the ramp. At 10 of 40 seconds the fade gives
        // 0.75, but a steerRamp of 0.2 lowers the result to 0.2. Stores other than missiles get 1.
        float f = 1.0f;
        if (const MissileWeaponRecord* missile = m.Missile()) {
            f = 1.0f - m.flightTime / missile->MaxFlightTime;
            if (m.steerRamp < 1.0f) {
                if (m.steerRamp < f) f = m.steerRamp;
                m.steerRamp += dt;
            }
        }
        return f;
    }

    // Dividing by the forward speed turns a sideways acceleration into a turn rate; at speeds of 1
    // or less the factor stays 1.
    float TurnScale() const { return m.body.bodyVelocity[1] > 1.0f ? 1.0f / m.body.bodyVelocity[1] : 1.0f; }

    // Turns the nose towards the direction as far as the load limit allows. With gravity 9.8, load
    // factor 20, full authority and speed 490 that is 0.4 radians a second, or 0.02 in a frame of
    // 0.05.
    void Pursue(const float direction[3]) {
        float f = Authority();
        m.state |= MISSILE_STEERING;
        if (!(f > 0.0f)) return;
        float maximum = g_ObjectLibrary.gravity * m.guidance->MaxLoadFactor * f;
        float largestTurn = maximum * TurnScale() * dt;
        float e[3];
        m.body.WorldToBody(e, direction);
        // Rounding can push the component just past 1, where acos would yield NaN.
        float along = ClampValue(-1.0f, 1.0f, e[1]);
        float angle = std::fabs(std::acos(along));
        // Shrinking only the sideways parts pulls the aim back towards the nose: angle 0.1 with
        // limit 0.02 keeps a fifth of them, which is close to a turn of 0.02.
        if (angle > largestTurn) {
            float scale = largestTurn / angle;
            e[0] *= scale;
            e[2] *= scale;
        }
        // The rows form the new frame in body axes: q is the new forward axis, p is square to it
        // because e1*e0 - e0*e1 = 0, and r completes the set. A direction straight ahead gives the
        // identity.
        Vector3 p = {e[1], -e[0], 0.0f}, q = {e[0], e[1], e[2]}, r;
        VectorNormalize(&p);
        VectorNormalize(&q);
        VectorCross(&r, p, q);
        float turn[9] = {p.x, p.y, p.z, q.x, q.y, q.z, r.x, r.y, r.z};
        Matrix3 old;
        std::memcpy(old.m, m.body.orientation, sizeof old.m);
        Matrix3 turned = MatrixMultiply(old, turn);
        m.body.SetOrientation(turned.m);
        std::memset(m.body.angularVelocity, 0, sizeof m.body.angularVelocity);
    }

    void Navigate(const Sight& sight, GameObjectInterface* target) {
        float f = Authority();
        float targetVelocity[3] = {0.0f, 0.0f, 0.0f};
        if (ObjectMotionInterface* motion = InterfaceOf<ObjectMotionInterface>(target, OBJIF_MOTION))
            motion->GetVelocity(targetVelocity);
        float relative[3];
        for (int i = 0; i < 3; ++i) relative[i] = targetVelocity[i] - m.body.velocity[i];
        // Proportional navigation with three times the closing speed as gain: closing at 800 gives
        // 2400.
        float gain = -3.0f * _Dot(relative, sight.u);
        float rate[3];
        for (int i = 0; i < 3; ++i) {
            rate[i] = (sight.u[i] - m.previousLos[i]) / dt;
            m.previousLos[i] = sight.u[i];
        }
        m.state |= MISSILE_STEERING;
        // In the first frame after the ramp was zeroed f is 0, so the jump from an older line of
        // sight is stored in previousLos but not flown.
        if (!(f > 0.0f)) return;
        float maximum = g_ObjectLibrary.gravity * m.guidance->MaxLoadFactor * f;
        float b[3];
        m.body.WorldToBody(b, rate);
        float cx = gain * std::atan2(b[0], b[1]), cz = gain * std::atan2(b[2], b[1]);
        float squared = cx * cx + cz * cz;
        // Limits the combined demand but keeps its direction: 300 and 400 with a maximum of 250
        // become 150 and 200.
        if (squared > maximum * maximum) {
            float scale = maximum / std::sqrt(squared);
            cx *= scale;
            cz *= scale;
        }
        float k = TurnScale();
        Matrix3 orientation;
        std::memcpy(orientation.m, m.body.orientation, sizeof orientation.m);
        orientation = MatrixRotateZ(orientation, cx * k * dt);
        orientation = MatrixRotateX(orientation, cz * k * dt);
        m.body.SetOrientation(orientation.m);
        std::memset(m.body.angularVelocity, 0, sizeof m.body.angularVelocity);
    }

    void WarnTarget(const Sight& sight) {
        GameObjectInterface* target = m.targetObject;
        if (!target || !(sight.r < 5.0f * speed) || !(target->GetFlags() & g_ObjectLibrary.flags.air)) return;
        ObjectCommandInterface* command = InterfaceOf<ObjectCommandInterface>(target, OBJIF_COMMAND);
        if (!command) return;
        // The test above holds only for a speed above 0, so this division is defined.
        float toGo = sight.r / speed;
        const struct {
            float seconds;
            uint32_t bit;
        } warnings[] = {{5.0f, MISSILE_WARNED_5S}, {4.0f, MISSILE_WARNED_4S}, {3.0f, MISSILE_WARNED_3S}, {2.0f, MISSILE_WARNED_2S}};
        // Each threshold reports once. A target first tracked at 2.5 seconds gets the 5, 4 and 3
        // second reports in the same frame.
        for (const auto& warning : warnings) {
            if (toGo < warning.seconds && !(m.state & warning.bit)) {
                m.state |= warning.bit;
                command->ReportThreat(m.GetId());
            }
        }
    }

    // Adds up time without guidance and bursts the store in the air at 5 seconds. The infrared and
    // radiation laws use the same lostTime differently, as a one-second search clock.
    void LostTimer() {
        m.state &= ~MISSILE_STEERING;
        m.lostTime += dt;
        if (m.lostTime < 5.0f) return;
        double point[3];
        std::memcpy(point, m.body.position, sizeof point);
        m._Blast(point);
        m._Detonate(DETONATION_AIR, point, m.body.velocity, -1);
        m.active = 0;
    }

    MissileClass& m;
    float dt;
    float forward[3];
    float speed;
    bool ease;
};

// Codes 11 and 12 depend on an active launcher, 13 does not; 11 pursues, the others navigate.
// After a loss the target is null, so later frames only run the countdown.
void _RadarLaw(GuidanceStep& step) {
    MissileClass& m = step.m;
    const MissileWeaponRecord* missile = m.Missile();
    GameObjectInterface* target = m.targetObject;
    if (!target) {
        step.LostTimer();
        return;
    }
    int code = missile->guidance.GuidanceCode;
    if (code == 11 || code == 12) {
        if (!m.launcher || !m.launcher->IsActive()) return step.Lose(false, true);
        ObjectManagerInterface* obj = g_ObjectLibrary.obj;
        if (!(m.state & MISSILE_PLAYER_EASY) && obj && m.launcher->GetId() == obj->objGetPlayerObject()) {
            AvionicsInterface* avn = g_MissileLibrary.avn;
            if (!avn || avn->avnGetRadarMode() != RADAR_TRACK || avn->avnGetTargetId() != m.targetId)
                return step.Lose(false, true);
        }
    }
    if (!(m.state & (MISSILE_PLAYER_EASY | MISSILE_CLUTTER_CHECKED))) {
        if (!(target->GetFlags() & g_ObjectLibrary.flags.air)) return step.Lose(false, true);
        ObjectInfoInterface* info = InterfaceOf<ObjectInfoInterface>(target, OBJIF_INFO);
        float pressure = info ? info->GetFloatValue(1) : 0.0f;
        // The check waits until the value first falls below 1000 and is then made once: 500 with a
        // ClutterRejection of 20 gives 50 - 20 = 30 percent to lose the target. Without an info
        // interface the value counts as 0.
        if (pressure < 1000.0f) {
            m.state |= MISSILE_CLUTTER_CHECKED;
            if (PercentChance(TruncateToInt((1000.0f - pressure) * 0.1f - missile->ClutterRejection))) return step.Lose(false, true);
        }
    }
    double point[3];
    if (!_AimPoint(target, AIM_TARGET, m.body.position, point)) return step.Lose(false, true);
    Sight sight = _Aim(m.body.position, point);
    if (!(sight.r < missile->guidance.SeekerRange) && !step.ease) return step.Lose(false, true);
    if (!step.HitRoll(sight)) return step.Lose(false, true);
    // The fuze is tested before the cone, so a target sliding out of view at close quarters can
    // still set it off.
    if (step.ProximityFuze(sight, _BoundingRadius(target), false)) return;
    if (!step.Cone(sight, true)) return step.Lose(false, true);
    if (code == 11) step.Pursue(sight.u);
    else step.Navigate(sight, target);
    step.WarnTarget(sight);
}

void _InfraredLaw(GuidanceStep& step) {
    MissileClass& m = step.m;
    const MissileWeaponRecord* missile = m.Missile();
    EnvironmentInterface* env = g_ObjectLibrary.env;
    float sun[3] = {0.0f, 0.0f, 1.0f};
    if (env) env->envGetSunVector(sun);
    // This branch returns before the search below, so a store locked on the sun keeps steering for
    // it and takes no new target here.
    if (m.state & MISSILE_SUN_LOCK) {
        m._ClearTarget();
        m.state |= MISSILE_NORMAL | MISSILE_STEERING;
        m.state &= ~EASE_BITS;
        step.Pursue(sun);
        return;
    }
    std::memcpy(m.lookDirection, step.forward, sizeof m.lookDirection);
    if (GameObjectInterface* target = m.targetObject) {
        double point[3];
        bool seen = _AimPoint(target, AIM_HEAT, m.body.position, point);
        Sight sight = _Aim(m.body.position, seen ? point : m.body.position);
        if (seen && (!(m.state & MISSILE_NORMAL) || sight.r <= missile->guidance.SeekerRange)) {
            if (!step.HitRoll(sight)) {
                step.Lose(true, false);
            } else if (step.ProximityFuze(sight, _BoundingRadius(target), false)) {
                return;
            } else if (!step.Cone(sight, false)) {
                step.Lose(true, false);
            } else {
                if (missile->SeekerFlags & SEEKER_ALL_ASPECT) step.Navigate(sight, target);
                else step.Pursue(sight.u);
                step.WarnTarget(sight);
                std::memcpy(m.lookDirection, sight.u, sizeof m.lookDirection);
            }
        } else {
            step.Lose(true, false);
        }
    }
    // An eased store that still has its target skips the search, so neither the sun nor another
    // aircraft draws it off. A normal store can change target while tracking.
    if ((m.state & EASE_BITS) && m.targetObject) return;
    m.lostTime += step.dt;
    // Taking whole seconds off the clock makes the number of tries independent of the frame rate:
    // 2.5 seconds saved up give two passes and leave 0.5.
    while (m.lostTime >= 1.0f) {
        m.lostTime -= 1.0f;
        // ClutterRejection is the percentage for ignoring the sun, which matters only while it
        // lies in the search cone around lookDirection.
        if (!PercentChance(TruncateToInt(missile->ClutterRejection)) && _Dot(m.lookDirection, sun) >= missile->guidance.SearchConeCos)
            m.state |= MISSILE_SUN_LOCK;
        if (m.state & MISSILE_SUN_LOCK) continue;
        SeekerSearchResult found = InfraredSearch(missile, m.body.position, m.lookDirection);
        if (found.targetId == -1 || found.targetId == m.targetId || !PercentChance(found.chance)) continue;
        ObjectManagerInterface* obj = g_ObjectLibrary.obj;
        GameObjectInterface* object = obj ? obj->objGetObject(found.targetId) : nullptr;
        if (!object) continue;
        m.targetObject = object;
        m.targetId = found.targetId;
        m.steerRamp = 0.0f;
        // Clearing MISSILE_FUZED lets the fuze work again on the new target; the hit roll is not
        // repeated.
        m.state &= ~(MISSILE_SUN_LOCK | MISSILE_FUZED);
        m.state |= MISSILE_STEERING;
    }
}

void _RadiationLaw(GuidanceStep& step) {
    MissileClass& m = step.m;
    const MissileWeaponRecord* missile = m.Missile();
    if (GameObjectInterface* target = m.targetObject) {
        double point[3];
        bool seen = _AimPoint(target, AIM_REFLECTOR, m.body.position, point);
        Sight sight = _Aim(m.body.position, seen ? point : m.body.position);
        if (seen && (sight.r < missile->guidance.SeekerRange || step.ease)) {
            if (step.ProximityFuze(sight, _BoundingRadius(target), false)) return;
            if (step.Cone(sight, false)) {
                step.Pursue(sight.u);
                return;
            }
        }
    }
    step.Lose(true, false);
    // Once a target was assigned or found, later frames search no more, so a store that loses it
    // flies on unsteered.
    if (m.targetAssigned) return;
    m.lostTime += step.dt;
    while (m.lostTime >= 1.0f) {
        m.lostTime -= 1.0f;
        if (!PercentChance(TruncateToInt(missile->guidance.HitChance))) continue;
        SeekerSearchResult found = RadiationSearch(missile, m.body.position, step.forward);
        ObjectManagerInterface* obj = g_ObjectLibrary.obj;
        GameObjectInterface* object = found.targetId != -1 && obj ? obj->objGetObject(found.targetId) : nullptr;
        if (!object) continue;
        m.targetObject = object;
        m.targetId = found.targetId;
        m.state &= ~MISSILE_FUZED;
        m.state |= MISSILE_STEERING;
        m.targetAssigned = 1;
    }
}

void _DirectLaw(GuidanceStep& step) {
    MissileClass& m = step.m;
    double point[3];
    bool aimed = false, missionTarget = false;
    if (GameObjectInterface* target = m.targetObject) {
        if (ObjectSignatureInterface* signature = InterfaceOf<ObjectSignatureInterface>(target, OBJIF_SIGNATURE)) {
            signature->GetTargetPosition(point);
            aimed = true;
        }
    } else if (m.targetId != -1 && (m.targetId & MISSION_TARGET_BIT)) {
        // A mission target has no object, so the mission supplies its place, and the aim point is
        // raised by 2.
        MissionControlInterface* msn = g_ObjectLibrary.msn;
        if (msn && msn->msnGetTargetPlacement(m.targetId, point)) {
            point[2] += 2.0;
            aimed = missionTarget = true;
        }
    }
    if (aimed) {
        Sight sight = _Aim(m.body.position, point);
        if (sight.r < m.guidance->SeekerRange || step.ease) {
            float radius = missionTarget ? 0.0f : _BoundingRadius(m.targetObject);
            if (step.ProximityFuze(sight, radius, missionTarget)) return;
            if (step.Cone(sight, false)) {
                step.Pursue(sight.u);
                return;
            }
        }
    }
    // Dropping the target brings the following frames here too, until the countdown bursts the
    // store.
    step.Lose(false, true);
    step.LostTimer();
}

}  // namespace

void MissileClass::_Guide(float dt) {
    if (IsReplica() || !guidance || !warhead) return;
    float t = flightTime, delay = guidance->GuidanceDelay;
    if (t <= delay) {
        // The eased levels start guiding early: a delay of 2 ends after 1 for easy and after 1.5
        // for reduced.
        bool early = ((state & MISSILE_PLAYER_EASY) && t > 0.5f * delay) || ((state & MISSILE_PLAYER_REDUCED) && t > 0.75f * delay);
        if (!early) return;
    }
    GuidanceStep step(*this, dt);
    int code = guidance->GuidanceCode;
    // The laws for codes 9 to 13 read the missile record's own fields, so only a real missile may
    // enter them. _DirectLaw needs just the guidance and warhead checked above and serves other
    // stores too.
    bool missile = record->StoreKind == STORE_MISSILE;
    if (code == 9) {
        if (missile) _RadiationLaw(step);
    } else if (code == 10) {
        if (missile) _InfraredLaw(step);
    } else if (code >= 11 && code <= 13) {
        if (missile) _RadarLaw(step);
    } else {
        _DirectLaw(step);
    }
}
