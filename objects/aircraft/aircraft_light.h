// A light of the airframe: steady, flashing or a landing light, commanded by the aircraft's light
// flags. Lit, it shows its model node, adds a camera-facing sprite to the library's light-sprite
// batch and, near the camera, places the library's one real light.
#pragma once
#include <cstdint>

#include "objects/aircraft/system_records.h"
#include "objects/framework/object_system.h"

enum LightState : int32_t { LIGHT_OFF = 0, LIGHT_DARK_PHASE = 1, LIGHT_LIT = 2 };

class AircraftLightClass : public ObjectSystemClass {
public:
    AircraftLightClass(LightData* lightData, UnitState* state);

    void UpdateState() override;
    void UpdateVisuals() override;
    bool InStateList() override { return true; }
    bool InVisualList() override { return true; }

    LightData* light;
    float flashTimer = 0.0f;
    int32_t state = LIGHT_OFF;

private:
    void _AddSprite(const float centre[3]);
};
