/*
 * Rolls percent chances on hits and at timed checks, and reports the outcome as UNIT_BURNING or
 * UNIT_WRECKED in the owner's stateFlags. Init must supply owner and data first, since the other
 * public methods do nothing without them.
 */
#include "objects/framework/fire_state.h"

#include "core/chance.h"
#include "objects/framework/object_library.h"
#include "objects/framework/unit_state.h"

void ObjectFireState::Init(const ObjectFireData* data, UnitState* state, int explodes) {
    fireData = data;
    owner = state;
    mayExplode = explodes;
    fireStarted = 0;
    checkTimer = 0.0f;
}

bool ObjectFireState::_IsReplica() const {
    return owner && owner->self && (owner->self->GetFlags() & g_ObjectLibrary.flags.remoteObject);
}

// Burning takes two calls: the first marks the fire started and restarts the timer, the second
// sets UNIT_BURNING.
void ObjectFireState::_StartOrBurn() {
    if (fireStarted) {
        owner->stateFlags |= UNIT_BURNING;
    } else {
        fireStarted = 1;
        checkTimer = fireData->fireCheckTime;
    }
}

void ObjectFireState::Update(float dt) {
    if (!owner || !fireData || _IsReplica()) return;
    checkTimer -= dt;
    if (checkTimer >= 0.0f) return;
    checkTimer = fireData->fireCheckTime;
    // A successful suppression ends this check before the other rolls. Once UNIT_BURNING is set,
    // suppression is no longer tried.
    if (!(owner->stateFlags & UNIT_BURNING) && PercentChance(fireData->suppressionChance)) {
        fireStarted = 0;
        return;
    }
    if (mayExplode && PercentChance(fireData->explosionChance)) {
        owner->stateFlags |= UNIT_WRECKED;
    } else if (PercentChance(fireData->progressionChance)) {
        _StartOrBurn();
    }
}

void ObjectFireState::OnHit() {
    if (!owner || !fireData || _IsReplica()) return;
    // An armour-piercing round never makes the system explode; it can only set it on fire.
    if (PercentChance(fireData->apRoundFireChance)) _StartOrBurn();
}

void ObjectFireState::OnExplosion() {
    if (!owner || !fireData || _IsReplica()) return;
    // Explosion is rolled first, and a wreck skips the fire roll.
    if (mayExplode && PercentChance(fireData->heRoundExplosionChance)) {
        owner->stateFlags |= UNIT_WRECKED;
        return;
    }
    if (PercentChance(fireData->heRoundFireChance)) _StartOrBurn();
}
