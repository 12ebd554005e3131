// Readers of the landing gear and the arrester hook.
#include <cstdio>

#include "core/ini_file.h"
#include "interfaces/aircraft_types.h"
#include "objects/aircraft/aircraft_maths.h"
#include "objects/aircraft/system_readers.h"
#include "objects/aircraft/system_records.h"
#include "objects/framework/damage_data.h"

namespace {


// Narrows any nonzero answer to 1, so the 16-bit fields hold just 0 or 1; a missing key gives 0.
int16_t _Bool(IniFileClass* ini, const char* section, const char* key) {
    return static_cast<int16_t>(ini->GetBool(section, key, 0) != 0);
}

// Wheel names are numbered from WheelNodeName001 without gaps: the first missing number ends the
// list, so 001, 002 and 004 give two wheels. The unnumbered key is read only when the list is
// empty.
void _ReadWheelNodes(IniFileClass* ini, const char* section, LandingGearData* data) {
    int count = 0;
    for (; count < MAXIMUM_WHEELS; ++count) {
        char key[32];
        std::snprintf(key, sizeof key, "WheelNodeName%03d", count + 1);
        if (!ini->KeyExists(section, key)) break;
        ini->GetString(section, key, "", data->wheelNodeNames[count], NAME_SIZE, 0);
    }
    if (count == 0 && ini->KeyExists(section, "WheelNodeName")) {
        ini->GetString(section, "WheelNodeName", "", data->wheelNodeNames[0], NAME_SIZE, 0);
        count = 1;
    }
    data->wheelCount = static_cast<int16_t>(count);
    // Only names are known here, so every slot gets -1, those past wheelCount too.
    for (int i = 0; i < MAXIMUM_WHEELS; ++i) data->wheelNodes[i] = -1;
}

}  // namespace

// Builds one landing gear's record and also adds to the airframe's shared totals. A failed
// allocation returns null before anything in the airframe changes.
SystemData* ReadLandingGearSystem(AirframeReadContext& context, const char* section) {
    auto* data = static_cast<LandingGearData*>(NewSystemRecord(sizeof(LandingGearData), SYSTEM_LANDING_GEAR));
    if (!data) return nullptr;
    IniFileClass* ini = context.ini;
    AircraftAirframeData& airframe = context.entry->airframe;
    data->reverseModelOrientation = _Bool(ini, section, "ReverseModelOrientation");
    data->retractable = _Bool(ini, section, "Retractable");
    data->deployRate = 1.0f;
    // Fixed gear keeps a deploy rate of 1, and none of the retraction keys are read for it.
    if (data->retractable) {
        data->deployRate = ReadTravelRate(ini, section, "DeployTime", 1.0f);
        data->maxDeflection = ini->GetFloat(section, "MaxDeflection", 0.0f) * DEGREES_TO_RADIANS;
        // The sign carries the reversed orientation, so an angle of 90 degrees is stored as about
        // -1.571.
        if (data->reverseModelOrientation) data->maxDeflection = -data->maxDeflection;
        data->hideGearNode = _Bool(ini, section, "HideGearNode");
        data->compressGearOnRetraction = _Bool(ini, section, "CompressGearOnRetraction");
        airframe.typeFlags |= AIRCRAFT_TYPE_RETRACTABLE_GEAR;
    }
    ini->GetString(section, "ModelNodeName", "", data->modelNodeName, NAME_SIZE, 0);
    ini->GetString(section, "InsideNodeName", "", data->insideNodeName, NAME_SIZE, 0);
    data->modelNode = data->insideNode = -1;
    // The file counts animations from 1 and the record from 0; a missing key gives 0 - 1 = -1, no
    // animation.
    data->animation = ini->GetInt(section, "AnimationID", 0) - 1;
    data->maxDeploySpeed = ini->GetFloat(section, "MaxDeploySpeed", 0.0f);
    data->dragArea = ini->GetFloat(section, "DragArea", 0.0f);
    _ReadWheelNodes(ini, section, data);
    ini->GetString(section, "ShockNodeName", "", data->shockNodeName, NAME_SIZE, 0);
    data->shockNode = -1;
    data->shockAnimation = ini->GetInt(section, "ShockAnimationID", 0) - 1;
    data->shockStroke = ini->GetFloat(section, "ShockStroke", 0.1f);
    data->inverseShockStroke = 1.0f / data->shockStroke;
    float spring = ini->GetFloat(section, "SpringFactor", 0.0f);
    float damping = ini->GetFloat(section, "DampingFactor", 0.0f);
    // The floors are applied before the constants are derived, so a missing SpringFactor still
    // gives a spring of factor 1, while missing damping stays 0.
    if (spring < 1.0f) spring = 1.0f;
    if (damping < 0.0f) damping = 0.0f;
    // Scaling by empty mass suits the strut to the aircraft: a mass of 10000, a stroke of 0.1 and
    // a factor of 1 give 10000 x 10 x 5.8271403, about 582714.
    data->springConstant = context.emptyMass * data->inverseShockStroke * spring * 5.8271403f;
    data->dampingConstant = damping * data->inverseShockStroke * context.emptyMass * 0.32373002f;
    data->rollingRadius = ini->GetFloat(section, "RollingRadius", 0.1f);
    data->inverseRollingRadius = 1.0f / data->rollingRadius;
    // The reversal goes into the inverse radius only; rollingRadius itself keeps its sign.
    if (data->reverseModelOrientation) data->inverseRollingRadius = -data->inverseRollingRadius;
    data->hasBrakes = _Bool(ini, section, "HasBrakes");
    if (data->hasBrakes) airframe.typeFlags |= AIRCRAFT_TYPE_WHEEL_BRAKES;
    data->brakingCoefficient = ini->GetFloat(section, "BrakingCoefficient", 0.75f);
    data->rollingCoefficient = ini->GetFloat(section, "RollingCoefficient", 0.05f);
    // Set before the tests below, since a wheel that does not castor or cannot be steered must
    // still read as having no control input.
    data->castoringNode = -1;
    data->steeringInput = -1;
    data->castoringWheel = _Bool(ini, section, "CastoringWheel");
    if (data->castoringWheel) {
        ini->GetString(section, "CastoringNodeName", "", data->castoringNodeName, NAME_SIZE, 0);
        data->steerable = _Bool(ini, section, "Steerable");
        if (data->steerable) {
            data->maxSteeringAngle = ini->GetFloat(section, "MaxSteeringAngle", 0.0f) * DEGREES_TO_RADIANS;
            data->steeringInput = ReadControlIndex(ini, section, "InputName", "");
            data->steeringRate = ini->GetFloat(section, "ControlRate", 1.0f);
        }
        data->locking = _Bool(ini, section, "Locking");
    }
    data->inverseMaxSteeringSpeed = 1.0f / ini->GetFloat(section, "MaxSteeringSpeed", 25.0f);
    data->differentialBrakes = _Bool(ini, section, "DifferentialBrakes");
    // The margin is stored with the limit: the default 4 becomes 6.
    data->maxLoadFactor = ini->GetFloat(section, "MaxLoadFactor", 4.0f) * 1.5f;
    // MaxSpeed falls back on the deploy speed, which must therefore be read earlier.
    data->maxSpeed = ini->GetFloat(section, "MaxSpeed", data->maxDeploySpeed);
    data->shockTravelAxis = static_cast<int16_t>(ReadAxis(ini, section, "ShockTravelAxis"));
    data->rotationAxis = static_cast<int16_t>(ReadAxis(ini, section, "RotationAxis"));
    data->reverseShockOrientation = _Bool(ini, section, "ReverseShockOrientation");
    data->reverseWheelRotation = _Bool(ini, section, "ReverseWheelRotation");
    // Indices 0, 4 and 8 are the diagonal, so the wheel starts from an identity matrix.
    for (int i = 0; i < 9; ++i) data->wheelOrientation[i] = (i % 4 == 0) ? 1.0f : 0.0f;

    ++airframe.gearCount;
    airframe.typeFlags |= AIRCRAFT_TYPE_LANDING_GEAR;
    // The airframe keeps the highest deploy speed of its gears, whatever order they are read in.
    if (data->maxDeploySpeed > airframe.maxGearDeploySpeed) airframe.maxGearDeploySpeed = data->maxDeploySpeed;
    return data;
}

// Fills the hook's record. Unlike the gear's, its deflection and travel rate are read whether or
// not it is retractable, and Retractable merely adds a type flag here.
SystemData* ReadArresterHookSystem(AirframeReadContext& context, const char* section) {
    auto* data = static_cast<ArresterHookData*>(NewSystemRecord(sizeof(ArresterHookData), SYSTEM_ARRESTER_HOOK));
    if (!data) return nullptr;
    IniFileClass* ini = context.ini;
    data->reverseModelOrientation = _Bool(ini, section, "ReverseModelOrientation");
    data->maxDeflection = ini->GetFloat(section, "MaxDeflection", 0.0f) * DEGREES_TO_RADIANS;
    if (data->reverseModelOrientation) data->maxDeflection = -data->maxDeflection;
    data->deployRate = ReadTravelRate(ini, section, "DeployTime", 1.0f);
    data->hookArmLength = ini->GetFloat(section, "HookArmLength", 1.0f);
    ReadBodyPoint(context, section, "AttachmentPosition", data->attachmentPosition);
    ini->GetString(section, "ModelNodeName", "", data->modelNodeName, NAME_SIZE, 0);
    data->modelNode = -1;
    data->animation = ini->GetInt(section, "AnimationID", 0) - 1;
    data->retractable = _Bool(ini, section, "Retractable");
    context.entry->airframe.typeFlags |= AIRCRAFT_TYPE_ARRESTER_HOOK;
    if (data->retractable) context.entry->airframe.typeFlags |= AIRCRAFT_TYPE_RETRACTABLE_HOOK;
    return data;
}
