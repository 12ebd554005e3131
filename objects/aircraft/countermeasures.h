// The aircraft's electronic and expendable countermeasures: the ECM_JAMMER jams the radar-guided
// missiles that track the aircraft, the DECOY_DISPENSER ejects flares and chaff on request. Both
// act on the aircraft's switch and request bits and report what works to the aircraft, which
// clears those reports every frame.
#pragma once
#include <cstdint>

#include "objects/aircraft/system_records.h"
#include "objects/framework/object_system.h"

class JammerClass : public ObjectSystemClass {
public:
    JammerClass(JammerData* jammerData, UnitState* state);

    void UpdateState() override;
    bool InStateList() override { return true; }
    // The jammer switch goes off with the jammer.
    int Disable(int explode, int notify) override;
    // 0 noise, 1 deceptive.
    virtual int GetJammerType() { return jammer ? jammer->deceptive : 0; }
    virtual float GetJammerStrength() { return jammer ? jammer->strength : 0.0f; }

    JammerData* jammer;
    float jammingTimer = 0.0f;
};

class DecoyDispenserClass : public ObjectSystemClass {
public:
    DecoyDispenserClass(DecoyDispenserData* dispenserData, UnitState* state);

    void UpdateState() override;
    bool InStateList() override { return true; }

    DecoyDispenserData* dispenser;
    int16_t chaffLeft = 0;
    int16_t flaresLeft = 0;

private:
    void _Release(int kind);
};

