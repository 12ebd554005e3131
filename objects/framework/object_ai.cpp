/*
 * Runs the shared part of a unit's AI: Update drops dead links, lets Think decide when the timer
 * passes its interval, then returns what FlyState gives. A link pairs a raw object pointer with
 * its id, and the two are set and cleared together so that StillLive can test the pointer before
 * it is followed. The current waypoint comes from the leader if there is one, the rest of the
 * route from the formation. Aiming, heading and scoring all start from offsets to the unit's own
 * body.
 */
#include "objects/framework/object_ai.h"

#include <cmath>

#include "core/chance.h"
#include "interfaces/obj.h"
#include "interfaces/pilot_skill.h"
#include "objects/framework/damage_data.h"
#include "objects/framework/object_library.h"
#include "objects/framework/object_maths.h"
#include "objects/framework/rigid_body.h"
#include "objects/framework/unit_state.h"

namespace {

ObjectCommandInterface* _CommandOf(GameObjectInterface* object) {
    void* command = nullptr;
    if (object) object->QueryObjectInterface(OBJIF_COMMAND, &command);
    return static_cast<ObjectCommandInterface*>(command);
}

ObjectMotionInterface* _MotionOf(GameObjectInterface* object) {
    void* motion = nullptr;
    if (object) object->QueryObjectInterface(OBJIF_MOTION, &motion);
    return static_cast<ObjectMotionInterface*>(motion);
}

GameObjectInterface* _Lookup(int objectId) {
    return g_ObjectLibrary.obj && objectId != -1 ? g_ObjectLibrary.obj->objGetObject(objectId) : nullptr;
}

}  // namespace

void ObjectAIClass::InitAI(UnitState* unitState, GameObjectInterface* formation) {
    enabled = 1;
    task = state = stateBusy = aiFlags = 0;
    thinkInterval = 4.0f;
    skillLevel = 1;
    if (unitState && unitState->ownerValue) {
        thinkInterval = unitState->ownerValue->GetSkillSpread();
        skillLevel = unitState->ownerValue->GetSkillLevel();
    }
    // Starts each unit at a random point in its interval, which spreads the decisions of units
    // made together over several frames.
    thinkTimer = RandomFloat(thinkInterval);
    desiredSpeed = 0.0f;
    waypointIndex = -1;
    unitRecord = unitState;
    formationObject = formation;
    formationCommand = _CommandOf(formation);
    formationId = formation ? formation->GetId() : -1;
    ownCommand = unitState ? _CommandOf(unitState->self) : nullptr;
    leaderObject = nullptr;
    leaderCommand = nullptr;
    leaderId = -1;
    ClearTarget();
    ClearThreat();
    ClearAuxObject();
    alertRange = sensorRange = 0.0f;
}

int ObjectAIClass::AddAIFlags(int bits) {
    aiFlags |= bits;
    return bits;
}

int ObjectAIClass::ClearAIFlags(int bits) {
    aiFlags &= ~bits;
    return aiFlags;
}

int ObjectAIClass::GetTask(int*) { return task; }

int ObjectAIClass::HandleCommand(int, int, void*) { return 0; }

// A new id that cannot be linked still costs the old target, because SetTarget empties the link
// before it looks the object up.
int ObjectAIClass::ChangeTarget(int objectId) {
    if (objectId == -1 || objectId == targetId) return 0;
    return SetTarget(objectId);
}

int ObjectAIClass::ConsiderThreat(int objectId) {
    if (objectId == -1 || objectId == threatId) return 0;
    // An empty threat link scores 0, so a first threat needs a positive score, and a tie keeps the
    // current one: 80 against 80 changes nothing.
    if (ThreatScoreOfId(objectId) > ThreatScoreOfId(threatId)) return SetThreat(objectId);
    return 0;
}

int ObjectAIClass::GetWaypointCount() { return formationCommand ? formationCommand->GetWaypointCount() : 0; }

// With a leader, waypointIndex keeps its old value, which is what GetWaypointIndex returns again
// once the leader is lost.
void ObjectAIClass::SetWaypointIndex(int index) {
    if (leaderCommand)
        leaderCommand->SetWaypointIndex(index);
    else
        waypointIndex = index;
}

int ObjectAIClass::GetWaypointIndex() { return leaderCommand ? leaderCommand->GetWaypointIndex() : waypointIndex; }

int ObjectAIClass::IsWaypointReached(int index, const double* position) {
    return formationCommand ? formationCommand->IsWaypointReached(index, position) : 0;
}

int ObjectAIClass::GetWaypointPosition(int index, double* position) {
    return formationCommand ? formationCommand->GetWaypointPosition(index, position) : 0;
}

int ObjectAIClass::GetWaypoint(int index, void** record) {
    return formationCommand ? formationCommand->GetWaypoint(index, record) : -1;
}

float ObjectAIClass::GetWaypointSpeed(int index) {
    return formationCommand ? formationCommand->GetWaypointSpeed(index) : 0.0f;
}

float ObjectAIClass::GetWaypointTime(int index) {
    return formationCommand ? formationCommand->GetWaypointTime(index) : 0.0f;
}

int ObjectAIClass::GetCurrentWaypointPosition(double* position) {
    if (leaderCommand) return leaderCommand->GetCurrentWaypointPosition(position);
    if (formationCommand) return formationCommand->GetWaypointPosition(waypointIndex, position);
    return 0;
}

int ObjectAIClass::GetCurrentWaypoint(Waypoint** out) {
    if (leaderCommand) return leaderCommand->GetCurrentWaypoint(out);
    if (formationCommand) return formationCommand->GetWaypoint(waypointIndex, reinterpret_cast<void**>(out));
    return 0;
}

float ObjectAIClass::GetFormationHeading() { return formationCommand ? formationCommand->GetFormationHeading() : 0.0f; }

float ObjectAIClass::GetFormationSpeed() { return formationCommand ? formationCommand->GetFormationSpeed() : 0.0f; }

// A leader needs a command interface, since the waypoint calls test leaderCommand alone. On
// failure the previous leader is dropped too.
void ObjectAIClass::SetLeader(int objectId) {
    leaderObject = _Lookup(objectId);
    leaderCommand = _CommandOf(leaderObject);
    if (!leaderObject || !leaderCommand) {
        leaderObject = nullptr;
        leaderCommand = nullptr;
        leaderId = -1;
        return;
    }
    leaderId = objectId;
}

void ObjectAIClass::SetFormationOffset(const float offset[3]) {
    for (int i = 0; i < 3; ++i) formationOffset[i] = offset[i];
}

void ObjectAIClass::RaiseSensorRange(float range) {
    if (range > sensorRange) sensorRange = range;
}

void ObjectAIClass::RaiseAlertRange(float range) {
    if (range > alertRange) alertRange = range;
}

int ObjectAIClass::TargetScoreOfId(int objectId) {
    GameObjectInterface* object = _Lookup(objectId);
    return object ? TargetScore(object) : 0;
}

int ObjectAIClass::ThreatScoreOfId(int objectId) {
    GameObjectInterface* object = _Lookup(objectId);
    return object ? ThreatScore(object) : 0;
}

// Links are validated even while the AI is disabled, and before Think or FlyState can follow them.
// Think runs at most once per call and ahead of FlyState, so steering can use the fresh decision.
int ObjectAIClass::Update() {
    ValidateReferences();
    if (!enabled) return 0;
    thinkTimer += unitRecord ? unitRecord->dt : 0.0f;
    if (thinkTimer > thinkInterval) {
        // Subtracting keeps the remainder and so the rhythm: with an interval of 4, a timer of 4.1
        // goes on from 0.1.
        thinkTimer -= thinkInterval;
        Think();
    }
    return FlyState();
}

void ObjectAIClass::_OwnPosition(double out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = unitRecord && unitRecord->body ? unitRecord->body->position[i] : 0.0;
}

void ObjectAIClass::RelativePosition(float out[3], const double point[3]) {
    double own[3];
    _OwnPosition(own);
    for (int i = 0; i < 3; ++i) out[i] = static_cast<float>(point[i] - own[i]);
}

// Leaves out unwritten when the object has no motion interface, so callers fill it beforehand or
// check first.
void ObjectAIClass::RelativePositionOf(float out[3], GameObjectInterface* object) {
    ObjectMotionInterface* motion = _MotionOf(object);
    if (!motion) return;
    double position[3];
    motion->GetPosition(position);
    RelativePosition(out, position);
}

// Shifts z by half of gravity times the flight time squared, the time being straight distance
// times inverseSpeed. Distance 1000 and inverseSpeed 0.002 give a time of 2, so z moves by twice
// the gravity value.
float* ObjectAIClass::AimPointWithDrop(float out[3], const double point[3], float inverseSpeed) {
    RelativePosition(out, point);
    float length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    float time = inverseSpeed * length;
    out[2] += 0.5f * g_ObjectLibrary.gravity * time * time;
    return out;
}

void ObjectAIClass::AimPointWithDropAt(float out[3], GameObjectInterface* object, float inverseSpeed) {
    ObjectMotionInterface* motion = _MotionOf(object);
    if (!motion) return;
    double position[3];
    motion->GetPosition(position);
    AimPointWithDrop(out, position, inverseSpeed);
}

float ObjectAIClass::LeadAimPoint(float out[3], GameObjectInterface* object, float inverseSpeed, float leadFactor, float slope) {
    ObjectMotionInterface* motion = _MotionOf(object);
    if (!motion) return 1.0f;
    RelativePositionOf(out, object);
    float length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    out[2] += length * slope;
    float time = 1.2f * length * inverseSpeed;
    out[2] += 0.5f * g_ObjectLibrary.gravity * time * time;
    if (leadFactor > 0.0f) {
        float velocity[3];
        motion->GetVelocity(velocity);
        for (int i = 0; i < 3; ++i) out[i] += velocity[i] * leadFactor * time;
    }
    return length;
}

float ObjectAIClass::LeadAimPointFull(float out[3], GameObjectInterface* object, float inverseSpeed, float) {
    ObjectMotionInterface* motion = _MotionOf(object);
    if (!motion) return 1.0f;
    RelativePositionOf(out, object);
    float length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    float time = length * inverseSpeed;
    out[2] += 0.5f * g_ObjectLibrary.gravity * time * time;
    float velocity[3];
    motion->GetVelocity(velocity);
    for (int i = 0; i < 3; ++i) out[i] += velocity[i] * time;
    return length;
}

// Radians, 0 along +y and growing towards +x, so a horizontal offset of (10, 0) gives a quarter
// turn.
float ObjectAIClass::HeadingTo(const double point[3]) {
    float d[3];
    RelativePosition(d, point);
    return std::atan2(d[0], d[1]);
}

float ObjectAIClass::HeadingToObject(GameObjectInterface* object) {
    ObjectMotionInterface* motion = _MotionOf(object);
    if (!motion) return 0.0f;
    double position[3];
    motion->GetPosition(position);
    return HeadingTo(position);
}

// Finds the time t at which the moving object is as far away as the unit can travel in t, then
// heads for the object's place at that time. The equation is a*t² + b*t - (x² + y²) = 0, where a
// is own speed squared minus the object's.
float ObjectAIClass::InterceptHeadingOffset(GameObjectInterface* object, const float offset[2]) {
    ObjectMotionInterface* motion = _MotionOf(object);
    if (!motion) return 0.0f;
    float d[3], v[3];
    RelativePositionOf(d, object);
    motion->GetVelocity(v);
    float x = d[0] + (offset ? offset[0] : 0.0f), y = d[1] + (offset ? offset[1] : 0.0f);
    float s = unitRecord ? unitRecord->speed : 0.0f;
    float bound = ApproxLength(x, y, 0.0f);
    if (s > 1.0f) bound /= s;
    float a = s * s - (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // When the object is as fast as the unit or faster, this keeps the square root real and the
    // division defined.
    if (a <= 1.0f) a = 1.0f;
    float b = -2.0f * (x * v[0] + y * v[1]);
    float root = std::sqrt(b * b + 4.0f * a * (x * x + y * y));
    float t1 = (-b - root) / (2.0f * a), t2 = (-b + root) / (2.0f * a);
    float t;
    if (t1 > 0.0f && t2 > 0.0f)
        t = t1 < t2 ? t1 : t2;
    else if (t1 > 0.0f)
        t = t1;
    else if (t2 > 0.0f)
        t = t2;
    else
        t = bound;
    // Leads no further than the time to the object's present place. With the object 1000 away on
    // +y, moving at 50 towards +x, and own speed 100, t2 is about 11.5 but bound about 10, so the
    // heading is atan2(500, 1000), about 0.46.
    if (t > bound) t = bound;
    return std::atan2(x + v[0] * t, y + v[1] * t);
}

float ObjectAIClass::InterceptHeading(GameObjectInterface* object) { return InterceptHeadingOffset(object, nullptr); }

float ObjectAIClass::RangeRatioSquared(GameObjectInterface* object) {
    if (!object || !(sensorRange > 1.0f)) return 0.0f;
    // Zeroed because RelativePositionOf may write nothing. An object 500 away with a sensor range
    // of 1000 gives 0.25.
    float d[3] = {0.0f, 0.0f, 0.0f};
    RelativePositionOf(d, object);
    return (d[0] * d[0] + d[1] * d[1]) / (sensorRange * sensorRange);
}

bool ObjectAIClass::StillLive(GameObjectInterface* object, int objectId) {
    if (!object) return false;
    // An id that now names a different object fails here too. Without OBJ the kept pointer is used
    // unchecked.
    if (g_ObjectLibrary.obj && _Lookup(objectId) != object) return false;
    return object->IsActive();
}

void ObjectAIClass::ValidateReferences() {
    if (formationObject && !StillLive(formationObject, formationId)) {
        formationObject = nullptr;
        formationCommand = nullptr;
        formationId = -1;
    }
    if (leaderObject && !StillLive(leaderObject, leaderId)) {
        leaderObject = nullptr;
        leaderCommand = nullptr;
        leaderId = -1;
    }
    if (targetObject && !StillLive(targetObject, targetId)) ClearTarget();
    if (threatObject && !StillLive(threatObject, threatId)) ClearThreat();
    if (auxObject && !StillLive(auxObject, auxId)) ClearAuxObject();
}

// Empties the link before the lookup, so a failed call leaves no link instead of the old one.
bool ObjectAIClass::_SetLink(int objectId, int* id, GameObjectInterface** object) {
    *id = -1;
    *object = nullptr;
    GameObjectInterface* found = _Lookup(objectId);
    if (!found || !found->IsActive()) return false;
    *id = objectId;
    *object = found;
    return true;
}

bool ObjectAIClass::SetTarget(int objectId) { return _SetLink(objectId, &targetId, &targetObject); }
bool ObjectAIClass::SetThreat(int objectId) { return _SetLink(objectId, &threatId, &threatObject); }
bool ObjectAIClass::SetAuxObject(int objectId) { return _SetLink(objectId, &auxId, &auxObject); }

void ObjectAIClass::ClearTarget() {
    targetId = -1;
    targetObject = nullptr;
}
void ObjectAIClass::ClearThreat() {
    threatId = -1;
    threatObject = nullptr;
}
void ObjectAIClass::ClearAuxObject() {
    auxId = -1;
    auxObject = nullptr;
}

// Air is tested before ground, so an object with both flags scores as air.
int ObjectAIClass::TargetScore(GameObjectInterface* object) {
    if (!object || !object->IsActive()) return 0;
    int flags = object->GetFlags();
    if (flags & g_ObjectLibrary.flags.air) return AirTargetScore(object);
    if (flags & g_ObjectLibrary.flags.ground) return GroundTargetScore(object);
    return 0;
}

int ObjectAIClass::ThreatScore(GameObjectInterface* object) {
    if (!object || !object->IsActive()) return 0;
    int flags = object->GetFlags();
    if (flags & g_ObjectLibrary.flags.air) return AirThreatScore(object);
    if (flags & g_ObjectLibrary.flags.ground) return GroundThreatScore(object);
    return 0;
}

// Adds closeness (100 at no distance, 75 at half range, 0 at the range, negative beyond it), how
// far the object lies along our nose and, for air, how its own nose lies on that line. An air
// target at half range, dead ahead and flying away, gets about 75 + 100 + 50 = 225; the same one
// coming head-on gets about 125.
int ObjectAIClass::_Score(GameObjectInterface* object, bool threat, bool air) {
    ObjectMotionInterface* motion = _MotionOf(object);
    if (!motion || !unitRecord || !unitRecord->body) return 0;
    double position[3];
    motion->GetPosition(position);
    float d[3];
    RelativePosition(d, position);
    float distanceSquared = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    // A threat is judged by its own reach, a target by ours.
    float range = sensorRange;
    if (threat) {
        ObjectCommandInterface* command = _CommandOf(object);
        range = command ? command->GetSensorRange() : 0.0f;
    }
    Vector3 u = {d[0], d[1], d[2]};
    // Turned to point from the threat to us, so a threat behind us and one with its nose on us
    // both score higher.
    if (threat) u = {-d[0], -d[1], -d[2]};
    float length = ApproxLength(u);
    if (length > SMALL_LENGTH) VectorDivide(&u, u, length);
    const float* ownForward = unitRecord->body->orientation + 3;
    float otherForward[3];
    motion->GetForwardVector(otherForward);
    float alongOwn = u.x * ownForward[0] + u.y * ownForward[1] + u.z * ownForward[2];
    float alongOther = u.x * otherForward[0] + u.y * otherForward[1] + u.z * otherForward[2];
    // Without a range to measure against, distance earns nothing (rather than dividing by zero).
    int score = range > 1.0f ? static_cast<int>(100.0f * (1.0f - distanceSquared / (range * range))) : 0;
    score += static_cast<int>((threat ? 50.0f : 100.0f) * alongOwn);
    if (air) score += static_cast<int>((threat ? 100.0f : 50.0f) * alongOther);
    return score;
}

int ObjectAIClass::AirTargetScore(GameObjectInterface* object) { return _Score(object, false, true); }
int ObjectAIClass::GroundTargetScore(GameObjectInterface* object) { return _Score(object, false, false); }
int ObjectAIClass::AirThreatScore(GameObjectInterface* object) { return _Score(object, true, true); }
int ObjectAIClass::GroundThreatScore(GameObjectInterface* object) { return _Score(object, true, false); }

bool ObjectAIClass::RollChance(int percent) { return PercentChance(percent); }

// About 1 is left on the timer after the forced decision, so the next regular one comes sooner:
// with an interval of 4, after about 3.
void ObjectAIClass::ThinkNow() { thinkTimer = thinkInterval + 1.0f; }
