// The type records of the aircraft's systems, one per SystemName%03d entry of a component, read
// from the system's section of the data file. Each begins with the shared SystemData head (its
// SystemType, armour and extents). Positions are body axes relative to the type's reference point
// (the data file's CGPosition), metres; angles radians; indices of names (nodes, emitters, bullet
// types, animations) are -1 until resolved. The fuel tank, fixed gun and weapon station records
// that other libraries read are declared with the type entry in interfaces/aircraft_types.h.
#pragma once
#include <cstdint>

#include "interfaces/aircraft_types.h"
#include "objects/aircraft/lookup_table.h"

constexpr int NAME_SIZE = 64;

// CONTROL_SURFACE, and the head of a HIGHLIFT_DEVICE.
struct ControlSurfaceData : SystemData {
    int32_t input;                // control binding index; -1
    float minLimit;               // MinDeflection / m
    float maxLimit;               // MaxDeflection / m
    float maxDeflection;          // m = the larger of |MinDeflection| and |MaxDeflection|
    float controlRate;            // normalised travel per second
    float maxDynamicPressure;     // 0.6125 MaxControlSpeed^2; -1 without the key
    int16_t hasGearDownSetting;
    int16_t movingSurface;
    float gearDownMinLimit;       // gear-down limits over their own m'
    float gearDownMaxLimit;
    float gearDownRate;
    float gearDownRatio;          // m' / m
    float cydc;                   // Cydc m S
    float cddc;                   // -(CDdc m S)
    float cliftdc;                // CLiftdc m S
    float cmdc;                   // Cmdc c S m
    float cldc;                   // Cldc b S m
    float cndc;                   // -(Cndc b S m)
    LookupTable1D cmdcAlpha, cldcAlpha, cndcAlpha;
    char modelNodeName[NAME_SIZE];
    int32_t modelNode;
    int32_t animation;            // -1 none
    int16_t reverseModelOrientation;
    int16_t rotationAxis;         // 0 X, 1 Y, 2 Z
    int32_t secondaryInput;       // -1 none
    float secondaryInputFactor;
};

enum HighLiftDeployment : int16_t {
    DEPLOY_MANUAL = 0, DEPLOY_MANUAL_WITH_BLOWBACK = 1, DEPLOY_AUTOMATIC_SPEED = 2, DEPLOY_AUTOMATIC_MACH = 3,
    DEPLOY_AUTOMATIC_G_LOADING = 4, DEPLOY_AUTOMATIC_ANGLE_OF_ATTACK = 5, DEPLOY_AUTOMATIC_AERODYNAMIC_LOAD = 6,
};
constexpr int MAXIMUM_HIGH_LIFT_SETTINGS = 7;

// HIGHLIFT_DEVICE.
struct HighLiftDeviceData : ControlSurfaceData {
    int16_t deploymentMethod;     // HighLiftDeployment
    int16_t settingCount;
    float settingPosition[MAXIMUM_HIGH_LIFT_SETTINGS];  // fractions of the maximum deflection
    float deployValue[MAXIMUM_HIGH_LIFT_SETTINGS];      // times the method's sign
    float retractValue[MAXIMUM_HIGH_LIFT_SETTINGS];
    float deltaStallAlpha;        // at full deflection
    float areaRatio;
};

// Bits of AirbrakeData::flags.
enum : int16_t { AIRBRAKE_CLOSE_WHEN_FLAPS_DOWN = 1, AIRBRAKE_CLOSE_WHEN_GEARS_DOWN = 2, AIRBRAKE_DEPLOY_WHEN_ON_GEARS = 4 };

// AIRBRAKE.
struct AirbrakeData : SystemData {
    float maxDeflection;
    float deployRate;             // 1 / DeployTime
    float retractRate;            // 1 / RetractTime
    char modelNodeName[NAME_SIZE];
    char insideNodeName[NAME_SIZE];
    int32_t modelNode;
    int32_t insideNode;
    int32_t animation;
    int16_t reverseModelOrientation;
    int16_t flags;
    float dragArea;               // m^2 fully open
    float maxDeploySpeed;         // m/s equivalent
};

constexpr int MAXIMUM_WHEELS = 8;

// LANDING_GEAR.
struct LandingGearData : SystemData {
    int16_t retractable;
    int16_t hideGearNode;
    int16_t compressGearOnRetraction;
    int16_t reverseModelOrientation;
    float deployRate;             // 1 / DeployTime
    float maxDeflection;
    char modelNodeName[NAME_SIZE];
    char insideNodeName[NAME_SIZE];
    int32_t modelNode;
    int32_t insideNode;
    int32_t animation;
    float maxDeploySpeed;
    float dragArea;
    int16_t wheelCount;
    int16_t hasBrakes;
    char wheelNodeNames[MAXIMUM_WHEELS][NAME_SIZE];
    int32_t wheelNodes[MAXIMUM_WHEELS];
    char shockNodeName[NAME_SIZE];
    int32_t shockNode;
    int32_t shockAnimation;
    float shockStroke;            // metres
    float inverseShockStroke;
    float springConstant;         // K, newtons per metre
    float dampingConstant;        // C
    float rollingRadius;          // metres
    float inverseRollingRadius;   // negated with ReverseModelOrientation
    float brakingCoefficient;
    float rollingCoefficient;
    int16_t castoringWheel;
    int16_t steerable;
    int16_t locking;
    int16_t differentialBrakes;
    char castoringNodeName[NAME_SIZE];
    int32_t castoringNode;
    float maxSteeringAngle;
    int32_t steeringInput;        // control binding index; -1
    float steeringRate;
    float inverseMaxSteeringSpeed;
    float maxLoadFactor;          // MaxLoadFactor x 1.5
    float maxSpeed;
    int16_t shockTravelAxis;
    int16_t rotationAxis;
    int16_t reverseShockOrientation;
    int16_t reverseWheelRotation;
    // Measured on the model when the type's resources are loaded.
    float shockRestTranslation[3];
    float deployedWheelPosition[3];
    float stowedWheelPosition[3];
    float wheelOrientation[9];
};

// ARRESTER_HOOK.
struct ArresterHookData : SystemData {
    float maxDeflection;
    float deployRate;
    float hookArmLength;
    float attachmentPosition[3];
    char modelNodeName[NAME_SIZE];
    int32_t modelNode;
    int32_t animation;
    int16_t reverseModelOrientation;
    int16_t retractable;
};

// Bits of EngineData::flags.
enum : int32_t {
    ENGINE_THRUST_VECTORING = 0x1, ENGINE_FIRE_SUPPRESSION = 0x2, ENGINE_COUNTER_ROTATING = 0x4, ENGINE_CLOCKWISE = 0x8,
    ENGINE_REVERSE_ORIENTATION = 0x10, ENGINE_CONSTANT_SPEED = 0x20, ENGINE_AFTERBURNER = 0x40, ENGINE_STRAIGHT_THRUST = 0x80,
};

// The keys every engine shares.
struct EngineData : SystemData {
    int16_t engineIndex;          // EngineID - 1
    int16_t reserved;
    int32_t flags;
    int32_t input;                // throttle control index; -1
    float throttleMin;
    float throttleMax;
    float throttleRate;
    LookupTable1D altitudeTable;  // thrust or power factor by altitude in metres
    float thrustDirection[3];
    float thrustAzimuth;
    float thrustElevation;
    float thrustPosition[3];
    float momentArm[3];           // thrust position x direction
    int32_t thrustVectorInput;    // -1
    float maxVectoredPitchAngle;
    float thrustVectorControlRate;
    int32_t thrustVectorAnimation;
    char exhaustEmitterName[NAME_SIZE];
    int32_t exhaustEmitter;
    float exhaustPosition[3];
    float exhaustEffectSize;
    float gasTempIdle;
    float gasTempSpan;            // per unit of RPM for a jet
    float gasTempChangeRate;
    float damageTempDelta;
    float oilPressIdle;
    float oilPressSpan;
    float oilPressChangeRate;
    float overheatTemp;
    float lowOilPress;
    float lowOilPressTempDelta;   // divided by LowOilPress
    int32_t powerAnimation;
    float minPowerAnimationTime;
    float maxPowerAnimationTime;
};

constexpr int PROPELLER_NODES = 4;  // spinner, static, slow, fast

// PROP_ENGINE.
struct PropEngineData : EngineData {
    char propNodeNames[PROPELLER_NODES][NAME_SIZE];
    int32_t propNodes[PROPELLER_NODES];
    float slowPropRPM;            // rad/s
    float fastPropRPM;
    float maxPropRPM;
    float inverseMaxPropRPM;
    float idlePropRPM;
    int16_t numBlades;
    int16_t reserved2;
    float maxBladeStep;           // radians drawn per frame at most
    float slPowerDry;             // watts
    float propDiameter;
    float momentOfInertia;
    float staticThrustLimit;      // newtons
    LookupTable1D efficiencyTable;  // by advance ratio
    float simpleEfficiency;       // the table's largest value
    float bsfc;                   // fuel mass per unit of energy
    float minFuelFlow;
    float minManifoldPressure;
    float maxManifoldPressure;
};

enum JetPowerRow : int { ROW_IDLE = 0, ROW_CRUISE = 1, ROW_MIL = 2, ROW_MAX = 3, ROW_FULL_AB = 4 };
constexpr int JET_POWER_ROWS = 5;

// JET_ENGINE.
struct JetEngineData : EngineData {
    int32_t nozzleAnimation;
    int16_t hasAfterburner;
    int16_t rowCount;             // 4, or 5 with an afterburner
    float rowThrottle[JET_POWER_ROWS];  // divided by the last row's throttle
    float rowRPM[JET_POWER_ROWS];
    float rowNozzle[JET_POWER_ROWS];
    float rowInverseStep[JET_POWER_ROWS];  // 1 / (throttle - previous throttle); row 0 unused
    float slThrustDry;            // newtons
    int16_t afterburnerStages;
    int16_t reserved2;
    float slThrustWet;
    char afterburnerNodeName[NAME_SIZE];
    char afterburnerEmitterName[NAME_SIZE];
    int32_t afterburnerNode;
    int32_t afterburnerEmitter;
    float afterburnerEffectSize;
    float tsfcM0;
    float tsfcM1;
    float afterburnerTsfc;        // divided by the Mach 1 value
    float minFuelFlow;
    LookupTable1D dryMachTable;
    LookupTable1D wetMachTable;
    float spoolMomentum;          // MaxTurbineRPM (rad/s) x MomentOfInertia
    float maxInletTemperature;    // degrees Celsius
    float inverseMaxThrottle;     // 1 / normalised Max throttle
    float inverseAfterburnerSpan; // 1 / (1 - normalised Max throttle)
    float inverseStages;
};

// FLEXIBLE_GUN.
struct FlexibleGunData : SystemData {
    int16_t gunnerId;
    int16_t maxAmmo;
    int16_t tracerLoading;        // every n-th round a tracer, 0 none
    int16_t burstAmount;
    char gunTypeName[NAME_SIZE];
    int32_t bulletType;
    BulletTypeEntry* bullet;
    float muzzlePosition[3];
    // From the gunner station's model nodes, set when the resources are loaded.
    float pivot[3];
    float pivotToPitch[3];
    float muzzleOffset[3];
};

// PILOT_COCKPIT, and the head of a GUNNER_STATION.
struct SeatData : SystemData {
    int16_t seatIndex;            // SeatID - 1
    int16_t showPilot;
    int16_t setCockpitPosition;
    int16_t reserved;
    char pilotModelName[NAME_SIZE];
    char pilotHeadNodeName[NAME_SIZE];
    char seatModelName[NAME_SIZE];
    char canopyNodeName[NAME_SIZE];
    float seatPosition[3];
    float position[3];            // the pilot figure
    int32_t pitchAnimation;
    int32_t rollAnimation;
    int32_t yawAnimation;
    int32_t pilotModelType;
    int32_t pilotHeadNode;
    int32_t seatModelType;
    int32_t canopyNode;
};

// GUNNER_STATION.
struct GunnerStationData : SeatData {
    int32_t gunnerId;
    char pitchModelNodeName[NAME_SIZE];
    char yawModelNodeName[NAME_SIZE];
    int32_t pitchNode;
    int32_t yawNode;
    float gunRange;               // metres
    float pitchAngleRate;
    float maxPitch;
    float minPitch;
    float defaultPitchAngle;
    int32_t yawLimited;
    float yawAngleRate;
    float maxYaw;
    float minYaw;
    float defaultYawAngle;
};

// Bits of LightData::flags.
enum : int16_t { LIGHT_CAN_FLASH = 1, LIGHT_LANDING = 2 };

// LIGHT.
struct LightData : SystemData {
    float position[3];
    float lightSourceOffset[3];
    float color[3];               // 0..1
    float brightness;
    float lightSourceRange;
    int16_t flags;
    int16_t reserved;
    float flashTime;
    char lightNodeName[NAME_SIZE];
    int32_t lightNode;
};

// ECM_JAMMER.
struct JammerData : SystemData {
    int16_t deceptive;            // 1 DECEPTIVE_JAMMER, 0 NOISE_JAMMER
    int16_t reserved;
    float strength;
};

// DECOY_DISPENSER.
struct DecoyDispenserData : SystemData {
    float ejectPosition[3];
    float ejectVelocity[3];
    int16_t numChaff;
    int16_t numFlare;
};
