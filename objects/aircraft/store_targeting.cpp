/*
 * Settles by percentage draws whether a released guided store keeps its target, and by a plain
 * range test whether a launch distance is allowed.
 */
#include "objects/aircraft/store_targeting.h"

#include <cmath>

#include "core/chance.h"
#include "interfaces/weapon_types.h"

bool KeepsTarget(const TargetHandOver& release) {
    if (release.playerFlown) {
        if (release.weaponEffectiveness < 2) return true;
        if (!PercentChance(static_cast<int>(release.reliability))) return false;
        float excess = std::fabs(release.loadFactor) - release.maximumLaunchLoad;
        // Just over the limit the chance of losing the target is about 25 percent, and each g adds
        // 25: 2 g over gives 75.
        if (excess > 0.0f && PercentChance(static_cast<int>(25.0f + 25.0f * excess))) return false;
        if (release.bomb) return true;
        if (release.minimumRange > 0.0f && release.distance < release.minimumRange) {
            float fraction = release.distance / release.minimumRange;
            // Falls with the square of the distance: at half the minimum range it is 25 + 75 x
            // 0.25, cut to 43 percent.
            return PercentChance(static_cast<int>(25.0f + 75.0f * fraction * fraction));
        }
        return true;
    }
    if (!PercentChance(static_cast<int>(release.reliability))) return false;
    if (release.launcherIsPlayerObject) return true;
    return PercentChance(60 + 10 * release.skillLevel);
}

bool InsideLaunchRange(const WeaponRecord* store, float distance) {
    const MissileWeaponRecord* missile =
        store && store->StoreKind == STORE_MISSILE ? static_cast<const MissileWeaponRecord*>(store) : nullptr;
    // A bomb, a pod or a null store has no envelope to fail.
    if (!missile) return true;
    return !(distance < missile->MinRange) && !(distance > missile->MaxRange);
}
