// The library's configuration file "Wingframe.ini": where the aircraft types live, the base
// sounds, the pilot figure, effects, views, light sprites, the AI's settings, ground contact,
// g limits, force feedback, the gunsight and the simple avionics. Read once per reading of the
// type list; the control bindings of its InputObjectData come first (control_bindings.h).
#pragma once
#include <cstdint>

#include "interfaces/material.h"
#include "objects/aircraft/sound_names.h"

class IniFileClass;

constexpr int PILOT_SKILLS = 5;  // Novice, Green, Regular, Veteran, Ace
enum BombAttackKind : int { LEVEL_BOMB_ATTACK = 0, DIVE_BOMB_ATTACK, ROCKET_ATTACK, STRAFE_ATTACK, BOMB_ATTACK_KINDS };

struct PilotHeadMovement {
    float pitchUpLimit, pitchDownLimit, yawLimit, panYawRate, panPitchRate;  // radians, radians per second
    float checkRate;
    int lookCameraChance, lookTargetChance, lookDownChance, lookScanChance;
    float lookTurnMinG;
    float lookTurnAngle;
    int lookTurnChance;
    float lookGroundMinAlt;
    int lookGroundChance;
};

struct AircraftViewSettings {
    char defaultCockpit[260];  // cockpit data file of types without their own
    float cockpitOffsetDist, lookAroundHeight, headAccelFactor, headRollFactor, headSpringFactor, headDampingFactor,
        headMoveLimit;
};

struct LightSpriteSettings {
    int maxVertexCount;
    int maxIndexCount;
    MaterialRecord material;
    float lightDistFactor, minLightFactor, maxLightFactor, maxLightSrcDist;
};

struct AircraftControlLaws {
    float aileronDeltaRoll, aileronRollRate, elevatorDeltaPitch, elevatorPitchRate, throttleDeltaSpeed,
        throttleVelocity, deltaSpeedForAfterburner, deltaSpeedForAirbrakes, pitchForThrottle;
    float maxPitchForAltitude, minPitchForAltitude;  // radians
    float pitchForAltitude, pitchForVerticalVelocity, rollForHeading, rollForHeadingRate;
    float minRollHeading, maxRollForHeading;  // radians
    float pitchForRoll;
};

struct DogfightSkillRecord {
    float safeAltitude;
    float lookoutCosine;
    float defensiveCosine;
    int32_t chanceDefensiveTurn, chanceBreakTurn, chanceHardTurn, chanceTurnDirection, chanceContinue,
        chanceUseVertical, fightWithoutAmmo, chanceCheckNewTarget;
    float maxCannonRangeSquared, optimalCannonRangeSquared, minCannonRangeSquared;
    float cannonFireCosine, rearInfraredFireCosine, allAspectInfraredFireCosine, radarMissileFireCosine;
    float maxPitchInput;
};

struct BombAttackProfile {
    float rollInRangeSquared, rollInAltitude;
    float pullOutRangeSquared, pullOutAltitude;
    float releaseRangeSquared, releaseAltitude;
    float secondPassRangeSquared, secondPassAltitude;
    int32_t releaseCount;
    float releaseInterval;
    float rollInAngle;  // radians
    float rollInSlope;
};

struct AircraftCollisionSettings {
    float slowdownSpeedSquared, stoppedSpeedSquared;
    float stoppedRotation, springFactor;
    float dampingFactor;  // x 0.1
    float friction, maxDepth, rotationFactor, maxWheelRotation, wheelRotationDecayRate;
};

struct PilotGLimits {
    float blackoutStartG, blackoutAmount, redoutStartG, redoutAmount, restoreRate;
};

enum ForceFeedbackEffectName : int {
    FFB_AERO_FORCE = 0, FFB_STALL_BUFFET, FFB_EXPLOSION, FFB_WEAPON_RELEASE, FFB_GUN_HIT, FFB_GUN_FIRE, FFB_EFFECT_NAMES,
};

struct AircraftConfiguration {
    char dataDirectory[260];
    char textFile[260];
    AircraftSoundNames baseSounds;
    char defaultPilotModel[260];
    char defaultPilotHeadNode[260];
    PilotHeadMovement headMovement;
    char* effectNames[6];  // AircraftEffect order; null when empty
    MaterialRecord afterburnerMaterial;
    AircraftViewSettings views;
    LightSpriteSettings light;
    AircraftControlLaws controlLaws;
    DogfightSkillRecord dogfight[PILOT_SKILLS];
    BombAttackProfile bombAttack[BOMB_ATTACK_KINDS];
    int gunnerFireChance;
    float gunnerFireTime;
    float gunnerAimOffset;
    AircraftCollisionSettings collision;
    PilotGLimits gLimits;
    char* growlSound;
    char* growlLockSound;
    char* forceFeedbackEffects[FFB_EFFECT_NAMES];
    MaterialRecord gunsightMaterial;
    char simpleAvionicsLibrary[260];
    char simpleAvionicsData[260];
};

extern AircraftConfiguration g_AircraftConfiguration;

// Reads every section after InputObjectData, in the file's order of keys; missing keys keep their
// defaults. A null document reads as empty.
void ReadAircraftConfigurationFile(IniFileClass* ini);
// Frees the names kept as copies.
void FreeAircraftConfiguration();
