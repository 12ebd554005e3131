// Readers of the systems that move a part of the airframe: control surfaces, high-lift devices
// and air brakes.
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "core/ini_file.h"
#include "interfaces/aircraft_types.h"
#include "objects/aircraft/aircraft_maths.h"
#include "objects/aircraft/name_tables.h"
#include "objects/aircraft/system_readers.h"
#include "objects/aircraft/system_records.h"
#include "objects/framework/damage_data.h"

namespace {


// The order has to match the DEPLOY_ constants, since the result of the table lookup is compared
// with them; the count of 7 passed with the table must follow any change.
const char* const DEPLOYMENT_NAMES[] = {"MANUAL",          "MANUAL_WITH_BLOWBACK",      "AUTOMATIC_SPEED",
                                        "AUTOMATIC_MACH",  "AUTOMATIC_G_LOADING",       "AUTOMATIC_ANGLE_OF_ATTACK",
                                        "AUTOMATIC_AERODYNAMIC_LOAD"};

float _Larger(float a, float b) { return a > b ? a : b; }
// a / m, or 0 for a surface that cannot move (m of 0).
float _Fraction(float a, float m) { return m > 0.0f ? a / m : 0.0f; }

// Shared by control surfaces and high-lift devices. Deflections are stored as fractions of the
// larger limit, and the coefficients are multiplied by that limit, so a position of 1 stands for
// full travel and its full effect.
void _ReadSurfaceKeys(AirframeReadContext& context, const char* section, ControlSurfaceData* data) {
    IniFileClass* ini = context.ini;
    data->input = ReadControlIndex(ini, section, "InputName", "");
    int reverseInput = ini->GetBool(section, "ReverseInput", 0) != 0;
    float minimum = ini->GetFloat(section, "MinDeflection", 0.0f) * DEGREES_TO_RADIANS;
    float maximum = ini->GetFloat(section, "MaxDeflection", 0.0f) * DEGREES_TO_RADIANS;
    // Limits of -20 and 30 degrees give m as 30 degrees in radians, a minLimit of about -0.667 and
    // a maxLimit of 1. If both are 0, the fractions are 0 too, which avoids a division by zero.
    float m = _Larger(std::fabs(minimum), std::fabs(maximum));
    data->maxDeflection = m;
    data->minLimit = _Fraction(minimum, m);
    data->maxLimit = _Fraction(maximum, m);
    data->controlRate = ini->GetFloat(section, "ControlRate", 1.0f);
    // A value of -1 marks that no speed limit was given. A MaxControlSpeed of 200 is stored as
    // 24500, so it can be compared with a pressure instead of a speed.
    data->maxDynamicPressure = -1.0f;
    if (ini->KeyExists(section, "MaxControlSpeed")) {
        float speed = ini->GetFloat(section, "MaxControlSpeed", 0.0f);
        data->maxDynamicPressure = 0.6125f * speed * speed;
    }
    data->hasGearDownSetting = static_cast<int16_t>(ini->GetBool(section, "HasGearDownSetting", 0) != 0);
    float gearMinimum = ini->GetFloat(section, "GearDownMinDeflection", 0.0f) * DEGREES_TO_RADIANS;
    float gearMaximum = ini->GetFloat(section, "GearDownMaxDeflection", 0.0f) * DEGREES_TO_RADIANS;
    // The gear-down limits are fractions of their own larger limit, not of m; gearDownRatio
    // converts between them. With 30 degrees normally and 15 with the gear down the ratio is 0.5,
    // so a gear-down fraction of 1 is half the normal travel.
    float gearM = _Larger(std::fabs(gearMinimum), std::fabs(gearMaximum));
    data->gearDownMinLimit = _Fraction(gearMinimum, gearM);
    data->gearDownMaxLimit = _Fraction(gearMaximum, gearM);
    data->gearDownRate = data->controlRate;
    data->gearDownRatio = _Fraction(gearM, m);
    data->movingSurface = static_cast<int16_t>(ini->GetBool(section, "MovingSurface", 0) != 0);
    // Initialised before the branch because a moving surface skips the table reads below.
    data->cmdcAlpha.Init(1.0f, 0);
    data->cldcAlpha.Init(1.0f, 0);
    data->cndcAlpha.Init(1.0f, 0);
    if (!data->movingSurface) {
        // Force terms are scaled by area, the pitch term also by chord, the roll and yaw terms by
        // span. A Cmdc of -1 with m 0.5, area 20 and chord 3 is stored as -30. The drag and yaw
        // terms are stored with the opposite sign to the file's.
        float S = context.area, b = context.span, c = context.chord;
        data->cydc = ini->GetFloat(section, "Cydc", 0.0f) * m * S;
        data->cddc = -(ini->GetFloat(section, "CDdc", 0.0f) * m * S);
        data->cliftdc = ini->GetFloat(section, "CLiftdc", 0.0f) * m * S;
        data->cmdc = ini->GetFloat(section, "Cmdc", 0.0f) * c * S * m;
        data->cldc = ini->GetFloat(section, "Cldc", 0.0f) * b * S * m;
        data->cndc = -(ini->GetFloat(section, "Cndc", 0.0f) * b * S * m);
        ReadLookupTable(ini, section, "Cmdc", "AlphaTable", true, &data->cmdcAlpha);
        ReadLookupTable(ini, section, "Cldc", "AlphaTable", true, &data->cldcAlpha);
        ReadLookupTable(ini, section, "Cndc", "AlphaTable", true, &data->cndcAlpha);
    }
    ini->GetString(section, "ModelNodeName", "", data->modelNodeName, sizeof data->modelNodeName, 0);
    data->modelNode = -1;
    // Animations are numbered from 1 in the file and from 0 here, so a missing key or 0 becomes
    // -1, meaning none.
    data->animation = ini->GetInt(section, "AnimationID", 0) - 1;
    data->reverseModelOrientation = static_cast<int16_t>(ini->GetBool(section, "ReverseModelOrientation", 0) != 0);
    data->rotationAxis = static_cast<int16_t>(ReadAxis(ini, section, "RotationAxis"));
    data->secondaryInput = ReadControlIndex(ini, section, "SecondaryInputName", "");
    data->secondaryInputFactor = ini->GetFloat(section, "SecondaryInputFactor", 1.0f);
    // Has to come after all coefficients and the orientation flag are read. The six terms change
    // sign and the model flag is toggled rather than set, so a surface with both ReverseInput and
    // ReverseModelOrientation ends with the flag clear. The limits are left as they are.
    if (reverseInput) {
        data->cydc = -data->cydc;
        data->cddc = -data->cddc;
        data->cliftdc = -data->cliftdc;
        data->cmdc = -data->cmdc;
        data->cldc = -data->cldc;
        data->cndc = -data->cndc;
        data->reverseModelOrientation = static_cast<int16_t>(!data->reverseModelOrientation);
    }
}

bool _IsManual(int method) { return method == DEPLOY_MANUAL || method == DEPLOY_MANUAL_WITH_BLOWBACK; }

// The automatic methods that deploy as their value falls count it negatively.
float _MethodSign(int method) {
    // A deploy speed of 100 is stored as -100; a speed negated the same way climbs past it as the
    // aircraft slows, from -120 to -90. Falling values can thus use the same rising comparison as
    // load factor and angle of attack.
    return (method == DEPLOY_AUTOMATIC_SPEED || method == DEPLOY_AUTOMATIC_MACH ||
            method == DEPLOY_AUTOMATIC_AERODYNAMIC_LOAD)
               ? -1.0f
               : 1.0f;
}

}  // namespace

SystemData* ReadControlSurfaceSystem(AirframeReadContext& context, const char* section) {
    auto* data = static_cast<ControlSurfaceData*>(NewSystemRecord(sizeof(ControlSurfaceData), SYSTEM_CONTROL_SURFACE));
    if (data) _ReadSurfaceKeys(context, section, data);
    return data;
}

SystemData* ReadHighLiftDeviceSystem(AirframeReadContext& context, const char* section) {
    auto* data = static_cast<HighLiftDeviceData*>(NewSystemRecord(sizeof(HighLiftDeviceData), SYSTEM_HIGHLIFT_DEVICE));
    if (!data) return nullptr;
    IniFileClass* ini = context.ini;
    // Must run before the settings are read, because their angles are divided by the maxDeflection
    // it stores.
    _ReadSurfaceKeys(context, section, data);
    int method = ReadTableName(ini, section, "DeploymentMethod", DEPLOYMENT_NAMES, 7, DEPLOY_MANUAL);
    data->deploymentMethod = static_cast<int16_t>(method);
    float sign = _MethodSign(method);
    // Only angles of attack are given in degrees and need converting; the values of the other
    // methods keep the file's units.
    float valueFactor = method == DEPLOY_AUTOMATIC_ANGLE_OF_ATTACK ? DEGREES_TO_RADIANS : 1.0f;
    int count = 0;
    for (; count < MAXIMUM_HIGH_LIFT_SETTINGS; ++count) {
        char key[64];
        std::snprintf(key, sizeof key, "Setting[%d].Angle", count + 1);
        // The first missing Angle ends the list, so settings must be numbered without gaps from 1:
        // a Setting[3] without a Setting[2] is not read.
        if (!ini->KeyExists(section, key)) break;
        // With a largest deflection of 40 degrees, a setting of 20 degrees is stored as 0.5.
        data->settingPosition[count] = _Fraction(ini->GetFloat(section, key, 0.0f) * DEGREES_TO_RADIANS, data->maxDeflection);
        std::snprintf(key, sizeof key, "Setting[%d].DeployValue", count + 1);
        data->deployValue[count] = ini->GetFloat(section, key, 0.0f) * valueFactor * sign;
        std::snprintf(key, sizeof key, "Setting[%d].RetractValue", count + 1);
        data->retractValue[count] = ini->GetFloat(section, key, 0.0f) * valueFactor * sign;
    }
    data->settingCount = static_cast<int16_t>(count);
    data->deltaStallAlpha = ini->GetFloat(section, "DeltaStallAlpha", 0.0f) * DEGREES_TO_RADIANS;
    data->areaRatio = ini->GetFloat(section, "AreaRatio", 1.0f);

    AircraftAirframeData& airframe = context.entry->airframe;
    // The type keeps the largest number of settings among its devices, whatever order they are
    // read in.
    if (count > airframe.maxHighLiftSettings) airframe.maxHighLiftSettings = static_cast<int16_t>(count);
    // Only devices worked by the pilot mark the type as having high lift and raise its speeds.
    // Their sign is 1, so the deploy values are the file's own, and the highest among the devices
    // wins for the first and second setting.
    if (_IsManual(method)) {
        airframe.typeFlags |= AIRCRAFT_TYPE_HIGH_LIFT;
        if (count > 0 && data->deployValue[0] > airframe.highLiftSpeed1) airframe.highLiftSpeed1 = data->deployValue[0];
        if (count > 1 && data->deployValue[1] > airframe.highLiftSpeed2) airframe.highLiftSpeed2 = data->deployValue[1];
    }
    return data;
}

SystemData* ReadAirbrakeSystem(AirframeReadContext& context, const char* section) {
    auto* data = static_cast<AirbrakeData*>(NewSystemRecord(sizeof(AirbrakeData), SYSTEM_AIRBRAKE));
    if (!data) return nullptr;
    IniFileClass* ini = context.ini;
    data->reverseModelOrientation = static_cast<int16_t>(ini->GetBool(section, "ReverseModelOrientation", 0) != 0);
    data->maxDeflection = ini->GetFloat(section, "MaxDeflection", 0.0f) * DEGREES_TO_RADIANS;
    // Reversal is carried by the angle's sign as well as the flag: 60 degrees is stored as minus
    // 60 degrees in radians.
    if (data->reverseModelOrientation) data->maxDeflection = -data->maxDeflection;
    // Read as a plain time besides the rate below, because it is the default for RetractTime: a
    // brake with only a DeployTime of 2 also takes 2 to retract.
    float deployTime = ini->GetFloat(section, "DeployTime", 1.0f);
    data->deployRate = ReadTravelRate(ini, section, "DeployTime", 1.0f);
    data->retractRate = ReadTravelRate(ini, section, "RetractTime", deployTime);
    ini->GetString(section, "ModelNodeName", "", data->modelNodeName, sizeof data->modelNodeName, 0);
    ini->GetString(section, "InsideNodeName", "", data->insideNodeName, sizeof data->insideNodeName, 0);
    data->modelNode = data->insideNode = -1;
    data->animation = ini->GetInt(section, "AnimationID", 0) - 1;
    data->dragArea = ini->GetFloat(section, "DragArea", 0.0f);
    // Without the key the limit is the largest float, so no real speed reaches it.
    data->maxDeploySpeed = ini->GetFloat(section, "MaxDeploySpeed", FLT_MAX);
    if (ini->GetBool(section, "CloseWhenFlapsDown", 0)) data->flags |= AIRBRAKE_CLOSE_WHEN_FLAPS_DOWN;
    if (ini->GetBool(section, "CloseWhenGearsDown", 0)) data->flags |= AIRBRAKE_CLOSE_WHEN_GEARS_DOWN;
    if (ini->GetBool(section, "DeployWhenOnGears", 0)) data->flags |= AIRBRAKE_DEPLOY_WHEN_ON_GEARS;
    // One airbrake is enough to mark the whole type, whatever its conditions for closing or
    // deploying.
    context.entry->airframe.typeFlags |= AIRCRAFT_TYPE_AIRBRAKE;
    return data;
}
