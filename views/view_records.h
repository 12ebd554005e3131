// The records of the view data file: one ViewClassRecord per ViewClass%03d section (a kind of
// camera: its controls, behaviour flags, rates and limits) and one ViewRecord per View%03d
// section (one camera of a class, with its name, objects, offsets and controls). The manager
// keeps both in record blocks; views point into them and never free them.
#pragma once
#include <cstdint>

#include "interfaces/obj.h"

class IniFileClass;

// The value of a class's ViewType key: the position of its name in this list.
enum ViewType : int {
    FREE_VIEW = 0,
    FIXED_VIEW = 1,
    TRACKING_VIEW = 2,
    CHASE_VIEW = 3,
    FLYBY_VIEW = 4,
    PADLOCK_VIEW = 5,
    TACTICAL_VIEW = 6,
    TARGET_VIEW = 7,
    SHOULDER_VIEW = 8,
    WEAPON_VIEW = 9,
    EJECT_VIEW = 10,
    TOWER_VIEW = 11,
    MOVING_VIEW = 12,
};

// One bit per boolean key of a view class.
enum ViewClassFlags : uint32_t {
    VIEW_ALLOW_FROM_DIFF_GROUP = 0x1,
    VIEW_SNAP_VIEW = 0x2,
    VIEW_JUMP_TO_VIEW_SAME_GROUP = 0x4,
    VIEW_JUMP_TO_VIEW_DIFF_GROUP = 0x8,
    VIEW_SMOOTH_ANGLE_TRANSITION = 0x10,
    VIEW_SMOOTH_POSITION_TRANSITION = 0x20,
    VIEW_SMOOTH_FOV_TRANSITION = 0x40,
    VIEW_RESET_ANGLES = 0x80,
    VIEW_TRACK_OBJECT_PITCH = 0x100,
    VIEW_TRACK_OBJECT_YAW = 0x200,
    VIEW_TRACK_OBJECT_ROLL = 0x400,
    VIEW_LIMIT_PITCH = 0x1000,
    VIEW_LIMIT_YAW = 0x2000,
    VIEW_LIMIT_ROLL = 0x4000,
    VIEW_STEP_ZOOM = 0x10000,
    VIEW_ZOOM_FOV = 0x20000,
    VIEW_USE_OBJECT_BOUNDING_BOX = 0x40000,
    VIEW_REMEMBER_ANGLE = 0x100000,
    VIEW_REMEMBER_POSITION = 0x200000,
    VIEW_REMEMBER_FOV = 0x400000,
    VIEW_ADD_OBJECT_VELOCITY = 0x1000000,
    VIEW_TRACK_IR_USE_ABSOLUTE_POS = 0x2000000,
};

// One bit per boolean key of a view.
enum ViewFlags : uint32_t {
    VIEW_UPDATE_ALWAYS = 0x1,
    VIEW_TOGGLE = 0x2,
    VIEW_REVERSE = 0x4,
    VIEW_TARGET = 0x8,
    VIEW_ORBIT_VIEW = 0x10,
};

// Angles are radians in the order pitch, yaw, roll; controls are CTL ids, -1 when not bound.
struct ViewClassRecord {
    char* name;               // ViewClassName, owned by the manager
    int type;                 // ViewType
    int group;                // ViewGroupID
    int pitchControl;
    int yawControl;
    int rollControl;
    int zoomControl;
    int zoomOutControl;
    int16_t insideView;       // a cockpit view
    int16_t focusObjectOnly;  // looks only at the player's object
    uint32_t flags;           // ViewClassFlags
    char* defaultViewName;    // DefaultView, owned by the manager
    int defaultView;          // its index once the views are built, -1 for none
    float zoomScale;          // FOV degrees or metres per step, or per second and unit of the axis
    float panScale;           // radians per second per unit of a pan axis
    float minSpeed;           // metres per second
    float maxSpeed;
    float acceleration;       // metres per second per second
    float angleRates[3];      // radians per second
    float fovRate;            // degrees per second
    float minAngles[3];
    float maxAngles[3];
    float fov;                // degrees
    float minFOV;
    float maxFOV;
    float objectDistance;     // metres
    float minObjectDistance;
    float maxObjectDistance;
    float offsetDistance;
    float resetTime;          // seconds a view stays valid after losing its object
    float resetRate;
};

struct ViewRecord {
    char* name;                    // ViewName, owned by the manager
    float positionOffsets[3];      // metres
    float angleOffsets[3];
    ObjectSearchFilter objectFrom; // the objects the view may follow
    ObjectSearchFilter objectTo;   // the objects the view may look at
    int gotoControl;
    int cycleNextControl;
    int cyclePrevControl;
    uint32_t flags;                // ViewFlags
    ViewClassRecord* viewClass;    // null: the class was not found and no view is made
    float upModifierAngle;         // radians; read only when its control is bound
    float downModifierAngle;
    float rightModifierAngle;
    float leftModifierAngle;
    int upModifierControl;
    int downModifierControl;
    int rightModifierControl;
    int leftModifierControl;
    float initialVelocity[3];      // metres per second in the camera's own axes
    float dragFactor;
};

// The ViewType of a name, ignoring case; 0 (FREE_VIEW) for an empty or unknown name.
int ViewTypeFromName(const char* name);
// Fills the record from a ViewClass%03d section; the text copies are the caller's to free.
void ReadViewClassRecord(ViewClassRecord* record, IniFileClass* ini, const char* section);
// Fills the record from a View%03d section, its class excepted; returns the duplicated text of
// its ViewClassName key (null when empty), which the caller frees.
char* ReadViewRecord(ViewRecord* record, IniFileClass* ini, const char* section);
// Frees the text copies a record holds (nothing else).
void FreeViewClassTexts(ViewClassRecord* record);
void FreeViewTexts(ViewRecord* record);
