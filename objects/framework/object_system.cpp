/*
 * Works out how much damage a system takes from a round or a blast and what happens when its
 * structure points run out. Both damage paths weigh armor, draw a random amount and call the
 * virtual Disable once the points are used up, so a derived class's version runs. The moving
 * variant wraps the base: it compares the points before and after to refresh the damaged look, and
 * its Disable deals with the model node and the message before the base clears the operational
 * flag.
 */
#include "objects/framework/object_system.h"

#include "core/chance.h"
#include "interfaces/wire_format.h"
#include "objects/framework/debris.h"
#include "objects/framework/model_calls.h"
#include "objects/framework/object_library.h"
#include "objects/framework/object_messages.h"
#include "objects/framework/rigid_body.h"
#include "objects/framework/unit_state.h"

ObjectSystemClass::ObjectSystemClass(SystemData* systemData, UnitState* state) : data(systemData), owner(state) {
    // Without data the system starts at zero points, so the first damage draw of zero or more
    // disables it.
    structurePoints = data ? data->structurePoints : 0.0f;
    centre = data ? data->centre : Vector3{0.0f, 0.0f, 0.0f};
}

int ObjectSystemClass::GetTypeValue() { return data ? data->systemType : -1; }

void ObjectSystemClass::SetIndex(int system, int component) {
    systemIndex = system;
    componentIndex = component;
}

int ObjectSystemClass::Disable(int, int) {
    RaiseDamageState(owner, DamageState::HEAVY);
    int previous = operational;
    operational = 0;
    return previous;
}

bool ObjectSystemClass::LineHits(const Vector3& a, const Vector3& b) {
    return data && LineCrossesBoxFace(data->box, a, b);
}

float ObjectSystemClass::ApplyHit(ArmorSide side, float energy) {
    if (!operational) return 0.0f;
    if (data && data->hasArmor) {
        // Armor comes off before the draw: energy 50 against an effective armor of 20 leaves 30,
        // while armor of 50 or more stops the round.
        energy -= EffectiveArmor(data->armor[static_cast<int>(side)]);
        if (energy <= 0.0f) return 0.0f;
    }
    float damage = RandomFloat(energy);
    if (PercentChance(25)) OnHitEffect();
    if (damage >= structurePoints) {
        // The surplus goes back to the caller: 30 damage on 10 remaining points disables the
        // system and returns 20.
        float left = damage - structurePoints;
        structurePoints = 0.0f;
        Disable(1, 1);
        return left;
    }
    structurePoints -= damage;
    return 0.0f;
}

void ObjectSystemClass::ApplyBlast(const Vector3& point, float strength, float rangeSquared) {
    if (!operational) return;
    Vector3 d;
    Vector3::Subtract(&d, point, centre);
    float radius = data ? data->radius : 0.0f;
    // Measured from the surface of the system's sphere, so it is negative inside. Up to a distance
    // of 1 neither the range limit nor the falloff applies.
    float distance = ApproxLength(d) - radius;
    bool falloff = distance > 1.0f;
    if (falloff && distance * distance >= rangeSquared) return;
    float damage = 0.02f * strength;
    if (data && data->hasArmor) {
        float threshold = 0.4f * strength;
        // The armor threshold falls with the fourth power of distance but damage with the third.
        // Strength 100 at distance 2 gives a threshold of 40 / 16 = 2.5 and damage of 2 / 8 = 0.25
        // before any armor reduction.
        if (falloff) threshold /= distance * distance * distance * distance;
        float armor = EffectiveArmor(data->armor[static_cast<int>(GetArmorSide(d))]);
        if (armor >= threshold) return;
        if (armor > 1.0f) damage *= (threshold - armor) / threshold;
    }
    if (falloff) damage /= distance * distance * distance;
    OnBlastEffect();
    float taken = RandomFloat(damage);
    if (taken >= structurePoints) {
        structurePoints = 0.0f;
        Disable(1, 1);
    } else {
        structurePoints -= taken;
    }
}

int MovingSystemClass::Disable(int explode, int notify) {
    // A system already stopped returns here, so its node is not thrown off and its message not
    // sent a second time.
    if (!operational) return 0;
    UnitState* state = owner;
    if (modelNode != -1 && state->model) {
        // Has to run before the node is detached and before the base call, since ShowDamage does
        // nothing once the node is -1 or the system has stopped.
        ShowDamage();
        if (explode) {
            if (state->stateFlags & UNIT_DRAWN) {
                double nodePosition[3];
                state->model->GetNodeWorldPosition(modelNode, nodePosition);
                float offset[3];
                state->body->WorldPointToBody(offset, nodePosition);
                ModelClass* child = state->model->DetachNode(modelNode);
                if (child) SpawnDebris(SYSTEM_DEBRIS, child, state, offset, 0);
            } else {
                state->model->MarkNodeSubtree(modelNode, 0);
            }
        }
        GameObjectInterface* self = state->self;
        // Sent only for a system that still had a model node, and not once the unit is a wreck.
        // The node is forgotten only after this.
        if (notify && self && (self->GetFlags() & g_ObjectLibrary.flags.netObject) && !(state->stateFlags & UNIT_WRECKED)) {
            uint8_t payload[12];
            WirePutU32(payload, static_cast<uint32_t>(componentIndex));
            WirePutU32(payload + 4, static_cast<uint32_t>(systemIndex));
            WirePutU32(payload + 8, static_cast<uint32_t>(explode));
            SendObjectMessage(self->GetId(), MESSAGE_SYSTEM_DISABLED, payload, sizeof payload);
        }
        modelNode = -1;
    }
    return ObjectSystemClass::Disable(explode, notify);
}

float MovingSystemClass::ApplyHit(ArmorSide side, float energy) {
    float before = structurePoints;
    float left = ObjectSystemClass::ApplyHit(side, energy);
    // The base may have called Disable already; ShowDamage then does nothing, as the system is no
    // longer operational.
    if (structurePoints < before) ShowDamage();
    return left;
}

void MovingSystemClass::ApplyBlast(const Vector3& point, float strength, float rangeSquared) {
    float before = structurePoints;
    ObjectSystemClass::ApplyBlast(point, strength, rangeSquared);
    if (structurePoints < before) ShowDamage();
}

void MovingSystemClass::ShowDamage() {
    if (operational && owner->model && modelNode != -1) owner->model->ShowDamagedOverlay(modelNode, 1);
}
