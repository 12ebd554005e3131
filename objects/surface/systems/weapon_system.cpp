/*
 * Once a frame Update turns a target into turret angles and fire and launch requests: AimAt builds
 * the aim vector, _DesiredFromWorld turns it into body angles, TurretSlew moves toward them and
 * _SetTurretNodes shows the result. Without a target the same slew follows an idle heading. The
 * guns and launchers run afterwards, read the requests, aimVector and angles, and write
 * burstFired, burstAllowed and gunCycling back for the next Update. An owner sends changes of fire
 * state or target over the network; a replica keeps the requests its messages set. Init must come
 * first, as the methods use owner and data.
 */
#include "objects/surface/systems/weapon_system.h"

#include <cmath>
#include <cstring>

#include "core/chance.h"
#include "core/geometry.h"
#include "interfaces/game_object.h"
#include "interfaces/graphics_objects.h"
#include "interfaces/net.h"
#include "interfaces/net_records.h"
#include "interfaces/obj.h"
#include "interfaces/pilot_skill.h"
#include "interfaces/wire_format.h"
#include "objects/framework/damage_data.h"
#include "objects/framework/held_object.h"
#include "objects/framework/object_ai.h"
#include "objects/framework/object_library.h"
#include "objects/framework/object_maths.h"
#include "objects/framework/object_messages.h"
#include "objects/framework/rigid_body.h"
#include "objects/framework/unit_state.h"
#include "objects/surface/systems/detect_system.h"
#include "objects/surface/systems/surface_maths.h"
#include "objects/surface/unit/surface_library.h"
#include "objects/surface/unit/unit_system_record.h"

namespace {

constexpr float WEAPON_PI = 3.1415927f;
// Angle differences up to this size count as reached, and an aim vector no longer than this is not
// normalised.
constexpr float WEAPON_SMALL = 1.1920929e-7f;
// The highest index Update uses into leadAmount and aimOffset, so both tables need entries 0 to 9.
constexpr int MAXIMUM_ACCURACY = 9;
// Seconds of flight per metre the aim assumes for its drop and lead.
constexpr float AIM_SPEED_FACTOR = 0.001f;

// The cast from void* is unchecked, so T must be the interface type that belongs to id. A null
// object or a refused query gives null.
template <class T> T* _WeaponInterface(GameObjectInterface* object, ObjectInterfaceId id) {
    void* found = nullptr;
    if (!object || !object->QueryObjectInterface(id, &found)) return nullptr;
    return static_cast<T*>(found);
}

// One step of at most rate x dt from *angle toward goal; true when the goal is reached.
bool _StepAngle(float* angle, float goal, float step) {
    // There is no wrapping here, so the caller must bring both angles into the same turn first.
    // With angle 0.10, goal 0.50 and step 0.15 the calls give 0.25, 0.40 and then exactly 0.50
    // with true, without overshooting.
    float difference = goal - *angle;
    if (std::fabs(difference) <= WEAPON_SMALL) return true;
    if (std::fabs(difference) <= step) {
        *angle = goal;
        return true;
    }
    *angle += difference > 0.0f ? step : -step;
    return false;
}

float _Clamp(float value, float low, float high) { return value < low ? low : (value > high ? high : value); }

UnitSystemRecord* _Systems(UnitState* owner) { return static_cast<UnitSystemRecord*>(owner->subclassRecord); }

// How near the line from the gun to its target a unit of the gun's own side may stand before the
// gun holds its fire: a vehicle's half width and the spread of a round over a short range.
constexpr double LINE_OF_FIRE_CLEARANCE = 6.0;

// The gun, its target and the line between them while the search below runs.
struct LineOfFireSearch {
    GameObjectInterface* shooter;
    int shooterId;
    int targetId;
    double from[3];
    double direction[3];  // unit length
    double length;
};
// The search callback receives just a candidate and its id, so the line reaches it through this
// global. LineOfFireClear fills it right before the search, and a second search must not start
// until the first has returned.
LineOfFireSearch g_LineOfFire;

// 1 for a live unit of the shooter's own side that stands between the gun and its target, near
// enough the line to be hit by the round meant for the target.
int _FriendInLineOfFire(GameObjectInterface* candidate, int candidateId) {
    const LineOfFireSearch& s = g_LineOfFire;
    // The shooter and the target stand at the two ends of the line and would otherwise block it
    // themselves.
    if (!candidate || candidateId == s.shooterId || candidateId == s.targetId) return 0;
    if (candidate->GetFlags() & g_ObjectLibrary.flags.air) return 0;
    MissionControlInterface* msn = g_ObjectLibrary.msn;
    if (!msn || msn->msnGetRelation(s.shooter, candidate) != ALIGNMENT_SAME_SIDE) return 0;
    ObjectDamageInterface* damage = _WeaponInterface<ObjectDamageInterface>(candidate, OBJIF_DAMAGE);
    // A destroyed unit no longer holds the fire. A candidate without a damage interface counts as
    // live.
    if (damage && static_cast<int>(damage->GetDamageState()) >= static_cast<int>(DamageState::DESTROYED)) return 0;
    ObjectMotionInterface* motion = _WeaponInterface<ObjectMotionInterface>(candidate, OBJIF_MOTION);
    if (!motion) return 0;
    double position[3];
    motion->GetPosition(position);
    return PointBesideSegment(s.from, s.direction, s.length, position, LINE_OF_FIRE_CLEARANCE) ? 1 : 0;
}

}  // namespace

// A gun firing at something on the ground holds its fire while a unit of its own side stands in
// the way: a column's rear vehicles would otherwise put their rounds into the vehicles ahead.
bool WeaponSystemClass::LineOfFireClear(GameObjectInterface* aimedAt) const {
    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    ObjectMotionInterface* motion = _WeaponInterface<ObjectMotionInterface>(aimedAt, OBJIF_MOTION);
    // When something needed for the test is absent, the line counts as clear and the gun is not
    // held back.
    if (!obj || !motion || !owner || !owner->body || !owner->self) return true;
    LineOfFireSearch& s = g_LineOfFire;
    s.shooter = owner->self;
    s.shooterId = owner->self->GetId();
    s.targetId = aimedAt->GetId();
    double to[3];
    motion->GetPosition(to);
    s.length = 0.0;
    for (int i = 0; i < 3; ++i) {
        s.from[i] = owner->body->position[i];
        s.direction[i] = to[i] - s.from[i];
        s.length += s.direction[i] * s.direction[i];
    }
    // Up to here length holds the sum of the squares. Below one metre the line is taken as clear,
    // which also keeps the division that follows away from zero.
    s.length = std::sqrt(s.length);
    if (s.length < 1.0) return true;
    for (double& d : s.direction) d /= s.length;
    ObjectSearchFilter filter = {};
    filter.shape = 1;
    filter.groupId = g_ObjectLibrary.landfixGroup;
    // The search is centred on the middle of the line and reaches just past both ends: for a line
    // of 1000 m the centre lies 500 m out and the range is 506 m. The callback then narrows this
    // to units beside the line itself.
    filter.range = s.length * 0.5 + LINE_OF_FIRE_CLEARANCE;
    for (int i = 0; i < 3; ++i) filter.position[i] = s.from[i] + s.direction[i] * s.length * 0.5;
    filter.callback = _FriendInLineOfFire;
    // The callback accepts just the units that block the line, so finding nothing (-1) means it is
    // clear.
    return obj->objFindObject(0, 1, &filter) == -1;
}

// All 20 bytes are filled for either kind of message. A cease-fire sends the first 16 of them,
// which end right before the two angles.
void WriteWeaponFireMessage(uint8_t out[WEAPON_FIRE_MESSAGE_SIZE], const WeaponFireMessage& message) {
    WirePutU32(out, 0xFFFFFFFFu);
    WirePutU32(out + 4, 0xFFFFFFFFu);
    WirePutU32(out + 8, static_cast<uint32_t>(message.targetOwner));
    WirePutU32(out + 12, static_cast<uint32_t>(message.targetRemoteId));
    WirePutU16(out + 16, static_cast<uint16_t>(message.pitch));
    WirePutU16(out + 18, static_cast<uint16_t>(message.yaw));
}

bool ReadWeaponFireBody(const uint8_t* body, int size, bool fire, WeaponFireMessage* out) {
    // The body lacks the 8 bytes of the system reference, so a fire message needs 12 bytes here
    // and a cease-fire 8. On failure out is left untouched.
    if (!body || !out || size < (fire ? WEAPON_FIRE_MESSAGE_SIZE : WEAPON_CEASE_FIRE_MESSAGE_SIZE) - 8) return false;
    out->targetOwner = static_cast<int32_t>(WireGetU32(body));
    out->targetRemoteId = static_cast<int32_t>(WireGetU32(body + 4));
    // The cast through int16_t restores the sign: 0xC000 becomes -16384, which is -pi/2 as a
    // packed angle.
    out->pitch = fire ? static_cast<int16_t>(WireGetU16(body + 8)) : 0;
    out->yaw = fire ? static_cast<int16_t>(WireGetU16(body + 10)) : 0;
    return true;
}

bool ReadWeaponFireMessage(const uint8_t* data, int size, bool fire, WeaponFireMessage* out) {
    // The size test comes first so that size - 8 cannot go negative. The skipped 8 bytes are not
    // compared with anything.
    return data && size >= 8 && ReadWeaponFireBody(data + 8, size - 8, fire, out);
}

WeaponSystemClass::~WeaponSystemClass() { ForgetHeldObject(&target); }

void WeaponSystemClass::Init(UnitState* unit, const WeaponSystemData* record, int pitchNode, int yawNode) {
    *this = WeaponSystemClass();
    // The assignment above overwrote target without going through HoldObject, so the hold on this
    // field has to be dropped separately.
    ForgetHeldObject(&target);
    owner = unit;
    data = record;
    pitchNodeId = pitchNode;
    yawNodeId = yawNode;
    // Without a record data stays null, and Update then returns at once.
    if (!record) return;
    desiredPitch = record->defaultPitchAngle;
    desiredYaw = record->defaultYawAngle;
    if (ObjectAIClass* ai = unit ? unit->ai : nullptr) {
        ai->RaiseSensorRange(record->gunRange);
        ai->RaiseSensorRange(record->missileRange);
    }
    ModelClass* model = unit ? unit->model : nullptr;
    if (!model) return;
    if (yawNodeId != -1) model->RotateNodeZ(yawNodeId, record->defaultYawAngle);
    if (pitchNodeId != -1) model->RotateNodeX(pitchNodeId, record->defaultPitchAngle);
}

void WeaponSystemClass::Enable(int value) {
    enabled = static_cast<int16_t>(value);
    if (value) return;
    // newOrder is not raised here, so unless an order is already pending, a turret that is not at
    // rest slews to 0, 0 instead of picking an idle heading.
    HoldObject(&target, nullptr);
    desiredPitch = desiredYaw = 0.0f;
}

// The starting skill is a random whole step plus the owner's skill level: a draw of 1.7 with skill
// 2 gives 1 + 2 = 3. Update adds one after each burst at the target, up to MAXIMUM_ACCURACY.
void WeaponSystemClass::_NewTargetAccuracy() {
    inRange = 0;
    burstFired = 0;
    int level = static_cast<int>(RandomFloat(3.0f));
    if (owner && owner->ownerValue) level += owner->ownerValue->GetSkillLevel();
    accuracyLevel = static_cast<int16_t>(level);
}

int WeaponSystemClass::SetTarget(GameObjectInterface* object) {
    // A new object that took a removed target's memory is another target.
    if (object != target || (object && !ConfirmedTarget())) {
        HoldObject(&target, object);
        _NewTargetAccuracy();
    }
    // These are set even when the target is unchanged. A gun clears burstAllowed when it starts a
    // burst, so repeating the order is what permits the next one, while the accuracy gained so far
    // is kept.
    newOrder = burstAllowed = 1;
    return 1;
}

GameObjectInterface* WeaponSystemClass::ConfirmedTarget() const { return HeldObject(&target); }

int WeaponSystemClass::GetTargetId() const {
    GameObjectInterface* held = ConfirmedTarget();
    return held ? held->GetId() : -1;
}

void WeaponSystemClass::MissileEvent(int delta) {
    if (delta > 0) {
        ++missilesInFlight;
        // Launchers compare their missileId with this counter, so raising it opens the turn of the
        // next one. Clearing the timer makes the next missile wait the full missileLaunchTime
        // again.
        ++nextLauncherId;
        launchTimer = 0.0f;
        launchRequest = 0;
    } else if (missilesInFlight > 0) {
        // The test above keeps the count from going below zero when an end is reported without a
        // counted launch.
        --missilesInFlight;
    }
}

void WeaponSystemClass::_TakeMessageTarget(const WeaponFireMessage& message) {
    NetworkInterface* net = g_ObjectLibrary.net;
    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    NetObjectRef ref = {static_cast<uint32_t>(message.targetOwner), message.targetRemoteId};
    // The reference is translated to this machine's object id. If that fails the object is null,
    // and a target held so far is dropped.
    int id = net ? net->netFindLocalObject(&ref) : -1;
    GameObjectInterface* object = id != -1 && obj ? obj->objGetObject(id) : nullptr;
    if (object != target || (object && !ConfirmedTarget())) {
        HoldObject(&target, object);
        _NewTargetAccuracy();
    }
}

void WeaponSystemClass::ReceiveFireMessage(const uint8_t* bytes, int size) {
    WeaponFireMessage message;
    if (!ReadWeaponFireBody(bytes, size, true, &message)) return;
    NetworkInterface* net = g_ObjectLibrary.net;
    NetObjectRef ref = {static_cast<uint32_t>(message.targetOwner), message.targetRemoteId};
    // A shot at an object unknown here is ignored as a whole, so the former target and fire state
    // stay. A cease-fire has no such test.
    if (!net || net->netFindLocalObject(&ref) == -1) return;
    _TakeMessageTarget(message);
    newOrder = burstAllowed = 1;
    // The replica's turret jumps to the owner's angles instead of slewing, so that the rounds
    // leave in the direction the owner fired.
    desiredPitch = turretPitch = UnpackAngle(message.pitch);
    desiredYaw = turretYaw = UnpackAngle(message.yaw);
    // Yaw is measured from forward (y) toward right (x): yaw 0 and pitch 0 give (0, 1, 0), yaw
    // pi/2 gives (1, 0, 0). This is the inverse of _DesiredFromWorld and has unit length.
    float body[3] = {std::sin(turretYaw) * std::cos(turretPitch), std::cos(turretYaw) * std::cos(turretPitch),
                     std::sin(turretPitch)};
    owner->body->BodyToWorld(aimVector, body);
    // Update on a replica carries this over from frame to frame while there is a target, so the
    // fire lasts until a cease-fire message or the loss of the target.
    fireRequest = 1;
}

void WeaponSystemClass::ReceiveCeaseFireMessage(const uint8_t* bytes, int size) {
    WeaponFireMessage message;
    if (!ReadWeaponFireBody(bytes, size, false, &message)) return;
    // A reference that finds no object here clears the target, so the loss of the owner's target
    // reaches the replica this way too. The turret angles are left alone, as the message has none.
    _TakeMessageTarget(message);
    newOrder = burstAllowed = 1;
    fireRequest = 0;
}

bool WeaponSystemClass::TurretSlew() {
    float dt = owner->dt;
    bool pitchReached = true;
    // An axis whose rate is 0 does not move and counts as reached, so it cannot keep the gun from
    // firing.
    if (data->pitchAngleRate > 0.0f) {
        float centre = (data->minPitch + data->maxPitch) * 0.5f;
        // The goal is brought into the turn around the middle of the limits before clamping. With
        // limits -0.1 to 1.3 a desired 6.2 becomes -0.083 and is kept; unwrapped it would be
        // clamped to 1.3.
        float goal = _Clamp(WrapAngleNear(desiredPitch, centre), data->minPitch, data->maxPitch);
        turretPitch = WrapAngleNear(turretPitch, centre);
        pitchReached = _StepAngle(&turretPitch, goal, data->pitchAngleRate * dt);
    }
    if (!(data->yawAngleRate > 0.0f)) return pitchReached;
    float step = data->yawAngleRate * dt;
    bool yawReached;
    // A limited turret goes back through its allowed arc, not over the blocked one. With limits of
    // -2.5 to 2.5 around 0, going from 2.4 to -2.4 takes 4.8 rad through the front, although the
    // way behind would be 1.48.
    if (data->yawLimited) {
        float goal = _Clamp(WrapAngleNear(desiredYaw, data->defaultYawAngle), data->minYaw, data->maxYaw);
        turretYaw = WrapAngleNear(turretYaw, data->defaultYawAngle);
        yawReached = _StepAngle(&turretYaw, goal, step);
    } else {
        // A free turret takes the shorter way round: from 3.0 to -3.0 the difference of -6.0 wraps
        // to 0.283, so it turns in the positive direction. The final snap to desiredYaw brings the
        // angle back into the goal's turn.
        float difference = WrapAngle(desiredYaw - turretYaw);
        if (std::fabs(difference) <= WEAPON_SMALL || std::fabs(difference) <= step) {
            turretYaw = desiredYaw;
            yawReached = true;
        } else {
            turretYaw += difference > 0.0f ? step : -step;
            yawReached = false;
        }
    }
    return pitchReached && yawReached;
}

void WeaponSystemClass::TurretOrientation(float out[9]) const { SurfaceAnglesToMatrix(out, turretPitch, turretYaw, 0.0f); }

void WeaponSystemClass::TurretPivot(float out[3], const float yawPivot[3], const float pitchOffset[3], bool hasPitchNode) const {
    out[0] = yawPivot[0], out[1] = yawPivot[1], out[2] = yawPivot[2];
    if (!hasPitchNode) return;
    // The offset turns about the vertical axis just as the turret does: (0, 2, 0.5) at yaw pi/2
    // adds (2, 0, 0.5). Its height does not depend on the yaw.
    float c = std::cos(turretYaw), s = std::sin(turretYaw);
    out[0] += pitchOffset[0] * c + pitchOffset[1] * s;
    out[1] += pitchOffset[1] * c - pitchOffset[0] * s;
    out[2] += pitchOffset[2];
}

void WeaponSystemClass::_DesiredFromWorld(const float aim[3]) {
    float body[3];
    owner->body->WorldToBody(body, aim);
    // Just the ratios of the components matter, so aim need not have unit length. A body direction
    // of (1, 1, 0) gives yaw pi/4 and pitch 0.
    desiredYaw = std::atan2(body[0], body[1]);
    desiredPitch = std::atan2(body[2], std::sqrt(body[0] * body[0] + body[1] * body[1]));
}

void WeaponSystemClass::_SetTurretNodes() {
    ModelClass* model = owner->model;
    if (!model) return;
    // One node that serves both axes gets a single matrix holding both angles, instead of a
    // separate rotation for each axis.
    if (yawNodeId != -1 && yawNodeId == pitchNodeId) {
        float m[9];
        TurretOrientation(m);
        model->SetNodeOrientation(yawNodeId, m);
        return;
    }
    if (yawNodeId != -1) model->RotateNodeZ(yawNodeId, turretYaw);
    if (pitchNodeId != -1) model->RotateNodeX(pitchNodeId, turretPitch);
}

bool WeaponSystemClass::_IsReplica() const {
    return owner->self && (owner->self->GetFlags() & g_ObjectLibrary.flags.remoteObject);
}

void WeaponSystemClass::_ChooseIdlePattern() {
    // A move is followed by a hold, and a new move is drawn out of a hold only. The last move is
    // remembered to choose the next one.
    if (idlePattern != IDLE_HOLD) {
        lastIdlePattern = idlePattern;
        idlePattern = IDLE_HOLD;
    } else if (PercentChance(40)) {
        // Sweeps alternate sides. Without a sweep as the last move the side is drawn evenly.
        if (lastIdlePattern == IDLE_SWEEP_LEFT) idlePattern = IDLE_SWEEP_RIGHT;
        else if (lastIdlePattern == IDLE_SWEEP_RIGHT) idlePattern = IDLE_SWEEP_LEFT;
        else idlePattern = PercentChance(50) ? IDLE_SWEEP_LEFT : IDLE_SWEEP_RIGHT;
    } else if (lastIdlePattern == IDLE_FACE_VIEWER) {
        // After facing the viewer the turret keeps holding until a sweep is drawn or a target is
        // lost, so it does not look at the viewer twice in a row.
        idlePattern = IDLE_HOLD;
    } else {
        idlePattern = PercentChance(50) ? IDLE_FACE_VIEWER : IDLE_HOLD;
    }
    UnitSystemRecord* systems = _Systems(owner);
    const DetectSystemData* sensors = systems && systems->detect ? systems->detect->data : nullptr;
    // The draw above is overridden for a unit without a visual sensor: its turret rests ahead.
    if (!sensors || !(sensors->flags & DETECT_VISUAL_SENSOR)) idlePattern = IDLE_HOLD;
    // The idle heading the AI keeps for the turret, relative to the body; the turret rests ahead.
    float h = 0.0f;
    float bodyPitch = owner->body->angles[0];
    switch (idlePattern) {
    case IDLE_FACE_VIEWER: {
        // The second row of the camera matrix, negated, serves as a world direction. The camera's
        // position does not enter.
        const float* view = &g_SurfaceLibrary.cameraOrientation[3];
        float toViewer[3] = {-view[0], -view[1], -view[2]};
        _DesiredFromWorld(toViewer);
        break;
    }
    case IDLE_SWEEP_LEFT:
        // The heading lies at least 30 degrees to the side plus a random part: a draw of 0.5 gives
        // -(0.52 + 0.5) = -1.02 rad. The right sweep mirrors this.
        desiredYaw = h - (WEAPON_PI / 6.0f + RandomFloat(WEAPON_PI / 2.0f));
        desiredPitch = data->defaultPitchAngle - bodyPitch;
        break;
    case IDLE_SWEEP_RIGHT:
        desiredYaw = h + WEAPON_PI / 6.0f + RandomFloat(WEAPON_PI / 2.0f);
        desiredPitch = data->defaultPitchAngle - bodyPitch;
        break;
    default:
        desiredYaw = h;
        desiredPitch = data->defaultPitchAngle - bodyPitch;
        break;
    }
    if (gunCycling && (data->flags & WEAPON_SYSTEM_RELOAD_AT_ANGLE)) desiredPitch = data->gunReloadPitchAngle;
    turretAtRest = 0;
    // Clearing the order makes the choice happen once per order; the following frames just slew to
    // the heading.
    newOrder = 0;
}

void WeaponSystemClass::Update() {
    if (!data || !owner) return;
    // The old requests and target are saved before anything is cleared: a replica puts the
    // requests back at the end, and an owner compares against them to decide whether to send a
    // message.
    int16_t previousFire = fireRequest, previousLaunch = launchRequest;
    GameObjectInterface* previousTarget = target;
    fireRequest = launchRequest = 0;
    // ConfirmedTarget is asked first, so IsActive is not called on an object that has been
    // removed.
    if (target && !(ConfirmedTarget() && target->IsActive())) {
        HoldObject(&target, nullptr);
        idlePattern = IDLE_TARGET_LOST;
    }
    UnitSystemRecord* systems = _Systems(owner);
    // A unit without a system record counts as stationary, so motion does not keep it from firing.
    uint32_t flags = systems ? systems->flags : UNIT_SYSTEMS_STATIONARY;
    bool replica = _IsReplica();
    if (target) {
        // A gun set this after last frame's Update. The crew gains one accuracy step per burst:
        // level 3 becomes 5 after two bursts.
        if (burstFired) {
            if (accuracyLevel < MAXIMUM_ACCURACY) ++accuracyLevel;
            burstFired = 0;
        }
        int aimIndex, leadIndex;
        DetectSystemClass* detect = systems ? systems->detect : nullptr;
        // A radar lock on this same target gives the best aim and lead at once. accuracyLevel is
        // raised too, so the skill outlasts the lock for as long as the target is kept.
        if ((data->flags & WEAPON_SYSTEM_GUN_RADAR_TRACKING) && detect && detect->state == RADAR_LOCKED &&
            detect->target == target) {
            accuracyLevel = MAXIMUM_ACCURACY;
            aimIndex = leadIndex = MAXIMUM_ACCURACY;
        } else {
            // The range finder improves the aim offset and the ballistic computer the lead: level
            // 3 with 2 and 4 gives indices 5 and 7. The clamps keep both inside the tables.
            aimIndex = accuracyLevel + data->rangeFinder;
            leadIndex = accuracyLevel + data->ballisticComputer;
            if (aimIndex > MAXIMUM_ACCURACY) aimIndex = MAXIMUM_ACCURACY;
            if (leadIndex > MAXIMUM_ACCURACY) leadIndex = MAXIMUM_ACCURACY;
            if (aimIndex < 0) aimIndex = 0;
            if (leadIndex < 0) leadIndex = 0;
        }
        float distance = AimAt(target, g_SurfaceLibrary.leadAmount[leadIndex], g_SurfaceLibrary.aimOffset[aimIndex]);
        // The recoil is added before the vector is normalised, so it is a height in metres at the
        // target and turns the gun less the farther away the target is.
        if (flags & UNIT_SYSTEMS_GUN_FIRED) aimVector[2] += RandomFloat(data->gunRecoil);
        _DesiredFromWorld(aimVector);
        bool reloading = gunCycling && (data->flags & WEAPON_SYSTEM_RELOAD_AT_ANGLE);
        if (reloading) {
            // While the gun reloads the pitch goes to the reload angle and the yaw keeps following
            // the target.
            desiredPitch = data->gunReloadPitchAngle;
            turretAtRest = 0;
        }
        bool inGunRange = distance < data->gunRange;
        bool inMissileRange = distance < data->missileRange;
        inRange = inGunRange || inMissileRange;
        bool onTarget = TurretSlew();
        // A unit under way may fire only with a stabilised gun, unless it is a ship.
        bool mayFire = (flags & (UNIT_SYSTEMS_STATIONARY | UNIT_SYSTEMS_SHIP)) || (data->flags & WEAPON_SYSTEM_GUN_STABILIZATION);
        if (onTarget && !replica && burstAllowed && !gunCycling && enabled && mayFire) {
            // The gun has precedence; a missile is considered just beyond gun range. With gunRange
            // 2000, minMissileRange 500 and missileRange 4000, a target at 1500 m gets the gun and
            // one at 3000 m runs the missile timer.
            if (inGunRange) {
                if (target->GetFlags() & g_ObjectLibrary.flags.air) {
                    ObjectInfoInterface* info = _WeaponInterface<ObjectInfoInterface>(target, OBJIF_INFO);
                    if (info && info->GetFloatValue(1) > data->gunMinAltitude) fireRequest = 1;
                } else if (LineOfFireClear(target)) {
                    fireRequest = 1;
                }
            } else if ((flags & (UNIT_SYSTEMS_STATIONARY | UNIT_SYSTEMS_SHIP)) && inMissileRange &&
                       distance > data->minMissileRange) {
                // The timer adds up the frames in which all the conditions hold. A break in them
                // pauses it; the loss of the target or a launch sets it back to 0.
                launchTimer += owner->dt;
                if (launchTimer > data->missileLaunchTime) launchRequest = 1;
            }
        }
        // Normalised only now, since the recoil and the angles used the full vector. Guns copy it
        // as the round's direction and launchers take a cosine with it, so both rely on unit
        // length.
        float length = std::sqrt(aimVector[0] * aimVector[0] + aimVector[1] * aimVector[1] + aimVector[2] * aimVector[2]);
        if (length > WEAPON_SMALL)
            for (float& v : aimVector) v /= length;
        newOrder = 0;
        turretAtRest = 0;
        _SetTurretNodes();
    } else {
        launchTimer = 0.0f;
        // A burst can run on after its target is gone. The turret then stops where it is until a
        // new order arrives.
        if (flags & UNIT_SYSTEMS_GUN_FIRED) {
            turretAtRest = 1;
        } else {
            if (newOrder) _ChooseIdlePattern();
            if (!turretAtRest) {
                turretAtRest = TurretSlew() ? 1 : 0;
                if (!turretAtRest) _SetTurretNodes();
            }
        }
    }
    // The guns run after this and set the flag again when they fire, so each shot is seen by
    // exactly one Update.
    if (systems) systems->flags &= ~UNIT_SYSTEMS_GUN_FIRED;
    if (replica) {
        // A replica does not decide to fire; it keeps the requests it had. Without a target both
        // stay 0.
        if (target) {
            fireRequest = previousFire;
            launchRequest = previousLaunch;
        }
    } else {
        _SendNetwork(previousFire, previousTarget);
    }
}

float WeaponSystemClass::AimAt(GameObjectInterface* object, float lead, float offset) {
    ObjectMotionInterface* motion = _WeaponInterface<ObjectMotionInterface>(object, OBJIF_MOTION);
    if (!motion) return 1.0f;
    double position[3];
    motion->GetPosition(position);
    const double* own = owner->body->position;
    // The subtraction is done in double and narrowed afterwards, which keeps precision at large
    // world coordinates.
    for (int i = 0; i < 3; ++i) aimVector[i] = static_cast<float>(position[i] - own[i]);
    float distance = std::sqrt(aimVector[0] * aimVector[0] + aimVector[1] * aimVector[1] + aimVector[2] * aimVector[2]);
    aimVector[2] += distance * offset;
    // At 1000 m t is 1.2 s. With a gravity of 9.8 the drop adds 7.06 m, an offset of 0.002 adds 2
    // m, and a target moving at 10 m/s with a lead of 1 shifts the aim by 12 m. The returned
    // distance includes none of this.
    float t = distance * AIM_SPEED_FACTOR * 1.2f;
    aimVector[2] += 0.5f * g_ObjectLibrary.gravity * t * t;
    if (lead > 0.0f) {
        float velocity[3];
        motion->GetVelocity(velocity);
        for (int i = 0; i < 3; ++i) aimVector[i] += velocity[i] * lead * t;
    }
    return distance;
}

void WeaponSystemClass::_SendNetwork(int16_t previousFire, GameObjectInterface* previousTarget) {
    NetworkInterface* net = g_ObjectLibrary.net;
    GameObjectInterface* self = owner->self;
    if (!net || !self || !(self->GetFlags() & g_ObjectLibrary.flags.netObject)) return;
    // Messages go out on a change only, so the angles in a fire message are those of the moment
    // the fire began or the target changed.
    if (fireRequest == previousFire && target == previousTarget) return;
    NetObjectRef ref = {0, -1};
    if (target) net->netGetObjectOwner(target->GetId(), &ref);
    WeaponFireMessage message = {static_cast<int32_t>(ref.ownerPlayerId), ref.objectId, PackAngle(turretPitch),
                                 PackAngle(turretYaw)};
    uint8_t bytes[WEAPON_FIRE_MESSAGE_SIZE];
    WriteWeaponFireMessage(bytes, message);
    // A change of target without fire also goes out as a cease-fire, which lets the replicas turn
    // toward the new target.
    if (fireRequest)
        net->netSendObjectMessage(self->GetId(), WEAPON_FIRE_MESSAGE, WEAPON_FIRE_MESSAGE_SIZE, bytes);
    else
        net->netSendObjectMessage(self->GetId(), WEAPON_CEASE_FIRE_MESSAGE, WEAPON_CEASE_FIRE_MESSAGE_SIZE, bytes);
}
