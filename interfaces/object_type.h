// The contract of an object-type library (exports InitObjectDLL and ExitObjectDLL, see
// library_exports.h): the one static object factory it hands the host, and the type list every
// such library embeds in it. OBJ drives the factory; objects exist only between BeginMission and
// EndMission, and OBJ hands each one back to the factory that made it.
#pragma once
#include "interfaces/game_object.h"

// The type list of an object-type library. Slots 0-5 are shared by every library; lists add their
// own from slot 6 on. Entries are counted from 0; a successful lookup leaves the list's cursor on
// the entry it found. An entry's layout belongs to its library.
class ObjectTypeListInterface {
public:
    virtual int GetTypeCount() = 0;
    // The type's full name; null when index is out of range.
    virtual const char* GetTypeFullName(int index) = 0;
    // The type's short name; null when index is out of range.
    virtual const char* GetTypeName(int index) = 0;
    // Index of the first type whose short name equals name ignoring case; -1 when none (an empty
    // or null name never matches).
    virtual int FindType(const char* name) = 0;
    // Writes the entry into *out and returns true; out of range: *out = null and false.
    virtual bool GetTypeEntry(int index, void** out) = 0;
    // Found: *out = the entry and true; not found: false and *out is left as it was.
    virtual bool FindTypeEntry(const char* name, void** out) = 0;
};

// The library's one static type object.
class ObjectFactoryInterface {
public:
    // Makes this the library's current type object and reads the type list again; the list
    // reader's result.
    virtual int Init() = 0;
    // Frees the type list.
    virtual void Exit() = 0;
    // Binds the components the library's objects use for a flight (once per flight, before any
    // object is created).
    virtual void BeginMission() = 0;
    // Releases what BeginMission bound, in reverse order (after every object is destroyed).
    virtual void EndMission() = 0;
    // Writes the embedded type list into *out and returns out.
    virtual ObjectTypeListInterface** GetTypeList(ObjectTypeListInterface** out) = 0;
    // A new object built from the record, or null (no memory, or the type cannot be made). OBJ
    // owns it from now on and assigns its id.
    virtual GameObjectInterface* CreateObject(ObjectCreateRecord* record) = 0;
    // Destroys *object through its Destroy, clears *object and returns Destroy's result.
    virtual int DestroyObject(GameObjectInterface** object) = 0;
    // Once per frame before the objects update.
    virtual void BeginFrame() = 0;
    // Once per frame after the objects are drawn.
    virtual void EndFrame() = 0;
    virtual void unusedSlot9() {}
};
