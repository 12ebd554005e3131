// The AI of a ship: the surface unit AI with the moving units' hold, route and station commands,
// steering into the wind at full speed while deck operations are under way, and an attack run
// that lays a warship or patrol boat beam-on to an enemy ship. It also counts the carrier's deck
// operations.
#pragma once
#include "objects/surface/unit/steering_ai.h"

class NavalUnitAIClass : public SteeringUnitAIClass {
public:
    // Takes the into-wind heading once (the wind's direction + pi; 0 + pi without ENV).
    NavalUnitAIClass();

    // Route; during deck operations: into the wind at full speed instead.
    int StartCommand2(const int* objectId) override;
    // The surface attack, then the attack run against ships.
    int StartAttack(const int* objectId) override;

    // Begins (non-zero) or ends (0) one deck operation; 1 while any are under way. The count is not
    // clamped: an end without a begin takes it below 0.
    int AdjustDeckOperations(int begin);

    int deckOperations = 0;
    float intoWindHeading = 0.0f;
};
