/*
 * Turns an accepted attack into a speed order and a desired heading for the movement controller. A
 * target that is missing or not on the ground halts the unit on its present heading.
 */
#include "objects/surface/landmover/mobile_unit_ai.h"

#include <cmath>

#include "core/chance.h"
#include "objects/framework/object_library.h"
#include "objects/surface/systems/weapon_system.h"

namespace {

constexpr float WEAVE = 0.5235988f;
constexpr float HALF_PI = 1.5707964f;

}  // namespace

int MobileUnitAIClass::StartAttack(const int* objectId) {
    if (!SurfaceUnitAIClass::StartAttack(objectId)) return 0;
    SurfaceMovementInterface* movement = _Movement();
    if (!movement) return 1;
    GameObjectInterface* target = targetObject;
    float own = _CurrentHeading();
    if (!target || !(target->GetFlags() & g_ObjectLibrary.flags.ground)) {
        movement->SetDesiredHeading(own);
        movement->SetSpeedOrder(0);
        return 1;
    }
    float bearing = HeadingToObject(target);
    float heading = bearing;
    // A halted vehicle does not turn for a target less than 90 degrees off its heading: at 80
    // degrees it stays, at 100 it takes the bearing.
    if (!_IsMoving() && std::fabs(WrapSurfaceAngle(bearing - own)) < HALF_PI) heading = own;
    WeaponSystemClass* weapon = systems ? systems->weapon : nullptr;
    if (!weapon || !weapon->inRange) {
        movement->SetSpeedOrder(3);
    } else if (!weapon->gunCycling) {
        movement->SetSpeedOrder(0);
    } else {
        movement->SetSpeedOrder(1);
        // 30 degrees to a side drawn anew at each call.
        heading += PercentChance(50) ? WEAVE : -WEAVE;
    }
    movement->SetDesiredHeading(heading);
    return 1;
}
