/*
 * Builds the static data of a ground unit type from its INI file and frees it again.
 * ReadGroundTypeData reads the numbered components first; each component reads its own systems,
 * and every system kind found may set a bit in a shared mask. The components are then linked to
 * their parents by section name, and the mission, detection, weapon and movement sections follow.
 * The weapon section has to come after the components, because the mask decides whether gun and
 * missile keys are read. Names of nodes, effects and sounds are stored as text with their ids at
 * -1. FreeGroundTypeData releases the components and the system blocks they own.
 */
#include "objects/surface/unit/ground_type_data.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/shell.h"
#include "core/strings.h"

namespace {

// Radians per degree. Angles and turn rates in the INI are in degrees and are stored in radians.
constexpr float DEGREES = 0.017453292f;
constexpr float EPSILON = 1.1920929e-7f;

// The position of a word is used directly as the GROUND_SYSTEM_ value, so the order must match
// that enumeration, and the count passed in _ReadSystem must match the length. FUEL_TANK, AMMO,
// TRACK, WHEEL and SEARCH_LIGHT are recognised but have no reader, so they produce no record.
const char* const SYSTEM_WORDS[] = {"ENGINE", "GUN",          "MISSILE",     "RADAR",    "FUEL_TANK", "AMMO",
                                    "TRACK",  "WHEEL",        "SEARCH_LIGHT", "FLIGHT_DECK", "CATAPULT",
                                    "ARRESTER_CABLE"};
// The index becomes radarType and is compared with the GROUND_RADAR_ values, so the order matters
// here too.
const char* const RADAR_WORDS[] = {"SEARCH", "SEARCH_AND_TRACK", "TRACK", "HEIGHT_FINDER", "FIRE_CONTROL"};
// The index is the LANDFIX_ROLE_ value and also selects the entry in ROLE_WEIGHTS. A new role has
// to go into both tables at the same position, and the count of 16 in _ReadMissionData has to grow
// with them.
const char* const ROLE_WORDS[] = {"TANK",       "TROOP",      "APC",        "RECON",      "ARTILLERY", "TRANSPORT",
                                  "MOBILE_AAA", "STATIC_AAA", "MOBILE_SAM", "STATIC_SAM", "EW_RADAR",  "SAM_RADAR",
                                  "COMMAND",    "CARGO_SHIP", "PATROL_BOAT", "WARSHIP"};
// Parallel to ROLE_WORDS: for example TROOP is index 1 and weighs 25, while COMMAND is index 12
// and weighs 250.
const short ROLE_WEIGHTS[] = {100, 25, 50, 50, 100, 100, 100, 100, 150, 150, 200, 200, 250, 200, 50, 150};
// The order gives the target bits once _TargetType adds one: AIR is 1, GROUND is 2 and
// AIR_AND_GROUND is 3, which is both bits together.
const char* const TARGET_TYPE_WORDS[] = {"AIR", "GROUND", "AIR_AND_GROUND"};

// The index of the word in the table (ignoring case); -1 for an empty or unknown word.
int _Word(IniFileClass* ini, const char* section, const char* key, const char* const* words, int count) {
    char text[260];
    ini->GetString(section, key, "", text, sizeof text, 0);
    if (!*text) return -1;
    for (int i = 0; i < count; ++i)
        if (StrEqual(text, words[i], 0)) return i;
    return -1;
}

// For fields that need a valid index: a missing or unknown word falls back to the first word of
// the table, so an unreadable role becomes TANK and an unreadable radar type becomes SEARCH.
int _WordOrZero(IniFileClass* ini, const char* section, const char* key, const char* const* words, int count) {
    int value = _Word(ini, section, key, words, count);
    return value < 0 ? 0 : value;
}

void _Text(IniFileClass* ini, const char* section, const char* key, char* out, int size) {
    ini->GetString(section, key, "", out, size, 0);
}

void _Vector(IniFileClass* ini, const char* section, const char* key, float out[3]) {
    IniReadFloat3(out, ini, section, key);
}

// Reads degrees and returns radians, for example 90 gives about 1.571. A missing key gives 0.
float _Degrees(IniFileClass* ini, const char* section, const char* key) {
    return ini->GetFloat(section, key, 0.0f) * DEGREES;
}

// Gives a zero-filled block without running a constructor, so T must be a plain record for which
// all zero bytes are a valid start. The block belongs to the caller and goes back through
// FreeBlockMemory, again without a destructor. Null when the allocation fails.
template <class T>
T* _NewSystem() {
    void* block = AllocBlockMemory(static_cast<int>(sizeof(T)));
    if (!block) return nullptr;
    std::memset(block, 0, sizeof(T));
    return static_cast<T*>(block);
}

SystemData* _ReadEngine(IniFileClass* ini, const char* section) {
    EngineSystemData* engine = _NewSystem<EngineSystemData>();
    if (!engine) return nullptr;
    _Text(ini, section, "ExhaustEmitterName", engine->exhaustEmitterName, sizeof engine->exhaustEmitterName);
    // The type starts at -1 because the zero left by _NewSystem would pass for a real index. The
    // same holds for the other index and node id fields set to -1 in these readers.
    engine->exhaustEmitterType = -1;
    engine->exhaustEmitterSize = ini->GetFloat(section, "ExhaustEmitterSize", 1.0f);
    _Vector(ini, section, "ExhaustPosition", engine->exhaustPosition);
    engine->extentsKnown = 1;
    return engine;
}

SystemData* _ReadGun(IniFileClass* ini, const char* section) {
    GunSystemData* gun = _NewSystem<GunSystemData>();
    if (!gun) return nullptr;
    _Text(ini, section, "GunTypeName", gun->gunTypeName, sizeof gun->gunTypeName);
    gun->gunTypeIndex = -1;
    Vector3 muzzle;
    IniReadFloat3(&muzzle, ini, section, "MuzzlePosition");
    // The muzzle position doubles as the centre of the gun system; the missile reader does the
    // same with its weapon position.
    gun->centre = muzzle;
    int maxAmmo = ini->GetInt(section, "MaxAmmo", 0);
    // Clamped before narrowing to 16 bits, since a plain cast would wrap: 70000 becomes 65535
    // instead of 4464, and a negative count becomes 0.
    gun->maxAmmo = static_cast<uint16_t>(maxAmmo < 0 ? 0 : (maxAmmo > 65535 ? 65535 : maxAmmo));
    int tracers = ini->GetInt(section, "TracerLoading", 1);
    // A missing key means 1, while an explicit zero or negative value is kept as 0, so the two
    // cases stay distinct.
    gun->tracerLoading = static_cast<uint16_t>(tracers < 1 ? 0 : (tracers > 65535 ? 65535 : tracers));
    int burst = ini->GetInt(section, "BurstAmount", 1);
    // Unlike the tracer value, a burst has a floor of one round, whatever the INI says.
    gun->burstAmount = static_cast<uint16_t>(burst < 1 ? 1 : (burst > 65535 ? 65535 : burst));
    return gun;
}

SystemData* _ReadMissile(IniFileClass* ini, const char* section) {
    MissileSystemData* missile = _NewSystem<MissileSystemData>();
    if (!missile) return nullptr;
    missile->missileId = ini->GetInt(section, "MissileID", 1);
    _Text(ini, section, "WeaponTypeName", missile->weaponTypeName, sizeof missile->weaponTypeName);
    missile->weaponTypeIndex = -1;
    Vector3 position;
    IniReadFloat3(&position, ini, section, "WeaponPosition");
    missile->centre = position;
    missile->showMissile = ini->GetBool(section, "ShowMissile", 0) != 0;
    missile->independentPitch = ini->GetBool(section, "IndependentPitchMovement", 0) != 0;
    // The node name is read only for a launcher that pitches on its own; otherwise it stays zeroed
    // from the allocation.
    if (missile->independentPitch)
        _Text(ini, section, "PitchModelNodeName", missile->pitchModelNodeName, sizeof missile->pitchModelNodeName);
    missile->pitchNodeId = -1;
    int deploy = ini->GetInt(section, "DeployAnimationID", 0);
    // The INI numbers animations from 1 and uses 0 for none, while the record counts from 0 and
    // uses -1 for none. So 3 is stored as 2, 0 as -1, and negative input is held at -1.
    missile->deployAnimation = deploy - 1;
    if (missile->deployAnimation < -1) missile->deployAnimation = -1;
    // Without a deploy animation the time is 0; with one, a missing time means 1.
    missile->deployAnimationTime = deploy != 0 ? ini->GetFloat(section, "DeployAnimationTime", 1.0f) : 0.0f;
    return missile;
}

SystemData* _ReadRadar(IniFileClass* ini, const char* section) {
    RadarSystemData* radar = _NewSystem<RadarSystemData>();
    if (!radar) return nullptr;
    _Text(ini, section, "PitchModelNodeName", radar->pitchModelNodeName, sizeof radar->pitchModelNodeName);
    _Text(ini, section, "YawModelNodeName", radar->yawModelNodeName, sizeof radar->yawModelNodeName);
    radar->pitchNodeId = radar->yawNodeId = -1;
    radar->radarType = _WordOrZero(ini, section, "RadarType", RADAR_WORDS, 5);
    if (radar->radarType == GROUND_RADAR_SEARCH || radar->radarType == GROUND_RADAR_SEARCH_AND_TRACK) {
        // A rate of -1 marks a searching radar whose section gives no usable time. Radar types
        // that do not search skip this block and keep the zero from the allocation.
        radar->scanRate = -1.0f;
        if (ini->KeyExists(section, "RadarSearchTime")) {
            // A zero or negative time would make an endless rate: leave it to the type's own
            // search time, as for a missing key.
            float time = ini->GetFloat(section, "RadarSearchTime", 1.0f);
            // Stored as a rate, the inverse of the time: a search time of 4 gives 0.25 of a scan
            // per unit of time.
            if (time > 0.0f) radar->scanRate = 1.0f / time;
        }
    }
    return radar;
}

SystemData* _ReadFlightDeck(IniFileClass* ini, const char* section) {
    FlightDeckSystemData* deck = _NewSystem<FlightDeckSystemData>();
    if (!deck) return nullptr;
    deck->deckHeight = ini->GetFloat(section, "FlightDeckHeight", 0.0f);
    // Both spellings of the key are accepted and the first one wins when both are present. With
    // neither, the length comes out as 0.
    const char* lengthKey = ini->KeyExists(section, "FlightDeckLength") ? "FlightDeckLength" : "FlightDeckLenght";
    // The INI gives full length and width, the record keeps halves: a length of 300 is stored as
    // 150.
    deck->halfLength = ini->GetFloat(section, lengthKey, 0.0f) * 0.5f;
    deck->halfWidth = ini->GetFloat(section, "FlightDeckWidth", 0.0f) * 0.5f;
    deck->landDeckAngle = _Degrees(ini, section, "LandDeckAngle");
    deck->launchDeckAngle = _Degrees(ini, section, "LaunchDeckAngle");
    IniReadFloat2(deck->landingAimPoint, ini, section, "LandingAimPoint");
    _Text(ini, section, "CollisionMesh", deck->collisionMesh, sizeof deck->collisionMesh);
    return deck;
}

SystemData* _ReadCatapult(IniFileClass* ini, const char* section) {
    CatapultSystemData* catapult = _NewSystem<CatapultSystemData>();
    if (!catapult) return nullptr;
    catapult->catapultId = ini->GetInt(section, "CatapultID", 1);
    _Vector(ini, section, "StartPosition", catapult->startPosition);
    _Vector(ini, section, "EndPosition", catapult->endPosition);
    float d[3];
    for (int i = 0; i < 3; ++i) d[i] = catapult->endPosition[i] - catapult->startPosition[i];
    // The arguments are x then y, so the heading is 0 along +y and grows towards +x: a stroke
    // along +x gives a quarter turn. The height difference plays no part. This uses d before it is
    // normalised below, which makes no difference to the angle.
    catapult->heading = std::atan2(d[0], d[1]);
    catapult->launchTime = ini->GetFloat(section, "LaunchTime", 1.0f);
    float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Turns d into a unit direction. When start and end coincide the division is skipped, so no
    // NaN gets into the acceleration; the length, and with it the push, is then practically zero
    // as well.
    if (length > EPSILON)
        for (float& v : d) v /= length;
    // A launch time of zero gives no push rather than an endless one.
    float push = catapult->launchTime > 0.0f ? 2.0f * length / (catapult->launchTime * catapult->launchTime) : 0.0f;
    // Constant acceleration that covers the stroke from rest in launchTime, from s = a*t*t/2. A
    // stroke of 90 along +y in a time of 3 gives a push of 2*90/9 = 20, stored as (0, 20, 0).
    for (int i = 0; i < 3; ++i) catapult->launchAcceleration[i] = d[i] * push;
    _Text(ini, section, "CatapultEffect", catapult->catapultEffect, sizeof catapult->catapultEffect);
    _Text(ini, section, "LaunchEffect", catapult->launchEffect, sizeof catapult->launchEffect);
    catapult->catapultEffectType = catapult->launchEffectType = -1;
    // Same numbering as the deploy animation of a missile: 1-based in the INI, 0-based here, with
    // -1 for none.
    catapult->readyAnimation = ini->GetInt(section, "ReadyAnimationID", 0) - 1;
    if (catapult->readyAnimation < -1) catapult->readyAnimation = -1;
    catapult->readyAnimationTime = ini->GetFloat(section, "ReadyAnimationTime", 1.0f);
    return catapult;
}

SystemData* _ReadCable(IniFileClass* ini, const char* section) {
    ArresterCableSystemData* cable = _NewSystem<ArresterCableSystemData>();
    if (!cable) return nullptr;
    cable->cableId = ini->GetInt(section, "CableID", 1);
    _Vector(ini, section, "StartPosition", cable->startPosition);
    _Vector(ini, section, "EndPosition", cable->endPosition);
    return cable;
}

// Only the kinds that the type flags record have a bit. Engines, catapults and arrester cables add
// nothing to the mask.
uint32_t _KindBit(int kind) {
    switch (kind) {
    case GROUND_SYSTEM_RADAR: return GROUND_TYPE_RADAR;
    case GROUND_SYSTEM_GUN: return GROUND_TYPE_GUN;
    case GROUND_SYSTEM_MISSILE: return GROUND_TYPE_MISSILE;
    case GROUND_SYSTEM_FLIGHT_DECK: return GROUND_TYPE_FLIGHT_DECK;
    default: return 0;
    }
}

// Reads one system section into a new block owned by the caller. Returns null for a missing
// section, an unknown or unsupported SystemType, or a failed allocation, and in those cases leaves
// the mask alone.
SystemData* _ReadSystem(IniFileClass* ini, const char* section, uint32_t* mask) {
    if (!ini->SectionExists(section)) return nullptr;
    int kind = _Word(ini, section, "SystemType", SYSTEM_WORDS, 12);
    SystemData* data = nullptr;
    switch (kind) {
    case GROUND_SYSTEM_ENGINE: data = _ReadEngine(ini, section); break;
    case GROUND_SYSTEM_GUN: data = _ReadGun(ini, section); break;
    case GROUND_SYSTEM_MISSILE: data = _ReadMissile(ini, section); break;
    case GROUND_SYSTEM_RADAR: data = _ReadRadar(ini, section); break;
    case GROUND_SYSTEM_FLIGHT_DECK: data = _ReadFlightDeck(ini, section); break;
    case GROUND_SYSTEM_CATAPULT: data = _ReadCatapult(ini, section); break;
    case GROUND_SYSTEM_ARRESTER_CABLE: data = _ReadCable(ini, section); break;
    default: return nullptr;
    }
    if (!data) return nullptr;
    // The kind tells later users which record type lies behind the SystemData pointer, as the
    // pointer itself carries no such information here.
    data->systemType = kind;
    data->structuralFactor = 1.0f;
    ReadArmorData(ini, section, data, nullptr);
    *mask |= _KindBit(kind);
    return data;
}

// Fills one component and appends its systems. The kinds found are collected in the mask, which is
// shared by all components of the type.
void _ReadComponent(IniFileClass* ini, const char* section, GroundComponentData* component, uint32_t* mask) {
    ReadComponentData(ini, section, component, nullptr);
    // The section name must be kept, because children name their parent by it and the linking pass
    // in ReadGroundTypeData compares against this copy.
    StrCopy(component->sectionName, section, sizeof component->sectionName);
    int count = ini->CountKeys(section, "SystemName[%03d]");
    if (count > 0) component->systemEntries.Allocate(count < 65534 ? count : 65534);
    // Keys are numbered from 1 with three digits, SystemName[001] onwards. A section that yields
    // no system is skipped, so the position in systemEntries can be lower than the key number
    // suggests.
    for (int number = 1; number <= count; ++number) {
        char key[32], systemSection[260];
        std::snprintf(key, sizeof key, "SystemName[%03d]", number);
        _Text(ini, section, key, systemSection, sizeof systemSection);
        SystemData* data = _ReadSystem(ini, systemSection, mask);
        // Once added, the block belongs to the component and is released by _FreeComponentArray.
        // If the list does not take it, nobody else holds the pointer, so it is freed at once.
        if (data && !component->systemEntries.Add(data)) FreeBlockMemory(data);
    }
}

void _ReadMissionData(IniFileClass* ini, TypeMissionData* mission) {
    const char* section = "MissionData";
    _Text(ini, section, "NationName", mission->nationName, sizeof mission->nationName);
    mission->role = _WordOrZero(ini, section, "LandfixRole", ROLE_WORDS, 16);
    mission->serviceStartYear = static_cast<int16_t>(ini->GetInt(section, "ServiceStartYear", 0));
    mission->serviceEndYear = static_cast<int16_t>(ini->GetInt(section, "ServiceEndYear", 0));
    mission->availability = static_cast<int16_t>(ReadAvailability(ini, section, "Availability"));
    // The export fields are touched only for exported types. Missing export years fall back to the
    // service years read just above, so those must be read first.
    if (ini->GetBool(section, "Exported", 0)) {
        mission->exportStartYear = static_cast<int16_t>(ini->GetInt(section, "ExportStartYear", mission->serviceStartYear));
        mission->exportEndYear = static_cast<int16_t>(ini->GetInt(section, "ExportEndYear", mission->serviceEndYear));
        mission->exportAvailability = static_cast<int16_t>(ReadAvailability(ini, section, "ExportAvailability"));
    }
    mission->roleWeight = static_cast<int16_t>(RoleWeight(mission->role));
    mission->formationSizeBase = static_cast<int16_t>(ini->GetInt(section, "FormationSizeBase", 1));
    mission->formationSizeVariation = static_cast<int16_t>(ini->GetInt(section, "FormationSizeVariation", 1));
}

// Returns the target bits, 1 for air, 2 for ground, 3 for both, and 0 when the word is missing or
// unknown. The section is fixed, so the detection and weapon readers get the same answer.
int _TargetType(IniFileClass* ini) {
    int word = _Word(ini, "DetectSystem", "TargetType", TARGET_TYPE_WORDS, 3);
    return word < 0 ? 0 : word + 1;
}

void _ReadDetectSystem(IniFileClass* ini, DetectSystemData* detect) {
    const char* section = "DetectSystem";
    int targetType = _TargetType(ini);
    // The target bits occupy the low end of the flags and are assigned, which clears older flags;
    // everything after this is or-ed in.
    detect->flags = static_cast<uint32_t>(targetType);
    // A unit without a target type has no sensors: its radar and visual keys are ignored even if
    // present. The values after this block describe how the unit itself is seen, and so are read
    // for every type.
    if (targetType != 0) {
        detect->radarSearchTime = ini->GetFloat(section, "RadarSearchTime", 0.0f);
        detect->radarSearchRange = ini->GetFloat(section, "RadarSearchRange", 0.0f);
        detect->radarSearchPower = RadarPower(detect->radarSearchRange, ini->GetFloat(section, "RadarSearchStrength", 0.0f));
        // The flag depends mainly on the range. A strength of 0 still gives power, for example
        // range 20 gives 160000 * 0.25 * 0.5 = 20000, so leaving out the strength does not switch
        // the radar off.
        if (detect->radarSearchRange > 0.0f && detect->radarSearchPower > 0.0f)
            detect->flags |= DETECT_RADAR | DETECT_SEARCH_RADAR;
        detect->radarTrackTime = ini->GetFloat(section, "RadarTrackTime", 0.0f);
        detect->radarTrackRange = ini->GetFloat(section, "RadarTrackRange", 0.0f);
        detect->radarTrackPower = RadarPower(detect->radarTrackRange, ini->GetFloat(section, "RadarTrackStrength", 0.0f));
        if (detect->radarTrackRange > 0.0f && detect->radarTrackPower > 0.0f) {
            detect->flags |= DETECT_RADAR | DETECT_TRACK_RADAR;
            // Backup optics count only alongside a working track radar.
            if (ini->GetBool(section, "BackupOptics", 0)) detect->flags |= DETECT_BACKUP_OPTICS;
        }
        detect->radarMinimumRange = ini->GetFloat(section, "RadarMinimumRange", 0.0f);
        detect->radarMinimumAlt = ini->GetFloat(section, "RadarMinimumAlt", 0.0f);
        _Vector(ini, section, "RadarPosition", detect->radarPosition);
        if (ini->GetBool(section, "DataLink", 0)) detect->flags |= DETECT_DATA_LINK;
        detect->visualRange = ini->GetFloat(section, "VisualRange", 0.0f);
        if (detect->visualRange > 0.0f) {
            detect->flags |= DETECT_VISUAL_SENSOR;
            detect->visualMinimumAlt = ini->GetFloat(section, "VisualMinimumAlt", 0.0f);
            if (ini->GetBool(section, "NightSight", 0)) detect->flags |= DETECT_NIGHT_SIGHT;
            _Vector(ini, section, "ViewportPosition", detect->viewportPosition);
        }
    }
    detect->maxVisibleDistance = ini->GetFloat(section, "MaxVisibleDistance", 0.0f);
    detect->heatSignature = ini->GetFloat(section, "HeatSignature", 1.0f);
    detect->radarCrossSection = ini->GetFloat(section, "RadarCrossSection", 1.0f);
}

// Reads the aiming limits and rates for every type, but gun and missile keys only when the mask
// shows that some component carries such a system. Flags are or-ed in, so they must be clear on
// entry.
void _ReadWeaponSystem(IniFileClass* ini, WeaponSystemData* weapon, uint32_t mask) {
    const char* section = "WeaponSystem";
    bool gun = (mask & GROUND_TYPE_GUN) != 0;
    bool missile = (mask & GROUND_TYPE_MISSILE) != 0;
    if (gun) {
        weapon->flags |= WEAPON_SYSTEM_GUN;
        weapon->gunRange = ini->GetFloat(section, "GunRange", 0.0f);
    }
    if (missile) {
        weapon->missileRange = ini->GetFloat(section, "MissileRange", 0.0f);
        weapon->minMissileRange = ini->GetFloat(section, "MinMissileRange", 0.0f);
    }
    weapon->pitchAngleRate = _Degrees(ini, section, "PitchAngleRate");
    weapon->maxPitch = _Degrees(ini, section, "MaxPitch");
    weapon->minPitch = _Degrees(ini, section, "MinPitch");
    weapon->defaultPitchAngle = _Degrees(ini, section, "DefaultPitchAngle");
    weapon->yawLimited = ini->GetBool(section, "YawLimited", 0) != 0;
    weapon->yawAngleRate = _Degrees(ini, section, "YawAngleRate");
    // The yaw limits are read only for a limited mount, so check yawLimited before using maxYaw or
    // minYaw.
    if (weapon->yawLimited) {
        weapon->maxYaw = _Degrees(ini, section, "MaxYaw");
        weapon->minYaw = _Degrees(ini, section, "MinYaw");
    }
    weapon->defaultYawAngle = _Degrees(ini, section, "DefaultYawAngle");
    if (gun) {
        if (ini->GetBool(section, "ReloadGunAtAngle", 0)) {
            weapon->flags |= WEAPON_SYSTEM_RELOAD_AT_ANGLE;
            weapon->gunReloadPitchAngle = _Degrees(ini, section, "GunReloadPitchAngle");
        }
        weapon->gunRecoil = ini->GetFloat(section, "GunRecoil", 0.0f);
        weapon->gunMinAltitude = ini->GetFloat(section, "GunMinAltitude", 0.0f);
        weapon->rangeFinder = static_cast<int16_t>(ini->GetInt(section, "RangeFinder", 0));
        weapon->ballisticComputer = static_cast<int16_t>(ini->GetInt(section, "BallisticComputer", 0));
        if (ini->GetBool(section, "GunStabilization", 0)) weapon->flags |= WEAPON_SYSTEM_GUN_STABILIZATION;
        if (ini->GetBool(section, "GunRadarTracking", 0)) weapon->flags |= WEAPON_SYSTEM_GUN_RADAR_TRACKING;
        // The gun takes its target bits from the DetectSystem section, not from this one, so
        // changing TargetType there changes both.
        weapon->flags |= static_cast<uint32_t>(_TargetType(ini));
    }
    if (missile) weapon->missileLaunchTime = ini->GetFloat(section, "MissileLaunchTime", 0.0f);
    _Text(ini, section, "PitchModelNodeName", weapon->pitchModelNodeName, sizeof weapon->pitchModelNodeName);
    _Text(ini, section, "YawModelNodeName", weapon->yawModelNodeName, sizeof weapon->yawModelNodeName);
}

void _ReadMovementSystem(IniFileClass* ini, MovementSystemData* movement) {
    const char* section = "MovementSystem";
    if (ini->GetBool(section, "MovementUseEffect", 0)) movement->flags |= MOVEMENT_USE_EFFECT;
    movement->maxRoadSpeed = ini->GetFloat(section, "MaxRoadSpeed", 0.0f);
    movement->maxOffRoadSpeed = ini->GetFloat(section, "MaxOffRoadSpeed", 0.0f);
    movement->powerAvailable = ini->GetFloat(section, "PowerAvailable", 0.0f);
    movement->maxDeceleration = ini->GetFloat(section, "MaxDeceleration", 0.0f);
    movement->maxTurnRate = _Degrees(ini, section, "MaxTurnRate");
    movement->suspensionConstant = ini->GetFloat(section, "SuspensionConstant", 0.0f);
    movement->movementPitchAngle = _Degrees(ini, section, "MovementPitchAngle");
    _Vector(ini, section, "MovementEmitterPosition", movement->emitterPosition);
    _Text(ini, section, "MovementEmitterName", movement->emitterName, sizeof movement->emitterName);
    movement->emitterType = -1;
    movement->emitterSize = ini->GetFloat(section, "MovementEmitterSize", 1.0f);
}

// Undoes what ReadGroundTypeData built. The system blocks go first, while the list still holds
// their pointers, then the list, the component's other data, the destructor and finally the shared
// block. Systems are freed through their SystemData pointer, so that base must lie at the start of
// each record.
void _FreeComponentArray(GroundComponentData* components, int count) {
    if (!components) return;
    for (int i = 0; i < count; ++i) {
        GroundComponentData& component = components[i];
        for (int s = 0; s < component.systemEntries.count; ++s) FreeBlockMemory(component.systemEntries.Get(s));
        component.systemEntries.Free();
        FreeComponentData(&component);
        // The components were made with placement new inside one raw block, so the destructor has
        // to be called by hand; FreeBlockMemory only returns the memory.
        component.~GroundComponentData();
    }
    FreeBlockMemory(components);
}

}  // namespace

// A role outside the table weighs 100, the same as a tank.
int RoleWeight(int role) {
    if (role < 0 || role >= static_cast<int>(sizeof ROLE_WEIGHTS / sizeof ROLE_WEIGHTS[0])) return 100;
    return ROLE_WEIGHTS[role];
}

// Grows with the fourth power of the range, so doubling the range gives sixteen times the power.
// Strength scales it linearly, from a factor of 0.5 at strength 0 to 1.0 at 100: range 10 gives
// 1250 and 2500.
float RadarPower(float range, float strength) {
    return range * range * range * range * 0.25f * (strength * 0.005f + 0.5f);
}

// Fills the record and returns true, or returns false on a null argument, when no component is
// listed or when the block cannot be allocated. On the last two the leading fields are already
// written but the component pointer and count are untouched. Existing components are not freed
// here, so a record in use must go through FreeGroundTypeData before it is read again.
bool ReadGroundTypeData(IniFileClass* ini, GroundTypeRecord* type) {
    if (!ini || !type) return false;
    uint32_t mask = 0;
    const char* landfix = "LandfixData";
    _Text(ini, landfix, "DamagedModel", type->damagedModelName, sizeof type->damagedModelName);
    _Text(ini, landfix, "DestroyedModel", type->destroyedModelName, sizeof type->destroyedModelName);
    _Text(ini, landfix, "DestroyedEffect", type->destroyedEffectName, sizeof type->destroyedEffectName);
    type->sinkTime = ini->GetFloat(landfix, "SinkTime", 15.0f);
    type->sinkTimeVariation = ini->GetFloat(landfix, "SinkTimeVariation", 15.0f);
    float emptyMass = ini->GetFloat(landfix, "EmptyMass", 0.0f);
    type->modelId = type->damagedModelId = type->destroyedModelId = type->destroyedEffectId = -1;
    type->pitchNodeId = type->yawNodeId = -1;
    for (int32_t& entry : type->componentOrder) entry = -1;

    int count = ini->CountKeys(landfix, "Component[%03d]");
    if (count < 1) return false;
    size_t bytes = static_cast<size_t>(count) * sizeof(GroundComponentData);
    void* block = count < 65535 ? AllocBlockMemory(static_cast<int>(bytes)) : nullptr;
    if (!block) {
        DebugTrace("Unable to allocate block memory of size %d!", count);
        return false;
    }
    std::memset(block, 0, bytes);
    GroundComponentData* components = static_cast<GroundComponentData*>(block);
    for (int i = 0; i < count; ++i) {
        new (&components[i]) GroundComponentData();
        // An index of -1 marks a slot whose section has not been read; the linking pass skips such
        // slots.
        components[i].index = -1;
    }
    // The array is attached to the record before it is filled, and every slot is already
    // constructed, so FreeGroundTypeData can release it from here on.
    type->components = components;
    type->componentCount = count;

    for (int i = 0; i < count; ++i) {
        char key[32], section[260];
        std::snprintf(key, sizeof key, "Component[%03d]", i + 1);
        _Text(ini, landfix, key, section, sizeof section);
        if (!ini->SectionExists(section)) {
            DebugTrace("Component %s not found!", section);
            // The slot stays in place, unread, so later components keep their positions:
            // Component[003] is always index 2, even if Component[002] has no section.
            continue;
        }
        _ReadComponent(ini, section, &components[i], &mask);
        components[i].index = i;
    }

    // Linking needs a pass of its own, because a component may name a parent that is listed after
    // it and whose section name is not known until all have been read.
    bool rootFound = false;
    for (int i = 0; i < count; ++i) {
        GroundComponentData& component = components[i];
        component.parentIndex = -1;
        if (component.index == -1) continue;
        if (component.parentComponentName[0]) {
            for (int j = 0; j < count; ++j) {
                // A component cannot be its own parent, and unread slots cannot be parents. Naming
                // either one leaves the component without a parent.
                if (j == i || components[j].index == -1) continue;
                if (StrEqual(components[j].sectionName, component.parentComponentName, 0)) {
                    component.parentIndex = j;
                    break;
                }
            }
        }
        // From here on only parentless components are handled, including those whose named parent
        // was not found. Their centre is put at the origin.
        if (component.parentIndex != -1) continue;
        component.centre = {0.0f, 0.0f, 0.0f};
        // Only the first parentless component in list order counts as the root. It takes the empty
        // mass of the whole unit, and its damage rating is set to DESTROYED; later ones keep the
        // mass and rating from their own section.
        if (!rootFound) {
            rootFound = true;
            component.mass = emptyMass;
            component.damageRating = static_cast<short>(DamageState::DESTROYED);
        }
    }

    _ReadMissionData(ini, &type->missionData);
    _ReadDetectSystem(ini, &type->detectSystem);
    _ReadWeaponSystem(ini, &type->weaponSystem, mask);
    _ReadMovementSystem(ini, &type->movementSystem);
    _Text(ini, "Sound", "EngineSoundName", type->engineSoundName, sizeof type->engineSoundName);
    _Text(ini, "Sound", "MovementSoundName", type->movementSoundName, sizeof type->movementSoundName);
    type->engineSoundId = type->movementSoundId = -1;
    type->soundRangeSquared = 0.0f;

    int role = type->missionData.role;
    // Patrol boats and warships get gun stabilization whatever GunStabilization says. This has to
    // follow both the mission data, which supplies the role, and the weapon section.
    if (role == LANDFIX_ROLE_PATROL_BOAT || role == LANDFIX_ROLE_WARSHIP)
        type->weaponSystem.flags |= WEAPON_SYSTEM_GUN_STABILIZATION;
    // The mask is assigned, replacing old flags, so the moving flag must be added afterwards. A
    // type with no road speed does not count as moving, even if it has an off-road speed.
    type->typeFlags = mask;
    if (type->movementSystem.maxRoadSpeed > 0.0f) type->typeFlags |= GROUND_TYPE_MOVING;
    return true;
}

// Frees the components and everything they own, but not the record itself. Clearing the pointer
// and the count makes a second call harmless.
void FreeGroundTypeData(GroundTypeRecord* type) {
    if (!type) return;
    _FreeComponentArray(type->components, type->componentCount);
    type->components = nullptr;
    type->componentCount = 0;
}
