/*
 * Turns a parsed cockpit ini file into an AircraftCockpitData record. ReadCockpitData releases
 * what the record held, reads the shared settings, then walks the numbered seat sections. Each
 * seat names its instrument sections and one gunsight section, so control follows names stored in
 * the file rather than a fixed layout. Angles the code converts become radians, and instrument
 * values are multiplied by a unit factor on the way in. Node, texture and model numbers start at
 * -1, meaning not resolved yet.
 */
#include "objects/aircraft/cockpit_data.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/numbers.h"
#include "core/strings.h"
#include "core/units.h"
#include "objects/aircraft/aircraft_maths.h"
#include "objects/aircraft/name_tables.h"
#include "objects/framework/object_maths.h"
#include "objects/framework/rigid_body.h"

// The position in this table is the type number stored in an instrument, so the order must agree
// with the INSTRUMENT_ constants in the header: LOW_ALT_WARNING_LIGHT is entry 11, HUD entry 74
// and MOVING_MAP entry 81. The text is compared with the Type key of the data files, so changing a
// spelling changes which files match.
const char* const INSTRUMENT_TYPE_NAMES[INSTRUMENT_TYPES] = {
    "AIRSPEED_INDICATOR", "TRUE_AIRSPEED_INDICATOR", "GROUND_SPEED_INDICATOR", "MACH_NUMBER_INDICATOR",
    "SIDESLIP_VELOCITY_INDICATOR", "TURN_INDICATOR", "PRESSURE_ALTIMETER", "PRESSURE_ALTIMETER_1",
    "PRESSURE_ALTIMETER_2", "PRESSURE_ALTIMETER_3", "RADAR_ALTIMETER", "LOW_ALT_WARNING_LIGHT",
    "VERTICAL_VELOCITY_INDICATOR", "ACCELEROMETER", "ANGLE_OF_ATTACK_INDICATOR", "ANGLE_OF_ATTACK_INDEXER",
    "ATTITUDE_DIRECTOR_INDICATOR", "BANK_INDICATOR", "BEARING_MARKER", "HEADING_MARKER", "COURSE_ARROW",
    "COURSE_DEVIATION", "MAGNETIC_COMPASS", "GYRO_COMPASS", "RANGE_INDICATOR", "TACHOMETER", "MANIFOLD_PRESSURE",
    "INETERNAL_FUEL_QUANTITY_INDICATOR", "EXTERNAL_FUEL_QUANTITY_INDICATOR", "TOTAL_FUEL_QUANTITY_INDICATOR",
    "FUEL_FLOW_INDICATOR", "INLET_TEMPERATURE_INDICATOR", "EXHAUST_GAS_TEMPERATURE_INDICATOR",
    "NOZZLE_POSITION_INDICATOR", "OIL_PRESSURE_INDICATOR", "HYDRAULIC_PRESSURE_INDICATOR",
    "PNEUMATIC_PRESSURE_INDICATOR", "THREAT_AIR_INTERCEPT_WARNING_LIGHT", "THREAT_GROUND_RADAR_WARNING_LIGHT",
    "THREAT_LAUNCH_WARNING_LIGHT", "MASTER_CAUTION_LIGHT", "LANDING_GEAR_WARNING_LIGHT", "INLET_TEMPERATURE_WARNING",
    "ENGINE_OVERHEAT_WARNING_LIGHT", "ENGINE_FIRE_WARNING_LIGHT", "HUD_MODE_INDIDCATOR", "WEAPON_TYPE_SELECTOR",
    "AIR_TO_AIR_MODE_INDICATOR", "AIR_TO_GROUND_MODE_INDICATOR", "GUN_ROUNDS_INDICATOR",
    "GUNSIGHT_DEPRESSION_INDICATOR", "GUN_GROUP_INDICATOR", "RADAR_MODE_SELECTOR", "WEAPON_STATION_SELECTOR",
    "MASTER_ARM_INDICATOR", "RADAR_IN_RANGE_INDICATOR", "EXTERNAL_TANK_INDICATOR", "CONTROL_STICK",
    "CONTROL_STICK_PITCH", "CONTROL_STICK_ROLL", "RUDDER_PEDAL", "THROTTLE_CONTROL", "THRUST_VECTOR_CONTROL",
    "LANDING_GEAR_INDICATOR", "AIR_BRAKE_INDICATOR", "WHEEL_BRAKE_INDICATOR", "FLAPS_CONTROL_HANDLE",
    "ARRESTING_HOOK_INDICATOR", "RADAR_SCOPE", "THREAT_INDICATOR", "MULTI_FUNCTION_DISPLAY", "CLOCK_SECOND",
    "CLOCK_MINUTE", "CLOCK_HOUR", "HUD", "REFLECTION", "MIRROR", "RWR", "ECM", "PITCH_INDICATOR", "ROLL_INDICATOR",
    "MOVING_MAP",
};

namespace {

constexpr int kMostCockpitRecords = 65535;


// Same order as the InstrumentMovement enum, because the index found here is stored directly as
// movementType.
const char* const MOVEMENT_NAMES[MOVEMENT_TYPES] = {
    "NONE",     "ROTATION_X", "ROTATION_Y",   "ROTATION_Z",        "POSITION_X",     "POSITION_Y",
    "POSITION_Z", "ANIMATION", "TEXTURE_U",   "TEXTURE_V",         "ORIENTATION",    "ATTITUDE",
    "STICK_ORIENTATION", "ANALOG_COUNTER", "DIGITAL_DISPLAY", "LIGHT",
};
// Same order as the HudModeBit values 1, 2 and 4.
const char* const HUD_MODE_NAMES[] = {"CAGED", "AA", "AG"};
const char* const RANGE_BAR_NAMES[] = {"6TO12", "3TO9"};

float _CockpitDegrees(IniFileClass* ini, const char* section, const char* key) {
    return ini->GetFloat(section, key, 0.0f) * DEGREES_TO_RADIANS;
}

// Comma-separated integers, at most 16; the number read.
int _ReadIntegers(IniFileClass* ini, const char* section, const char* key, int32_t values[MAXIMUM_RIPPLE_VALUES]) {
    // An empty or missing key leaves the loop at once and returns 0. Entries past the returned
    // count are not written, so readers must go by the count.
    char text[260];
    ini->GetString(section, key, "", text, sizeof text, 0);
    int count = 0;
    const char* piece = text;
    // "5,10,20" stores three values. A trailing comma adds none, because the text ends right after
    // it, and a seventeenth value is dropped.
    while (*piece && count < MAXIMUM_RIPPLE_VALUES) {
        values[count++] = ParseDecimalInt(piece);
        piece = std::strchr(piece, ',');
        if (!piece) break;
        ++piece;
    }
    return count;
}

// Pitch, heading, roll in degrees into an orientation built as a rigid body builds its own.
void _ReadOrientation(IniFileClass* ini, const char* section, const char* key, float out[9]) {
    Vector3 angles = {0.0f, 0.0f, 0.0f};
    IniReadFloat3(&angles, ini, section, key);
    // A temporary body does the angle conversion, so cockpit orientations follow the same axis and
    // rotation order as the aircraft's own orientation matrix.
    RigidBodyClass body;
    float radians[3] = {angles.x * DEGREES_TO_RADIANS, angles.y * DEGREES_TO_RADIANS, angles.z * DEGREES_TO_RADIANS};
    body.SetAngles(radians);
    std::memcpy(out, body.orientation, sizeof body.orientation);
}

// Relies on the enum being contiguous: NONE to TEXTURE_V are 0 to 9, and LIGHT stands apart at 15.
// The orientation, attitude, stick, counter and digital display movements take no position and
// value pairs.
bool _HasSets(int movement) { return (movement >= MOVEMENT_NONE && movement <= MOVEMENT_TEXTURE_V) || movement == MOVEMENT_LIGHT; }

void _ReadInstrument(IniFileClass* ini, const char* section, CockpitInstrument* instrument) {
    std::memset(instrument, 0, sizeof *instrument);
    // Zero would be a valid node index, so after the memset the nodes need -1 to mean none.
    for (int32_t& node : instrument->nodes) node = -1;
    int movement = ReadTableName(ini, section, "MovementType", MOVEMENT_NAMES, MOVEMENT_TYPES, MOVEMENT_NONE);
    instrument->movementType = movement;
    // Item and animation numbers name records of the cockpit's model: 65535 is far beyond any.
    instrument->itemNumber = ini->GetInt(section, "ItemNumber", -1, -1, kMostCockpitRecords);
    // The file numbers animations from 1 and the record from 0: AnimationID 3 is stored as 2. A
    // missing key gives 0 - 1 = -1, the usual mark for none. Other movements keep a node name
    // instead, and nodes[0] stays -1.
    if (movement == MOVEMENT_ANIMATION)
        instrument->nodes[0] = ini->GetInt(section, "AnimationID", 0, 0, kMostCockpitRecords) - 1;
    else ini->GetString(section, "NodeName", "", instrument->nodeName, sizeof instrument->nodeName, 0);
    char unit[64];
    ini->GetString(section, "ValueUnit", "", unit, sizeof unit, 0);
    // Must be known before the sets and thresholds below, which are multiplied by it as they are
    // read.
    instrument->unitFactor = GetUnitFactor(unit);
    if (_HasSets(movement)) {
        int sets = ini->CountKeys(section, "Set[%02d].Position");
        // The arrays hold eight pairs; further sets in the file are ignored.
        if (sets > MAXIMUM_INSTRUMENT_SETS) sets = MAXIMUM_INSTRUMENT_SETS;
        bool rotation = movement >= MOVEMENT_ROTATION_X && movement <= MOVEMENT_ROTATION_Z;
        for (int i = 0; i < sets; ++i) {
            char key[32];
            std::snprintf(key, sizeof key, "Set[%02d].Position", i + 1);
            float position = ini->GetFloat(section, key, 0.0f);
            // Only rotations give their positions in degrees: 90 becomes about 1.571.
            // Translations, texture shifts, animation positions and light levels are stored as
            // written.
            instrument->setPositions[i] = rotation ? position * DEGREES_TO_RADIANS : position;
            std::snprintf(key, sizeof key, "Set[%02d].Value", i + 1);
            instrument->setValues[i] = ini->GetFloat(section, key, 0.0f) * instrument->unitFactor;
        }
        instrument->setCount = sets;
    }
    ini->GetString(section, "CounterNodeFormat", "", instrument->counterNodeFormat, sizeof instrument->counterNodeFormat, 0);
    if (movement == MOVEMENT_ANALOG_COUNTER) {
        float scale = ini->GetFloat(section, "Scale", 1.0f);
        // Scale is folded into the unit factor, so a factor of 1 with Scale 10 becomes 0.1. A zero
        // Scale is skipped to avoid dividing by it. Counters have no sets, so no set value was
        // computed with the unscaled factor.
        if (scale != 0.0f) instrument->unitFactor /= scale;
    }

    char type[64];
    ini->GetString(section, "Type", "", type, sizeof type, 0);
    instrument->type = FindTableName(type, INSTRUMENT_TYPE_NAMES, INSTRUMENT_TYPES);
    // These types keep their limits in typeValues, read straight from the Set keys, so they are
    // available even when the movement type fills no sets.
    if (instrument->type == INSTRUMENT_LOW_ALT_WARNING_LIGHT) {
        instrument->typeValues[0] = ini->GetFloat(section, "Set[01].Value", 0.0f) * instrument->unitFactor;
    } else if (instrument->type == INSTRUMENT_ANGLE_OF_ATTACK_INDEXER) {
        // Indexer limits are taken as degrees and stored in radians; ValueUnit has no effect on
        // them.
        instrument->typeValues[0] = _CockpitDegrees(ini, section, "Set[01].Value");
        instrument->typeValues[1] = _CockpitDegrees(ini, section, "Set[02].Value");
    }
}

void _ReadSeat(IniFileClass* ini, const char* section, CockpitSeat* seat) {
    ini->GetString(section, "ModelName", "", seat->modelName, sizeof seat->modelName, 0);
    seat->modelType = -1;
    Vector3 v = {0.0f, 0.0f, 0.0f};
    IniReadFloat3(&v, ini, section, "Offset");
    seat->offset[0] = v.x, seat->offset[1] = v.y, seat->offset[2] = v.z;
    v = {0.0f, 0.0f, 0.0f};
    IniReadFloat3(&v, ini, section, "Position");
    seat->position[0] = v.x, seat->position[1] = v.y, seat->position[2] = v.z;
    _ReadOrientation(ini, section, "ViewAngles", seat->viewOrientation);
    int instruments = ini->CountKeys(section, "Instrument[%03d]");
    // If the allocation fails the seat is still read, only without instruments.
    if (instruments > 0 && seat->instruments.Allocate(instruments)) {
        for (int i = 0; i < instruments; ++i) {
            char key[32], name[260];
            std::snprintf(key, sizeof key, "Instrument[%03d]", i + 1);
            // The value of Instrument[001] and its followers is the name of another section, which
            // holds the instrument itself.
            ini->GetString(section, key, "", name, sizeof name, 0);
            _ReadInstrument(ini, name, &seat->instruments[i]);
        }
    }
    seat->maxYaw = _CockpitDegrees(ini, section, "MaxYaw");
    seat->minYaw = _CockpitDegrees(ini, section, "MinYaw");
    seat->maxPitch = _CockpitDegrees(ini, section, "MaxPitch");
    seat->minPitchFront = _CockpitDegrees(ini, section, "MinPitchFront");
    seat->minPitchRear = _CockpitDegrees(ini, section, "MinPitchRear");
    seat->lightRange = ini->GetFloat(section, "LightRange", 0.0f);
    // Unlike the view limits above, the cone angles are stored exactly as the file gives them,
    // without conversion to radians.
    seat->lightOuterConeAngle = ini->GetFloat(section, "LightOuterConeAngle", 0.0f);
    seat->lightInnerConeAngle = ini->GetFloat(section, "LightInnerConeAngle", 0.0f);
    float lightAngles[9];
    _ReadOrientation(ini, section, "LightAngles", lightAngles);
    Matrix3 view;
    std::memcpy(view.m, seat->viewOrientation, sizeof view.m);
    // LightAngles are combined with the seat's view orientation, so turning ViewAngles turns the
    // light too. The view orientation must therefore be read before this point.
    Matrix3 light = MatrixMultiply(view, lightAngles);
    std::memcpy(seat->lightOrientation, light.m, sizeof light.m);
    seat->diffuseLightFactor = ini->GetFloat(section, "DiffuseLightFactor", 0.0f);
    seat->nightLightOn = ini->GetFloat(section, "NightLightOn", 0.0f);
    IniReadColor3(seat->nightLightColor, ini, section, "NightLightColor");
}

void _ReadGunsight(IniFileClass* ini, const char* section, CockpitGunsight* gunsight) {
    // Done before the early return, so a seat without a gunsight also has its texture numbers at
    // -1.
    for (int32_t& texture : gunsight->textures) texture = -1;
    // A seat may name no gunsight, or a section that does not exist; present is then not set and
    // no other field is filled in.
    if (StrIsEmpty(section) || !ini->SectionExists(section)) return;
    gunsight->present = 1;
    ini->GetString(section, "GunsightName", "", gunsight->reticleName, sizeof gunsight->reticleName, 0);
    ini->GetString(section, "GunsightRollTabsName", "", gunsight->rollTabsName, sizeof gunsight->rollTabsName, 0);
    ini->GetString(section, "GunsightRangeBarName", "", gunsight->rangeBarName, sizeof gunsight->rangeBarName, 0);
    // Scales the file's size to the half width kept in the record: 50 gives 0.027925.
    gunsight->milSize = ini->GetFloat(section, "GunsightMilSize", 0.0f) * 0.0005585f;
    gunsight->rangeBarOrientation = static_cast<int16_t>(ReadTableName(ini, section, "RangeBarOrientation", RANGE_BAR_NAMES, 2, 0));
    gunsight->rangeBarMax = ini->GetFloat(section, "RangeBarMax", 0.0f);
    gunsight->rangeBarMin = ini->GetFloat(section, "RangeBarMin", 0.0f);
    gunsight->rangeBarHasGunRange = static_cast<int16_t>(ini->GetBool(section, "RangeBarHasGunRange", 0) != 0);
    // The gun limits are read only when the flag is on, so check the flag before using them. The
    // weapon range and lead computing fields below follow the same rule.
    if (gunsight->rangeBarHasGunRange) {
        gunsight->rangeBarMaxGun = ini->GetFloat(section, "RangeBarMaxGun", 0.0f);
        gunsight->rangeBarMinGun = ini->GetFloat(section, "RangeBarMinGun", 0.0f);
    }
    gunsight->rangeBarUseWeaponRange = static_cast<int16_t>(ini->GetBool(section, "RangeBarUseWeaponRange", 0) != 0);
    if (gunsight->rangeBarUseWeaponRange)
        gunsight->rangeBarWeaponRangeAtCenter = static_cast<int16_t>(ini->GetInt(section, "RangeBarWeaponRangeAtCenter", 0, INT16_MIN, INT16_MAX));
    gunsight->leadComputing = ini->GetBool(section, "LeadComputing", 0) != 0;
    if (gunsight->leadComputing) {
        gunsight->minLeadRange = ini->GetFloat(section, "MinLeadRange", 0.0f);
        gunsight->maxLeadRange = ini->GetFloat(section, "MaxLeadRange", 0.0f);
        gunsight->defaultLeadRange = ini->GetFloat(section, "DefaultLeadRange", 0.0f);
        // The presence of the key, not its text, sets computedPresent, and only for a lead
        // computing gunsight.
        if (ini->KeyExists(section, "GunsightComputedName")) {
            ini->GetString(section, "GunsightComputedName", "", gunsight->computedReticleName,
                           sizeof gunsight->computedReticleName, 0);
            gunsight->computedPresent = 1;
        }
    }
    // The limits passed are those of int16_t, to suit the narrowing cast into the field.
    gunsight->maxDepression = static_cast<int16_t>(ini->GetInt(section, "MaxDepression", 0, INT16_MIN, INT16_MAX));
    gunsight->defaultDepression = static_cast<int16_t>(ini->GetInt(section, "DefaultDepression", 0, INT16_MIN, INT16_MAX));
}

}  // namespace

void FreeSeatInstruments(CockpitSeat* seat) {
    if (seat) seat->instruments.Free();
}

// Releases the owned memory only: HUD modes, ripple lists and their counts keep their values until
// the next read overwrites them. A null record is accepted.
void FreeCockpitData(AircraftCockpitData* record) {
    if (!record) return;
    record->seats.Destroy();
    record->gunsights.Free();
    StrFree(&record->directory);
}

bool ReadCockpitData(IniFileClass* ini, AircraftCockpitData* record) {
    // Frees first, so the record must already be initialised, zeroed or filled by an earlier read;
    // otherwise stray pointers would be released.
    FreeCockpitData(record);
    record->directory = IniReadStringCopy(ini, "CockpitData", "Directory", 0);
    int modes = 0;
    record->hudModes = static_cast<uint16_t>(ReadTableMask(ini, "CockpitData", "HUDMode", HUD_MODE_NAMES, 3, &modes));
    record->rippleQuantityCount = _ReadIntegers(ini, "CockpitData", "RippleQuantity", record->rippleQuantity);
    record->rippleIntervalCount = _ReadIntegers(ini, "CockpitData", "RippleInterval", record->rippleInterval);
    int seats = ini->CountSections("CockpitSeat%03d");
    // By now the directory and shared settings are filled in, so a record that failed here still
    // owns its directory string and needs FreeCockpitData.
    if (seats <= 0) return false;
    // Both arrays have one entry per seat and share an index. If either allocation fails both are
    // released, so neither is left without its partner.
    if (!record->seats.Allocate(seats) || !record->gunsights.Allocate(seats)) {
        record->seats.Destroy();
        record->gunsights.Free();
        return false;
    }
    for (int i = 0; i < seats; ++i) {
        char section[32], gunsight[260];
        // Sections count from 001 and the arrays from 0: CockpitSeat001 fills seats[0] and
        // gunsights[0].
        std::snprintf(section, sizeof section, "CockpitSeat%03d", i + 1);
        _ReadSeat(ini, section, &record->seats[i]);
        // Seats may name the same gunsight section; each then gets its own copy of the data.
        ini->GetString(section, "Gunsight", "", gunsight, sizeof gunsight, 0);
        _ReadGunsight(ini, gunsight, &record->gunsights[i]);
    }
    return true;
}
