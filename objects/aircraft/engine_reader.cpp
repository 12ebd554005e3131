// Readers of the propeller and jet engines. Engine values are normalised by rows and spans of
// the data (throttle steps, the RPM span, the low oil pressure); data that would make one of
// those divisions meaningless is refused with a trace, so the flight model never sees an
// infinite or undefined engine figure.
#include <cmath>
#include <cstdio>

#include "core/ini_file.h"
#include "core/shell.h"
#include "interfaces/aircraft_types.h"
#include "objects/aircraft/aircraft_maths.h"
#include "objects/aircraft/system_readers.h"
#include "objects/aircraft/system_records.h"
#include "objects/framework/object_maths.h"

namespace {

// Two pi divided by sixty, so 60 turns a minute become about 6.283 radians per second.
constexpr float RPM_TO_RADIANS_PER_SECOND = 0.10471976f;
constexpr float MOST_RPM_PERCENT = 300.0f;
// Scales the specific fuel consumptions once, on reading, so the flight code gets a fuel flow by
// multiplying power or thrust with the stored figure.
constexpr float FUEL_PER_ENERGY = 0.000028315777f;
// Prefixes of the row keys, as in "IdleThrottle", "IdleRPM" and "IdleNozzle". The order has to
// match the ROW_ indices with which the engines look up the rows.
const char* const ROW_NAMES[JET_POWER_ROWS] = {"Idle", "Cruise", "Mil", "Max", "FullAB"};

// Returns false so that a caller can return the result or assign it to its validity flag in one
// statement. It marks the context but frees nothing; the record stays with the reader that made
// it.
bool _Refuse(AirframeReadContext& context, const char* section, const char* why) {
    DebugTrace("Engine %s of %s refused: %s!", section, context.ini ? context.ini->GetName() : "", why);
    context.refused = 1;
    return false;
}

// Reads the keys that both engine kinds share. On false the fields after the refused one are not
// filled in, and the caller has to free the record. The gas and oil spans are left as plain
// differences here: the propeller engine uses them so, while the jet reader divides them by its
// RPM span later.
bool _ReadEngineKeys(AirframeReadContext& context, const char* section, EngineData* data) {
    IniFileClass* ini = context.ini;
    // The data counts engines from 1 and the aircraft's slots from 0. An EngineID of 0 becomes -1,
    // which the engine's constructor leaves out of the slots.
    data->engineIndex = static_cast<int16_t>(ini->GetInt(section, "EngineID", 1) - 1);
    data->input = ReadControlIndex(ini, section, "InputName", "THROTTLE_CONTROL");
    if (ini->GetBool(section, "ThrustVectoring", 0)) data->flags |= ENGINE_THRUST_VECTORING;
    data->throttleMin = 0.01f;
    data->throttleMax = 1.0f;
    data->throttleRate = ini->GetFloat(section, "ThrottleRate", 1.0f);
    data->altitudeTable.Init(1.0f, 0);
    ReadLookupTable(ini, section, "AltitudeTable", "", false, &data->altitudeTable);

    Vector3 angles = ReadAngleTriple(ini, section, "ThrustAngles");
    data->thrustAzimuth = angles.y;
    data->thrustElevation = angles.x;
    float az = data->thrustAzimuth, el = data->thrustElevation;
    // A unit vector in body axes. Both angles at 0 give (0, 1, 0), so y is straight ahead; azimuth
    // turns it towards x and elevation towards z.
    data->thrustDirection[0] = std::sin(az) * std::cos(el);
    data->thrustDirection[1] = std::cos(az) * std::cos(el);
    data->thrustDirection[2] = std::sin(el);
    ReadBodyPoint(context, section, "ThrustPosition", data->thrustPosition);
    // Since the direction has length 1, the arm is the moment for each unit of thrust.
    // _ApplyThrust then needs one multiplication per axis instead of a cross product in every
    // update.
    Vector3 p = {data->thrustPosition[0], data->thrustPosition[1], data->thrustPosition[2]};
    Vector3 d = {data->thrustDirection[0], data->thrustDirection[1], data->thrustDirection[2]};
    Vector3 arm;
    VectorCross(&arm, p, d);
    data->momentArm[0] = arm.x;
    data->momentArm[1] = arm.y;
    data->momentArm[2] = arm.z;

    // Both are indices for which 0 is a real entry, so an engine without vectoring needs -1 to
    // mean none.
    data->thrustVectorInput = -1;
    data->thrustVectorAnimation = -1;
    // A vectoring engine does not get ENGINE_STRAIGHT_THRUST even when both its angles are 0,
    // because its direction changes in flight.
    if (data->flags & ENGINE_THRUST_VECTORING) {
        data->thrustVectorInput = ReadControlIndex(ini, section, "ThrustVectorInputName", "THRUST_VECTOR_CONTROL");
        data->maxVectoredPitchAngle = ini->GetFloat(section, "MaxVectoredPitchAngle", 90.0f) * DEGREES_TO_RADIANS;
        data->thrustVectorControlRate = ini->GetFloat(section, "ThrustVectorControlRate", 1.0f);
        // Animation numbers start at 1 in the data, so a missing key or 0 gives -1, which means no
        // animation.
        data->thrustVectorAnimation = ini->GetInt(section, "ThrustVectorAnimationID", 0) - 1;
    } else if (az == 0.0f && el == 0.0f) {
        // Exhaust effects of an engine thrusting straight ahead are placed along the body axis.
        data->flags |= ENGINE_STRAIGHT_THRUST;
    }

    ini->GetString(section, "ExhaustEmitterName", "", data->exhaustEmitterName, NAME_SIZE, 0);
    data->exhaustEmitter = -1;
    ReadBodyPoint(context, section, "ExhaustPosition", data->exhaustPosition);
    data->exhaustEffectSize = ini->GetFloat(section, "ExhaustEffectSize", 1.0f);
    if (ini->GetBool(section, "FireSuppression", 0)) data->flags |= ENGINE_FIRE_SUPPRESSION;

    float gasMax = ini->GetFloat(section, "GasTempMaxRPM", 635.0f);
    data->gasTempIdle = ini->GetFloat(section, "GasTempIdleRPM", 420.0f);
    // The rise from idle to full RPM: the defaults give 635 - 420 = 215.
    data->gasTempSpan = gasMax - data->gasTempIdle;
    data->gasTempChangeRate = ini->GetFloat(section, "GasTempChangeRate", 5.0f);
    data->damageTempDelta = ini->GetFloat(section, "DamageTempDelta", 300.0f);
    float oilMax = ini->GetFloat(section, "OilPressMaxRPM", 30.0f);
    data->oilPressIdle = ini->GetFloat(section, "OilPressIdleRPM", 50.0f);
    data->oilPressSpan = oilMax - data->oilPressIdle;
    data->oilPressChangeRate = ini->GetFloat(section, "OilPressChangeRate", 0.5f);
    data->overheatTemp = ini->GetFloat(section, "OverheatTemp", 750.0f);
    // The engines compare with "greater than", so with the limit at least at gasMax, an intact
    // engine that sits exactly at its full RPM temperature does not count as overheated.
    if (data->overheatTemp < gasMax) data->overheatTemp = gasMax;
    data->lowOilPress = ini->GetFloat(section, "LowOilPress", 12.0f);
    // The next statement divides by this value.
    if (data->lowOilPress == 0.0f) return _Refuse(context, section, "LowOilPress of 0");
    // Stored as heating per unit of missing pressure. The defaults give 400 / 12 = 33.3, so a
    // pressure of 6 adds 200 degrees and a pressure of 0 the full 400.
    data->lowOilPressTempDelta = ini->GetFloat(section, "LowOilPressTempDelta", 400.0f) / data->lowOilPress;
    int animation = ini->GetInt(section, "AnimationID", 0);
    data->powerAnimation = animation - 1;
    data->minPowerAnimationTime = data->maxPowerAnimationTime = 1.0f;
    // The two times are the lengths of one cycle at throttle 0 and at throttle 1.
    if (animation != 0) {
        data->minPowerAnimationTime = ini->GetFloat(section, "MinPowerAnimationTime", 1.0f);
        data->maxPowerAnimationTime = ini->GetFloat(section, "MaxPowerAnimationTime", 1.0f);
    }
    return true;
}

// The power rows normalised by the last row's throttle, with the inverse throttle steps.
bool _ReadPowerRows(AirframeReadContext& context, const char* section, JetEngineData* data) {
    IniFileClass* ini = context.ini;
    // Without an afterburner the FullAB row is not read, which makes Max the last row and so the
    // one that ends up at throttle 1.
    int rows = data->hasAfterburner ? JET_POWER_ROWS : JET_POWER_ROWS - 1;
    data->rowCount = static_cast<int16_t>(rows);
    for (int row = 0; row < rows; ++row) {
        char key[64];
        std::snprintf(key, sizeof key, "%sThrottle", ROW_NAMES[row]);
        data->rowThrottle[row] = ini->GetFloat(section, key, 0.0f);
        std::snprintf(key, sizeof key, "%sRPM", ROW_NAMES[row]);
        // Percent of the rated speed; no engine turns three times its rating, and the engine's
        // sound level (a hundredth of a percent in 16 bits) holds up to that.
        data->rowRPM[row] = ini->GetFloat(section, key, 0.0f, 0.0f, MOST_RPM_PERCENT);
        std::snprintf(key, sizeof key, "%sNozzle", ROW_NAMES[row]);
        data->rowNozzle[row] = ini->GetFloat(section, key, 0.0f);
    }
    float last = data->rowThrottle[rows - 1];
    // Written as a negated comparison so that a NaN is refused along with 0 and negative values.
    if (!(last > 0.0f)) return _Refuse(context, section, "the last power row's throttle is not above 0");
    // Throttles of 0, 50, 80, 100 and 125 become 0, 0.4, 0.64, 0.8 and 1, so the data may use
    // whatever scale it likes.
    for (int row = 0; row < rows; ++row) data->rowThrottle[row] /= last;
    for (int row = 1; row < rows; ++row) {
        float step = data->rowThrottle[row] - data->rowThrottle[row - 1];
        // A strict rise keeps each inverse step finite. It also puts Max below 1 when a FullAB row
        // follows, and the afterburner span in ReadJetEngineSystem divides by that gap.
        if (!(step > 0.0f)) return _Refuse(context, section, "the power rows' throttles do not rise");
        data->rowInverseStep[row] = 1.0f / step;
    }
    return true;
}

}  // namespace

// The caller receives the record, or null when it could not be allocated or the data was refused;
// a refused record is freed here.
SystemData* ReadPropEngineSystem(AirframeReadContext& context, const char* section) {
    auto* data = static_cast<PropEngineData*>(NewSystemRecord(sizeof(PropEngineData), SYSTEM_PROP_ENGINE));
    if (!data) return nullptr;
    IniFileClass* ini = context.ini;
    data->efficiencyTable.Init(0.85f, 0);
    if (!_ReadEngineKeys(context, section, data)) {
        FreeSystemRecord(data);
        return nullptr;
    }
    static const char* const NODE_KEYS[PROPELLER_NODES] = {"SpinnerNodeName", "StaticPropNodeName", "SlowPropNodeName",
                                                            "FastPropNodeName"};
    for (int i = 0; i < PROPELLER_NODES; ++i) {
        ini->GetString(section, NODE_KEYS[i], "", data->propNodeNames[i], NAME_SIZE, 0);
        // No model node yet; UpdateVisuals skips entries of -1.
        data->propNodes[i] = -1;
    }
    // In spite of their names, the stored speeds are in radians per second, the unit of the
    // engine's propSpeed. The default maximum of 200 becomes 20.9.
    data->slowPropRPM = ini->GetFloat(section, "SlowPropRPM", 0.0f) * RPM_TO_RADIANS_PER_SECOND;
    data->fastPropRPM = ini->GetFloat(section, "FastPropRPM", 0.0f) * RPM_TO_RADIANS_PER_SECOND;
    data->maxPropRPM = ini->GetFloat(section, "MaxPropRPM", 200.0f) * RPM_TO_RADIANS_PER_SECOND;
    // The floor of 1 keeps the inverse below finite and the range for the idle speed from turning
    // inside out. The negated test also replaces a NaN.
    if (!(data->maxPropRPM >= 1.0f)) data->maxPropRPM = 1.0f;
    data->inverseMaxPropRPM = 1.0f / data->maxPropRPM;
    data->idlePropRPM = ClampValue(1.0f, data->maxPropRPM, ini->GetFloat(section, "IdlePropRPM", 100.0f) * RPM_TO_RADIANS_PER_SECOND);
    if (ini->GetInt(section, "PropRotationDirection", 1) < 1) data->flags |= ENGINE_COUNTER_ROTATING;
    else data->flags |= ENGINE_CLOCKWISE;
    if (ini->GetBool(section, "ReversePropOrientation", 0)) data->flags |= ENGINE_REVERSE_ORIENTATION;
    if (ini->GetBool(section, "ConstantSpeedProp", 0)) data->flags |= ENGINE_CONSTANT_SPEED;
    int blades = ini->GetInt(section, "NumBlades", 1);
    // The count is a divisor below and is stored in 16 bits, hence both limits.
    if (blades < 1) blades = 1;
    if (blades > 32767) blades = 32767;
    data->numBlades = static_cast<int16_t>(blades);
    // The largest turn of the spinner in one drawn frame, 0.39 of the gap between blades. Three
    // blades give 120 * 0.39 = 46.8 degrees. Beyond half a gap the blades would seem to turn
    // backwards.
    data->maxBladeStep = 360.0f / static_cast<float>(blades) * 0.39f * DEGREES_TO_RADIANS;
    data->slPowerDry = ini->GetFloat(section, "SLPowerDry", 0.0f);
    data->propDiameter = ini->GetFloat(section, "PropDiameter", 2.0f);
    data->momentOfInertia = ini->GetFloat(section, "MomentOfInertia", 1.0f);
    // Disc area (pi / 4 times the diameter squared) to the power of a third, times power to two
    // thirds: the form momentum theory gives for a propeller standing still. Update caps thrust
    // with it, as power divided by airspeed grows very large at low speed.
    data->staticThrustLimit = std::pow(data->propDiameter * data->propDiameter * 0.7853982f * 2.45f, 0.3333f) *
                              std::pow(data->slPowerDry, 0.6667f);
    ReadLookupTable(ini, section, "PropEfficiency", "AdvanceRatioTable", false, &data->efficiencyTable);
    // At low detail the engine uses this one figure in place of the table: the best efficiency
    // listed, or the table's own fallback when it has no entries.
    data->simpleEfficiency = data->efficiencyTable.emptyValue;
    if (data->efficiencyTable.count > 0) {
        data->simpleEfficiency = data->efficiencyTable.values[0];
        for (int i = 1; i < data->efficiencyTable.count; ++i)
            if (data->efficiencyTable.values[i] > data->simpleEfficiency) data->simpleEfficiency = data->efficiencyTable.values[i];
    }
    data->bsfc = ini->GetFloat(section, "BSFC", 0.00298f) * FUEL_PER_ENERGY;
    data->minFuelFlow = ini->GetFloat(section, "MinFuelFlow", 0.0f);
    data->minManifoldPressure = ini->GetFloat(section, "MinManifoldPressure", 30.0f);
    data->maxManifoldPressure = ini->GetFloat(section, "MaxManifoldPressure", 100.0f);
    return data;
}

// Unlike the propeller reader, this one reads on after a refusal and frees the record at the end.
// The tests of valid before later checks mean that only the first reason is traced.
SystemData* ReadJetEngineSystem(AirframeReadContext& context, const char* section) {
    auto* data = static_cast<JetEngineData*>(NewSystemRecord(sizeof(JetEngineData), SYSTEM_JET_ENGINE));
    if (!data) return nullptr;
    IniFileClass* ini = context.ini;
    data->dryMachTable.Init(1.0f, 0);
    data->wetMachTable.Init(1.0f, 0);
    bool valid = _ReadEngineKeys(context, section, data);
    data->nozzleAnimation = ini->GetInt(section, "NozzleAnimationID", 0) - 1;
    // Has to be read before _ReadPowerRows, which chooses the number of rows by it.
    data->hasAfterburner = static_cast<int16_t>(ini->GetBool(section, "HasAfterburner", 0) != 0);
    if (data->hasAfterburner) data->flags |= ENGINE_AFTERBURNER;
    valid = valid && _ReadPowerRows(context, section, data);
    data->slThrustDry = ini->GetFloat(section, "SLThrustDry", 0.0f);
    data->afterburnerNode = data->afterburnerEmitter = -1;
    data->afterburnerEffectSize = 1.0f;
    if (data->hasAfterburner) {
        int stages = ini->GetInt(section, "NumAfterburnerStages", 1);
        data->afterburnerStages = static_cast<int16_t>(stages < 0 ? 0 : (stages > 32767 ? 32767 : stages));
        if (data->afterburnerStages > 0) {
            data->slThrustWet = ini->GetFloat(section, "SLThrustWet", 0.0f);
            ini->GetString(section, "AfterburnerNodeName", "", data->afterburnerNodeName, NAME_SIZE, 0);
            ini->GetString(section, "AfterburnerEmitterName", "", data->afterburnerEmitterName, NAME_SIZE, 0);
            data->afterburnerEffectSize = ini->GetFloat(section, "AfterburnerEffectSize", 1.0f);
            // One engine with a working afterburner stage is enough to mark the whole type.
            context.entry->airframe.typeFlags |= AIRCRAFT_TYPE_AFTERBURNER;
        } else if (valid) {
            // The inverse stage count at the end would divide by 0.
            valid = _Refuse(context, section, "an afterburner without stages");
        }
    }
    data->tsfcM0 = ini->GetFloat(section, "TSFCM0", 0.9f) * FUEL_PER_ENERGY;
    data->tsfcM1 = ini->GetFloat(section, "TSFCM1", 1.26f) * FUEL_PER_ENERGY;
    // Consumption is interpolated over Mach number between the two figures, so this keeps it from
    // falling as speed rises.
    if (data->tsfcM1 < data->tsfcM0) data->tsfcM1 = data->tsfcM0;
    if (data->hasAfterburner) {
        if (!(data->tsfcM1 > 0.0f) && valid) valid = _Refuse(context, section, "a Mach 1 fuel consumption of 0");
        // Kept as a ratio to the Mach 1 figure, in which the unit factor cancels: the defaults
        // give 2.5 / 1.26 = 1.98. Update multiplies the dry flow by it.
        data->afterburnerTsfc = ini->GetFloat(section, "AfterburnerTSFC", 2.5f) * FUEL_PER_ENERGY / data->tsfcM1;
    }
    data->minFuelFlow = ini->GetFloat(section, "MinFuelFlow", 0.0f) * data->slThrustDry * FUEL_PER_ENERGY;
    ReadLookupTable(ini, section, "DryMachTable", "", false, &data->dryMachTable);
    if (data->hasAfterburner) ReadLookupTable(ini, section, "WetMachTable", "", false, &data->wetMachTable);
    // Angular momentum at full speed. If either key is missing the product is 0, and Update leaves
    // out the spool's moment.
    data->spoolMomentum = ini->GetFloat(section, "MaxTurbineRPM", 0.0f) * RPM_TO_RADIANS_PER_SECOND *
                          ini->GetFloat(section, "MomentOfInertia", 0.0f);
    if (ini->GetInt(section, "PropRotationDirection", 1) <= 0) data->flags |= ENGINE_COUNTER_ROTATING;
    else data->flags |= ENGINE_CLOCKWISE;
    data->maxInletTemperature = ini->GetFloat(section, "MaxInletTemperature", 120.0f);

    if (valid) {
        // Turns the spans into change per percent of RPM, as UpdateState passes RPM in percent. A
        // gas span of 215 with Idle at 60 and Max at 100 becomes 5.375.
        float rpmSpan = data->rowRPM[ROW_MAX] - data->rowRPM[ROW_IDLE];
        if (rpmSpan == 0.0f) {
            valid = _Refuse(context, section, "equal Idle and Max RPM");
        } else {
            data->gasTempSpan /= rpmSpan;
            data->oilPressSpan /= rpmSpan;
        }
    }
    if (valid && data->hasAfterburner) {
        float maxThrottle = data->rowThrottle[ROW_MAX];
        data->inverseMaxThrottle = 1.0f / maxThrottle;
        // With Max at 0.8 this is 1 / 0.2 = 5, which maps throttles from 0.8 to 1 onto 0 to 1.
        data->inverseAfterburnerSpan = 1.0f / (1.0f - maxThrottle);
        data->inverseStages = 1.0f / static_cast<float>(data->afterburnerStages);
    }
    if (!valid) {
        FreeSystemRecord(data);
        return nullptr;
    }
    return data;
}
