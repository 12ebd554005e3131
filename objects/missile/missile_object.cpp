/*
 * Carries a store from creation through its time on the launcher to free flight. Init takes the
 * weapon record from the current factory's type list and sets the body, the model and the state
 * bits that guidance and visuals test later. While attached, UpdateVisuals places the store from
 * the launcher's position and orientation each frame. SetAttached(0) ends that phase and derives
 * the player, network and damage settings from the launcher's flags, so the launcher has to be set
 * before it is called.
 */
#include "objects/missile/missile_object.h"

#include <cmath>
#include <cstring>

#include "interfaces/gfx.h"
#include "interfaces/graphics_objects.h"
#include "interfaces/obj.h"
#include "interfaces/wire_format.h"
#include "objects/framework/object_factory.h"
#include "objects/framework/object_library.h"
#include "objects/missile/missile_library.h"
#include "objects/missile/weapon_type_list.h"

namespace {

// One float epsilon, so a matrix that differs from the identity only by rounding still counts as
// one.
constexpr float IDENTITY_TOLERANCE = 1.1920929e-7f;

// The launcher is gone for good: no longer active and not merely asleep.
bool _LauncherGone(GameObjectInterface* launcher) {
    return !launcher->IsActive() && !(launcher->GetFlags() & g_ObjectLibrary.flags.asleep);
}

}  // namespace

StoreObjectClass::StoreObjectClass() = default;

void StoreObjectClass::GetPosition(double out[3]) { std::memcpy(out, body.position, sizeof body.position); }

float* StoreObjectClass::GetVelocity(float out[3]) {
    std::memcpy(out, body.velocity, sizeof body.velocity);
    return out;
}

void StoreObjectClass::GetOrientation(float out[9]) { std::memcpy(out, body.orientation, sizeof body.orientation); }

float* StoreObjectClass::GetForwardVector(float out[3]) {
    std::memcpy(out, body.orientation + 3, 3 * sizeof(float));
    return out;
}

float* StoreObjectClass::GetAngles(float out[3]) {
    std::memcpy(out, body.angles, sizeof body.angles);
    return out;
}

void StoreObjectClass::SetPosition(const double position[3]) { std::memcpy(body.position, position, sizeof body.position); }

void StoreObjectClass::SetVelocity(const float velocity[3]) {
    std::memcpy(body.velocity, velocity, sizeof body.velocity);
    // bodyVelocity is the same velocity in body axes and has to be recomputed whenever the
    // velocity or the orientation changes; the two setters below do it for the orientation.
    body.WorldToBody(body.bodyVelocity, body.velocity);
}

void StoreObjectClass::SetOrientation(const float orientation[9]) {
    body.SetOrientation(orientation);
    body.WorldToBody(body.bodyVelocity, body.velocity);
}

void StoreObjectClass::SetAngles(const float angles[3]) {
    body.SetAngles(angles);
    body.WorldToBody(body.bodyVelocity, body.velocity);
}

void StoreObjectClass::SetLaunchOffset(const float offset[3]) { std::memcpy(launchOffset, offset, sizeof launchOffset); }

int StoreObjectClass::SetLaunchOrientation(const float orientation[9]) {
    std::memcpy(launchOrientation, orientation, sizeof launchOrientation);
    launchOrientationIsIdentity = 1;
    for (int i = 0; i < 9; ++i) {
        // In a 3 by 3 matrix stored in a row, the indices 0, 4 and 8 are the diagonal. The
        // resulting flag lets UpdateVisuals skip a matrix product.
        float identity = (i % 4 == 0) ? 1.0f : 0.0f;
        if (std::fabs(orientation[i] - identity) > IDENTITY_TOLERANCE) launchOrientationIsIdentity = 0;
    }
    return launchOrientationIsIdentity;
}

void StoreObjectClass::GetLaunchOffset(float out[3]) { std::memcpy(out, launchOffset, sizeof launchOffset); }

void StoreObjectClass::GetLaunchOrientation(float out[9]) { std::memcpy(out, launchOrientation, sizeof launchOrientation); }

ModelClass* StoreObjectClass::GetModel(ModelClass** out) {
    if (out) *out = model;
    return model;
}

void StoreObjectClass::SetModel(int type, ModelClass* value) {
    // The store owns its model, so a replaced one is destroyed here; passing the same model again
    // must not destroy it.
    if (model && model != value && g_ObjectLibrary.gfx) g_ObjectLibrary.gfx->gfxDestroyModel(&model);
    modelType = type;
    model = value;
}

MissileClass::MissileClass(WeaponCreateRecord* create) {
    if (create) Init(reinterpret_cast<ObjectCreateRecord*>(create));
}

// The casts matter because each base class can sit at its own address inside the object, and the
// caller gets an untyped pointer. An unknown id stores null and returns false.
bool MissileClass::QueryObjectInterface(ObjectInterfaceId id, void** out) {
    void* found = nullptr;
    switch (id) {
    case OBJIF_SELF: found = this; break;
    case OBJIF_TYPE: found = static_cast<ObjectFactoryInterface*>(g_CurrentFactory); break;
    case OBJIF_GAME_OBJECT: found = static_cast<GameObjectInterface*>(this); break;
    case OBJIF_INFO: found = static_cast<ObjectInfoInterface*>(this); break;
    case OBJIF_MOTION: found = static_cast<ObjectMotionInterface*>(this); break;
    case OBJIF_MISSILE_LAUNCH: found = static_cast<MissileLaunchInterface*>(this); break;
    case OBJIF_NETWORK: found = static_cast<ObjectNetworkInterface*>(this); break;
    case OBJIF_MISSILE_GUIDANCE: found = static_cast<MissileGuidanceInterface*>(this); break;
    default: break;
    }
    if (out) *out = found;
    return found != nullptr;
}

// Leaves the store as it is when there is no create record or the type list has no such type.
// Otherwise it resets the flight state, so an object can be initialised again for another store.
void MissileClass::Init(ObjectCreateRecord* createRecord) {
    auto* create = reinterpret_cast<WeaponCreateRecord*>(createRecord);
    if (!create) return;
    auto* list = g_CurrentFactory ? static_cast<WeaponTypeListClass*>(
                                        static_cast<WeaponTypeListInterface*>(g_CurrentFactory->typeList))
                                  : nullptr;
    WeaponRecord* found = list ? list->Record(create->typeIndex) : nullptr;
    if (!found) return;
    record = found;
    effectClass = record->EffectClass;
    typeIndex = create->typeIndex;
    ownerPlayerId = create->launchPlayerId;

    int wantedType = create->modelType != -1 ? create->modelType : record->ModelType;
    RenderSystemInterface* gfx = g_ObjectLibrary.gfx;
    // A model of the wanted type left from an earlier use is kept; another type is destroyed first
    // and then created anew.
    if (model && modelType != wantedType && gfx) gfx->gfxDestroyModel(&model);
    if (!model && gfx && wantedType != -1) {
        model = gfx->gfxCreateModel(wantedType);
        if (model) modelType = wantedType;
    }

    std::memcpy(body.position, create->position, sizeof body.position);
    body.SetAngles(create->angles);
    body.SetBodyVelocity(create->bodyVelocity);
    body.SetMass(record->Mass);
    float r = record->Width * 0.25f, length = record->Length;
    // The inertia of a solid cylinder lying along axis 1. Mass 100, length 3 and width 0.4 give r
    // = 0.1, about 75.25 across and 0.5 along the axis.
    float across = record->Mass * (length * length * 0.0833333f + r * r * 0.25f);
    float inertia[3] = {across, record->Mass * r * r * 0.5f, across};
    body.SetInertia(inertia);

    trailHandle = flameHandle = PARTICLE_HANDLE_NONE;
    state = 0;
    warhead = nullptr;
    guidance = nullptr;
    // Both pointers lead into the weapon record and are not owned. For a store without a warhead
    // record they stay null, and _Guide then does nothing.
    if (const WarheadWeaponRecord* armed = WeaponRecordAsWarhead(record)) {
        warhead = &armed->warhead;
        guidance = &armed->guidance;
        if (warhead->FuzeDistance > 0.0f) state |= MISSILE_HEIGHT_FUZE;
        if (guidance->GuidanceCode != 0) state |= MISSILE_GUIDED;
        if (const MissileWeaponRecord* missile = WeaponRecordAsMissile(record))
            if (missile->BoosterNode != -1) state |= MISSILE_HAS_BOOSTER;
        if (guidance->AnimationIndex != -1) state |= MISSILE_ANIMATING;
    }
    rideAlong = 1;
    active = 1;
    lostTime = steerRamp = 0.0f;
    previousLos[0] = previousLos[2] = 0.0f;
    previousLos[1] = 1.0f;
    targetObject = nullptr;
    targetId = -1;
    attached = 0;
    launcher = nullptr;
    launcherId = -1;
    flightTime = 0.0f;
    targetAssigned = 0;
    damageSuppressed = 0;
}

void MissileClass::Shutdown() {
    if (model && g_ObjectLibrary.gfx) g_ObjectLibrary.gfx->gfxDestroyModel(&model);
    model = nullptr;
    active = 0;
}

GameObjectInterface* MissileClass::DeleteObject(int freeMemory) {
    // Without bit 0 only the destructor runs and the memory stays with its owner. The returned
    // pointer is just an address by then, not a live object.
    if (freeMemory & 1) {
        delete this;
    } else {
        this->~MissileClass();
    }
    return this;
}

bool MissileClass::IsReplica() const { return (flags & g_ObjectLibrary.flags.remoteObject) != 0; }

void MissileClass::SetAttached(int value) {
    attached = value;
    // The rest applies only to a release from a known launcher; attaching a store changes nothing
    // further.
    if (value || !launcher) return;
    launcherId = launcher->GetId();
    // Stores hung on an aircraft while it is being made learn no id from it: the one it has at the
    // release lets a falling store see that its aircraft has gone (and never touch it after).
    if (launcherObjectId == -1) launcherObjectId = launcherId;
    const ObjectFlagMasks& masks = g_ObjectLibrary.flags;
    int launcherFlags = launcher->GetFlags();
    if (launcherFlags & masks.remoteObject) {
        // A store from a remote launcher also leaves before the effectiveness bits below, so it is
        // neither eased nor marked normal.
        damageSuppressed = 1;
        return;
    }
    if (launcherFlags & masks.playerObject) {
        int level = g_MissileLibrary.weaponEffectiveness;
        // Levels 0 and 1 set MISSILE_HIT_ROLLED in advance, so the guidance never rolls to drop
        // their target; they also begin guiding before the full delay has passed.
        if (level == 0) state |= MISSILE_PLAYER_EASY | MISSILE_HIT_ROLLED;
        else if (level == 1) state |= MISSILE_PLAYER_REDUCED | MISSILE_HIT_ROLLED;
        else state |= MISSILE_NORMAL;
        flags |= masks.playerLaunched;
    } else {
        state |= MISSILE_NORMAL;
    }
    if (launcherFlags & masks.netObject) flags |= masks.netObject;
}

int MissileClass::GetIntValue(int code) {
    switch (code) {
    // This can be a mission target's id, which no object answers to; -1 means no target.
    case 0: return targetId;
    case 1: return guidance ? guidance->GuidanceCode : 0;
    default: return -1;
    }
}

void MissileClass::SetNetObject() { flags |= g_ObjectLibrary.flags.netObject; }

void MissileClass::SetRemoteObject() { flags |= g_ObjectLibrary.flags.remoteObject; }

void MissileClass::UpdateVisuals(float) {
    if ((state & MISSILE_ANIMATING) && model && guidance) {
        float t = flightTime - guidance->AnimationDelay;
        if (t > 0.0f) {
            float phase;
            // Testing for the end first also covers an AnimationTime of 0 without dividing by it.
            // With delay 0.5 and time 2, a flight time of 1.5 gives phase 0.5; at the end the
            // phase is set to 1 once and the bit is cleared.
            if (t >= guidance->AnimationTime) {
                phase = 1.0f;
                state &= ~MISSILE_ANIMATING;
            } else {
                phase = t / guidance->AnimationTime;
            }
            model->SetAnimationTime(guidance->AnimationIndex, phase);
        }
    }
    if (!active) return;
    // An unknown launcher's pointer is dropped without being used. A store still attached ends
    // with it, while a released one flies on.
    if (launcher && !_LauncherKnown()) {
        launcher = nullptr;
        if (attached) active = 0;
        return;
    }
    bool drawn = true;
    if (attached) {
        // An attached store is drawn only if it could be placed on its launcher in this frame.
        drawn = false;
        if (rideAlong && launcher) {
            if (launcher->IsActive()) {
                ObjectMotionInterface* motion = InterfaceOf<ObjectMotionInterface>(launcher, OBJIF_MOTION);
                if (motion) {
                    double position[3];
                    float m[9];
                    motion->GetPosition(position);
                    motion->GetOrientation(m);
                    const float* o = launchOffset;
                    // The offset is given in the launcher's axes, which are the rows of m: an
                    // offset of (0, 2, 0) puts the store two units ahead along the forward row.
                    for (int i = 0; i < 3; ++i) body.position[i] = position[i] + (m[i] * o[0] + m[3 + i] * o[1] + m[6 + i] * o[2]);
                    if (launchOrientationIsIdentity) {
                        body.SetOrientation(m);
                    } else {
                        // Expresses each axis of the launch orientation in world axes through the
                        // launcher's matrix, so a tilted store keeps its tilt as the launcher
                        // turns.
                        float product[9];
                        for (int row = 0; row < 3; ++row)
                            for (int column = 0; column < 3; ++column)
                                product[3 * row + column] = launchOrientation[3 * row] * m[column] +
                                                            launchOrientation[3 * row + 1] * m[3 + column] +
                                                            launchOrientation[3 * row + 2] * m[6 + column];
                        body.SetOrientation(product);
                    }
                    drawn = true;
                }
            } else if (_LauncherGone(launcher)) {
                launcher = nullptr;
                active = 0;
            }
        }
    }
    if (!drawn || !visible || !model) return;
    CameraBaseClass* camera = g_ObjectLibrary.camera;
    if (!camera) return;
    float relative[3] = {0.0f, 0.0f, 0.0f};
    camera->ToCameraRelative(relative, body.position);
    // The squared distance is passed on as it is, which saves a square root per store and frame.
    float squared = relative[0] * relative[0] + relative[1] * relative[1] + relative[2] * relative[2];
    if (model->IsInDrawRange(squared)) model->SubmitAt(relative, body.orientation);
}
