/*
 * Turns one ini section into a heap record for a unit system. ReadSurfaceSystemData looks up the
 * section's SystemType word and passes the section to the reader of that kind, which takes a
 * zeroed block from _NewRecord and fills in its own fields. The fields common to all kinds, the
 * structural factor and the armour, are read afterwards in one place. Values are converted on the
 * way in, for example degrees to radians and full deck sizes to halves. The caller owns the result
 * and gives it back through FreeSurfaceSystemData.
 */
#include "objects/surface/systems/surface_system_data.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/shell.h"
#include "core/strings.h"

namespace {

constexpr float DEGREES_TO_RADIANS = 0.017453292f;

// The order must follow SurfaceSystemType, because _FindWord returns the position and that number
// is used directly as the kind: "RADAR" sits at 3, which is SURFACE_SYSTEM_RADAR.
const char* const SYSTEM_TYPE_WORDS[SURFACE_SYSTEM_KINDS] = {
    "ENGINE", "GUN", "MISSILE", "RADAR", "FUEL_TANK", "AMMO", "TRACK", "WHEEL", "SEARCH_LIGHT",
    "FLIGHT_DECK", "CATAPULT", "ARRESTER_CABLE"};

// The order must follow SurfaceRadarType. _ReadRadar passes the length as a literal 5, so a word
// added here is not found until that count grows too.
const char* const RADAR_TYPE_WORDS[] = {"SEARCH", "SEARCH_AND_TRACK", "TRACK", "HEIGHT_FINDER", "FIRE_CONTROL"};

// The block is zeroed and cast without running a constructor, so a default member initialiser in a
// record would have no effect; a field that must not start at zero has to be set by its reader. A
// failed allocation gives null, which the readers pass on.
template <class Record> Record* _NewRecord(int kind) {
    void* block = ShellNew(sizeof(Record));
    if (!block) return nullptr;
    std::memset(block, 0, sizeof(Record));
    Record* record = static_cast<Record*>(block);
    record->systemType = kind;
    return record;
}

// Taking the array by reference keeps its size in the type, so sizeof gives 64 here and not the
// size of a pointer. A missing key leaves an empty text.
void _ReadText(IniFileClass* ini, const char* section, const char* key, char (&out)[64]) {
    ini->GetString(section, key, "", out, sizeof out, 0);
}

void _ReadVector(IniFileClass* ini, const char* section, const char* key, float out[3]) {
    Vector3 v;
    IniReadFloat3(&v, ini, section, key);
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

int _FindWord(const char* word, const char* const* table, int count) {
    if (StrIsEmpty(word)) return -1;
    for (int i = 0; i < count; ++i)
        if (StrEqual(word, table[i], 0)) return i;
    return -1;
}

SystemData* _ReadEngine(IniFileClass* ini, const char* section) {
    EngineSystemData* r = _NewRecord<EngineSystemData>(SURFACE_SYSTEM_ENGINE);
    if (!r) return nullptr;
    r->extentsKnown = 1;
    _ReadText(ini, section, "ExhaustEmitterName", r->exhaustEmitterName);
    r->exhaustEmitterType = -1;
    r->exhaustEmitterSize = ini->GetFloat(section, "ExhaustEmitterSize", 1.0f);
    _ReadVector(ini, section, "ExhaustPosition", r->exhaustPosition);
    return r;
}

SystemData* _ReadGun(IniFileClass* ini, const char* section) {
    GunSystemData* r = _NewRecord<GunSystemData>(SURFACE_SYSTEM_GUN);
    if (!r) return nullptr;
    _ReadText(ini, section, "GunTypeName", r->gunTypeName);
    r->gunTypeIndex = -1;
    IniReadFloat3(&r->centre, ini, section, "MuzzlePosition");
    int ammo = ini->GetInt(section, "MaxAmmo", 0);
    // Clamped before the cast because the field has 16 bits: 70000 would otherwise wrap round to
    // 4464 rounds.
    r->maxAmmo = static_cast<uint16_t>(ammo < 0 ? 0 : (ammo > 65535 ? 65535 : ammo));
    int tracer = ini->GetInt(section, "TracerLoading", 1);
    // Anything below 1 becomes 0, which means no tracers, whereas the burst below has a floor of
    // 1.
    r->tracerLoading = static_cast<uint16_t>(tracer < 1 ? 0 : (tracer > 65535 ? 65535 : tracer));
    int burst = ini->GetInt(section, "BurstAmount", 1);
    r->burstAmount = static_cast<uint16_t>(burst < 1 ? 1 : (burst > 65535 ? 65535 : burst));
    return r;
}

SystemData* _ReadMissile(IniFileClass* ini, const char* section) {
    MissileSystemData* r = _NewRecord<MissileSystemData>(SURFACE_SYSTEM_MISSILE);
    if (!r) return nullptr;
    r->missileId = ini->GetInt(section, "MissileID", 1);
    _ReadText(ini, section, "WeaponTypeName", r->weaponTypeName);
    r->weaponTypeIndex = -1;
    IniReadFloat3(&r->centre, ini, section, "WeaponPosition");
    r->showMissile = ini->GetBool(section, "ShowMissile", 0) != 0;
    r->independentPitch = ini->GetBool(section, "IndependentPitchMovement", 0) != 0;
    // Without independent pitch the key is not read, and the name stays empty from the zeroed
    // block.
    if (r->independentPitch) _ReadText(ini, section, "PitchModelNodeName", r->pitchModelNodeName);
    r->pitchNodeId = -1;
    int animation = ini->GetInt(section, "DeployAnimationID", 0);
    // The file numbers animations from 1 and uses 0 for none, while the record holds an index from
    // 0. So 1 becomes 0, 10 becomes 9, a missing key becomes -1, and 11 gives 10, which the range
    // check turns into -1.
    r->deployAnimation = animation - 1;
    if (r->deployAnimation < -1 || r->deployAnimation > 9) r->deployAnimation = -1;
    r->deployAnimationTime = animation != 0 ? ini->GetFloat(section, "DeployAnimationTime", 1.0f) : 0.0f;
    return r;
}

SystemData* _ReadRadar(IniFileClass* ini, const char* section) {
    RadarSystemData* r = _NewRecord<RadarSystemData>(SURFACE_SYSTEM_RADAR);
    if (!r) return nullptr;
    _ReadText(ini, section, "PitchModelNodeName", r->pitchModelNodeName);
    _ReadText(ini, section, "YawModelNodeName", r->yawModelNodeName);
    r->pitchNodeId = r->yawNodeId = -1;
    char word[32];
    ini->GetString(section, "RadarType", "", word, sizeof word, 0);
    int type = _FindWord(word, RADAR_TYPE_WORDS, 5);
    // A missing or unknown word counts as SEARCH, so such a radar also has its search time read
    // below.
    r->radarType = type < 0 ? 0 : type;
    // This value does not stop the antenna: RadarSystemClass::UpdateVisuals multiplies it by the
    // frame time like any other rate, so the sweep phase falls by one turn per second.
    r->scanRate = -1.0f;
    bool searching = r->radarType == SURFACE_RADAR_SEARCH || r->radarType == SURFACE_RADAR_SEARCH_AND_TRACK;
    if (searching && ini->KeyExists(section, "RadarSearchTime")) {
        float time = ini->GetFloat(section, "RadarSearchTime", 1.0f);
        // A search time of 0 leaves the antenna still rather than dividing by it.
        r->scanRate = time != 0.0f ? 1.0f / time : 0.0f;
    }
    return r;
}

SystemData* _ReadFlightDeck(IniFileClass* ini, const char* section) {
    FlightDeckSystemData* r = _NewRecord<FlightDeckSystemData>(SURFACE_SYSTEM_FLIGHT_DECK);
    if (!r) return nullptr;
    r->deckHeight = ini->GetFloat(section, "FlightDeckHeight", 0.0f);
    // Data files may spell the key either way; the correct spelling wins when both are present.
    const char* lengthKey = ini->KeyExists(section, "FlightDeckLength") ? "FlightDeckLength" : "FlightDeckLenght";
    r->halfLength = ini->GetFloat(section, lengthKey, 0.0f) * 0.5f;
    r->halfWidth = ini->GetFloat(section, "FlightDeckWidth", 0.0f) * 0.5f;
    r->landDeckAngle = ini->GetFloat(section, "LandDeckAngle", 0.0f) * DEGREES_TO_RADIANS;
    r->launchDeckAngle = ini->GetFloat(section, "LaunchDeckAngle", 0.0f) * DEGREES_TO_RADIANS;
    IniReadFloat2(r->landingAimPoint, ini, section, "LandingAimPoint");
    _ReadText(ini, section, "CollisionMesh", r->collisionMesh);
    return r;
}

SystemData* _ReadCatapult(IniFileClass* ini, const char* section) {
    CatapultSystemData* r = _NewRecord<CatapultSystemData>(SURFACE_SYSTEM_CATAPULT);
    if (!r) return nullptr;
    r->catapultId = ini->GetInt(section, "CatapultID", 1);
    _ReadVector(ini, section, "StartPosition", r->startPosition);
    _ReadVector(ini, section, "EndPosition", r->endPosition);
    float d[3] = {r->endPosition[0] - r->startPosition[0], r->endPosition[1] - r->startPosition[1],
                  r->endPosition[2] - r->startPosition[2]};
    // The arguments are x then y, the reverse of the usual order, so that 0 points along +y. A
    // stroke along +x, such as (10, 0, 0), gives about 1.571. The height difference does not
    // affect the heading.
    r->heading = std::atan2(d[0], d[1]);
    r->launchTime = ini->GetFloat(section, "LaunchTime", 1.0f);
    float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // 2 L / t^2: the shuttle's constant acceleration over the stroke; a stroke of no time pushes
    // nothing rather than dividing by zero.
    float push = r->launchTime > 0.0f ? 2.0f * length / (r->launchTime * r->launchTime) : 0.0f;
    // Each component is the unit direction times the push: a stroke of 90 units in 3 seconds gives
    // 2 * 90 / 9 = 20 along the stroke. When start and end coincide the division is skipped, and
    // the result is zero.
    for (int i = 0; i < 3; ++i) r->launchAcceleration[i] = (length > 1.1920929e-7f ? d[i] / length : d[i]) * push;
    _ReadText(ini, section, "CatapultEffect", r->catapultEffect);
    _ReadText(ini, section, "LaunchEffect", r->launchEffect);
    r->catapultEffectType = r->launchEffectType = -1;
    int animation = ini->GetInt(section, "ReadyAnimationID", 0);
    // The same shift from file number to index as in _ReadMissile, with anything outside 0 to 9
    // ending as -1. The time is read here even when there is no animation.
    r->readyAnimation = animation - 1;
    if (r->readyAnimation < -1 || r->readyAnimation > 9) r->readyAnimation = -1;
    r->readyAnimationTime = ini->GetFloat(section, "ReadyAnimationTime", 1.0f);
    return r;
}

SystemData* _ReadArresterCable(IniFileClass* ini, const char* section) {
    ArresterCableSystemData* r = _NewRecord<ArresterCableSystemData>(SURFACE_SYSTEM_ARRESTER_CABLE);
    if (!r) return nullptr;
    r->cableId = ini->GetInt(section, "CableID", 1);
    _ReadVector(ini, section, "StartPosition", r->startPosition);
    _ReadVector(ini, section, "EndPosition", r->endPosition);
    return r;
}

}  // namespace

int FindSurfaceSystemType(const char* word) { return _FindWord(word, SYSTEM_TYPE_WORDS, SURFACE_SYSTEM_KINDS); }

uint32_t SurfaceSystemTypeFlag(int kind) {
    switch (kind) {
    case SURFACE_SYSTEM_RADAR: return 0x10;
    case SURFACE_SYSTEM_GUN: return 0x20;
    case SURFACE_SYSTEM_MISSILE: return 0x40;
    case SURFACE_SYSTEM_FLIGHT_DECK: return 0x2000;
    default: return 0;
    }
}

SystemData* ReadSurfaceSystemData(IniFileClass* ini, const char* section, const Vector3* origin) {
    if (!ini || StrIsEmpty(section) || !ini->SectionExists(section)) return nullptr;
    char word[260];
    ini->GetString(section, "SystemType", "", word, sizeof word, 0);
    SystemData* data = nullptr;
    switch (FindSurfaceSystemType(word)) {
    case SURFACE_SYSTEM_ENGINE: data = _ReadEngine(ini, section); break;
    case SURFACE_SYSTEM_GUN: data = _ReadGun(ini, section); break;
    case SURFACE_SYSTEM_MISSILE: data = _ReadMissile(ini, section); break;
    case SURFACE_SYSTEM_RADAR: data = _ReadRadar(ini, section); break;
    case SURFACE_SYSTEM_FLIGHT_DECK: data = _ReadFlightDeck(ini, section); break;
    case SURFACE_SYSTEM_CATAPULT: data = _ReadCatapult(ini, section); break;
    case SURFACE_SYSTEM_ARRESTER_CABLE: data = _ReadArresterCable(ini, section); break;
    // Kinds 4 to 8 have a word but no reader, and an unknown word gives -1; both leave here before
    // anything is allocated.
    default: return nullptr;
    }
    if (!data) return nullptr;
    data->structuralFactor = ini->GetFloat(section, "StructuralFactor", 1.0f);
    // Runs after the kind's reader, so the record passed in already has its systemType and, for an
    // engine, extentsKnown set.
    ReadArmorData(ini, section, data, origin);
    return data;
}

void FreeSurfaceSystemData(SystemData* data) { ShellDelete(data); }
