/*
 * Builds one component of a unit with its systems, steps it through the frame's walks and carries
 * it through damage to destruction. One list owns the systems, while a single block holds borrowed
 * pointers to them grouped by walk, so a frame visits just the systems that asked for it. Hits,
 * blasts and plain damage are weighed against armour first, then reach systems and structure
 * points, and end in Destroy when the points run out. Destroy and ShowDamage are each latched by a
 * flag and send a message from the owning copy.
 */
#include "objects/framework/object_component.h"

#include "core/chance.h"
#include "interfaces/wire_format.h"
#include "objects/framework/debris.h"
#include "objects/framework/model_calls.h"
#include "objects/framework/object_effects.h"
#include "objects/framework/object_library.h"
#include "objects/framework/object_maths.h"
#include "objects/framework/object_messages.h"
#include "objects/framework/object_system.h"
#include "objects/framework/rigid_body.h"
#include "objects/framework/unit_state.h"

namespace {

ObjectSystemClass* _System(const PointerArrayClass& list, int i) { return static_cast<ObjectSystemClass*>(list.Get(i)); }

// A component's systems are gathered on the stack while it is made, up to this many (more in a
// block of their own).
constexpr int LISTED_SYSTEMS_ON_STACK = 64;

}  // namespace

// state and its body must exist, because the centre is turned into world space here. Null data
// gives a component without systems, with no structure points and its centre at the origin.
ObjectComponentClass::ObjectComponentClass(ComponentData* componentData, UnitState* state, SystemFactoryFunction makeSystem)
    : data(componentData), owner(state) {
    // The systems are made first, side by side in memory, and the lists after them, each sized
    // once: no list grows (and leaves a freed block) between two systems of the component.
    int listed = data && makeSystem ? data->systemEntries.count : 0;
    ObjectSystemClass* onStack[LISTED_SYSTEMS_ON_STACK];
    ObjectSystemClass** made = onStack;
    if (listed > LISTED_SYSTEMS_ON_STACK) {
        made = static_cast<ObjectSystemClass**>(AllocBlockMemory(listed * static_cast<int>(sizeof(ObjectSystemClass*))));
        if (!made) listed = 0;
    }
    int count = 0;
    for (int i = 0; i < listed; ++i) {
        ObjectSystemClass* system = makeSystem(static_cast<SystemData*>(data->systemEntries.Get(i)), state);
        // Entries for which the factory gives null are skipped, so positions close up: if the
        // second of three is refused, the third becomes system 1.
        if (system) made[count++] = system;
    }
    // The filling pass below asks the same four questions again, so a system must answer the same
    // both times, or the pointers would overrun the space counted here.
    for (int i = 0; i < count; ++i) {
        walkCounts[UPDATE_WALK] += made[i]->InUpdateList();
        walkCounts[STATE_WALK] += made[i]->InStateList();
        walkCounts[VISUAL_WALK] += made[i]->InVisualList();
        walkCounts[SOUND_WALK] += made[i]->InSoundList();
    }
    // A system in several walks is counted once for each: counts of 3, 1, 2 and 0 need room for 6
    // pointers.
    int walkTotal = 0;
    for (uint16_t n : walkCounts) walkTotal += n;
    if (walkTotal > 0) walkSystems = static_cast<ObjectSystemClass**>(AllocBlockMemory(walkTotal * static_cast<int>(sizeof(ObjectSystemClass*))));
    if (walkSystems) {
        ObjectSystemClass** next[WALK_COUNT];
        for (int walk = 0; walk < WALK_COUNT; ++walk) next[walk] = _Walk(static_cast<Walk>(walk));
        for (int i = 0; i < count; ++i) {
            ObjectSystemClass* system = made[i];
            if (system->InUpdateList()) *next[UPDATE_WALK]++ = system;
            if (system->InStateList()) *next[STATE_WALK]++ = system;
            if (system->InVisualList()) *next[VISUAL_WALK]++ = system;
            if (system->InSoundList()) *next[SOUND_WALK]++ = system;
        }
    } else {
        // Zero counts keep the frame loops from reading a block that does not exist.
        for (uint16_t& n : walkCounts) n = 0;
    }
    // The list that owns the systems is not read by a frame's walks: it comes after them.
    if (count > 0 && !systems.Allocate(count)) {
        // The destructor deletes just what the owning list holds, so systems that never got into
        // it are deleted here, and the walks that point at them go too.
        for (int i = 0; i < count; ++i) delete made[i];
        count = 0;
        FreeBlockMemory(walkSystems);
        walkSystems = nullptr;
        for (uint16_t& n : walkCounts) n = 0;
    }
    for (int i = 0; i < count; ++i) systems.Add(made[i]);
    if (made != onStack) FreeBlockMemory(made);
    centre = data ? data->centre : Vector3{0.0f, 0.0f, 0.0f};
    float c[3] = {centre.x, centre.y, centre.z};
    state->body->BodyPointToWorld(worldCentre, c);
    structurePoints = data ? data->structurePoints : 0.0f;
    // With no model node to show damage on, the flag starts set and ShowDamage does nothing,
    // message included.
    damageShown = !state->model || !data || data->modelNode == -1;
}

ObjectComponentClass::~ObjectComponentClass() {
    for (int i = 0; i < systems.count; ++i) delete _System(systems, i);
    systems.Free();
    if (walkSystems) FreeBlockMemory(walkSystems);
}

bool ObjectComponentClass::_IsOwningCopy() const {
    return owner->self && (owner->self->GetFlags() & g_ObjectLibrary.flags.netObject);
}

bool ObjectComponentClass::_IsReplica() const {
    return owner->self && (owner->self->GetFlags() & g_ObjectLibrary.flags.remoteObject);
}

// The index also goes into the network payloads, so it must be set before damage can be reported.
void ObjectComponentClass::SetIndex(int value) {
    index = value;
    for (int i = 0; i < systems.count; ++i) _System(systems, i)->SetIndex(i, value);
}

bool ObjectComponentClass::IsRoot() { return !data || data->parentIndex == -1; }

// Looks at the direct parent alone; a parent index outside the table counts as detached.
bool ObjectComponentClass::IsAttached() {
    if (IsRoot()) return true;
    int parent = data->parentIndex;
    return parent >= 0 && parent < MAXIMUM_COMPONENTS && owner->componentLive[parent];
}

void ObjectComponentClass::UpdateSystems() {
    ObjectSystemClass** walk = walkSystems;
    for (int i = 0, n = walkCounts[UPDATE_WALK]; i < n; ++i) {
        ObjectSystemClass* system = walk[i];
        if (system->IsOperational()) system->Update();
    }
    // Adds on each call, so the owner's mass must be reset before each round over the components.
    owner->mass += data ? data->mass : 0.0f;
}

void ObjectComponentClass::UpdateState() {
    float c[3] = {centre.x, centre.y, centre.z};
    owner->body->BodyPointToWorld(worldCentre, c);
    // Fire spares the root and replicas. A step that passes the chance roll burns a share of the
    // full structure points, not of what is left: with dt 0.05, inverseBurnTime 0.1 and 200
    // points, that is 1 point.
    if ((owner->stateFlags & UNIT_BURNING) && !_IsReplica() && !IsRoot() && data && PercentChance(data->fireDamageChance)) {
        float burn = owner->dt * data->inverseBurnTime * data->structurePoints;
        if (burn >= structurePoints) {
            Destroy(1, 1);
            return;
        }
        structurePoints -= burn;
    }
    ObjectSystemClass** walk = _Walk(STATE_WALK);
    for (int i = 0, n = walkCounts[STATE_WALK]; i < n; ++i) {
        ObjectSystemClass* system = walk[i];
        if (system->IsOperational()) system->UpdateState();
    }
    // A dummy component stands only for its systems: it goes with its first one.
    if (data && data->dummyComponent && systems.count > 0 && !_System(systems, 0)->IsOperational()) Destroy(0, 1);
}

void ObjectComponentClass::UpdateVisuals() {
    ObjectSystemClass** walk = _Walk(VISUAL_WALK);
    for (int i = 0, n = walkCounts[VISUAL_WALK]; i < n; ++i) {
        ObjectSystemClass* system = walk[i];
        if (system->IsOperational()) system->UpdateVisuals();
    }
}

void ObjectComponentClass::UpdateSounds() {
    ObjectSystemClass** walk = _Walk(SOUND_WALK);
    for (int i = 0, n = walkCounts[SOUND_WALK]; i < n; ++i) {
        ObjectSystemClass* system = walk[i];
        if (system->IsOperational()) system->UpdateSounds();
    }
}

// Works once, since a component that is no longer active returns at once. Damage is shown before
// Detach can take the node out of the model. explode adds debris and detaching, and notify lets
// the caller hold back the message, which carries the index and then explode.
void ObjectComponentClass::Destroy(int explode, int notify) {
    if (!active) return;
    ShowDamage();
    // The owner keeps a pointer into this component, so the component must outlive its use there.
    owner->lastDamagedComponent = &damageMarker;
    if (data) RaiseDamageState(owner, static_cast<DamageState>(data->damageRating));
    DisableSystems(explode);
    if (explode) {
        ThrowNodeDebris();
        if (data && data->detachWhenDestroyed) Detach();
    }
    if (notify && !(owner->stateFlags & UNIT_WRECKED) && _IsOwningCopy()) {
        uint8_t payload[8];
        WirePutU32(payload, static_cast<uint32_t>(index));
        WirePutU32(payload + 4, static_cast<uint32_t>(explode));
        SendObjectMessage(owner->self->GetId(), MESSAGE_COMPONENT_DESTROYED, payload, sizeof payload);
    }
    active = 0;
}

void ObjectComponentClass::RemoveSystems() {
    for (int i = 0; i < systems.count; ++i) _System(systems, i)->Remove();
}

float ObjectComponentClass::GetEffectSize() { return data ? data->effectSize : 1.0f; }

void ObjectComponentClass::AddBounds(BoundingBox* box) {
    if (data) box->Extend(data->box);
}

bool ObjectComponentClass::ContainsPoint(const Vector3& p) { return data && data->box.ContainsPoint(p); }

bool ObjectComponentClass::IntersectSegment(const Vector3& a, const Vector3& b, float* fraction) {
    return data && SegmentHitBox(data->box, a, b, fraction);
}

bool ObjectComponentClass::SegmentTouches(const Vector3& a, const Vector3& b) {
    return data && SegmentIntersectsBox(data->box, a, b);
}

bool ObjectComponentClass::LineHits(const Vector3& a, const Vector3& b) {
    return data && LineCrossesBoxFace(data->box, a, b);
}

// Returns the energy that goes on past the component, all of it if the component is already
// destroyed. Armour comes off whole, then systems on the line take their part in list order. With
// energy 100 and armour 30, 70 go on to the systems.
float ObjectComponentClass::ApplyHit(const Vector3& from, Vector3 to, ArmorSide side, float energy) {
    if (!active) return energy;
    energy -= EffectiveArmor(data ? data->armor[static_cast<int>(side)] : 0.0f);
    if (energy <= 0.0f) return 0.0f;
    ShowDamage();
    owner->lastDamagedComponent = &damageMarker;
    for (int i = 0; i < systems.count && energy > 0.0f; ++i) {
        ObjectSystemClass* system = _System(systems, i);
        if (system->IsOperational() && system->IsHittable() && system->LineHits(from, to))
            energy = system->ApplyHit(side, energy);
    }
    // A dummy component with systems has no structure of its own to damage; one without systems is
    // treated like any other.
    if ((!data || !data->dummyComponent || systems.count == 0) && energy > 0.0f) {
        float damage = RandomFloat(energy * 0.1f);
        if (damage >= structurePoints) {
            // Destruction uses up just the remaining points: with energy 70, 3 points and a roll
            // of 5, 67 goes on.
            float left = energy - structurePoints;
            structurePoints = 0.0f;
            Destroy(1, 1);
            return left;
        }
        structurePoints -= damage;
        energy -= damage;
        UpdateDamageState();
    }
    return energy;
}

// Distance counts from the component's radius, and within 1 unit there is no falloff or range
// test. Armour must be below a threshold of 0.4 times strength, divided by distance to the fourth
// power: strength 1000 gives 400 up close and 25 at distance 2. Armour of 100 against 400 then
// cuts strength to 750, for a damage base of 15, and the systems receive the reduced strength too.
void ObjectComponentClass::ApplyBlast(const Vector3& point, float strength, float rangeSquared) {
    if (!active) return;
    Vector3 d;
    Vector3::Subtract(&d, point, centre);
    float distance = ApproxLength(d) - (data ? data->radius : 0.0f);
    bool falloff = distance > 1.0f;
    if (falloff && distance * distance >= rangeSquared) return;
    float threshold = 0.4f * strength;
    if (falloff) threshold /= distance * distance * distance * distance;
    float armor = EffectiveArmor(data ? data->armor[static_cast<int>(GetArmorSide(d))] : 0.0f);
    if (armor >= threshold) return;
    ShowDamage();
    if (armor > 1.0f) strength *= (threshold - armor) / threshold;
    float damage = 0.02f * strength;
    damage *= falloff ? RandomFloat(1.0f) / (distance * distance * distance) : RandomFloat(0.95f) + 0.05f;
    owner->lastDamagedComponent = &damageMarker;
    int pieces = DamageShrapnelCount(damage);
    if (pieces > 0) {
        float at[3] = {point.x, point.y, point.z};
        PrepareShrapnel(SHRAPNEL_DEBRIS, owner, at);
        for (int i = 0; i < pieces; ++i) LaunchShrapnel(SHRAPNEL_DEBRIS);
    }
    if (!data || !data->dummyComponent || systems.count == 0) {
        if (damage >= structurePoints) {
            structurePoints = 0.0f;
            Destroy(1, 1);
            return;
        }
        structurePoints -= damage;
    }
    // Reached just when the component survives, as Destroy has already disabled the systems
    // otherwise.
    for (int i = 0; i < systems.count; ++i) {
        ObjectSystemClass* system = _System(systems, i);
        if (system->IsOperational() && system->IsHittable()) system->ApplyBlast(point, strength, rangeSquared);
    }
    UpdateDamageState();
}

// Each system is offered a random share scaled by 5% of what is left, and the share is taken off
// whatever the system does with it. The rest goes to the structure in full, unlike ApplyHit, which
// rolls against a tenth.
void ObjectComponentClass::ApplyDamage(const Vector3& point, float amount) {
    Vector3 d;
    Vector3::Subtract(&d, point, centre);
    ArmorSide side = GetArmorSide(d);
    float left = amount - EffectiveArmor(data ? data->armor[static_cast<int>(side)] : 0.0f);
    if (!(left > 0.0f)) return;
    owner->lastDamagedComponent = &damageMarker;
    for (int i = 0; i < systems.count; ++i) {
        ObjectSystemClass* system = _System(systems, i);
        if (!system->IsOperational() || !system->IsHittable()) continue;
        float share = RandomFloat(left * 0.05f);
        system->ApplyHit(side, share);
        left -= share;
    }
    if ((!data || !data->dummyComponent || systems.count == 0) && left > 0.0f) {
        ShowDamage();
        if (left >= structurePoints) {
            structurePoints = 0.0f;
            Destroy(1, 1);
            return;
        }
        structurePoints -= left;
        UpdateDamageState();
    }
}

void ObjectComponentClass::ShowDamage() {
    if (damageShown) return;
    if (owner->model && data && data->modelNode != -1) owner->model->ShowDamagedOverlay(data->modelNode, 1);
    if (!(owner->stateFlags & UNIT_WRECKED) && _IsOwningCopy()) {
        uint8_t payload[4];
        WirePutU32(payload, static_cast<uint32_t>(index));
        SendObjectMessage(owner->self->GetId(), MESSAGE_DAMAGE_SHOWN, payload, sizeof payload);
    }
    damageShown = 1;
}

ObjectSystemClass* ObjectComponentClass::GetSystem(int position) { return _System(systems, position); }

void ObjectComponentClass::DisableSystems(int explode) {
    for (int i = 0; i < systems.count; ++i) {
        ObjectSystemClass* system = _System(systems, i);
        if (system->IsOperational()) system->Disable(explode, 0);
    }
}

// A drawn unit loses the node as flying debris plus some shrapnel; otherwise the subtree is just
// marked on the model and nothing is spawned. While the unit burns, damageMarker is raised to at
// least 1 before it is handed to the debris.
void ObjectComponentClass::Detach() {
    if ((owner->stateFlags & UNIT_BURNING) && damageMarker <= 0) damageMarker = 1;
    bool drawn = (owner->stateFlags & UNIT_DRAWN) != 0;
    if (drawn) PlayDetachEffect(owner, GetEffectSize());
    if (owner->model && data && data->modelNode != -1) {
        float c[3] = {centre.x, centre.y, centre.z};
        if (drawn) {
            ModelClass* child = owner->model->DetachNode(data->modelNode);
            if (child) SpawnDebris(COMPONENT_DEBRIS, child, owner, c, damageMarker);
        } else {
            owner->model->MarkNodeSubtree(data->modelNode, 0);
        }
        if (drawn) {
            int pieces = RollComponentShrapnel();
            if (pieces > 0) {
                PrepareShrapnel(SHRAPNEL_DEBRIS, owner, c);
                for (int i = 0; i < pieces; ++i) LaunchShrapnel(SHRAPNEL_DEBRIS);
            }
        }
    }
    owner->stateFlags |= UNIT_BOUNDS_DIRTY;
}

// Throws the extra nodes listed in the data; entries of -1 name no node and are skipped.
void ObjectComponentClass::ThrowNodeDebris() {
    if (!owner->model || !(owner->stateFlags & UNIT_DRAWN) || !data) return;
    for (int i = 0; i < data->detachNodes.count; ++i) {
        DetachNode* node = static_cast<DetachNode*>(data->detachNodes.Get(i));
        if (node && node->node != -1) ThrowModelNode(owner, node->node);
    }
}

// Sets the state just while the unit has none, so the first damage decides: of 100 points, 40 left
// gives HEAVY, 50 or more LIGHT. After that this method leaves the state alone, and Destroy passes
// its rating to RaiseDamageState instead.
void ObjectComponentClass::UpdateDamageState() {
    if (owner->damageState != DamageState::NONE) return;
    owner->damageState = data && structurePoints < 0.5f * data->structurePoints ? DamageState::HEAVY : DamageState::LIGHT;
}
