// What the weapon library shares between its type list and its stores beyond the framework's
// per-flight state (g_ObjectLibrary): the ids of the classes and groups a store creates, the
// player's weapon effectiveness, the lazily bound avionics and the booster debris kind.
#pragma once
#include "interfaces/host_objects.h"
#include "objects/framework/debris.h"

class AvionicsInterface;
class IniFileClass;

struct MissileLibraryState {
    // The folder current when the data was loaded, and the weapon data folder (absolute).
    char startFolder[260];
    char dataFolder[260];
    // The debris a burnt-out booster becomes (section BoosterDebris of "Dartbody.ini"); its smoke
    // is trailing effect 1.
    DebrisKind booster;

    // Bound at mission start.
    int dartbodyClassId;
    int missileGroupId, aircraftGroupId, landfixGroupId;
    int wreckClassId, wreckGroupId;
    int weaponEffectiveness;
    // The avionics of the player's aircraft: acquired once per mission, at the first target
    // assignment, and released at mission end.
    AvionicsInterface* avn;
    int avnMayBind;
};

extern MissileLibraryState g_MissileLibrary;

void ReadBoosterDebris(IniFileClass* ini);
void BindBoosterDebris();
// Acquires AVN when this mission has not tried yet.
void BindAvionicsOnce();
void ReleaseAvionics();

// x truncated toward zero; 0 for a value that is not a number, clamped to the int range.
int TruncateToInt(float x);
