/*
 * Steers a ship on its route, during deck operations and in attacks by giving the movement
 * controller a speed order and a desired heading. While deckOperations is above zero, the route
 * command holds intoWindHeading instead of the route. The attack picks its angle to an enemy ship
 * from the range ratio and from the side on which the enemy lies.
 */
#include "objects/surface/seahull/naval_ai.h"

#include <cmath>

#include "core/chance.h"
#include "interfaces/env.h"
#include "interfaces/game_object.h"
#include "interfaces/ground_types.h"
#include "objects/framework/damage_data.h"
#include "objects/framework/object_library.h"
#include "objects/framework/unit_state.h"

namespace {

constexpr float NAVAL_PI = 3.1415927f;
constexpr float BEAM_OFFSET_NEAR = 2.0943952f;  // 120 degrees: opening from a close enemy
constexpr float BEAM_OFFSET_FAR = 1.0471976f;   // 60 degrees: closing in on a distant one
constexpr float BEAM_OFFSET = 1.5707964f;
constexpr int PATROL_BOAT_HOLD_CHANCE = 70;

int _RoleOf(GameObjectInterface* object) {
    void* found = nullptr;
    // -1 stands for an object that is null or does not offer the info interface.
    if (!object || !object->QueryObjectInterface(OBJIF_INFO, &found) || !found) return -1;
    return static_cast<ObjectInfoInterface*>(found)->GetIntValue(0);
}

bool _IsShipRole(int role) { return role == LANDFIX_ROLE_PATROL_BOAT || role == LANDFIX_ROLE_WARSHIP; }

}  // namespace

NavalUnitAIClass::NavalUnitAIClass() {
    EnvironmentInterface* env = g_ObjectLibrary.env;
    intoWindHeading = (env ? env->envGetWindDirection() : 0.0f) + NAVAL_PI;
}

int NavalUnitAIClass::StartCommand2(const int* objectId) {
    if (!StopCommand(objectId)) return 0;
    if (deckOperations > 0) {
        if (SurfaceMovementInterface* movement = _Movement()) {
            movement->SetSpeedOrder(3);
            movement->SetDesiredHeading(intoWindHeading);
        }
        return 1;
    }
    return _SteerAlongRoute();
}

int NavalUnitAIClass::StartAttack(const int* objectId) {
    if (!SurfaceUnitAIClass::StartAttack(objectId)) return 0;
    SurfaceMovementInterface* movement = _Movement();
    if (!movement) return 1;
    float current = _CurrentHeading();
    float heading = current;
    int order = 2;
    GameObjectInterface* target = targetObject;
    // Against other targets the ship keeps its present heading at speed order 2.
    if (target && (target->GetFlags() & g_ObjectLibrary.flags.ground) && _IsShipRole(_RoleOf(target))) {
        float q = RangeRatioSquared(target);
        float bearing = HeadingToObject(target);
        float relative = WrapSurfaceAngle(bearing - current);
        float offset;
        // q is a squared ratio, so the limits 0.0625 and 0.5625 mean a quarter and three quarters.
        // Beyond 1 the ship heads straight for the enemy.
        if (q > 1.0f) {
            offset = 0.0f;
            order = 3;
        } else if (q < 0.0625f) {
            offset = BEAM_OFFSET_NEAR;
        } else if (q > 0.5625f) {
            offset = BEAM_OFFSET_FAR;
            order = 3;
        } else {
            offset = BEAM_OFFSET;
        }
        // Keep the enemy abeam on the side where it already is.
        if (relative > 0.0f) offset = -offset;
        if (_RoleOf(_Self()) == LANDFIX_ROLE_PATROL_BOAT) {
            order = 3;
            // A patrol boat with a leader strays up to 30 degrees either way in about 30 of 100
            // calls.
            if (leaderObject && !PercentChance(PATROL_BOAT_HOLD_CHANCE)) offset += RandomFloat(1.0471976f) - 0.5235988f;
        }
        heading = bearing + offset;
    }
    movement->SetSpeedOrder(order);
    movement->SetDesiredHeading(heading);
    return 1;
}

int NavalUnitAIClass::AdjustDeckOperations(int begin) {
    deckOperations += begin ? 1 : -1;
    // Ending one of two operations leaves the count at 1, so the state is set again then too.
    if (deckOperations > 0) {
        SetState(1, nullptr);
        engaged = 1;
    }
    return deckOperations > 0 ? 1 : 0;
}
