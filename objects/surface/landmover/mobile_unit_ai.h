// The vehicle's AI: the surface AI with driving commands (halt, follow the route, keep station)
// and an attack that closes in on a ground target, stands to fire, or weaves while its guns cycle.
#pragma once
#include "objects/surface/unit/steering_ai.h"

class MobileUnitAIClass final : public SteeringUnitAIClass {
public:
    int StartAttack(const int* objectId) override;
};
