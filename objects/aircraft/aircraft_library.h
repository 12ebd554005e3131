// What every aircraft of the library shares for a flight besides the object library's components
// (objects/framework/object_library.h): the aircraft's own components, the player's options, the
// ids resolved from the configuration and the light-sprite batch. Set by the factory's
// BeginMission, cleared by EndMission.
#pragma once
#include "core/shell.h"
#include "interfaces/registry.h"

class FlightSessionInterface;
class TextTableInterface;
class ForceFeedbackInterface;
class ControlMapInterface;
class AvionicsInterface;
class LightClass;
struct DynamicMeshRecord;

// Particle ids of the configuration's Effects section, in this order.
enum AircraftEffect : int {
    EFFECT_AIRCRAFT_SMOKE = 0, EFFECT_FUEL_FIRE = 1, EFFECT_ENGINE_FIRE = 2, EFFECT_WATER_SPLASH = 3,
    EMITTER_FUEL_LEAK = 4, EMITTER_CONTRAIL = 5, AIRCRAFT_EFFECTS = 6,
};

// The player's options, read at mission start.
struct AircraftOptions {
    int flightModel;
    int weaponEffectiveness;
    int avionics;
    int blackout;
    int ammoUsage;
    int fuelUsage;
    int collision;
    int landing;
    int targeting;
    int hudDisplay;
    int enemySkill;
    int cockpitReflection;  // 0 below a 24-bit display
    int cockpitMirrors;
    int effectsDetail;
    int effectsDetailParticles;
    int shadow;
    int displayDepth;
    int forceAIPilot;
};

struct AircraftLibraryState {
    FlightSessionInterface* flt;
    TextTableInterface* txt;
    ForceFeedbackInterface* ffb;
    ControlMapInterface* ctl;
    AvionicsInterface* avn;  // bound for the player's type (LoadTypeAvionics)

    AircraftOptions options;
    int targeting;           // GameplayOptions Targeting, read with the input components
    int effects[AIRCRAFT_EFFECTS];
    int counters[2];
    LightClass* spriteLight;             // the library's second light
    DynamicMeshRecord* spriteBatch;      // the light-sprite mesh's record; null when none
    int friendlyMask, enemyMask, neutralMask, alignmentMask;
    int counterMeasureClass, counterMeasureGroup;
    int defaultPilotModel;               // -1 when not loaded
    int defaultPilotHeadNode;
    char* deathView;                     // the view shown when the player's aircraft is lost
    float identity[9];

    // Over every type read (cleared when the list is read again).
    int highestGunGroup;                 // -1 when no type has a gun
    int highestStation;                  // -1 when no type has a station
    int gunnerStationCount;
};

extern AircraftLibraryState g_AircraftLibrary;

// The largest visual range of any aircraft type read, a length (0 when no type is read). An aircraft
// is seen no farther off than its own type's visual range, so a look-out over the aircraft need take
// in no more than this round the looker.
float LargestAircraftVisualRange();

// Registry acquire and release through the shell; the variable is null when the component is not
// registered, and after the release. Optional components are released only when held.
template <class T> void AcquireLibraryComponent(const char* code, T** variable) {
    *variable = nullptr;
    if (ComponentRegistryInterface* registry = ShellRegistry()) AcquireComponentAs(registry, code, variable);
}
template <class T> void ReleaseLibraryComponent(const char* code, T** variable) {
    if (ComponentRegistryInterface* registry = ShellRegistry()) ReleaseComponentAs(registry, code, variable);
    *variable = nullptr;
}
