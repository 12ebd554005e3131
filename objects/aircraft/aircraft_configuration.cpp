/*
 * Fills the single global g_AircraftConfiguration from an ini document.
 * ReadAircraftConfigurationFile frees the strings of the previous reading, zeroes the whole
 * structure and then calls one small reader per section. These go through helpers that accept a
 * null document and then give the default. Angles become radians or cosines and many ranges become
 * squares during the reading, so code that uses them must compare like with like. The copied names
 * belong to the structure, so a pointer to one must not be kept across a second reading.
 */
#include "objects/aircraft/aircraft_configuration.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/materials.h"
#include "core/strings.h"
#include "objects/aircraft/aircraft_library.h"
#include "objects/aircraft/aircraft_maths.h"
#include "objects/aircraft/module_names.h"

// Static storage starts zeroed, so the name pointers are null when the first reading calls
// FreeAircraftConfiguration.
AircraftConfiguration g_AircraftConfiguration;

namespace {

// The configuration's own angle factor, and the finer one of the dogfight fire angles.
constexpr double FIRE_ANGLE_DEGREES_TO_RADIANS = 0.017453292519943295;

// Each name completes a section name such as "DogfightNovice", and its place here is the index
// into the dogfight array.
const char* const SKILL_NAMES[PILOT_SKILLS] = {"Novice", "Green", "Regular", "Veteran", "Ace"};
// The order must match BombAttackKind, because one index picks both the section here and the
// record in bombAttack.
const char* const ATTACK_SECTIONS[BOMB_ATTACK_KINDS] = {"LevelBombAI", "DiveBombAI", "RocketAttackAI", "StrafeAI"};
// A key's position is its slot in effectNames, so reordering the keys would hand out the wrong
// effects.
const char* const EFFECT_KEYS[6] = {"AircraftSmokeEffect", "FuelFireEffect",  "EngineFireEffect",
                                    "WaterSplashEffect",   "FuelLeakEmitter", "ContrailEmitter"};
// Kept in the order of ForceFeedbackEffectName, whose values index the array these keys fill.
const char* const FORCE_FEEDBACK_KEYS[FFB_EFFECT_NAMES] = {"AeroForceEffect", "StallBuffetEffect", "ExplosionEffect",
                                                           "WeaponReleaseEffect", "GunHitEffect", "GunFireEffect"};

float _Float(IniFileClass* ini, const char* section, const char* key, float defaultValue = 0.0f) {
    return ini ? ini->GetFloat(section, key, defaultValue) : defaultValue;
}
int _Int(IniFileClass* ini, const char* section, const char* key, int defaultValue = 0) {
    return ini ? ini->GetInt(section, key, defaultValue) : defaultValue;
}
// The file holds degrees and the structure radians: 90 is stored as about 1.571, and a missing key
// as 0.
float _Degrees(IniFileClass* ini, const char* section, const char* key) {
    return _Float(ini, section, key) * DEGREES_TO_RADIANS;
}
// A wider angle gives a smaller cosine: 60 degrees is stored as 0.5 and a missing key, read as 0
// degrees, as 1. A direction lies within the angle when its cosine is at least the stored value.
float _Cosine(IniFileClass* ini, const char* section, const char* key) {
    return static_cast<float>(std::cos(static_cast<double>(_Float(ini, section, key)) * FIRE_ANGLE_DEGREES_TO_RADIANS));
}
// Squares can be compared with a squared distance without taking a root. The default is squared
// too, and a minus sign is lost: -200 gives 40000.
float _Squared(IniFileClass* ini, const char* section, const char* key, float defaultValue = 0.0f) {
    float v = _Float(ini, section, key, defaultValue);
    return v * v;
}
// The buffer is made an empty string before anything else, so it is valid without a document too.
// That needs a size of at least 1.
void _String(IniFileClass* ini, const char* section, const char* key, char* out, int size) {
    *out = '\0';
    if (ini) ini->GetString(section, key, "", out, size, 0);
}
// The copy belongs to whoever stores it. Every pointer filled from here must also be released in
// FreeAircraftConfiguration, or each new reading leaks it.
char* _Copy(IniFileClass* ini, const char* section, const char* key) {
    return ini ? IniReadStringCopy(ini, section, key, 0) : nullptr;
}
// A material section named by the key, read at once.
void _Material(IniFileClass* ini, const char* section, const char* key, MaterialRecord* out) {
    // Clearing first means that a key without a value leaves a zeroed record and not the contents
    // of an earlier one.
    std::memset(out, 0, sizeof *out);
    char name[260];
    _String(ini, section, key, name, sizeof name);
    if (*name) ReadMaterialRecord(out, ini, name);
}

// Only limits, pan rates and the turn angle are converted from degrees. The check rate, chances, g
// and altitude stay as the file has them.
void _ReadHeadMovement(IniFileClass* ini, PilotHeadMovement* out) {
    const char* s = "PilotHeadMovement";
    out->pitchUpLimit = _Degrees(ini, s, "PilotPitchUpLimit");
    out->pitchDownLimit = _Degrees(ini, s, "PilotPitchDownLimit");
    out->yawLimit = _Degrees(ini, s, "PilotYawLimit");
    out->panYawRate = _Degrees(ini, s, "PilotPanYawRate");
    out->panPitchRate = _Degrees(ini, s, "PilotPanPitchRate");
    out->checkRate = _Float(ini, s, "PilotCheckRate");
    out->lookCameraChance = _Int(ini, s, "PilotLookCameraChance");
    out->lookTargetChance = _Int(ini, s, "PilotLookTargetChance");
    out->lookDownChance = _Int(ini, s, "PilotLookDownChance");
    out->lookScanChance = _Int(ini, s, "PilotLookScanChance");
    out->lookTurnMinG = _Float(ini, s, "PilotLookTurnMinG");
    out->lookTurnAngle = _Degrees(ini, s, "PilotLookTurnAngle");
    out->lookTurnChance = _Int(ini, s, "PilotLookTurnChance");
    out->lookGroundMinAlt = _Float(ini, s, "PilotLookGroundMinAlt");
    out->lookGroundChance = _Int(ini, s, "PilotLookGroundChance");
}

void _ReadViews(IniFileClass* ini, AircraftViewSettings* out) {
    const char* s = "Views";
    _String(ini, s, "DefaultCockpit", out->defaultCockpit, sizeof out->defaultCockpit);
    out->cockpitOffsetDist = _Float(ini, s, "CockpitOffsetDist");
    out->lookAroundHeight = _Float(ini, s, "LookAroundHeight");
    out->headAccelFactor = _Float(ini, s, "HeadAccelFactor");
    out->headRollFactor = _Float(ini, s, "HeadRollFactor");
    out->headSpringFactor = _Float(ini, s, "HeadSpringFactor");
    out->headDampingFactor = _Float(ini, s, "HeadDampingFactor");
    out->headMoveLimit = _Float(ini, s, "HeadMoveLimit");
}

// LightMaterial holds no material itself but the name of another section in the same document,
// which _Material looks up.
void _ReadLight(IniFileClass* ini, LightSpriteSettings* out) {
    const char* s = "Light";
    out->maxVertexCount = _Int(ini, s, "MaxVertexCount");
    out->maxIndexCount = _Int(ini, s, "MaxIndexCount");
    _Material(ini, s, "LightMaterial", &out->material);
    out->lightDistFactor = _Float(ini, s, "LightDistFactor");
    out->minLightFactor = _Float(ini, s, "MinLightFactor");
    out->maxLightFactor = _Float(ini, s, "MaxLightFactor");
    out->maxLightSrcDist = _Float(ini, s, "MaxLightSrcDist");
}

// The pitch and roll limits become radians, while the gains are kept raw. A MaxPitchForAltitude of
// 15 is stored as about 0.262, but a PitchForAltitude of 15 stays 15.
void _ReadControlLaws(IniFileClass* ini, AircraftControlLaws* out) {
    const char* s = "AIData";
    out->aileronDeltaRoll = _Float(ini, s, "AileronDeltaRoll");
    out->aileronRollRate = _Float(ini, s, "AileronRollRate");
    out->elevatorDeltaPitch = _Float(ini, s, "ElevatorDeltaPitch");
    out->elevatorPitchRate = _Float(ini, s, "ElevatorPitchRate");
    out->throttleDeltaSpeed = _Float(ini, s, "ThrottleDeltaSpeed");
    out->throttleVelocity = _Float(ini, s, "ThrottleVelocity");
    out->deltaSpeedForAfterburner = _Float(ini, s, "DeltaSpeedForAfterburner");
    out->deltaSpeedForAirbrakes = _Float(ini, s, "DeltaSpeedForAirbrakes");
    out->pitchForThrottle = _Float(ini, s, "PitchForThrottle");
    out->maxPitchForAltitude = _Degrees(ini, s, "MaxPitchForAltitude");
    out->minPitchForAltitude = _Degrees(ini, s, "MinPitchForAltitude");
    out->pitchForAltitude = _Float(ini, s, "PitchForAltitude");
    out->pitchForVerticalVelocity = _Float(ini, s, "PitchForVerticalVelocity");
    out->rollForHeading = _Float(ini, s, "RollForHeading");
    out->rollForHeadingRate = _Float(ini, s, "RollForHeadingRate");
    out->minRollHeading = _Degrees(ini, s, "MinRollHeading");
    out->maxRollForHeading = _Degrees(ini, s, "MaxRollForHeading");
    out->pitchForRoll = _Float(ini, s, "PitchForRoll");
}

// Without its section a skill gets cosines of 1, ranges and chances of 0 and a full pitch input of
// 1.
void _ReadDogfight(IniFileClass* ini, const char* skill, DogfightSkillRecord* out) {
    char s[64];
    std::snprintf(s, sizeof s, "Dogfight%s", skill);
    // Stored as a cosine so that it can be held directly against the dot product of two unit
    // vectors.
    out->lookoutCosine = std::cos(_Float(ini, s, "LookoutAngle") * DEGREES_TO_RADIANS);
    out->defensiveCosine = std::cos(_Float(ini, s, "DefensiveAngle") * DEGREES_TO_RADIANS);
    out->safeAltitude = _Float(ini, s, "SafeAltitude");
    out->chanceDefensiveTurn = _Int(ini, s, "ChanceDefensiveTurn");
    out->chanceBreakTurn = _Int(ini, s, "ChanceBreakTurn");
    out->chanceHardTurn = _Int(ini, s, "ChanceHardTurn");
    out->chanceTurnDirection = _Int(ini, s, "ChanceTurnDirection");
    out->chanceContinue = _Int(ini, s, "ChanceContinue");
    out->chanceUseVertical = _Int(ini, s, "ChanceUseVertical");
    out->fightWithoutAmmo = _Int(ini, s, "FightWithoutAmmo");
    out->chanceCheckNewTarget = _Int(ini, s, "ChanceCheckNewTarget");
    out->maxCannonRangeSquared = _Squared(ini, s, "MaxCannonRange");
    out->optimalCannonRangeSquared = _Squared(ini, s, "OptimalCannonRange");
    out->minCannonRangeSquared = _Squared(ini, s, "MinCannonRange");
    out->cannonFireCosine = _Cosine(ini, s, "CannonFireAngle");
    out->rearInfraredFireCosine = _Cosine(ini, s, "RQIRMFireAngle");
    out->allAspectInfraredFireCosine = _Cosine(ini, s, "ASIRMFireAngle");
    out->radarMissileFireCosine = _Cosine(ini, s, "RHMFireAngle");
    out->maxPitchInput = _Float(ini, s, "MaxPitchInput", 1.0f);
}

void _ReadBombAttack(IniFileClass* ini, const char* s, BombAttackProfile* out) {
    // The default is 1 and not 0 because this range is the divisor of rollInSlope below. It is
    // kept unsquared in a local, since the angle and slope need the plain distance.
    float rollInRange = _Float(ini, s, "RollInRange", 1.0f);
    out->rollInRangeSquared = rollInRange * rollInRange;
    out->rollInAltitude = _Float(ini, s, "RollInAlt");
    out->pullOutRangeSquared = _Squared(ini, s, "PullOutRange");
    out->pullOutAltitude = _Float(ini, s, "PullOutAlt");
    out->releaseRangeSquared = _Squared(ini, s, "ReleaseRange");
    out->releaseAltitude = _Float(ini, s, "ReleaseAlt");
    out->secondPassRangeSquared = _Squared(ini, s, "SecondPassRange");
    out->secondPassAltitude = _Float(ini, s, "SecondPassAlt");
    out->releaseCount = _Int(ini, s, "ReleaseCount", 1);
    out->releaseInterval = _Float(ini, s, "ReleaseInterval");
    // The angle and slope describe the same line from the roll-in point down to the target. With
    // an altitude of 3000 and a range of 6000 the slope is 0.5 and the angle about 0.464 radians,
    // or 26.6 degrees.
    out->rollInAngle = std::atan2(out->rollInAltitude, rollInRange);
    out->rollInSlope = out->rollInAltitude / rollInRange;
}

void _ReadCollision(IniFileClass* ini, AircraftCollisionSettings* out) {
    const char* s = "CollisionData";
    // Squared for comparison with a squared speed: 10 in the file is stored as 100.
    out->slowdownSpeedSquared = _Squared(ini, s, "SlowdownSpeed");
    out->stoppedSpeedSquared = _Squared(ini, s, "StoppedSpeed");
    out->stoppedRotation = _Float(ini, s, "StoppedRotation");
    out->springFactor = _Float(ini, s, "SpringFactor");
    // The stored damping is a tenth of the file's number, so 5 becomes 0.5. Code that uses the
    // field must not scale it again.
    out->dampingFactor = _Float(ini, s, "DampingFactor") * 0.1f;
    out->friction = _Float(ini, s, "Friction");
    out->maxDepth = _Float(ini, s, "MaxDepth");
    out->rotationFactor = _Float(ini, s, "RotationFactor");
    out->maxWheelRotation = _Float(ini, s, "MaxWheelRotation");
    out->wheelRotationDecayRate = _Float(ini, s, "WheelRotationDecayRate");
}

void _ReadGLimits(IniFileClass* ini, PilotGLimits* out) {
    const char* s = "PilotGLimits";
    out->blackoutStartG = _Float(ini, s, "BlackoutStartG");
    out->blackoutAmount = _Float(ini, s, "BlackoutAmount");
    out->redoutStartG = _Float(ini, s, "RedoutStartG");
    out->redoutAmount = _Float(ini, s, "RedoutAmount");
    out->restoreRate = _Float(ini, s, "RestoreRate");
}

}  // namespace

void FreeAircraftConfiguration() {
    AircraftConfiguration& c = g_AircraftConfiguration;
    // The loop variable is a reference, so StrFree gets the address of the member itself and not
    // of a temporary copy.
    for (char*& name : c.effectNames) StrFree(&name);
    for (char*& name : c.forceFeedbackEffects) StrFree(&name);
    StrFree(&c.growlSound);
    StrFree(&c.growlLockSound);
}

// Freeing has to come before the memset, which would otherwise wipe the only pointers to the old
// copies. The reading can therefore be repeated on the same structure.
void ReadAircraftConfigurationFile(IniFileClass* ini) {
    FreeAircraftConfiguration();
    AircraftConfiguration& c = g_AircraftConfiguration;
    // This gives each field that is not read a value of zero. It also requires the structure to
    // stay plain data: a member with a constructor or its own storage would be overwritten.
    std::memset(&c, 0, sizeof c);
    _String(ini, "AircraftData", "DataDirectory", c.dataDirectory, sizeof c.dataDirectory);
    _String(ini, "AircraftData", "TextFile", c.textFile, sizeof c.textFile);
    ReadAircraftSoundNames(ini, "BaseSoundType", &c.baseSounds, nullptr);
    _String(ini, "DefaultPilot", "DefaultPilotModel", c.defaultPilotModel, sizeof c.defaultPilotModel);
    _String(ini, "DefaultPilot", "DefaultPilotHeadNode", c.defaultPilotHeadNode, sizeof c.defaultPilotHeadNode);
    _ReadHeadMovement(ini, &c.headMovement);
    for (int i = 0; i < 6; ++i) c.effectNames[i] = _Copy(ini, "Effects", EFFECT_KEYS[i]);
    _Material(ini, "Effects", "AfterburnerMaterial", &c.afterburnerMaterial);
    _ReadViews(ini, &c.views);
    _ReadLight(ini, &c.light);
    _ReadControlLaws(ini, &c.controlLaws);
    for (int i = 0; i < PILOT_SKILLS; ++i) _ReadDogfight(ini, SKILL_NAMES[i], &c.dogfight[i]);
    for (int i = 0; i < BOMB_ATTACK_KINDS; ++i) _ReadBombAttack(ini, ATTACK_SECTIONS[i], &c.bombAttack[i]);
    // The chance and the time fall back to 100 and 1.0 when their keys are missing, while the aim
    // offset falls back to 0.
    c.gunnerFireChance = _Int(ini, "AIData", "GunnerFireChance", 100);
    c.gunnerFireTime = _Float(ini, "AIData", "GunnerFireTime", 1.0f);
    c.gunnerAimOffset = _Float(ini, "AIData", "GunnerAimOffset");
    _ReadCollision(ini, &c.collision);
    _ReadGLimits(ini, &c.gLimits);
    c.growlSound = _Copy(ini, "IRGrowl", "GrowlSound");
    c.growlLockSound = _Copy(ini, "IRGrowl", "GrowlLockSound");
    for (int i = 0; i < FFB_EFFECT_NAMES; ++i) c.forceFeedbackEffects[i] = _Copy(ini, "ForceFeedback", FORCE_FEEDBACK_KEYS[i]);
    _Material(ini, "Gunsight", "GunsightMaterial", &c.gunsightMaterial);
    // These two calls use the document without the helpers and need their own null test. With no
    // document both buffers stay empty from the memset.
    if (ini) {
        ReadModuleName(ini, "Avionics", "SimpleAvionicsDLL", c.simpleAvionicsLibrary, sizeof c.simpleAvionicsLibrary);
        ini->GetString("Avionics", "SimpleAvionicsData", "", c.simpleAvionicsData, sizeof c.simpleAvionicsData, 0);
    }
}
