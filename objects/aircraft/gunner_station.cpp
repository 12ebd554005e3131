/*
 * Runs an aircraft's gunner: picks a target, turns the turret toward it and decides when to order
 * fire. On a copy that is not a replica, UpdateState thinks at intervals, walks the candidates
 * with _ConsiderCandidate and GunnerTargetScore, and holds the best one. GunnerTurretStep then
 * slews the angles, and for a networked aircraft a change of target or fire order goes out through
 * _Send. A replica skips the thinking and takes target and order from ReceiveFire and
 * ReceiveCease, but slews through the same code. UpdateVisuals turns the resulting angles into
 * model node rotations.
 */
#include "objects/aircraft/gunner_station.h"

#include <cmath>
#include <cstring>

#include "core/chance.h"
#include "interfaces/game_object.h"
#include "interfaces/gfx.h"
#include "interfaces/graphics_objects.h"
#include "interfaces/mission_records.h"
#include "interfaces/msn.h"
#include "interfaces/net.h"
#include "interfaces/net_records.h"
#include "interfaces/obj.h"
#include "interfaces/pilot_skill.h"
#include "interfaces/wire_format.h"
#include "objects/aircraft/aircraft_configuration.h"
#include "objects/aircraft/aircraft_library.h"
#include "objects/aircraft/aircraft_maths.h"
#include "objects/aircraft/aircraft_object.h"
#include "objects/aircraft/crew_figure.h"
#include "objects/framework/damage_data.h"
#include "objects/framework/held_object.h"
#include "objects/framework/object_ai.h"
#include "objects/framework/object_library.h"
#include "objects/framework/object_maths.h"
#include "objects/framework/rigid_body.h"
#include "core/angles.h"

namespace {

// An angle difference this small counts as arrived, and an aim vector this short is left
// unnormalised.
constexpr float ANGLE_EPSILON = 1.1920929e-7f;
constexpr float DROP_TARGET_G = 2.5f;
// Wire units per radian: a signed 16-bit value spans half a turn either way, so a pitch of pi/4
// travels as 8192.
constexpr float ANGLE_PACKING = 32768.0f / PI_F;

// The search of one think: the walk's callback has no context of its own.
struct GunnerSearch {
    int ownerId;
    RigidBodyClass* body;
    const GunnerStationData* gunner;
    // -1 until a candidate is accepted; bestScore has no meaning before that.
    int bestId;
    float bestScore;
} g_GunnerSearch;

// Judges one candidate of the walk and leaves the winner in g_GunnerSearch; the return value is 0
// whether or not the candidate wins. One without a signature interface offers no position or
// visual size to judge and is passed over.
int _ConsiderCandidate(GameObjectInterface* candidate, int candidateId) {
    GunnerSearch& search = g_GunnerSearch;
    if (candidateId == search.ownerId || !candidate) return 0;
    void* found = nullptr;
    if (!candidate->QueryObjectInterface(OBJIF_SIGNATURE, &found) || !found) return 0;
    auto* signature = static_cast<ObjectSignatureInterface*>(found);
    double top[3];
    signature->GetTopPosition(top);
    // top is double, so the subtraction runs in double and narrows afterwards. Narrowing first
    // would lose small offsets far from the world origin.
    float relative[3] = {static_cast<float>(top[0] - search.body->position[0]), static_cast<float>(top[1] - search.body->position[1]),
                         static_cast<float>(top[2] - search.body->position[2])};
    float distanceSquared = relative[0] * relative[0] + relative[1] * relative[1] + relative[2] * relative[2];
    // An accepted score is at least the squared distance, so a candidate this far out cannot beat
    // the best one. Leaving here saves the damage query and the trigonometry.
    if (search.bestId != -1 && !(distanceSquared < search.bestScore)) return 0;
    found = nullptr;
    int damage = 0;
    // A candidate without a damage interface is scored with state 0.
    if (candidate->QueryObjectInterface(OBJIF_DAMAGE, &found) && found)
        damage = static_cast<int>(static_cast<ObjectDamageInterface*>(found)->GetDamageState());
    float direction[3];
    search.body->WorldToBody(direction, relative);
    float score = GunnerTargetScore(search.gunner, direction, distanceSquared, damage, signature->GetVisualSize());
    if (score < 0.0f || (search.bestId != -1 && !(score < search.bestScore))) return 0;
    search.bestId = candidateId;
    search.bestScore = score;
    return 0;
}

// Yaw is measured from the y axis (ahead) toward x, pitch upward from the x-y plane: (1, 1, 0)
// gives yaw pi/4 and pitch 0. ReceiveFire holds the inverse.
void _AnglesOf(const float d[3], float* pitch, float* yaw) {
    *yaw = std::atan2(d[0], d[1]);
    *pitch = std::atan2(d[2], std::sqrt(d[0] * d[0] + d[1] * d[1]));
}

// Lands exactly on the target once it is within one step, so the angle cannot swing around it:
// from 0 toward 0.25 with step 0.1 it goes 0.1, 0.2, 0.25, and the third call returns true.
bool _MoveToward(float* current, float target, float step) {
    float difference = target - *current;
    if (std::fabs(difference) <= ANGLE_EPSILON) return true;
    if (std::fabs(difference) <= step) {
        *current = target;
        return true;
    }
    *current += difference > 0.0f ? step : -step;
    return false;
}

}  // namespace

float GunnerTargetScore(const GunnerStationData* gunner, const float d[3], float distanceSquared, int damageState, float visualSize) {
    if (!gunner) return -1.0f;
    // The negated comparisons also refuse a distance exactly at the limit and one that is not a
    // number.
    if (!(distanceSquared < gunner->gunRange * gunner->gunRange) || !(distanceSquared < visualSize * visualSize)) return -1.0f;
    if (damageState >= static_cast<int>(DamageState::DESTROYED)) return -1.0f;
    // Four times the squared distance is twice the distance: a disabled aircraft at 500 m ranks
    // level with an otherwise equal one at 1000 m.
    float score = damageState == static_cast<int>(DamageState::DISABLED) ? distanceSquared * 4.0f : distanceSquared;
    float pitch, yaw;
    _AnglesOf(d, &pitch, &yaw);
    if (gunner->yawLimited) {
        // atan2 jumps from pi to -pi directly astern, which would split the arc of a tail gunner.
        // With a default of pi and limits 2.6 to 3.7, a yaw of -3.0 becomes about 3.28 and passes.
        float wrapped = WrapAngleNear(yaw, gunner->defaultYawAngle);
        if (wrapped < gunner->minYaw || wrapped > gunner->maxYaw) return -1.0f;
    }
    float wrappedPitch = WrapAngleNear(pitch, gunner->defaultPitchAngle);
    if (wrappedPitch < gunner->minPitch || wrappedPitch > gunner->maxPitch) return -1.0f;
    return score;
}

bool GunnerTurretStep(const GunnerStationData* gunner, float dt, float desiredPitch, float desiredYaw, float* pitch, float* yaw) {
    float middle = (gunner->minPitch + gunner->maxPitch) * 0.5f;
    // A desired angle outside the arc is clamped, so the result true can also mean that the turret
    // stands at its limit. With limits -0.2 and 1.0, a desired pitch of 1.3 ends at 1.0.
    float targetPitch = ClampValue(gunner->minPitch, gunner->maxPitch, WrapAngleNear(desiredPitch, middle));
    *pitch = WrapAngleNear(*pitch, middle);
    // Pitch and yaw move independently and both take their step before the results are combined,
    // so a slow axis does not hold up the other.
    bool pitchDone = _MoveToward(pitch, targetPitch, dt * gunner->pitchAngleRate);
    bool yawDone;
    if (gunner->yawLimited) {
        float targetYaw = ClampValue(gunner->minYaw, gunner->maxYaw, WrapAngleNear(desiredYaw, gunner->defaultYawAngle));
        *yaw = WrapAngleNear(*yaw, gunner->defaultYawAngle);
        yawDone = _MoveToward(yaw, targetYaw, dt * gunner->yawAngleRate);
    } else {
        // Free turrets turn the short way round, through pi when that is shorter.
        float difference = desiredYaw - *yaw;
        // From yaw 3.0 to -3.0 the raw difference is -6.0, which wraps to about 0.28. With step
        // 0.1 the yaw goes 3.1, 3.2 and then takes the value -3.0, which also brings it back from
        // beyond pi.
        difference = WrapByTurns(
            difference, 2.0f * PI_F, [](float a) { return a > PI_F; }, [](float a) { return a <= -PI_F; });
        float step = dt * gunner->yawAngleRate;
        if (std::fabs(difference) <= step) {
            *yaw = desiredYaw;
            yawDone = true;
        } else {
            *yaw += difference > 0.0f ? step : -step;
            yawDone = false;
        }
    }
    return yawDone && pitchDone;
}

GunnerStationClass::GunnerStationClass(GunnerStationData* stationData, UnitState* state)
    : ObjectSystemClass(stationData, state), gunner(stationData) {
    RenderSystemInterface* gfx = g_ObjectLibrary.gfx;
    if (!gunner) return;
    desiredPitch = currentPitch = gunner->defaultPitchAngle;
    desiredYaw = currentYaw = gunner->defaultYawAngle;
    if (gfx && gunner->showPilot) {
        if (gunner->pilotModelType != -1) figure = gfx->gfxCreateModel(gunner->pilotModelType);
        // The library's default figure stands in both when the station names no model and when
        // creating the named one failed.
        if (!figure && g_AircraftLibrary.defaultPilotModel != -1) figure = gfx->gfxCreateModel(g_AircraftLibrary.defaultPilotModel);
    }
    if (gfx && gunner->seatModelType != -1) seatModel = gfx->gfxCreateModel(gunner->seatModelType);
    if (state->model) {
        if (gunner->yawNode >= 0) state->model->RotateNodeZ(gunner->yawNode, currentYaw);
        if (gunner->pitchNode >= 0) state->model->RotateNodeX(gunner->pitchNode, currentPitch);
    }
}

GunnerStationClass::~GunnerStationClass() {
    // The target is a held reference, so it has to be let go before the station's memory
    // disappears.
    ForgetHeldObject(&target);
    RenderSystemInterface* gfx = g_ObjectLibrary.gfx;
    if (gfx && seatModel) gfx->gfxDestroyModel(&seatModel);
    if (gfx && figure) gfx->gfxDestroyModel(&figure);
}

// Picks the next idle mode. A call during a look ends it and remembers it in previousMode; a call
// at mode 0 may start a new one. Scans swap sides: after 7 comes 8 and after 8 comes 7, with an
// even draw when the last look was neither. After a 6, no second 6 follows until a scan has come
// between.
void GunnerStationClass::_IdleLook() {
    const PilotHeadMovement& head = g_AircraftConfiguration.headMovement;
    if (mode != 0) {
        previousMode = mode;
        mode = 0;
    } else if (PercentChance(head.lookScanChance)) {
        if (previousMode == 8) mode = 7;
        else if (previousMode == 7) mode = 8;
        else mode = PercentChance(50) ? 7 : 8;
    } else if (previousMode == 6) {
        mode = 0;
    } else {
        mode = PercentChance(head.lookCameraChance) ? 6 : 0;
    }
}

void GunnerStationClass::UpdateState() {
    AircraftClass* aircraft = AircraftOf(owner);
    if (!aircraft || !gunner) return;
    // fireOrder is cleared on each update, so the old value is kept for the replica's carry-over
    // and for detecting a change to send.
    int16_t lastFire = fireOrder;
    // Taken before a lost target is dropped below, so that the loss itself counts as a change. It
    // serves for comparison and may no longer point to a live object.
    GameObjectInterface* lastTarget = target;
    fireOrder = 0;
    if (target && !(HeldObject(&target) && target->IsActive())) {
        HoldObject(&target, nullptr);
        mode = 0;
    }
    bool replica = aircraft->IsReplica();
    bool searched = false, holdFire = false;
    float dt = owner->dt;
    if (!replica) {
        // A negative interval marks a gunner that has not thought yet, so the skill is read on the
        // first update and not in the constructor. The random starting timer keeps gunners created
        // together from thinking in step.
        if (thinkInterval < 0.0f) {
            PilotSkillInterface* skill = owner->ownerValue;
            thinkInterval = skill ? skill->GetSkillSpread() * g_AircraftConfiguration.gunnerFireTime : 4.0f;
            skillLevel = static_cast<int16_t>(skill ? skill->GetSkillLevel() : 1);
            thinkTimer = RandomFloat(thinkInterval);
        }
        thinkTimer += dt;
        if (thinkTimer > thinkInterval) {
            // More than one interval is taken off, which varies the pause. With an interval of 4 s
            // and a draw of 0.25, 5 s come off, the timer falls to about -1 and the next think is
            // about 5 s away.
            thinkTimer -= (RandomFloat(0.5f) + 1.0f) * thinkInterval;
            AircraftFlightState* flight = FlightStateOf(owner);
            // A hard manoeuvre costs the gunner the target and this whole think: searched stays
            // false, so no new search or fire order comes before the next one.
            if (flight && flight->loadFactor >= DROP_TARGET_G) {
                HoldObject(&target, nullptr);
                previousMode = mode;
                mode = 0;
            } else {
                searched = true;
                // Must be filled anew before the walk, because the callback reads the owner, body
                // and station from here and a leftover bestId would compete with the new
                // candidates.
                g_GunnerSearch = {aircraft->GetId(), owner->body, gunner, -1, 0.0f};
                ObjectSearchFilter filter;
                std::memset(&filter, 0, sizeof filter);
                filter.groupId = g_ObjectLibrary.aircraftGroup;
                filter.flagMask = g_ObjectLibrary.msn ? static_cast<int>(g_ObjectLibrary.msn->msnGetOpposingAlignmentOfObject(aircraft)) : 0;
                filter.callback = _ConsiderCandidate;
                ObjectManagerInterface* obj = g_ObjectLibrary.obj;
                if (obj) obj->objFindObject(0, 1, &filter);
                GameObjectInterface* best = obj && g_GunnerSearch.bestId != -1 ? obj->objGetObject(g_GunnerSearch.bestId) : nullptr;
                if (best) {
                    if (best == lastTarget) {
                        // Staying on the same target either improves the aim by one step, up to
                        // 10, or makes the gunner hold fire for this think.
                        if (PercentChance(g_AircraftConfiguration.gunnerFireChance)) {
                            if (aimQuality < 10) ++aimQuality;
                        } else {
                            holdFire = true;
                        }
                    } else {
                        // A new target starts the aim over from the skill level plus a truncated
                        // random part: skill 2 with a draw of 1.7 gives 3.
                        aimQuality = static_cast<int16_t>(static_cast<int>(RandomFloat(3.0f)) + skillLevel);
                        int identified = g_ObjectLibrary.flags.identified;
                        // The flag set below keeps the event from being sent again for the same
                        // aircraft. It is set even when there is no mission control to tell.
                        if (identified && !(best->GetFlags() & identified)) {
                            if (MissionControlInterface* msn = g_ObjectLibrary.msn) {
                                MissionEvent event;
                                std::memset(&event, 0, sizeof event);
                                event.type = EVENT_IDENTIFIED;
                                event.count = 1;
                                event.actor = aircraft->GetId();
                                event.second = best->GetId();
                                msn->msnAddEvent(&event);
                            }
                            best->SetFlags(best->GetFlags() | g_ObjectLibrary.flags.detected | identified);
                        }
                    }
                    HoldObject(&target, best);
                } else {
                    _IdleLook();
                }
            }
        }
    }
    if (target) {
        float aim[3] = {0.0f, 1.0f, 0.0f};
        // Quality is scaled to 0..1 for values up to 10 and works in two ways: 3 passes 0.3 as the
        // fourth argument and leaves 0.7 of the configured aim offset, while 10 leaves no offset.
        if (owner->ai) owner->ai->LeadAimPoint(aim, target, 0.001f, aimQuality * 0.1f, (1.0f - aimQuality * 0.1f) * g_AircraftConfiguration.gunnerAimOffset);
        float body[3];
        owner->body->WorldToBody(body, aim);
        _AnglesOf(body, &desiredPitch, &desiredYaw);
        bool reached = GunnerTurretStep(gunner, dt, desiredPitch, desiredYaw, &currentPitch, &currentYaw);
        // An order needs a search in this same update and a turret already on its angles. A turret
        // that arrives between thinks waits for the next one.
        if (reached && !replica && searched && !holdFire) fireOrder = 1;
        float length = std::sqrt(aim[0] * aim[0] + aim[1] * aim[1] + aim[2] * aim[2]);
        if (length > ANGLE_EPSILON)
            for (float& component : aim) component /= length;
        std::memcpy(aimDirection, aim, sizeof aimDirection);
        atRest = 0;
    } else if (searched) {
        _IdleLook();
        const float* angles = owner->body->angles;
        // Modes 0 and 6 share the default case and differ in what _IdleLook chooses after them.
        switch (mode) {
        case 7: desiredYaw = -RandomFloat(gunner->minYaw) - angles[1]; desiredPitch = gunner->defaultPitchAngle - angles[0]; break;
        case 8: desiredYaw = RandomFloat(gunner->maxYaw) - angles[1]; desiredPitch = gunner->defaultPitchAngle - angles[0]; break;
        default: desiredYaw = gunner->defaultYawAngle - angles[1]; desiredPitch = gunner->defaultPitchAngle - angles[0]; break;
        }
        atRest = 0;
    }
    // Without a target the turret keeps slewing over later updates to the last desired angles,
    // then stops until a target or an idle think clears atRest.
    if (!target && !atRest) atRest = GunnerTurretStep(gunner, dt, desiredPitch, desiredYaw, &currentPitch, &currentYaw);
    // A replica gets no order of its own, so the received one is carried across the clearing above
    // for as long as it holds a target.
    if (replica && target) fireOrder = lastFire;
    // An owner's order lasts one update unless renewed: the change from 0 to 1 sends a fire
    // message, and the change back sends a cease, which ends the burst on the replicas.
    if (!replica && (aircraft->GetFlags() & g_ObjectLibrary.flags.netObject) && (fireOrder != lastFire || target != lastTarget))
        _Send(true, lastTarget, lastFire);
}

// Sends the present target and order. Both messages begin with component index, system index and
// target reference, 16 bytes together; fire adds pitch and yaw as two 16-bit values.
void GunnerStationClass::_Send(bool, GameObjectInterface*, int16_t) {
    NetworkInterface* net = g_ObjectLibrary.net;
    AircraftClass* aircraft = AircraftOf(owner);
    if (!net || !aircraft) return;
    uint8_t payload[GUNNER_FIRE_MESSAGE_SIZE];
    std::memset(payload, 0, sizeof payload);
    WirePutU32(payload, static_cast<uint32_t>(componentIndex));
    WirePutU32(payload + 4, static_cast<uint32_t>(systemIndex));
    // Without a target this initial value goes out as it is.
    NetObjectRef reference = {0u, -1};
    if (target) net->netGetObjectOwner(target->GetId(), &reference);
    WriteNetObjectRef(reference, payload + 8);
    if (fireOrder) {
        WirePutU16(payload + 16, static_cast<uint16_t>(static_cast<int16_t>(currentPitch * ANGLE_PACKING)));
        WirePutU16(payload + 18, static_cast<uint16_t>(static_cast<int16_t>(currentYaw * ANGLE_PACKING)));
        net->netSendObjectMessage(aircraft->GetId(), GUNNER_MESSAGE_FIRE, GUNNER_FIRE_MESSAGE_SIZE, payload);
    } else {
        net->netSendObjectMessage(aircraft->GetId(), GUNNER_MESSAGE_CEASE, GUNNER_CEASE_MESSAGE_SIZE, payload);
    }
}

void GunnerStationClass::ReceiveFire(const uint8_t* payload, int size) {
    if (!payload || size < GUNNER_FIRE_MESSAGE_SIZE || !gunner) return;
    NetworkInterface* net = g_ObjectLibrary.net;
    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    NetObjectRef reference = ReadNetObjectRef(payload + 8);
    int local = net ? net->netFindLocalObject(&reference) : -1;
    GameObjectInterface* named = obj && local != -1 ? obj->objGetObject(local) : nullptr;
    // A fire message whose target is not known here changes nothing; the earlier target and order
    // stay.
    if (!named) return;
    HoldObject(&target, named);
    float pitch = static_cast<int16_t>(WireGetU16(payload + 16)) / ANGLE_PACKING;
    float yaw = static_cast<int16_t>(WireGetU16(payload + 18)) / ANGLE_PACKING;
    // Setting both pairs makes the turret jump to the sender's angles instead of slewing there.
    desiredPitch = currentPitch = pitch;
    desiredYaw = currentYaw = yaw;
    // The unit vector for these angles in body axes: pitch 0 and yaw pi/2 give (1, 0, 0).
    float local3[3] = {std::cos(pitch) * std::sin(yaw), std::cos(pitch) * std::cos(yaw), std::sin(pitch)};
    owner->body->BodyToWorld(aimDirection, local3);
    fireOrder = 1;
}

void GunnerStationClass::ReceiveCease(const uint8_t* payload, int size) {
    if (!payload || size < GUNNER_CEASE_MESSAGE_SIZE) return;
    NetworkInterface* net = g_ObjectLibrary.net;
    ObjectManagerInterface* obj = g_ObjectLibrary.obj;
    NetObjectRef reference = ReadNetObjectRef(payload + 8);
    int local = net ? net->netFindLocalObject(&reference) : -1;
    // Unlike in ReceiveFire, a reference that cannot be resolved clears the target. One that
    // resolves is held, so the replica's turret keeps tracking without firing.
    HoldObject(&target, obj && local != -1 ? obj->objGetObject(local) : nullptr);
    fireOrder = 0;
}

void GunnerStationClass::UpdateVisuals() {
    // Comes before the atRest test because the crew figure is drawn even when the turret stands
    // still.
    if (gunner) DrawCrewFigure(owner, figure, seatModel, gunner->position, gunner->seatPosition);
    ModelClass* model = owner->model;
    if (atRest || !model || !gunner) return;
    // With one node for both axes, the separate resets below would wipe out the yaw when pitch is
    // set, so a temporary body builds the combined orientation.
    if (gunner->pitchNode >= 0 && gunner->pitchNode == gunner->yawNode) {
        float angles[3] = {currentPitch, currentYaw, 0.0f};
        RigidBodyClass turret;
        turret.SetAngles(angles);
        model->SetNodeOrientation(gunner->pitchNode, turret.orientation);
        return;
    }
    // Starting from identity makes a node's orientation depend on the current angle alone, not on
    // what earlier frames left there.
    float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (gunner->yawNode >= 0) {
        model->SetNodeOrientation(gunner->yawNode, identity);
        model->RotateNodeZ(gunner->yawNode, currentYaw);
    }
    if (gunner->pitchNode >= 0) {
        model->SetNodeOrientation(gunner->pitchNode, identity);
        model->RotateNodeX(gunner->pitchNode, currentPitch);
    }
}
