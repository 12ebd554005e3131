// Fire in a system that can burn (engines, fuel tanks): started by hits, checked every
// FireCheckTime seconds for suppression, progression and explosion. Nothing happens on a replica.
#pragma once
#include "objects/framework/damage_data.h"

struct UnitState;

class ObjectFireState {
public:
    UnitState* owner = nullptr;
    const ObjectFireData* fireData = nullptr;
    int mayExplode = 0;
    int fireStarted = 0;
    float checkTimer = 0.0f;

    void Init(const ObjectFireData* data, UnitState* state, int explodes);
    void Update(float dt);
    // An armour-piercing round hit the system.
    void OnHit();
    // A high-explosive round hit the system.
    void OnExplosion();

private:
    bool _IsReplica() const;
    void _StartOrBurn();
};
