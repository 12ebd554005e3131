// Readers of the guns, the gunner stations and the weapon stations.
#include <cmath>
#include <cstdio>

#include "core/ini_file.h"
#include "core/ini_values.h"
#include "interfaces/aircraft_types.h"
#include "objects/aircraft/aircraft_library.h"
#include "objects/aircraft/aircraft_maths.h"
#include "objects/aircraft/name_tables.h"
#include "objects/aircraft/system_readers.h"
#include "objects/aircraft/system_records.h"
#include "objects/aircraft/weapon_classes.h"

namespace {

// The order must agree with the STATION_ constants, because the value looked up here is compared
// with them.
const char* const STATION_TYPE_NAMES[] = {"EXTERNAL", "SEMI_RECESSED", "INTERNAL"};

// Limits to the 16-bit range instead of wrapping: 40000 becomes 32767, where a bare cast would
// usually give a negative number.
int16_t _Short(int value) { return static_cast<int16_t>(value < -32768 ? -32768 : (value > 32767 ? 32767 : value)); }

// Angles and angle rates are written in degrees and kept in radians; a missing key gives zero.
float _WeaponDegrees(IniFileClass* ini, const char* section, const char* key) {
    return ini->GetFloat(section, key, 0.0f) * DEGREES_TO_RADIANS;
}

}  // namespace

// Reads one fixed gun. The round is stored by name only, with its index at -1 and its entry null
// until _BindBullet resolves it. Null when no record could be made.
SystemData* ReadFixedGunSystem(AirframeReadContext& context, const char* section) {
    auto* data = static_cast<FixedGunData*>(NewSystemRecord(sizeof(FixedGunData), SYSTEM_FIXED_GUN));
    if (!data) return nullptr;
    IniFileClass* ini = context.ini;
    // Groups count from 1 in the file and from 0 in the data, so a missing key means group 0.
    data->gunGroup = ini->GetInt(section, "GunGroup", 1) - 1;
    // A running maximum in the shared library: it only grows as further guns are read.
    if (data->gunGroup > g_AircraftLibrary.highestGunGroup) g_AircraftLibrary.highestGunGroup = data->gunGroup;
    ini->GetString(section, "GunTypeName", "", data->gunTypeName, sizeof data->gunTypeName, 0);
    data->bulletType = -1;
    data->bullet = nullptr;
    data->maxAmmo = _Short(ini->GetInt(section, "MaxAmmo", 0));
    float aim[2] = {0.0f, 0.0f};
    IniReadFloat2(aim, ini, section, "AimAngles");
    float elevation = aim[0] * DEGREES_TO_RADIANS, azimuth = aim[1] * DEGREES_TO_RADIANS;
    // A unit vector from elevation and azimuth, with y forward and z up. Angles 0, 0 give (0, 1,
    // 0), an azimuth of 90 degrees gives (1, 0, 0) and an elevation of 90 degrees gives (0, 0, 1).
    data->aimDirection[0] = std::cos(elevation) * std::sin(azimuth);
    data->aimDirection[1] = std::cos(elevation) * std::cos(azimuth);
    data->aimDirection[2] = std::sin(elevation);
    data->input = ReadControlIndex(ini, section, "InputName", "");
    ReadBodyPoint(context, section, "MuzzlePosition", data->muzzlePosition);
    ReadBodyPoint(context, section, "LightPosition", data->lightPosition);
    data->ejectShells = static_cast<int16_t>(ini->GetBool(section, "EjectShells", 0) != 0);
    // The ejection keys are read only for a gun that ejects shells.
    if (data->ejectShells) {
        ReadBodyPoint(context, section, "EjectPosition", data->ejectPosition);
        ReadVector(ini, section, "EjectVelocity", data->ejectVelocity);
    }
    // Ids count from 1 in the file, so 0 or a missing key becomes -1, the mark for no animation
    // that _TestAnimation also uses.
    data->gunPortAnimation = ini->GetInt(section, "GunPortAnimationID", 0) - 1;
    data->gunPortAnimationTime = ini->GetFloat(section, "GunPortAnimationTime", 1.0f);
    // One fixed gun is enough to mark the whole aircraft type as having a built-in gun.
    context.entry->airframe.typeFlags |= AIRCRAFT_TYPE_BUILT_IN_GUN;
    return data;
}

// Reads one flexible gun. Its pivot and muzzle offset are not set here; _PlaceFlexibleGuns works
// them out from the muzzle position once the gunner station's nodes are known.
SystemData* ReadFlexibleGunSystem(AirframeReadContext& context, const char* section) {
    auto* data = static_cast<FlexibleGunData*>(NewSystemRecord(sizeof(FlexibleGunData), SYSTEM_FLEXIBLE_GUN));
    if (!data) return nullptr;
    IniFileClass* ini = context.ini;
    // The link to the gunner station with the same id. Both readers default to 1, so one gun and
    // one station match without the key.
    data->gunnerId = _Short(ini->GetInt(section, "GunnerID", 1));
    ini->GetString(section, "GunTypeName", "", data->gunTypeName, sizeof data->gunTypeName, 0);
    data->bulletType = -1;
    data->bullet = nullptr;
    data->maxAmmo = _Short(ini->GetInt(section, "MaxAmmo", 0));
    int tracers = ini->GetInt(section, "TracerLoading", 1);
    // A negative loading counts as zero.
    data->tracerLoading = _Short(tracers < 0 ? 0 : tracers);
    data->burstAmount = _Short(ini->GetInt(section, "BurstAmount", 0));
    ReadBodyPoint(context, section, "MuzzlePosition", data->muzzlePosition);
    return data;
}

// Reads the keys shared with a pilot's seat into the same record, then the turret's own names,
// limits and rates. The node names are resolved later by _BindSeat.
SystemData* ReadGunnerStationSystem(AirframeReadContext& context, const char* section) {
    auto* data = static_cast<GunnerStationData*>(NewSystemRecord(sizeof(GunnerStationData), SYSTEM_GUNNER_STATION));
    if (!data) return nullptr;
    IniFileClass* ini = context.ini;
    ReadPilotCockpitKeys(context, section, data);
    data->gunnerId = ini->GetInt(section, "GunnerID", 1);
    ini->GetString(section, "SeatModelName", "", data->seatModelName, sizeof data->seatModelName, 0);
    ini->GetString(section, "PitchModelNodeName", "", data->pitchModelNodeName, NAME_SIZE, 0);
    ini->GetString(section, "YawModelNodeName", "", data->yawModelNodeName, NAME_SIZE, 0);
    data->pitchNode = data->yawNode = -1;
    data->gunRange = ini->GetFloat(section, "GunRange", 0.0f);
    data->pitchAngleRate = _WeaponDegrees(ini, section, "PitchAngleRate");
    data->maxPitch = _WeaponDegrees(ini, section, "MaxPitch");
    data->minPitch = _WeaponDegrees(ini, section, "MinPitch");
    data->defaultPitchAngle = _WeaponDegrees(ini, section, "DefaultPitchAngle");
    data->yawLimited = ini->GetBool(section, "YawLimited", 0) != 0;
    data->yawAngleRate = _WeaponDegrees(ini, section, "YawAngleRate");
    // The yaw limits are read only when yawLimited is set, so test that flag before using them.
    if (data->yawLimited) {
        data->maxYaw = _WeaponDegrees(ini, section, "MaxYaw");
        data->minYaw = _WeaponDegrees(ini, section, "MinYaw");
    }
    data->defaultYawAngle = _WeaponDegrees(ini, section, "DefaultYawAngle");
    // Counted only once the record exists, so a failed allocation does not add a station.
    ++g_AircraftLibrary.gunnerStationCount;
    return data;
}

// Reads one weapon station. StationType decides which keys apply: pylon and launch rail for an
// external station, store positions and bay doors for an internal one.
SystemData* ReadWeaponStationSystem(AirframeReadContext& context, const char* section) {
    auto* data = static_cast<WeaponStationData*>(NewSystemRecord(sizeof(WeaponStationData), SYSTEM_WEAPON_STATION));
    if (!data) return nullptr;
    IniFileClass* ini = context.ini;
    // StationID 1 becomes index 0. The shared maximum below is raised from this value after it has
    // been limited to 16 bits.
    data->stationIndex = _Short(ini->GetInt(section, "StationID", 1) - 1);
    if (data->stationIndex > g_AircraftLibrary.highestStation) g_AircraftLibrary.highestStation = data->stationIndex;
    // A missing group gives -1, while group 1 becomes 0, so "no group" stays distinct from the
    // first group.
    data->stationGroup = _Short(ini->GetInt(section, "StationGroupID", 0) - 1);
    data->allowedWeaponClass = ReadTableMask(ini, section, "AllowedWeaponClass", WEAPON_CLASS_NAMES, WEAPON_CLASSES);
    int knownStandards = 0;
    data->attachmentType = ReadTableMask(ini, section, "AttachmentType", ATTACHMENT_NAMES, ATTACHMENT_STANDARDS, &knownStandards);
    // When no known standard is named, every bit is set, so the station is not restricted by
    // attachment type.
    if (knownStandards == 0) data->attachmentType = 0xFFFFFFFFu;
    int stationType = ReadTableName(ini, section, "StationType", STATION_TYPE_NAMES, 3, STATION_EXTERNAL);
    data->stationType = static_cast<uint16_t>(stationType);
    ReadBodyPoint(context, section, "AttachmentPosition", data->attachmentPosition);
    data->centre = {data->attachmentPosition[0], data->attachmentPosition[1], data->attachmentPosition[2]};
    Vector3 angles = {0.0f, 0.0f, 0.0f};
    IniReadFloat3(&angles, ini, section, "AttachmentAngles");
    data->attachmentAngles[0] = angles.x * DEGREES_TO_RADIANS;
    data->attachmentAngles[1] = angles.y * DEGREES_TO_RADIANS;
    data->attachmentAngles[2] = angles.z * DEGREES_TO_RADIANS;
    data->loadLimit = ini->GetFloat(section, "LoadLimit", 0.0f);
    data->missileRollAngle = _WeaponDegrees(ini, section, "MissileRollAngle");
    ReadVector(ini, section, "EjectVelocity", data->ejectVelocity);
    ini->GetString(section, "ModelNodeName", "", data->modelNodeName, NAME_SIZE, 0);
    data->modelNode = -1;
    data->launchRailNode = -1;
    // Semi-recessed and internal stations skip the pylon and rail keys and are marked as sheltered
    // instead.
    if (stationType == STATION_EXTERNAL) {
        data->pylonMass = ini->GetFloat(section, "PylonMass", 0.0f);
        data->pylonDragArea = ini->GetFloat(section, "PylonDragArea", 0.0f);
        ini->GetString(section, "LaunchRailNodeName", "", data->launchRailNodeName, NAME_SIZE, 0);
        data->launchRailHeight = ini->GetFloat(section, "LaunchRailHeight", 0.0f);
        data->launchRailMass = ini->GetFloat(section, "LaunchRailMass", 0.0f);
    } else {
        data->flags |= STATION_SHELTERED;
    }
    data->diameterLimit = ini->GetFloat(section, "DiameterLimit", 0.0f);
    data->lengthLimit = ini->GetFloat(section, "LengthLimit", 0.0f);
    // Defaults for stations that are not internal: one weapon and no bay animation. The internal
    // branch below replaces both.
    data->numWeapons = 1;
    data->bombBayAnimation = -1;
    if (stationType == STATION_INTERNAL) {
        int count = ini->GetInt(section, "NumWeapons", 1);
        // Kept within 1 to 32, which also bounds the writes to storePositions: 0 becomes 1 and 40
        // becomes 32.
        data->numWeapons = _Short(count < 1 ? 1 : (count > 32 ? 32 : count));
        for (int i = 0; i < data->numWeapons; ++i) {
            char key[64];
            // Stores are numbered from 1 with three digits: the first reads AttachmentPosition001
            // into storePositions[0].
            std::snprintf(key, sizeof key, "%s%03d", "AttachmentPosition", i + 1);
            ReadBodyPoint(context, section, key, data->storePositions[i]);
        }
        data->bombBayAnimation = ini->GetInt(section, "BombBayAnimationID", 0) - 1;
        data->bombBayOpenTime = ini->GetFloat(section, "BombBayOpenTime", 1.0f);
        data->bombBayCloseTime = ini->GetFloat(section, "BombBayCloseTime", 1.0f);
        // Doors that work by themselves mark only the station. Otherwise the whole aircraft type
        // is marked as having a bomb bay.
        if (ini->GetBool(section, "AutomaticDoors", 0)) data->flags |= STATION_AUTOMATIC_DOORS;
        else context.entry->airframe.typeFlags |= AIRCRAFT_TYPE_BOMB_BAY;
    }
    if (ini->GetBool(section, "NoJettisionTank", 0)) data->flags |= STATION_NO_JETTISON_TANK;
    if (ini->GetBool(section, "MovingPylon", 0)) data->flags |= STATION_MOVING_PYLON;
    if (ini->GetBool(section, "RotatingPylon", 0)) data->flags |= STATION_ROTATING_PYLON;
    // The two rack limits exclude each other. With both keys set, the outside limit wins and the
    // inside key is not read.
    if (ini->GetBool(section, "RackLimitOutsideOnly", 0)) data->flags |= STATION_RACK_LIMIT_OUTSIDE_ONLY;
    else if (ini->GetBool(section, "RackLimitInsideOnly", 0)) data->flags |= STATION_RACK_LIMIT_INSIDE_ONLY;
    ini->GetString(section, "FuelTankName", "", data->fuelTankName, sizeof data->fuelTankName, 0);
    return data;
}
