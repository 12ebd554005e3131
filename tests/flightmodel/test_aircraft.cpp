/*
 * Builds the text of a small aircraft type from one fixed template and writes it as an INI file
 * plus the data file which that INI names. The options fill gaps in the template by plain text
 * insertion; nothing is parsed or checked here, so a fragment has to consist of complete lines.
 * The engine and gear constants are such fragments: whole sections whose headers must match the
 * names in the airframe's system list. A caller may pass other sections instead, because the last
 * two gaps stand at the end of the data file.
 */
#include "tests/flightmodel/test_aircraft.h"

#include <cstdio>

namespace {

// One small airframe: a single lifting component that carries every system, so the numbers a
// test checks follow from a few keys. Extra keys come from the caller.
std::string _Airframe(const TestAircraftOptions& options) {
    // The finished text has to fit in 16383 characters and a terminator. snprintf cuts whatever
    // goes beyond that, and the engine and gear text stand last, so they would be the first to go.
    char text[16384];
    // The arguments must follow the order of the gaps: CG, role, ceiling, MaxG line, airframe
    // keys, system list, elevator keys, engine, gear. A key belongs to the section header above
    // it, so airframeKeys and the list stand before [Elevator], and elevatorKeys right after Cmdc.
    // The fixed list uses SystemName 001 to 009; systems added through airframeKeys have to
    // continue at 010.
    std::snprintf(text, sizeof text,
                  "[AircraftData]\nEmptyMass=8000\nEmptyInertia=40000,20000,55000\nCGPosition=%s\n"
                  "ReferenceArea=30\nReferenceSpan=10\nComponent[001]=Airframe\n"
                  "[MissionData]\nAircraftRole=%s\nCeiling=%d\n"
                  "[FlightControl]\nStallSpeed=70\nCruiseSpeed=220\nClimbSpeed=180\nCornerSpeed=160\nMaxSpeedSL=400\n"
                  "%sMachLimit=1.6\nPitchDamper=0.1\nRollDamper=0.1\nYawDamper=0.1\n"
                  "[Airframe]\nMaxExtentPosition=5,7,1.5\nMinExtentPosition=-5,-7,-1\nHasAeroCoefficients=TRUE\n"
                  "LiftSurface=TRUE\nCheckStall=TRUE\nCD0=0.02\nCDL=0.5\nCDLAlphaTableNumData=3\nCDLAlphaTableDeltaX=10\n"
                  "CDLAlphaTableStartX=0\nCDLAlphaTableData=0,0.1,0.4\nCL0=0.1\nCLa=4.5\nCmq=-15\nCmad=-4\nClp=-0.4\n"
                  "Cnb=0.1\nCnr=-0.2\nCyb=-0.5\nXacMachTableNumData=1\nXacMachTableData=-0.3\nAlphaStall=15\nAlphaMax=18\n"
                  "AlphaDepart=22\nPostStallZeroLiftAlpha=45\n"
                  "CollisionPoint[001]=0,7,-0.8\nCollisionPoint[002]=0,-7,-0.8\nCollisionPoint[003]=5,0,-0.5\n"
                  "CollisionPoint[004]=-5,0,-0.5\nCollisionPoint[005]=0,0,1.5\n"
                  "%s%s"
                  "[Elevator]\nSystemType=CONTROL_SURFACE\nInputName=PITCH_CONTROL\nMinDeflection=-20\nMaxDeflection=20\n"
                  "ControlRate=4\nCmdc=-1.2\n%s"
                  "[Aileron]\nSystemType=CONTROL_SURFACE\nInputName=ROLL_CONTROL\nMinDeflection=-20\nMaxDeflection=20\n"
                  "ControlRate=4\nCldc=0.15\n"
                  "[Rudder]\nSystemType=CONTROL_SURFACE\nInputName=YAW_CONTROL\nMinDeflection=-25\nMaxDeflection=25\n"
                  "ControlRate=4\nCndc=0.06\n"
                  "[Tank]\nSystemType=FUEL_TANK\nMaxFuelAmount=3000\nFuelTankID=1\nMaxExtentPosition=1,1,0.5\n"
                  "MinExtentPosition=-1,-1,-0.5\n"
                  "[Flaps]\nSystemType=HIGHLIFT_DEVICE\nDeploymentMethod=MANUAL\nMinDeflection=0\nMaxDeflection=40\n"
                  "ControlRate=0.5\nCLiftdc=0.6\nCDdc=0.1\nSetting[1].Angle=20\nSetting[1].DeployValue=130\n"
                  "Setting[2].Angle=40\nSetting[2].DeployValue=100\nDeltaStallAlpha=-2\nAreaRatio=1\n"
                  "%s%s",
                  options.cgPosition, options.role, options.ceiling, options.maxGLine, options.airframeKeys,
                  options.systems ? "SystemName[001]=Elevator\nSystemName[002]=Aileron\nSystemName[003]=Rudder\n"
                                    "SystemName[004]=Engine\nSystemName[005]=Tank\nSystemName[006]=NoseGear\n"
                                    "SystemName[007]=LeftGear\nSystemName[008]=RightGear\nSystemName[009]=Flaps\n"
                                  : "",
                  options.elevatorKeys, options.engine, options.gear);
    // The return builds a std::string from the local buffer, so the caller's text outlives it.
    return text;
}

}  // namespace

// The tables hold evenly spaced points: the altitude factors 1, 0.6 and 0.35 belong to 0, 5000 and
// 10000, and the Mach factors 1, 1.1 and 1.3 to Mach 0, 0.5 and 1.
const char* const TEST_JET_ENGINE =
    "[Engine]\nSystemType=JET_ENGINE\nInputName=THROTTLE_CONTROL\nThrottleRate=2\nThrustAngles=0,0\n"
    "ThrustPosition=0,-6,0\nExhaustPosition=0,-7,0\nSLThrustDry=40000\nIdleThrottle=0\nIdleRPM=0.6\n"
    "CruiseThrottle=0.6\nCruiseRPM=0.85\nMilThrottle=0.9\nMilRPM=0.97\nMaxThrottle=1\nMaxRPM=1\n"
    "TSFCM0=0.8\nTSFCM1=1.1\n"
    "AltitudeTableNumData=3\nAltitudeTableDeltaX=5000\nAltitudeTableStartX=0\nAltitudeTableData=1,0.6,0.35\n"
    "DryMachTableNumData=3\nDryMachTableDeltaX=0.5\nDryMachTableStartX=0\nDryMachTableData=1,1.1,1.3\n";

// Dry maximum sits at throttle 0.8 and full afterburner at 1, so the three stages share the top
// fifth of the lever. Unlike the plain jet, this section gives no altitude or Mach table.
const char* const TEST_AFTERBURNER_ENGINE =
    "[Engine]\nSystemType=JET_ENGINE\nInputName=THROTTLE_CONTROL\nThrottleRate=100\nThrustAngles=0,0\n"
    "ThrustPosition=0,-6,0\nExhaustPosition=0,-7,0\nSLThrustDry=40000\nSLThrustWet=64000\nHasAfterburner=TRUE\n"
    "NumAfterburnerStages=3\nIdleThrottle=0\nIdleRPM=0.6\nCruiseThrottle=0.5\nCruiseRPM=0.85\nMilThrottle=0.7\n"
    "MilRPM=0.97\nMaxThrottle=0.8\nMaxRPM=1\nFullABThrottle=1\nFullABRPM=1\nTSFCM0=0.8\nTSFCM1=1.1\n"
    "AfterburnerTSFC=2.5\n";

// The five efficiency points lie at advance ratios 0, 0.5, 1, 1.5 and 2, with the peak of 0.85 at
// 1.5. Thrust acts at the nose, y = 6, where the jets have it at y = -6.
const char* const TEST_PROP_ENGINE =
    "[Engine]\nSystemType=PROP_ENGINE\nInputName=THROTTLE_CONTROL\nThrottleRate=100\nThrustAngles=0,0\n"
    "ThrustPosition=0,6,0\nExhaustPosition=0,5,0\nSLPowerDry=1500000\nPropDiameter=3.4\nMomentOfInertia=20\n"
    "MaxPropRPM=2700\nIdlePropRPM=600\nNumBlades=4\nBSFC=0.45\n"
    "PropEfficiencyAdvanceRatioTableNumData=5\nPropEfficiencyAdvanceRatioTableDeltaX=0.5\n"
    "PropEfficiencyAdvanceRatioTableStartX=0\nPropEfficiencyAdvanceRatioTableData=0.5,0.7,0.82,0.85,0.8\n";

// The extents centre the nose leg at (0, 5, -1.5) and the main legs at (-2, -1, -1.5) and (2, -1,
// -1.5). The nose leg steers and has no brakes; the main legs brake and do not steer.
const char* const TEST_GEAR =
    "[NoseGear]\nSystemType=LANDING_GEAR\nRetractable=TRUE\nDeployTime=3\nMaxDeploySpeed=130\nDragArea=0.3\n"
    "MaxExtentPosition=0.1,5.1,-1.4\nMinExtentPosition=-0.1,4.9,-1.6\nRollingRadius=0.3\nShockStroke=0.3\n"
    "SpringFactor=6\nDampingFactor=1.5\nSteerable=TRUE\nCastoringWheel=TRUE\nInputName=WHEEL_STEERING\n"
    "MaxSteeringAngle=40\nMaxLoadFactor=4\n"
    "[LeftGear]\nSystemType=LANDING_GEAR\nRetractable=TRUE\nDeployTime=3\nMaxDeploySpeed=130\nDragArea=0.3\n"
    "MaxExtentPosition=-1.9,-0.9,-1.4\nMinExtentPosition=-2.1,-1.1,-1.6\nRollingRadius=0.35\nShockStroke=0.3\n"
    "SpringFactor=6\nDampingFactor=1.5\nHasBrakes=TRUE\nMaxLoadFactor=4\n"
    "[RightGear]\nSystemType=LANDING_GEAR\nRetractable=TRUE\nDeployTime=3\nMaxDeploySpeed=130\nDragArea=0.3\n"
    "MaxExtentPosition=2.1,-0.9,-1.4\nMinExtentPosition=1.9,-1.1,-1.6\nRollingRadius=0.35\nShockStroke=0.3\n"
    "SpringFactor=6\nDampingFactor=1.5\nHasBrakes=TRUE\nMaxLoadFactor=4\n";

// The name serves as folder, file stem and part of the full name, so Gunship gives
// Aircraft/Gunship/Gunship.INI. The INI refers to its data file by bare name, which is why both go
// into the same folder.
void WriteTestAircraft(const TemporaryFolder& folder, const char* name, const TestAircraftOptions& options) {
    std::string type = std::string("Aircraft/") + name + "/" + name;
    folder.Write(type + ".INI", std::string("[AircraftData]\nAircraftDataFile=") + name + ".DAT\nAircraftFullName=Test " +
                                    name + "\n");
    folder.Write(type + ".DAT", _Airframe(options));
}
