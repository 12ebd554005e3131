// The rules by which a guided store gets its target: whether a release may happen (the launch
// envelope under the WeaponEffectiveness option) and whether the released store keeps the target
// the station found for it (its reliability, the load at launch, the distance, the crew's skill).
#pragma once

struct WeaponRecord;

// What decides whether a released guided store keeps its target.
struct TargetHandOver {
    bool playerFlown;           // the aircraft is flown by the player's hand
    int weaponEffectiveness;    // the option
    float reliability;          // percent the launch works at all
    float loadFactor;           // g at release, either sign
    float maximumLaunchLoad;    // g; above it the launch may fail
    bool bomb;
    float distance;             // metres to the target
    float minimumRange;         // metres, the missile's launch envelope
    bool launcherIsPlayerObject;
    int skillLevel;             // the AI's skill
};

// Draws the chances in a fixed order through PercentChance; true when the store keeps the target.
bool KeepsTarget(const TargetHandOver& release);

// Whether a missile's launch envelope (MinRange..MaxRange) admits a target at the distance.
bool InsideLaunchRange(const WeaponRecord* store, float distance);
