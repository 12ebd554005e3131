/*
 * Turns one section of the view data file into one plain record, for either a camera class or a
 * single view. Control names become CTL ids and object group names become OBJ ids during the read,
 * so both components must be set beforehand or those fields come out unbound or empty. Boolean
 * keys are gathered into bit masks through tables. Links between records are not made here:
 * defaultView and viewClass are left at -1 and null, and the names are kept or returned for the
 * caller to resolve.
 */
#include "views/view_records.h"

#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/shell.h"
#include "core/strings.h"
#include "interfaces/ctl.h"
#include "objects/framework/object_maths.h"
#include "views/view_components.h"

namespace {

// ViewTypeFromName returns the position in this list as the ViewType, so the order must match the
// enum: CHASE_VIEW stands at index 3 and is 3 there. A name added or moved in one place only would
// shift the types after it.
const char* const kViewTypeNames[] = {
    "FREE_VIEW",     "FIXED_VIEW",    "TRACKING_VIEW", "CHASE_VIEW",  "FLYBY_VIEW",  "PADLOCK_VIEW", "TACTICAL_VIEW",
    "TARGET_VIEW",   "SHOULDER_VIEW", "WEAPON_VIEW",   "EJECT_VIEW",  "TOWER_VIEW",  "MOVING_VIEW",
};

// Pairs a key of the data file with the bit it sets. Class and view bits overlap, for instance 0x1
// is both VIEW_ALLOW_FROM_DIFF_GROUP and VIEW_UPDATE_ALWAYS, so each table may fill only the flags
// of its own record type.
struct FlagKey {
    const char* key;
    uint32_t bit;
};

const FlagKey kClassFlagKeys[] = {
    {"AllowFromDiffGroup", VIEW_ALLOW_FROM_DIFF_GROUP},
    {"SnapView", VIEW_SNAP_VIEW},
    {"JumpToViewSameGroup", VIEW_JUMP_TO_VIEW_SAME_GROUP},
    {"JumpToViewDiffGroup", VIEW_JUMP_TO_VIEW_DIFF_GROUP},
    {"SmoothAngleTransition", VIEW_SMOOTH_ANGLE_TRANSITION},
    {"SmoothPositionTransition", VIEW_SMOOTH_POSITION_TRANSITION},
    {"SmoothFOVTransition", VIEW_SMOOTH_FOV_TRANSITION},
    {"ResetAngles", VIEW_RESET_ANGLES},
    {"TrackObjectPitch", VIEW_TRACK_OBJECT_PITCH},
    {"TrackObjectYaw", VIEW_TRACK_OBJECT_YAW},
    {"TrackObjectRoll", VIEW_TRACK_OBJECT_ROLL},
    {"LimitPitch", VIEW_LIMIT_PITCH},
    {"LimitYaw", VIEW_LIMIT_YAW},
    {"LimitRoll", VIEW_LIMIT_ROLL},
    {"StepZoom", VIEW_STEP_ZOOM},
    {"ZoomFOV", VIEW_ZOOM_FOV},
    {"UseObjectBoundingBox", VIEW_USE_OBJECT_BOUNDING_BOX},
    {"RememberAngle", VIEW_REMEMBER_ANGLE},
    {"RememberPosition", VIEW_REMEMBER_POSITION},
    {"RememberFOV", VIEW_REMEMBER_FOV},
    {"AddObjectVelocity", VIEW_ADD_OBJECT_VELOCITY},
    {"TrackIRUseAbsolutePos", VIEW_TRACK_IR_USE_ABSOLUTE_POS},
};

const FlagKey kViewFlagKeys[] = {
    {"UpdateAlways", VIEW_UPDATE_ALWAYS}, {"Toggle", VIEW_TOGGLE}, {"Reverse", VIEW_REVERSE},
    {"Target", VIEW_TARGET},              {"OrbitView", VIEW_ORBIT_VIEW},
};

constexpr int kTextSize = 260;
// Pi / 180, so 90 degrees becomes about 1.5708; dividing by it turns a stored angle back into
// degrees.
constexpr float kRadiansPerDegree = 0.017453292f;
// The speeds and rates of the smoothing steps: far beyond any real camera.
constexpr float kMostRate = 1000000.0f;

// Gives the CTL id of the control a key names, or -1 when the name is empty or CTL is null. The
// views test for -1 before they ask CTL about a control.
int _ReadControl(IniFileClass* ini, const char* section, const char* key) {
    char name[kTextSize];
    ini->GetString(section, key, "", name, sizeof name, 0);
    if (StrIsEmpty(name) || !CTL) return -1;
    return CTL->ctlGetControlId(name);
}

void _ReadAngles(float out[3], IniFileClass* ini, const char* section, const char* key) {
    Vector3 angles = ReadAngleTriple(ini, section, key);
    out[0] = angles.x;
    out[1] = angles.y;
    out[2] = angles.z;
}

// Copies three plain numbers without the conversion to radians that angles need.
void _ReadVector(float out[3], IniFileClass* ini, const char* section, const char* key) {
    Vector3 v;
    IniReadFloat3(&v, ini, section, key);
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// The key names another section of the file, which gives the object group and status flag.
void _ReadObjectFilter(ObjectSearchFilter* filter, IniFileClass* ini, const char* section, const char* key) {
    *filter = ObjectSearchFilter{};
    char filterSection[kTextSize];
    ini->GetString(section, key, "", filterSection, sizeof filterSection, 0);
    // Each early return leaves the filter at its default value, so the group and the flag are set
    // together or not at all.
    if (StrIsEmpty(filterSection) || !ini->SectionExists(filterSection)) return;
    char groupName[kTextSize];
    ini->GetString(filterSection, "ViewObjectGroupName", "", groupName, sizeof groupName, 0);
    if (StrIsEmpty(groupName) || !OBJ) return;
    char flagName[kTextSize];
    ini->GetString(filterSection, "ViewObjectStatusFlag", "", flagName, sizeof flagName, 0);
    filter->groupId = OBJ->objGetGroupId(groupName);
    filter->flagMask = OBJ->objGetObjectFlag(flagName);
}

// A modifier's angle counts only when its control is bound.
void _ReadModifier(int* control, float* angle, IniFileClass* ini, const char* section, const char* controlKey,
                   const char* angleKey) {
    *control = _ReadControl(ini, section, controlKey);
    *angle = *control != -1 ? ini->GetFloat(section, angleKey, 0.0f) * kRadiansPerDegree : 0.0f;
}

}  // namespace

int ViewTypeFromName(const char* name) {
    for (int i = 0; i < static_cast<int>(sizeof kViewTypeNames / sizeof kViewTypeNames[0]); ++i)
        if (StrEqual(name, kViewTypeNames[i], 0)) return i;
    return FREE_VIEW;
}

void ReadViewClassRecord(ViewClassRecord* record, IniFileClass* ini, const char* section) {
    record->name = IniReadStringCopy(ini, section, "ViewClassName", 0);
    char typeName[kTextSize];
    ini->GetString(section, "ViewType", "", typeName, sizeof typeName, 0);
    record->type = ViewTypeFromName(typeName);
    record->group = ini->GetInt(section, "ViewGroupID", 0);
    record->pitchControl = _ReadControl(ini, section, "PitchControl");
    record->yawControl = _ReadControl(ini, section, "YawControl");
    record->rollControl = _ReadControl(ini, section, "RollControl");
    record->zoomControl = _ReadControl(ini, section, "ZoomControl");
    record->zoomOutControl = _ReadControl(ini, section, "ZoomOutControl");
    record->insideView = static_cast<int16_t>(ini->GetBool(section, "InsideView", 0) != 0);
    record->focusObjectOnly = static_cast<int16_t>(ini->GetBool(section, "FocusObjectOnly", 0) != 0);
    record->flags = 0;
    for (const FlagKey& flag : kClassFlagKeys) {
        // AddObjectVelocity is the one key that counts as on when the section lacks it. A section
        // that turns on just SnapView and StepZoom therefore gives 0x2 | 0x10000 | 0x1000000 =
        // 0x1010002.
        int fallback = flag.bit == VIEW_ADD_OBJECT_VELOCITY ? 1 : 0;
        if (ini->GetBool(section, flag.key, fallback)) record->flags |= flag.bit;
    }
    // The index of the default view is not known while the classes are being read, so its name is
    // kept and the index stays at -1 until it is looked up.
    record->defaultViewName = IniReadStringCopy(ini, section, "DefaultView", 0);
    record->defaultView = -1;
    record->zoomScale = ini->GetFloat(section, "ZoomScale", 0.0f);
    record->panScale = ini->GetFloat(section, "PanScale", 0.0f);
    record->minSpeed = ini->GetFloat(section, "MinSpeed", 100.0f, 0.0f, kMostRate);
    record->maxSpeed = ini->GetFloat(section, "MaxSpeed", 100.0f, 0.0f, kMostRate);
    record->acceleration = ini->GetFloat(section, "Acceleration", 100.0f, 0.0f, kMostRate);
    _ReadAngles(record->angleRates, ini, section, "AngleRates");
    // A step taken at a negative speed or rate leads away from its target, so one wrong sign in
    // the file would send the camera off for good; such a value reads as 0.
    for (float& rate : record->angleRates)
        if (rate < 0.0f) {
            // The rates are already in radians here, so the message converts back: -0.5236 is
            // reported as about -30 degrees a second.
            DebugTrace("Key AngleRates in section %s holds a rate of %g degrees a second, below 0: 0 used!", section,
                       static_cast<double>(rate / kRadiansPerDegree));
            rate = 0.0f;
        }
    record->fovRate = ini->GetFloat(section, "FOVRate", 0.0f, 0.0f, kMostRate);
    _ReadAngles(record->minAngles, ini, section, "MinAngles");
    _ReadAngles(record->maxAngles, ini, section, "MaxAngles");
    // Lens angles stay in degrees, with a default of 45 that lies inside the default limits of 15
    // and 60.
    record->fov = ini->GetFloat(section, "FOV", 45.0f);
    record->minFOV = ini->GetFloat(section, "MinFOV", 15.0f);
    record->maxFOV = ini->GetFloat(section, "MaxFOV", 60.0f);
    record->objectDistance = ini->GetFloat(section, "ObjectDistance", 0.0f);
    record->minObjectDistance = ini->GetFloat(section, "MinObjectDistance", 0.0f);
    record->maxObjectDistance = ini->GetFloat(section, "MaxObjectDistance", 0.0f);
    record->offsetDistance = ini->GetFloat(section, "OffsetDistance", 0.0f);
    record->resetTime = ini->GetFloat(section, "ResetTime", 0.0f);
    record->resetRate = ini->GetFloat(section, "ResetRate", 0.0f);
}

// The class name is returned rather than stored because the record has room only for a pointer to
// the class; the caller has to find the class by that name and set viewClass.
char* ReadViewRecord(ViewRecord* record, IniFileClass* ini, const char* section) {
    record->name = IniReadStringCopy(ini, section, "ViewName", 0);
    _ReadVector(record->positionOffsets, ini, section, "PositionOffsets");
    _ReadAngles(record->angleOffsets, ini, section, "AngleOffsets");
    _ReadObjectFilter(&record->objectFrom, ini, section, "ObjectFrom");
    _ReadObjectFilter(&record->objectTo, ini, section, "ObjectTo");
    record->gotoControl = _ReadControl(ini, section, "ViewGotoControl");
    record->cycleNextControl = _ReadControl(ini, section, "CycleNextControl");
    record->cyclePrevControl = _ReadControl(ini, section, "CyclePrevControl");
    record->flags = 0;
    for (const FlagKey& flag : kViewFlagKeys)
        if (ini->GetBool(section, flag.key, 0)) record->flags |= flag.bit;
    record->viewClass = nullptr;
    // Each modifier pairs a control with an angle given in degrees: 45 in the file is stored as
    // about 0.785, or as 0 when the control is unbound.
    _ReadModifier(&record->upModifierControl, &record->upModifierAngle, ini, section, "UpModifierControl",
                  "UpModifierAngle");
    _ReadModifier(&record->downModifierControl, &record->downModifierAngle, ini, section, "DownModifierControl",
                  "DownModifierAngle");
    _ReadModifier(&record->rightModifierControl, &record->rightModifierAngle, ini, section, "RightModifierControl",
                  "RightModifierAngle");
    _ReadModifier(&record->leftModifierControl, &record->leftModifierAngle, ini, section, "LeftModifierControl",
                  "LeftModifierAngle");
    _ReadVector(record->initialVelocity, ini, section, "InitialVelocity");
    record->dragFactor = ini->GetFloat(section, "DragFactor", 0.0f);
    return IniReadStringCopy(ini, section, "ViewClassName", 0);
}

// Reading into a record overwrites its text pointers without freeing them, so a filled record must
// pass through here before it is filled again or dropped.
void FreeViewClassTexts(ViewClassRecord* record) {
    StrFree(&record->name);
    StrFree(&record->defaultViewName);
}

void FreeViewTexts(ViewRecord* record) { StrFree(&record->name); }
