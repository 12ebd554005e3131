/*
 * Reads the MissionData section of an aircraft type into narrow integer fields and answers
 * questions about the result. Words become numbers by their position in the tables below, so table
 * order is part of the data format. ReadAircraftMissionData clears the whole record, the rating
 * included, so ComputeTypeRating has to run after it and after the airframe, flight control and
 * detection data it sums up. The queries at the end only read the record.
 */
#include "objects/aircraft/mission_data.h"

#include <cstring>

#include "core/ini_file.h"
#include "interfaces/aircraft_types.h"
#include "objects/aircraft/detect_system_data.h"
#include "objects/aircraft/name_tables.h"
#include "objects/aircraft/system_records.h"
#include "objects/aircraft/weapon_classes.h"

namespace {

constexpr const char* MISSION_DATA_SECTION = "MissionData";

// The position is the stored value, so "BOMBER" is kept as 2. The table sizes are repeated as
// plain numbers at the calls below and have to change along with the tables.
const char* const ROLE_NAMES[] = {"FIGHTER", "ATTACK", "BOMBER", "TRANSPORT"};
const char* const CAPABILITY_NAMES[] = {"DAY_ONLY", "NIGHT_ONLY", "DAY_AND_NIGHT"};
const char* const AVAILABILITY_NAMES[] = {"NOT_AVAILABLE", "VERY_RARE", "RARE", "COMMON", "VERY_COMMON"};
const char* const BASE_SIZE_NAMES[] = {"SMALL", "MEDIUM", "LARGE"};
// Each position is a bit number in the role masks: "SWEEP,CAS" sets bits 0 and 5, giving 33. The
// mask has room for 32 names.
const char* const MISSION_TYPE_NAMES[] = {"SWEEP",    "CAP", "INTERCEPT", "ESCORT",   "STRIKE",      "CAS",
                                          "SEAD",     "ARMED_RECON", "ANTI_SHIP", "ANTI_SUB", "FAC", "RECON",
                                          "TRANSPORT", "AIR_ASSAULT", "TRANSFER", "TRAINING", "SCRIPTED"};

float _Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
// There is no lower bound here, and a NaN compares false and comes out as 1.
float _AtMostOne(float v) { return v < 1.0f ? v : 1.0f; }

}  // namespace

uint32_t ReadRoleMask(IniFileClass* ini, const char* section, const char* key) {
    return ReadTableMask(ini, section, key, MISSION_TYPE_NAMES, 17);
}

void ReadAircraftMissionData(IniFileClass* ini, AircraftMissionData* out) {
    std::memset(out, 0, sizeof *out);
    ini->GetString(MISSION_DATA_SECTION, "NationName", "", out->nationName, sizeof out->nationName, 0);
    out->role = static_cast<int16_t>(ReadTableName(ini, MISSION_DATA_SECTION, "AircraftRole", ROLE_NAMES, 4, 0));
    out->capability = static_cast<int16_t>(ReadTableName(ini, MISSION_DATA_SECTION, "AircraftCapability", CAPABILITY_NAMES, 3, 0));
    // Kept at full width because they are also the defaults of the export years further down.
    int serviceStart = ini->GetInt(MISSION_DATA_SECTION, "ServiceStartYear", 0);
    int serviceEnd = ini->GetInt(MISSION_DATA_SECTION, "ServiceEndYear", 0);
    out->serviceStartYear = static_cast<int16_t>(serviceStart);
    out->serviceEndYear = static_cast<int16_t>(serviceEnd);
    out->availability = static_cast<int16_t>(ReadTableName(ini, MISSION_DATA_SECTION, "Availability", AVAILABILITY_NAMES, 5, 0));
    // For a type that is not exported the three export fields keep the zeros of the memset. An
    // exported type without export years takes its service years, but a missing ExportAvailability
    // reads as NOT_AVAILABLE, not as the home availability.
    if (ini->GetBool(MISSION_DATA_SECTION, "Exported", 0)) {
        out->exportStartYear = static_cast<int16_t>(ini->GetInt(MISSION_DATA_SECTION, "ExportStartYear", serviceStart));
        out->exportEndYear = static_cast<int16_t>(ini->GetInt(MISSION_DATA_SECTION, "ExportEndYear", serviceEnd));
        out->exportAvailability =
            static_cast<int16_t>(ReadTableName(ini, MISSION_DATA_SECTION, "ExportAvailability", AVAILABILITY_NAMES, 5, 0));
    }
    out->primaryRoles = ReadRoleMask(ini, MISSION_DATA_SECTION, "PrimaryRoles");
    out->secondaryRoles = ReadRoleMask(ini, MISSION_DATA_SECTION, "SecondaryRoles");
    out->normalMissionRadius = static_cast<int16_t>(ini->GetInt(MISSION_DATA_SECTION, "NormalMissionRadius", 0));
    out->maxMissionRadius = static_cast<int16_t>(ini->GetInt(MISSION_DATA_SECTION, "MaxMissionRadius", 0));
    out->minBaseSize = static_cast<int16_t>(ReadTableName(ini, MISSION_DATA_SECTION, "MinBaseSize", BASE_SIZE_NAMES, 3, 0));
    // Unsigned, so a ceiling above 32767 and up to 65535 still fits in 16 bits.
    out->ceiling = static_cast<uint16_t>(ini->GetInt(MISSION_DATA_SECTION, "Ceiling", 0));
    out->carrierBased = static_cast<int16_t>(ini->GetBool(MISSION_DATA_SECTION, "CarrierBased", 0) != 0);
}

void ComputeTypeRating(AircraftTypeEntry* entry) {
    const AircraftAirframeData& airframe = entry->airframe;
    const AircraftFlightControlData& control = entry->flightControl;
    // The floor of 1 keeps the thrust ratio below from dividing by zero when the data gives no
    // mass.
    float mass = airframe.emptyMass < 1.0f ? 1.0f : airframe.emptyMass;
    // A light wing scores high: 150 or less per unit of area gives 1, 250 gives (200 - 100) *
    // 0.005 = 0.5, and 350 or more gives 0.
    float wingLoading = _Clamp01((200.0f - (mass / airframe.referenceArea - 150.0f)) * 0.005f);
    float radius = static_cast<float>(entry->missionData.maxMissionRadius) * 0.001f;
    // Brings the sea level speed to the scale of machLimit (340 becomes about 1.0), so that the
    // larger of the two can be taken.
    float fastest = control.maxSpeedSL * 0.0029386699f;
    float speed = 0.4f * (control.machLimit > fastest ? control.machLimit : fastest);
    float radar = 0.0f;
    const AircraftDetectSystemData* detect = entry->detectSystem;
    if (detect && (detect->flags & DETECT_AIR_INTERCEPT_RADAR))
        radar = 0.1f + 0.000002f * (detect->trackRange + detect->searchRange);
    float manoeuvre = control.maxG * 0.11111111f;

    float thrust = 0.0f, guns = 0.0f, load = 0.0f;
    int stations = 0, infrared = 0, radarGuided = 0, antiRadiation = 0;
    for (int c = 0; c < airframe.componentCount; ++c) {
        const AircraftComponentData& component = airframe.components[c];
        // The systemType of each entry decides which record the pointer is cast to, so it has to
        // agree with the record's real type.
        for (int s = 0; s < component.systemEntries.count; ++s) {
            const SystemData* system = static_cast<const SystemData*>(component.systemEntries.Get(s));
            switch (system->systemType) {
            case SYSTEM_JET_ENGINE: {
                const JetEngineData* jet = static_cast<const JetEngineData*>(system);
                // The wet thrust replaces the dry thrust of the same engine; the two are not
                // added.
                thrust += jet->hasAfterburner ? jet->slThrustWet : jet->slThrustDry;
                break;
            }
            case SYSTEM_FIXED_GUN:
                // A fixed gun with 500 rounds counts 1 + 5 = 6, while a flexible gun counts 0.5
                // whatever its ammunition.
                guns += 1.0f + 0.01f * static_cast<const FixedGunData*>(system)->maxAmmo;
                break;
            case SYSTEM_FLEXIBLE_GUN: guns += 0.5f; break;
            case SYSTEM_WEAPON_STATION: {
                const WeaponStationData* station = static_cast<const WeaponStationData*>(system);
                ++stations;
                load += station->loadLimit;
                // One station can raise all three counters, but a station that takes both SAHM and
                // AHM raises radarGuided only once.
                if (station->allowedWeaponClass & WEAPON_CLASS_BIT(WEAPON_IRM)) ++infrared;
                if (station->allowedWeaponClass & (WEAPON_CLASS_BIT(WEAPON_SAHM) | WEAPON_CLASS_BIT(WEAPON_AHM))) ++radarGuided;
                if (station->allowedWeaponClass & WEAPON_CLASS_BIT(WEAPON_ARM)) ++antiRadiation;
                break;
            }
            default: break;
            }
        }
    }
    // Full at a gun sum of 8, so the 500-round gun alone gives 0.75. The missile terms below are
    // full at two stations, while thrust and load have no upper bound.
    float gunTerm = _AtMostOne(guns * 0.125f);
    float thrustRatio = thrust / (mass * 9.81f);
    float loadTerm = load * 0.00013778903f;
    float infraredTerm = _AtMostOne(0.5f * static_cast<float>(infrared));
    float radarTerm = _AtMostOne(0.5f * static_cast<float>(radarGuided));
    float antiRadiationTerm = _AtMostOne(0.5f * static_cast<float>(antiRadiation));
    // Each station adds 0.5 through its number alone, two infrared stations add 2, and a thrust
    // ratio of 1 adds 20.
    float rating = antiRadiationTerm + 2.0f * radarTerm + 2.0f * infraredTerm + 5.0f * (0.1f * static_cast<float>(stations)) +
                   10.0f * loadTerm + 5.0f * gunTerm + 10.0f * radar + 5.0f * radius + 10.0f * manoeuvre + 15.0f * speed +
                   15.0f * wingLoading + 20.0f * thrustRatio;
    // Truncated toward zero; a rating beyond 16 bits is kept at the 16-bit limit.
    if (!(rating > -32768.0f)) rating = rating != rating ? 0.0f : -32768.0f;
    if (rating > 32767.0f) rating = 32767.0f;
    // The limits have to come before this cast, because converting a float outside the target's
    // range is undefined in C++. A NaN has become 0 by now.
    entry->missionData.rating = static_cast<int16_t>(rating);
}

int HasMissionRole(const AircraftMissionData& data, int role, int primaryOnly) {
    uint32_t mask = data.primaryRoles;
    if (!primaryOnly) mask |= data.secondaryRoles;
    // The mask on role keeps the shift defined: role -1 tests bit 31, which no name in the mission
    // type table can set.
    return (mask & (1u << (static_cast<unsigned>(role) & 31u))) != 0;
}

// The day and night windows overlap on purpose of the bounds: hours 5 and 16 are allowed for both
// kinds. Any other capability flies at every hour.
int IsAllowedAtHour(const AircraftMissionData& data, int hour) {
    switch (data.capability) {
    case AIRCRAFT_DAY_ONLY: return hour >= 5 && hour <= 16;
    case AIRCRAFT_NIGHT_ONLY: return hour < 6 || hour > 15;
    default: return 1;
    }
}
