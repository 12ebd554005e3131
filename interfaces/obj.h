// OBJ: the host's object manager of a flight. It owns every object and names it by an int id
// (-1 = none); object-type libraries serve classes through their factories, the host serves its
// own classes (formations, bullets, shells, debris, countermeasures). Class, group and flag ids
// are the same for the same names on every machine, so they may travel in network messages.
#pragma once
#include "interfaces/game_object.h"

class ObjectTypeListInterface;

// Answers 1 to take the candidate, 0 to pass over it; called with the candidate and its id.
typedef int (*ObjectSearchCallback)(GameObjectInterface* candidate, int candidateId);

// The filter of objFindObject; zeroed by the caller, so every test left at 0 passes.
struct ObjectSearchFilter {
    int shape;                     // 0 none, 1 sphere round position, 2 cone from position
    int groupId;                   // 0: any group
    int flagMask;                  // 0: any object; else an object passes when it has a bit of it
    double range;                  // metres; radius of the sphere (0: no bound, nearest first) and length of the cone
    float cosineHalfAngle;         // the cone's half angle as its cosine
    double position[3];            // world metres
    float direction[3];            // the cone's axis, world, unit length
    ObjectSearchCallback callback; // null: every candidate that passes the rest is taken
};

class ObjectManagerInterface {
public:
    virtual void unusedSlot0() {}
    virtual void unusedSlot1() {}
    virtual void unusedSlot2() {}
    // Starts the flight's object system: the object-type libraries begin their mission. Once per
    // flight load.
    virtual void objInitObjectSystem() = 0;
    // Destroys every object through its factory and ends the libraries' mission. Once per unload.
    virtual void objExitObjectSystem() = 0;
    // The id of a group by name ("AircraftGroup", "MissileGroup" ...); a new name gets a new id
    // (never 0); -1 for a null or empty name.
    virtual int objGetGroupId(const char* groupName) = 0;
    // The id of a class by name (a library's type code class or a host class); -1 for an unknown
    // name.
    virtual int objGetClassId(const char* className) = 0;
    // Writes the type list of the class into *out (null when it has none). The host's
    // "BulletObject" class answers a BulletTypeListInterface (interfaces/host_objects.h).
    virtual void objGetObjectTypeList(int classId, ObjectTypeListInterface** out) = 0;
    virtual void unusedSlot8() {}
    // The bit mask of an ObjectFlag or alignment name ("AIR", "ENEMY" ...), the same bit for the
    // same name for the whole run; 0 for a null or empty name.
    virtual int objGetObjectFlag(const char* flagName) = 0;
    // A new object of the class in the group from createData (an ObjectCreateRecord, a
    // formation's mission record, or a host class's record); its id, or -1 when it could not be
    // made.
    virtual int objCreateObject(int classId, int groupId, void* createData) = 0;
    // Passed on unchanged by the mission control; no effect, 0.
    virtual int objAuxOperation(int a, int b) = 0;
    // Removes the object: it is deactivated at once and handed back to its factory at the end of
    // the next update. An unknown id is ignored.
    virtual void objDeleteObject(int id) = 0;
    // The object, null when there is none.
    virtual GameObjectInterface* objGetObject(int id) = 0;
    // Writes the object's interface of iid into *out, or null when either is missing.
    virtual void objQueryObjectInterface(int id, ObjectInterfaceId iid, void** out) = 0;
    // The next object after startId in the direction (+1 up the ids, -1 down; startId -1 or 0:
    // from the first in that direction) that is active and passes the filter's shape, group and
    // flag tests and that its callback accepts; -1 when none. A sphere of range 0 walks by
    // distance from its centre instead: direction 0 from the nearest, +1 outward and -1 inward
    // from startId.
    virtual int objFindObject(int startId, int direction, ObjectSearchFilter* filter) = 0;
    // The player's object id, -1 when none.
    virtual int objGetPlayerObject() = 0;
    virtual void objSetPlayerObject(int id) = 0;
    // The id of a single-event control by name; -1 when the control map lacks it.
    virtual int objGetInputEventId(const char* controlName) = 0;
    // The id of a state control by name; -1 when the control map lacks it.
    virtual int objGetInputStateId(const char* controlName) = 0;
    virtual void unusedSlot20() {}
    // 1 at the end of loading and after a time skip, 0 during one.
    virtual void objSetInputEnabled(int enabled) = 0;
    virtual void unusedSlot22() {}
    virtual void unusedSlot23() {}
    virtual void unusedSlot24() {}
    // One simulation step: every object updates; an object that answers IsInactive goes back to
    // its factory. dt 0.0 while paused.
    virtual void objUpdateObjects(float dt) = 0;
    // Draws the objects: each places its model (UpdateVisuals) against the camera as the pass set
    // it (seconds of the frame's simulation; 0.0 when paused and in mirror passes). A frame may
    // draw several passes; the objects' sounds are kept once a frame, after the main one.
    virtual void objRenderObjects(float seconds) = 0;
    // Ends the main drawing pass; the objects keep their sounds (UpdateSounds).
    virtual void objFinishRender() = 0;
    // Closes the frame: the object-type libraries' EndFrame.
    virtual void objEndFrame() = 0;
};
