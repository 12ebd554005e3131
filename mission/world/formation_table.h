// Formation types: up to three nested levels (a flight of elements of aircraft, say), each with a
// unit size and optionally a command object, and at the levels down to the base level a choice of
// named layouts giving each place an offset (metres, in the group's own frame) and a heading.
// Records name their formation type by index, so the order of the file's sections matters.
#pragma once
#include <cstdint>

#include "core/containers.h"

class IniFileClass;

struct FormationPosition {
    float x, y, z;
    float heading;  // radians
};

struct FormationLayout {
    char name[64];
    BlockMemoryClass<FormationPosition> positions;
};

struct FormationLevel {
    char name[64];
    int32_t size;
    int32_t hasCommandObject;
    BlockMemoryClass<FormationLayout> layouts;
};

// The member's place at each level; at a level with a command object place 0 is the commander
// and its sub-units are places 1 to Size.
struct FormationMember {
    int16_t places[4];
};

constexpr int FORMATION_MAXIMUM_LEVELS = 3;
constexpr int FORMATION_MAXIMUM_MEMBERS = 31;

struct FormationType {
    char name[64];
    int32_t baseLevelIndex;
    BlockMemoryClass<FormationLevel> levels;
    BlockMemoryClass<FormationMember> members;
};

class FormationTableClass {
public:
    BlockMemoryClass<FormationType> types;

    // Replaces the table with the file's FormationType%03d sections; a file without any leaves
    // it as it was.
    void Read(const char* fileName);
    void Free() { types.Destroy(); }

    // Index of the type of that name (any case), the cursor's first; -1.
    int FindFormation(const char* name);
    // out zeroed, then the member's offset when type and member are in range.
    void GetMemberOffset(int type, int member, const int16_t* choices, float out[3]);
    void GetMemberHeading(int type, int member, const int16_t* choices, float* out);
    // -1 for a type out of range.
    int GetLevelCount(int type);
    // Members of one unit of the level (0 the whole group); 1 out of range.
    int GetLevelSize(int type, int level);
    int GetBaseSize(int type);
    // Members the type places (its levels' sizes multiplied out, at most 31); 0 out of range.
    int GetMemberCount(int type);
    // Null when type or member is out of range.
    const int16_t* GetMemberPlace(int type, int member);
    int GetCount() const { return types.count; }

private:
    static void _ReadType(IniFileClass* ini, const char* section, FormationType* type);
    static void _ReadLayout(IniFileClass* ini, const char* section, FormationLayout* layout);
    static void _BuildMembers(FormationType* type);
    FormationType* _Type(int type) { return types.Get(type); }
};
