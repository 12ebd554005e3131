/*
 * Runs a simulated unit as one rigid body that carries a list of owned components, a model, sound
 * slots and an optional AI. Init and AddComponent build it, Activate indexes the components and
 * enters the unit in the world, and Shutdown takes it all apart again. Update runs the AI, then
 * the systems that leave the step's mass, then the damage pass; UpdateMotion turns that mass into
 * weight and moves the body, and UpdateVisuals must precede UpdateSounds, which reads its drawn
 * flag and camera distance. Hits, blasts and collisions on a replica are sent off as messages,
 * while the owning copy applies them and replicas follow what it reports.
 */
#include "objects/framework/unit.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "core/strings.h"
#include "interfaces/gfx.h"
#include "interfaces/mission_records.h"
#include "interfaces/msn.h"
#include "interfaces/obj.h"
#include "interfaces/snd.h"
#include "interfaces/wire_format.h"
#include "interfaces/wld.h"
#include "objects/framework/damage_data.h"
#include "objects/framework/model_calls.h"
#include "objects/framework/object_ai.h"
#include "objects/framework/object_component.h"
#include "objects/framework/object_effects.h"
#include "objects/framework/object_library.h"
#include "objects/framework/object_messages.h"
#include "objects/framework/object_system.h"
#include "core/angles.h"

namespace {

Vector3 _Vector(const float v[3]) { return {v[0], v[1], v[2]}; }

// Smallest payload of each object message a unit understands; -1 for types it ignores.
int _MessageSize(int type) {
    // The sizes are the sums of the fields ReceiveNetMessage reads. A projectile hit is energy 4,
    // two points of 12, weapon 4 and shooter reference 8, which makes 40; a collision is one
    // vector of 12 and a reference of 8, which makes 20. A changed payload needs its size changed
    // here as well as in its writer and reader.
    switch (type) {
    case MESSAGE_COMPONENT_DESTROYED: return 8;
    case MESSAGE_SYSTEM_DISABLED: return 12;
    case MESSAGE_PROJECTILE_HIT: return 40;
    case MESSAGE_EXPLOSION: return 36;
    case MESSAGE_DAMAGE_STATE: return 4;
    case MESSAGE_EXPLODED: return 0;
    case MESSAGE_DAMAGE_SHOWN: return 4;
    case MESSAGE_COLLISION: return 20;
    default: return -1;
    }
}

// Splits the messages by direction: these types travel from the owning copy to its replicas, the
// remaining known ones from a replica to the owning copy. ReceiveNetMessage picks its sender check
// by this answer.
bool _FromOwner(int type) {
    return type == MESSAGE_COMPONENT_DESTROYED || type == MESSAGE_SYSTEM_DISABLED || type == MESSAGE_DAMAGE_STATE ||
           type == MESSAGE_EXPLODED || type == MESSAGE_DAMAGE_SHOWN;
}

int _Int(const uint8_t* at) { return static_cast<int>(WireGetU32(at)); }

bool _AllFinite(std::initializer_list<float> values) {
    for (float value : values)
        if (!std::isfinite(value)) return false;
    return true;
}

// A replica's machine may name only its own objects as the shooter: credit for another player's
// object is not its to give.
int _ShooterOf(const NetObjectRef& shooter, int senderPlayerId) {
    // The result -1 stands for no known shooter; the damage still applies, it is merely credited
    // to nobody.
    if (static_cast<int>(shooter.ownerPlayerId) != senderPlayerId) return -1;
    return LocalObjectOf(shooter);
}

}  // namespace

UnitClass::UnitClass() {
    // Zeroing makes the pointers in the state null and its flags clear, so Update does nothing
    // until a model has been set.
    std::memset(&unitState, 0, sizeof unitState);
    sphere.Clear();
    box.Clear();
}

UnitClass::~UnitClass() { _FreeComponents(); }

// Each case casts to the interface before the pointer becomes void*, because with several base
// classes each interface can sit at a different address inside the object. The caller must cast
// back to exactly the interface it asked for, as OnCollision does. A null out turns the call into
// a plain test for support.
bool UnitClass::QueryObjectInterface(ObjectInterfaceId iid, void** out) {
    void* found = nullptr;
    switch (iid) {
    case OBJIF_INFO: found = static_cast<ObjectInfoInterface*>(this); break;
    case OBJIF_MOTION: found = static_cast<ObjectMotionInterface*>(this); break;
    case OBJIF_COLLISION: found = static_cast<ObjectCollisionInterface*>(this); break;
    case OBJIF_DAMAGE: found = static_cast<ObjectDamageInterface*>(this); break;
    case OBJIF_COMMAND: found = static_cast<ObjectCommandInterface*>(this); break;
    case OBJIF_SIGNATURE: found = static_cast<ObjectSignatureInterface*>(this); break;
    case OBJIF_NETWORK: found = static_cast<ObjectNetworkInterface*>(this); break;
    default: return GameObjectClass::QueryObjectInterface(iid, out);
    }
    if (out) *out = found;
    return true;
}

// A unit with neither the remote nor the net flag is purely local: it simulates itself like an
// owning copy but sends no messages.
bool UnitClass::_IsReplica() { return (flags & g_ObjectLibrary.flags.remoteObject) != 0 && g_ObjectLibrary.flags.remoteObject; }

bool UnitClass::_IsOwningCopy() { return (flags & g_ObjectLibrary.flags.netObject) != 0 && g_ObjectLibrary.flags.netObject; }

bool UnitClass::IsActive() { return active && !(flags & g_ObjectLibrary.flags.asleep); }

// Resets the state and fills it from the creation record. The zeroing also wipes the pointers the
// state holds to this object and its body, so they are set again at once, even when there is no
// record and the rest is skipped.
void UnitClass::Init(ObjectCreateRecord* record) {
    std::memset(&unitState, 0, sizeof unitState);
    unitState.self = static_cast<GameObjectInterface*>(this);
    unitState.body = &body;
    if (!record) return;
    unitState.ownerValue = record->ownerValue;
    StrFree(&name);
    char copy[sizeof record->name];
    StrCopy(copy, record->name, sizeof copy);
    name = StrDuplicate(copy);
    flags = record->flags;
    std::memcpy(body.position, record->position, sizeof body.position);
    // The order is pitch, heading, roll, so the heading goes in the middle and the unit starts
    // level. The speed likewise goes into y, the forward body axis.
    float angles[3] = {0.0f, record->heading, 0.0f};
    body.SetAngles(angles);
    float velocity[3] = {0.0f, record->speed, 0.0f};
    body.SetBodyVelocity(velocity);
    // The zeroing above would leave 0 here, which the sound code takes for a real sound and
    // channel; -1 is its mark for none.
    for (UnitSoundSlot& slot : unitState.sounds) {
        slot.sound = -1;
        slot.channel = -1;
        slot.request = 0;
    }
    unitState.sphere = &sphere;
    unitState.heading = record->heading;
    unitState.speed = record->speed;
    fireEffect = PARTICLE_HANDLE_NONE;
}

// On success the unit owns the component and deletes it in _FreeComponents. On false, for a null
// pointer, a full list or a failed Add, it is not in the list and stays with the caller.
bool UnitClass::AddComponent(ObjectComponentClass* component) {
    if (!component) return false;
    if (components.count >= MAXIMUM_COMPONENTS) {
        DebugTrace("Unit %s has more than %d components!", name ? name : "", MAXIMUM_COMPONENTS);
        return false;
    }
    if (!components.Add(component)) return false;
    // The count has already grown by the Add, so the new component's index is count - 1.
    unitState.componentLive[components.count - 1] = 1;
    return true;
}

ObjectComponentClass* UnitClass::GetComponent(int index) const {
    return static_cast<ObjectComponentClass*>(components.Get(index));
}

// Expects the model and the components to be in place, since it derives the channel count, the
// indices, the root and the bounds from them. The active flag goes up last, once the unit has its
// bounds and its world cell.
void UnitClass::Activate() {
    if (unitState.model) {
        // The model gives the index of its last animation, so one more is the count: 4 means five
        // channels and -1 means none. The result is held between 0 and ANIMATION_CHANNELS because
        // UpdateModel indexes the state's arrays with it.
        int channels = unitState.model->GetLastAnimation() + 1;
        animationChannelCount = channels < ANIMATION_CHANNELS ? (channels < 0 ? 0 : channels) : ANIMATION_CHANNELS;
    }
    rootComponent = nullptr;
    for (int i = 0; i < components.count; ++i) {
        ObjectComponentClass* component = GetComponent(i);
        component->SetIndex(i);
        // The first component that calls itself root wins; later ones are treated as ordinary
        // parts. With no root the pointer stays null, and its users fall back on an effect size of
        // 1.
        if (!rootComponent && component->IsRoot()) rootComponent = component;
    }
    UpdateBounds();
    if (g_ObjectLibrary.wld) g_ObjectLibrary.wld->wldMoveObject(this, body.position, &worldCell);
    active = 1;
}

// The AI keeps working through the unit's state, which it is handed here, and Shutdown releases
// it.
void UnitClass::AttachAI(ObjectAIClass* ai, GameObjectInterface* commander) {
    unitState.ai = ai;
    if (ai) ai->InitAI(&unitState, commander);
}

void UnitClass::Update(float dt) {
    // Written as a negated comparison so that a NaN step is turned away along with zero and
    // negative ones.
    if (!(dt > 0.0f) || !unitState.model) return;
    unitState.dt = dt;
    UpdateAI();
    UpdateSystems();
    UpdateDamage();
}

// Takes a lost component out of the update loops. Clearing its live flag is what makes this happen
// once, as both loops skip components that are not live; the object itself stays in the list, so
// indices used in messages keep their meaning. The second argument of Destroy is 1 only on the
// owning copy; code acting on a received message passes 0.
void UnitClass::_DropComponent(int index, ObjectComponentClass* component) {
    component->Destroy(0, _IsOwningCopy() ? 1 : 0);
    unitState.componentLive[index] = 0;
}

void UnitClass::UpdateSystems() {
    if (unitState.stateFlags & UNIT_FROZEN) return;
    // The sums start again from zero on each pass; otherwise the previous step's mass would be
    // counted again in the weight that UpdateMotion works out.
    unitState.mass = 0.0f;
    for (float& sum : unitState.accumulators) sum = 0.0f;
    // Bounds are rebuilt only after something has marked them stale, and before the components
    // run, so this pass already works with the new box.
    if (unitState.stateFlags & UNIT_BOUNDS_DIRTY) {
        UpdateBounds();
        unitState.stateFlags &= ~UNIT_BOUNDS_DIRTY;
    }
    // The second limit keeps the index inside componentLive.
    for (int i = 0; i < components.count && i < MAXIMUM_COMPONENTS; ++i) {
        if (!unitState.componentLive[i]) continue;
        ObjectComponentClass* component = GetComponent(i);
        if (!component->IsActive() || !component->IsAttached())
            _DropComponent(i, component);
        else
            component->UpdateSystems();
    }
}

// Updates the components' damage, counts those still attached and decides whether the unit burns
// or blows up. It follows UpdateSystems, so a component lost there is no longer counted here.
void UnitClass::UpdateDamage() {
    // The placement is shared by the whole object library, so it has to be loaded with this unit's
    // motion before its components or its fire start any effect; what is in it may belong to
    // another unit.
    ParticlePlacement& placement = g_ObjectLibrary.placement;
    std::memcpy(placement.velocity, body.velocity, sizeof placement.velocity);
    placement.pitch = body.angles[0];
    placement.yaw = body.angles[1];
    placement.roll = body.angles[2];

    int intact = 0;
    for (int i = 0; i < components.count && i < MAXIMUM_COMPONENTS; ++i) {
        if (!unitState.componentLive[i]) continue;
        ObjectComponentClass* component = GetComponent(i);
        if (component->IsActive() && component->IsAttached()) [[likely]] {
            component->UpdateState();
            ++intact;
        } else {
            _DropComponent(i, component);
        }
    }
    bool replica = _IsReplica();
    // A unit built of several components is wrecked once at most one is left: with five, losing
    // the fourth does it. A unit of a single component is exempt, as it would otherwise be wrecked
    // from the start. A replica does not judge this for itself but waits for the owner's message.
    if (components.count > 1 && intact <= 1 && !replica) unitState.stateFlags |= UNIT_WRECKED;

    if (unitState.stateFlags & UNIT_WRECKED) [[unlikely]] {
        // Explode clears the wrecked flag, but the next pass can set it again because few
        // components remain. The test of the damage state is what keeps the unit from exploding a
        // second time.
        if (static_cast<int>(unitState.damageState) <= static_cast<int>(DamageState::DESTROYED) && !replica) Explode();
    } else if (unitState.stateFlags & UNIT_BURNING) [[unlikely]] {
        // A wreck takes precedence over a fire, so the fire is fed only while the unit has not
        // been marked wrecked.
        PlayFireEffect(&fireEffect, &unitState, rootComponent ? rootComponent->GetEffectSize() : 1.0f);
        RaiseDamageState(&unitState, DamageState::DESTROYED);
    }
    // This stands after the explosion so that the AI is switched off in the same pass that
    // finished the unit.
    if (unitState.ai && unitState.ai->IsEnabled() &&
        static_cast<int>(unitState.damageState) > static_cast<int>(DamageState::DESTROYED))
        unitState.ai->SetEnabled(0);
}

void UnitClass::UpdateAI() {
    if (_IsReplica()) return;
    if (unitState.ai && unitState.ai->IsEnabled()) unitState.ai->Update();
}

// Moves the body by one step. It needs the mass gathered by UpdateSystems, so it belongs after
// Update; a frozen unit stays exactly where it is.
void UnitClass::UpdateMotion() {
    if (unitState.stateFlags & UNIT_FROZEN) return;
    if (_IsReplica()) {
        // A replica is driven by no forces of its own: whatever its components put into the
        // accumulators is thrown away and no weight is added, so the step carries on from the
        // velocities it already has.
        std::memset(body.force, 0, sizeof body.force);
        std::memset(body.moment, 0, sizeof body.moment);
    } else {
        float weight[3], bodyWeight[3];
        // Gravity is given in world axes but the accumulator is in body axes, so the weight is
        // turned first. With gravity (0, 0, -9.8) and a mass of 1000, a level unit gets -9800
        // along body z, and one standing on its tail gets it along body y, against its nose.
        for (int i = 0; i < 3; ++i) weight[i] = g_ObjectLibrary.gravityVector[i] * unitState.mass;
        body.WorldToBody(bodyWeight, weight);
        for (int i = 0; i < 3; ++i) body.force[i] += bodyWeight[i];
    }
    // The step length is the stored dt, which both Update and UpdateVisuals write, so the last of
    // them to run decides it.
    body.StepClamped(unitState.dt);
    // The clamp comes before the world is told of the move, so that the unit is filed under the
    // position it really ends up with.
    if (g_ObjectLibrary.wld) g_ObjectLibrary.wld->wldClampPosition(body.position);
    UpdateCourse();
    if (g_ObjectLibrary.wld) g_ObjectLibrary.wld->wldMoveObject(this, body.position, &worldCell);
}

// Joins the boxes of the active components and derives the sphere from the result. Both are in
// body axes, so they stay valid while the unit moves and need rebuilding only when its parts
// change.
void UnitClass::UpdateBounds() {
    box.Clear();
    for (int i = 0; i < components.count; ++i) {
        ObjectComponentClass* component = GetComponent(i);
        if (component->IsActive()) component->AddBounds(&box);
    }
    sphere.FromBox(box.maximum, box.minimum);
}

void UnitClass::UpdateCourse() {
    double heading = body.angles[1];
    // Brings the heading into one turn from 0 up to 2 pi: -0.1 becomes about 6.183 and 6.4 about
    // 0.117. Only the copy in the state is wrapped; the body's own angle is left alone.
    heading = WrapByTurns(
        heading, FULL_TURN, [](double h) { return h >= 6.283185307179586; }, [](double h) { return h < 0.0; },
        TurnOrder::AddFirst);
    unitState.heading = static_cast<float>(heading);
    // This is the forward component alone, so climbing or slipping sideways along the body axes
    // adds nothing, and moving backwards gives a negative value.
    unitState.speed = body.bodyVelocity[1];
}

// Prepares a frame's drawing. The drawn flag and the enabled channels are cleared first, so they
// describe this frame alone and nothing from an earlier one lingers when the unit is out of range.
void UnitClass::UpdateVisuals(float dt) {
    unitState.dt = dt;
    CameraBaseClass* camera = g_ObjectLibrary.camera;
    if (camera) {
        camera->ToCameraRelative(unitState.cameraVector, body.position);
    } else {
        for (int i = 0; i < 3; ++i) unitState.cameraVector[i] = static_cast<float>(body.position[i]);
    }
    const float* v = unitState.cameraVector;
    // Kept squared, since both the draw range test and the audible range test in UpdateSounds
    // compare squares and need no root.
    unitState.cameraDistanceSquared = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    unitState.stateFlags &= ~UNIT_DRAWN;
    std::memset(unitState.animationEnabled, 0, sizeof unitState.animationEnabled);
    UpdateModel();
}

void UnitClass::UpdateModel() {
    ModelClass* model = unitState.model;
    if (!model || !model->IsInDrawRange(unitState.cameraDistanceSquared)) return;
    // The flag is set as soon as the range test passes; UpdateSounds relies on it to know that the
    // model was placed in this frame.
    unitState.stateFlags |= UNIT_DRAWN;
    model->SetDrawAllNodes(viewedFromInside == 0);
    // The components run before the channels are read, because a channel is applied only if it has
    // been enabled since UpdateVisuals cleared them.
    for (int i = 0; i < components.count; ++i) {
        ObjectComponentClass* component = GetComponent(i);
        if (component->IsActive()) component->UpdateVisuals();
    }
    for (int i = 0; i < animationChannelCount; ++i)
        if (unitState.animationEnabled[i]) model->SetAnimationTime(i, unitState.animationValue[i]);
    const float* m = body.orientation;
    const float* o = modelOrigin;
    float at[3];
    // Turns the model's origin offset from body to world axes, as BodyToWorld does, and adds it to
    // the camera-relative position. Working relative to the camera keeps the sum exact enough in
    // single precision far from the world's origin.
    for (int i = 0; i < 3; ++i) at[i] = unitState.cameraVector[i] + o[0] * m[i] + o[1] * m[3 + i] + o[2] * m[6 + i];
    model->SubmitAt(at, m);
}

void UnitClass::UpdateSounds() {
    // The components' sound steps follow the model as this frame drew it, within hearing or not:
    // the systems that take part in them (a weapon station's moving pylon) carry the stores hung
    // from its nodes, whose places are known only once the model has been placed.
    if (unitState.stateFlags & UNIT_DRAWN) {
        for (int i = 0; i < components.count; ++i) {
            ObjectComponentClass* component = GetComponent(i);
            if (component->IsActive()) component->UpdateSounds();
        }
    }
    // The soundsActive flag remembers that loops may be running, so leaving the audible range
    // stops the slots once instead of on each frame.
    if (unitState.cameraDistanceSquared < audibleRangeSquared) {
        UpdateSoundLoops();
        soundsActive = 1;
    } else if (soundsActive) {
        for (UnitSoundSlot& slot : unitState.sounds) _StopSlot(slot);
        soundsActive = 0;
    }
}

// The channel is passed by address, so the sound interface can replace it. If it is still -1
// afterwards there is nothing to give a velocity to.
void UnitClass::_PlaySlot(UnitSoundSlot& slot) {
    SoundInterface* snd = g_ObjectLibrary.snd;
    if (!snd) return;
    snd->sndPlaySoundAt(&slot.channel, slot.sound, body.position, 0);
    if (slot.channel != -1) snd->sndSetSoundVelocity(slot.channel, body.velocity);
}

void UnitClass::_StopSlot(UnitSoundSlot& slot) {
    if (slot.channel == -1) return;
    if (g_ObjectLibrary.snd) g_ObjectLibrary.snd->sndStopSound(&slot.channel);
    // The slot forgets its channel even when there is no sound interface to stop it.
    slot.channel = -1;
}

// Works off the request in each slot: 1 stops the sound, 2 starts a new one, 3 refreshes one that
// is still playing, and 4 keeps it going or stops it if the slot has no sound. A request of 0 or
// less leaves the slot alone.
void UnitClass::UpdateSoundLoops() {
    SoundInterface* snd = g_ObjectLibrary.snd;
    int count = soundSlotCount < UNIT_SOUND_SLOTS ? soundSlotCount : UNIT_SOUND_SLOTS;
    for (int i = 0; i < count; ++i) {
        UnitSoundSlot& slot = unitState.sounds[i];
        if (slot.request <= 0) continue;
        switch (slot.request) {
        case 1: _StopSlot(slot); break;
        case 2:
            if (slot.sound != -1) {
                // Dropping the channel without stopping it makes the new sound start on a channel
                // of its own while the earlier one plays on.
                slot.channel = -1;
                _PlaySlot(slot);
            }
            break;
        case 3:
            if (slot.sound != -1 && slot.channel != -1 && snd && snd->sndIsPlaying(slot.channel)) _PlaySlot(slot);
            break;
        case 4:
            if (slot.sound != -1)
                _PlaySlot(slot);
            else
                _StopSlot(slot);
            break;
        default: break;
        }
        // A request lasts for one pass. A loop needs its 4 set again before each pass; when that
        // fails to happen, the 1 left here stops it on the next.
        slot.request = 1;
    }
}

// More than a question: a unit past DESTROYED is shut down and reported here. Later calls take the
// same path again, which works because Shutdown can be repeated and the report has its own flag.
// The report can follow the shutdown since it uses only the ids and the body's position, which
// survive it.
bool UnitClass::IsInactive() {
    if (static_cast<int>(unitState.damageState) > static_cast<int>(DamageState::DESTROYED)) {
        Shutdown();
        ReportDestroyed();
    } else if (!active && unitState.damageState != DamageState::REMOVED) {
        Shutdown();
    }
    // The active flag, not IsActive: a sleeping unit stays in the flight until it is woken.
    return !active;
}

// A nonzero flag strips the components' systems and marks the unit removed, while the components
// themselves wait for Shutdown. Zero moves a removed unit back to DESTROYED but does not bring the
// systems back. The result is 1 for a zero flag and 0 otherwise.
int UnitClass::SetInactive(int flag) {
    if (flag && unitState.damageState != DamageState::REMOVED) {
        for (int i = 0; i < components.count; ++i) GetComponent(i)->RemoveSystems();
        unitState.damageState = DamageState::REMOVED;
    } else if (!flag && unitState.damageState == DamageState::REMOVED) {
        unitState.damageState = DamageState::DESTROYED;
    }
    return !flag;
}

// Stops the motion and makes UpdateSystems and UpdateMotion return early. The AI, damage and
// drawing steps do not look at this flag.
void UnitClass::Freeze() {
    if (unitState.stateFlags & UNIT_FROZEN) return;
    unitState.stateFlags |= UNIT_FROZEN;
    std::memset(body.velocity, 0, sizeof body.velocity);
    std::memset(body.angularVelocity, 0, sizeof body.angularVelocity);
}

// Destroys the root after the other parts and takes the explosion's size from it. The second
// argument of Destroy is 0 throughout, as one MESSAGE_EXPLODED makes each replica run this same
// routine in place of a message for each component.
void UnitClass::_BlowUpComponents() {
    unitState.stateFlags |= UNIT_BURNING;
    for (int i = 0; i < components.count; ++i) {
        ObjectComponentClass* component = GetComponent(i);
        if (component != rootComponent && component->IsActive()) component->Destroy(1, 0);
    }
    float size = 1.0f;
    if (rootComponent) {
        rootComponent->Destroy(1, 0);
        size = rootComponent->GetEffectSize();
    }
    PlayExplosionEffect(&unitState, size);
}

void UnitClass::Explode() {
    _BlowUpComponents();
    // A replica leaves its damage state alone, because that value arrives by MESSAGE_DAMAGE_STATE
    // from the owner.
    if (!_IsReplica()) {
        unitState.damageState = DamageState::REMOVED;
        if (_IsOwningCopy()) SendObjectMessage(id, MESSAGE_EXPLODED, nullptr, 0);
    }
    unitState.stateFlags &= ~(UNIT_BURNING | UNIT_WRECKED);
}

void UnitClass::ReportDestroyed() {
    // The flag limits the report to one event in the unit's life, however often IsInactive is
    // asked. It is set before the mission interface is looked for, so a missing one uses up the
    // report too.
    if (unitState.stateFlags & UNIT_DESTRUCTION_REPORTED) return;
    unitState.stateFlags |= UNIT_DESTRUCTION_REPORTED;
    if (!g_ObjectLibrary.msn) return;
    MissionEvent event;
    std::memset(&event, 0, sizeof event);
    event.type = EVENT_OBJECT_DESTROYED;
    event.count = 1;
    event.actor = attackerId;
    event.second = id;
    event.weapon = attackerWeapon;
    event.merge = 0;
    event.position[0] = body.position[0];
    event.position[1] = body.position[1];
    g_ObjectLibrary.msn->msnAddEvent(&event);
}

// Takes the shot in body axes and passes its energy along the component list, each component hit
// returning what it leaves for the next. If 100 goes in and the first returns 60, the next one hit
// gets 60, and at 0 the loop ends. The order is that of the list, not of distance along the shot.
void UnitClass::ApplyHit(const float from[3], const float to[3], float energy, int shooterId, int weapon) {
    if (!IsInvulnerable()) {
        Vector3 a = _Vector(from), b = _Vector(to);
        ArmorSide side = GetArmorSide(b);
        for (int i = 0; i < components.count && energy > 0.0f; ++i) {
            ObjectComponentClass* component = GetComponent(i);
            if (component->IsActive() && component->LineHits(a, b)) energy = component->ApplyHit(a, b, side, energy);
        }
        // Even a shot that passes between the components raises the state to LIGHT.
        RaiseDamageState(&unitState, DamageState::LIGHT);
    }
    // The attacker is noted for an invulnerable unit as well; ReportDestroyed names whoever was
    // noted last.
    attackerId = shooterId;
    attackerWeapon = weapon;
    hitTimer = 0;
}

void UnitClass::ApplyBlast(const float point[3], float strength, float rangeSquared, int shooterId, int weapon) {
    if (!IsInvulnerable()) {
        Vector3 p = _Vector(point);
        for (int i = 0; i < components.count; ++i) {
            ObjectComponentClass* component = GetComponent(i);
            // Unlike a shot's energy, the strength is not used up: each active component gets the
            // full value and works out its own share from the point and the range.
            if (component->IsActive()) component->ApplyBlast(p, strength, rangeSquared);
        }
        RaiseDamageState(&unitState, DamageState::LIGHT);
    }
    attackerId = shooterId;
    attackerWeapon = weapon;
    hitTimer = 0;
}

// Only marks the unit; the explosion follows in the next UpdateDamage. The weapon -1 tells a
// collision from a shot.
void UnitClass::Collide(const float[3], int otherId) {
    unitState.stateFlags |= UNIT_WRECKED;
    attackerId = otherId;
    attackerWeapon = -1;
    hitTimer = 0;
}

// The root pointer and the live flags refer to entries of the list, so they are cleared with it;
// otherwise the update loops would reach deleted components.
void UnitClass::_FreeComponents() {
    for (int i = 0; i < components.count; ++i) delete GetComponent(i);
    components.Free();
    rootComponent = nullptr;
    std::memset(unitState.componentLive, 0, sizeof unitState.componentLive);
}

// Gives up everything the unit holds. Each handle is reset once it is released, so a second call
// finds nothing left to free. The AI goes before the components and the model, while the state it
// was given still points to live objects.
void UnitClass::Shutdown() {
    for (UnitSoundSlot& slot : unitState.sounds) _StopSlot(slot);
    if (unitState.ai) {
        unitState.ai->Release();
        unitState.ai = nullptr;
    }
    if (worldCell != -1 && g_ObjectLibrary.wld) g_ObjectLibrary.wld->wldRemoveObject(this, &worldCell);
    worldCell = -1;
    _FreeComponents();
    if (unitState.model) DestroyModel(&unitState.model);
    StrFree(&name);
    active = 0;
    unitState.damageState = DamageState::REMOVED;
}

void UnitClass::GetPosition(double out[3]) { std::memcpy(out, body.position, sizeof body.position); }

float* UnitClass::GetVelocity(float out[3]) {
    std::memcpy(out, body.velocity, sizeof body.velocity);
    return out;
}

void UnitClass::GetOrientation(float out[9]) { std::memcpy(out, body.orientation, sizeof body.orientation); }

float* UnitClass::GetForwardVector(float out[3]) {
    // The second row of the orientation is the body's y axis, which is forward, in world
    // coordinates.
    std::memcpy(out, body.orientation + 3, 3 * sizeof(float));
    return out;
}

float* UnitClass::GetAngles(float out[3]) {
    std::memcpy(out, body.angles, sizeof body.angles);
    return out;
}

// Moves only the body; the world's cell is brought up to date by the next UpdateMotion. The use of
// memmove allows the source to be the body's own array.
void UnitClass::SetPosition(const double position[3]) { std::memmove(body.position, position, sizeof body.position); }

void UnitClass::SetVelocity(const float velocity[3]) { std::memmove(body.velocity, velocity, sizeof body.velocity); }

void UnitClass::SetOrientation(const float orientation[9]) { body.SetOrientation(orientation); }

void UnitClass::SetAngles(const float angles[3]) { body.SetAngles(angles); }

bool UnitClass::IsPointInside(const double point[3]) {
    // The difference is taken in double precision and only then narrowed. At 300 km a float moves
    // in steps of about 3 cm, which would blur the point if each position were narrowed first.
    Vector3 offset = {static_cast<float>(point[0] - body.position[0]), static_cast<float>(point[1] - body.position[1]),
                      static_cast<float>(point[2] - body.position[2])};
    // The sphere rejects distant points before the costlier turn into body axes and the walk over
    // the components.
    if (!SphereContainsOffset(sphere, offset)) return false;
    float local[3];
    body.WorldPointToBody(local, point);
    Vector3 p = _Vector(local);
    for (int i = 0; i < components.count; ++i) {
        ObjectComponentClass* component = GetComponent(i);
        if (component->IsActive() && component->ContainsPoint(p)) return true;
    }
    return false;
}

// Both ends are turned into body axes once, so the box and the components can be tested without
// moving them into the world.
bool UnitClass::SegmentHits(const double a[3], const double b[3]) {
    float localA[3], localB[3];
    body.WorldPointToBody(localA, a);
    body.WorldPointToBody(localB, b);
    Vector3 p = _Vector(localA), q = _Vector(localB);
    if (!SegmentIntersectsBox(box, p, q)) return false;
    for (int i = 0; i < components.count; ++i) {
        ObjectComponentClass* component = GetComponent(i);
        if (component->IsActive() && component->SegmentTouches(p, q)) {
            // Leaves the index of the touched component in the list. It is the first match in list
            // order, not necessarily the nearest.
            components.index = i;
            return true;
        }
    }
    return false;
}

bool UnitClass::IntersectSegment(const double from[3], const double to[3], double hit[3]) {
    float localFrom[3], localTo[3];
    body.WorldPointToBody(localFrom, from);
    body.WorldPointToBody(localTo, to);
    Vector3 a = _Vector(localFrom), b = _Vector(localTo);
    if (!SegmentIntersectsBox(box, a, b)) return false;
    bool found = false;
    float best = 1.0f;
    for (int i = 0; i < components.count; ++i) {
        ObjectComponentClass* component = GetComponent(i);
        float fraction = 1.0f;
        // The first hit is taken whatever its fraction; without the found test, one at exactly 1
        // would be lost, since best starts there.
        if (component->IsActive() && component->IntersectSegment(a, b, &fraction) && (!found || fraction < best)) {
            best = fraction;
            found = true;
        }
    }
    if (!found) return false;
    float point[3] = {b.x + (a.x - b.x) * best, b.y + (a.y - b.y) * best, b.z + (a.z - b.z) * best};
    body.BodyPointToWorld(hit, point);
    return true;
}

// Ignores partners that are gone, asleep or without a motion interface. The vector is this unit's
// position minus the other's, in world axes.
void UnitClass::OnCollision(int objectId) {
    GameObjectInterface* other = g_ObjectLibrary.obj ? g_ObjectLibrary.obj->objGetObject(objectId) : nullptr;
    if (!other || !other->IsActive()) return;
    void* found = nullptr;
    other->QueryObjectInterface(OBJIF_MOTION, &found);
    ObjectMotionInterface* motion = static_cast<ObjectMotionInterface*>(found);
    if (!motion) return;
    double position[3];
    motion->GetPosition(position);
    float relative[3];
    for (int i = 0; i < 3; ++i) relative[i] = static_cast<float>(body.position[i] - position[i]);
    // A replica does not wreck itself: it reports the contact and leaves the outcome to the owning
    // copy.
    if (_IsReplica()) {
        uint8_t payload[20];
        for (int i = 0; i < 3; ++i) WirePutF32(payload + 4 * i, relative[i]);
        NetObjectRef reference = ObjectReferenceOf(objectId);
        WriteNetObjectRef(reference, payload + 12);
        SendObjectMessage(id, MESSAGE_COLLISION, payload, sizeof payload);
        return;
    }
    Collide(relative, objectId);
}

// The points are turned into body axes before anything else, so a hit sent by a replica strikes
// the same spot on the owning copy even if the two stand in slightly different places. The result
// is 1 whether the hit was applied or sent.
int UnitClass::ApplyProjectileHit(const double from[3], const double to[3], float energy, int shooterId, int weapon) {
    float localFrom[3], localTo[3];
    body.WorldPointToBody(localFrom, from);
    body.WorldPointToBody(localTo, to);
    if (_IsReplica()) {
        uint8_t payload[40];
        // The payload holds energy at 0, the start point at 4, the end point at 16, the weapon at
        // 28 and the shooter at 32. ReceiveNetMessage reads the same offsets.
        WirePutF32(payload, energy);
        for (int i = 0; i < 3; ++i) {
            WirePutF32(payload + 4 + 4 * i, localFrom[i]);
            WirePutF32(payload + 16 + 4 * i, localTo[i]);
        }
        WirePutU32(payload + 28, static_cast<uint32_t>(weapon));
        WriteNetObjectRef(ObjectReferenceOf(shooterId), payload + 32);
        SendObjectMessage(id, MESSAGE_PROJECTILE_HIT, payload, sizeof payload);
        return 1;
    }
    ApplyHit(localFrom, localTo, energy, shooterId, weapon);
    return 1;
}

int UnitClass::ApplyExplosion(const double point[3], float strength, float rangeSquared, int shooterId, int weapon, int extra) {
    float local[3];
    body.WorldPointToBody(local, point);
    if (_IsReplica()) {
        uint8_t payload[36];
        // The layout is strength at 0, squared range at 4, the point at 8, weapon at 20, extra at
        // 24 and shooter at 28, 36 bytes in all.
        WirePutF32(payload, strength);
        WirePutF32(payload + 4, rangeSquared);
        for (int i = 0; i < 3; ++i) WirePutF32(payload + 8 + 4 * i, local[i]);
        WirePutU32(payload + 20, static_cast<uint32_t>(weapon));
        WirePutU32(payload + 24, static_cast<uint32_t>(extra));
        WriteNetObjectRef(ObjectReferenceOf(shooterId), payload + 28);
        SendObjectMessage(id, MESSAGE_EXPLOSION, payload, sizeof payload);
        return 1;
    }
    ApplyBlast(local, strength, rangeSquared, shooterId, weapon);
    return 1;
}

int UnitClass::SetInvulnerable(int on) {
    if (on)
        unitState.stateFlags |= UNIT_INVULNERABLE;
    else
        unitState.stateFlags &= ~UNIT_INVULNERABLE;
    // The result is the whole flag word, not just the invulnerable bit.
    return static_cast<int>(unitState.stateFlags);
}

// This and the calls below pass straight on to the AI. A unit without one answers with a neutral
// value: 0 for scores, counts and ranges, -1 for ids and indices.
int UnitClass::HandleOrder(int order, int argument) { return unitState.ai ? unitState.ai->HandleOrder(order, argument) : 0; }
int UnitClass::GetTask(int* argument) { return unitState.ai ? unitState.ai->GetTask(argument) : 0; }
int UnitClass::ChangeTarget(int objectId) { return unitState.ai ? unitState.ai->ChangeTarget(objectId) : 0; }

// Anything but a hostile is not passed to the AI, and its relation becomes the result. Without a
// mission interface there is nobody to ask, so the object counts as hostile.
int UnitClass::ReportThreat(int objectId) {
    int relation = g_ObjectLibrary.msn ? g_ObjectLibrary.msn->msnGetRelationById(objectId, id) : ALIGNMENT_HOSTILE;
    if (relation != ALIGNMENT_HOSTILE) return relation;
    return unitState.ai ? unitState.ai->ConsiderThreat(objectId) : 0;
}

int UnitClass::GetTargetId() { return unitState.ai ? unitState.ai->GetTargetId() : -1; }
int UnitClass::GetThreatId() { return unitState.ai ? unitState.ai->GetThreatId() : -1; }
int UnitClass::GetWaypointCount() { return unitState.ai ? unitState.ai->GetWaypointCount() : 0; }
void UnitClass::SetWaypointIndex(int index) {
    if (unitState.ai) unitState.ai->SetWaypointIndex(index);
}
int UnitClass::GetWaypointIndex() { return unitState.ai ? unitState.ai->GetWaypointIndex() : -1; }
int UnitClass::IsWaypointReached(int index, const double* position) {
    return unitState.ai ? unitState.ai->IsWaypointReached(index, position) : 0;
}
int UnitClass::GetWaypointPosition(int index, double* position) {
    return unitState.ai ? unitState.ai->GetWaypointPosition(index, position) : 0;
}
int UnitClass::GetWaypoint(int index, void** record) { return unitState.ai ? unitState.ai->GetWaypoint(index, record) : -1; }
float UnitClass::GetWaypointSpeed(int index) { return unitState.ai ? unitState.ai->GetWaypointSpeed(index) : 0.0f; }
float UnitClass::GetWaypointTime(int index) { return unitState.ai ? unitState.ai->GetWaypointTime(index) : 0.0f; }
int UnitClass::GetCurrentWaypointPosition(double* position) {
    return unitState.ai ? unitState.ai->GetCurrentWaypointPosition(position) : 0;
}
int UnitClass::GetCurrentWaypoint(Waypoint** out) { return unitState.ai ? unitState.ai->GetCurrentWaypoint(out) : 0; }
float UnitClass::GetFormationHeading() { return unitState.ai ? unitState.ai->GetFormationHeading() : 0.0f; }
float UnitClass::GetFormationSpeed() { return unitState.ai ? unitState.ai->GetFormationSpeed() : 0.0f; }
void UnitClass::SetLeader(int objectId) {
    if (unitState.ai) unitState.ai->SetLeader(objectId);
}
void UnitClass::SetFormationOffset(const float offset[3]) {
    if (unitState.ai) unitState.ai->SetFormationOffset(offset);
}
void UnitClass::SetDesiredSpeed(float speed) {
    if (unitState.ai) unitState.ai->SetDesiredSpeed(speed);
}
float UnitClass::GetSensorRange() { return unitState.ai ? unitState.ai->GetSensorRange() : 0.0f; }
float UnitClass::GetAlertRange() { return unitState.ai ? unitState.ai->GetAlertRange() : 0.0f; }
int UnitClass::TargetScoreOfId(int objectId) { return unitState.ai ? unitState.ai->TargetScoreOfId(objectId) : 0; }
int UnitClass::ThreatScoreOfId(int objectId) { return unitState.ai ? unitState.ai->ThreatScoreOfId(objectId) : 0; }

// The aim point is the centre of the bounding sphere, so it depends on the last UpdateBounds and
// can differ from the body's position.
double* UnitClass::GetTargetPosition(double out[3]) {
    float centre[3] = {sphere.centre.x, sphere.centre.y, sphere.centre.z};
    body.BodyPointToWorld(out, centre);
    return out;
}

void UnitClass::GetTopPosition(double out[3]) {
    // The point lies on the body's own z axis at the height of the box, so it leans with the unit
    // when that is tilted.
    float top[3] = {0.0f, 0.0f, box.maximum.z};
    body.BodyPointToWorld(out, top);
}

// The second position is ignored, so the heat source and the reflector lie at the target point
// from wherever they are seen.
double* UnitClass::GetHeatSourcePosition(double out[3], const double[3]) { return GetTargetPosition(out); }

double* UnitClass::GetReflectorPosition(double out[3], const double[3]) { return GetTargetPosition(out); }

// Stores where and when the unit was seen. GetDetectedPosition returns that stored place until the
// next call, even if the unit has moved on.
int UnitClass::MarkDetected() {
    detectionTime = g_ObjectLibrary.msn ? g_ObjectLibrary.msn->msnGetMissionTime() : 0.0f;
    std::memcpy(detectionPosition, body.position, sizeof detectionPosition);
    flags |= g_ObjectLibrary.flags.detected;
    return flags;
}

bool UnitClass::GetDetectedPosition(double out[3]) {
    if (!g_ObjectLibrary.flags.detected || !(flags & g_ObjectLibrary.flags.detected)) return false;
    std::memcpy(out, detectionPosition, sizeof detectionPosition);
    return true;
}

void UnitClass::SetNetObject() { flags |= g_ObjectLibrary.flags.netObject; }

void UnitClass::SetRemoteObject() { flags |= g_ObjectLibrary.flags.remoteObject; }

void UnitClass::ReceiveNetMessage(int type, const void* data, int size, int senderPlayerId) {
    int needed = _MessageSize(type);
    // Unknown types and short payloads are dropped before a byte is read, while longer ones pass.
    // MESSAGE_EXPLODED needs no bytes, so null data is accepted for it.
    if (needed < 0 || size < needed || (needed > 0 && !data)) return;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (_FromOwner(type)) {
        // Only the owning copy's machine may tell a replica what happened to it.
        NetObjectRef owner = ObjectReferenceOf(id);
        if (!_IsReplica() || owner.objectId == -1 || static_cast<int>(owner.ownerPlayerId) != senderPlayerId) return;
    } else if (!_IsOwningCopy()) {
        return;
    }
    switch (type) {
    case MESSAGE_COMPONENT_DESTROYED: {
        ObjectComponentClass* component = GetComponent(_Int(bytes));
        // The 0 keeps a destruction that came from the owner from being announced again.
        if (component) component->Destroy(_Int(bytes + 4), 0);
        break;
    }
    case MESSAGE_SYSTEM_DISABLED: {
        ObjectComponentClass* component = GetComponent(_Int(bytes));
        if (!component || !component->IsActive()) break;
        ObjectSystemClass* system = component->GetSystem(_Int(bytes + 4));
        if (system) system->Disable(_Int(bytes + 8), 0);
        break;
    }
    case MESSAGE_PROJECTILE_HIT: {
        float from[3], to[3];
        for (int i = 0; i < 3; ++i) {
            from[i] = WireGetF32(bytes + 4 + 4 * i);
            to[i] = WireGetF32(bytes + 16 + 4 * i);
        }
        // A hit of no size or at no place (a peer's NaN or infinity) damages nothing.
        if (!_AllFinite({WireGetF32(bytes), from[0], from[1], from[2], to[0], to[1], to[2]})) break;
        ApplyHit(from, to, WireGetF32(bytes), _ShooterOf(ReadNetObjectRef(bytes + 32), senderPlayerId), _Int(bytes + 28));
        break;
    }
    case MESSAGE_EXPLOSION: {
        float point[3];
        for (int i = 0; i < 3; ++i) point[i] = WireGetF32(bytes + 8 + 4 * i);
        if (!_AllFinite({WireGetF32(bytes), WireGetF32(bytes + 4), point[0], point[1], point[2]})) break;
        ApplyBlast(point, WireGetF32(bytes), WireGetF32(bytes + 4), _ShooterOf(ReadNetObjectRef(bytes + 28), senderPlayerId),
                   _Int(bytes + 20));
        break;
    }
    case MESSAGE_DAMAGE_STATE: {
        int state = _Int(bytes);
        // The number is checked against the range of the enumeration before the cast, so an
        // unknown value leaves the current state as it was.
        if (state >= 0 && state <= static_cast<int>(DamageState::REMOVED)) unitState.damageState = static_cast<DamageState>(state);
        break;
    }
    case MESSAGE_EXPLODED: Explode(); break;
    case MESSAGE_DAMAGE_SHOWN: {
        ObjectComponentClass* component = GetComponent(_Int(bytes));
        if (component) component->ShowDamage();
        break;
    }
    case MESSAGE_COLLISION: {
        float relative[3];
        for (int i = 0; i < 3; ++i) relative[i] = WireGetF32(bytes + 4 * i);
        Collide(relative, LocalObjectOf(ReadNetObjectRef(bytes + 12)));
        break;
    }
    default: break;
    }
}
