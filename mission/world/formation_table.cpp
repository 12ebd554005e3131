/*
 * Reads formation types from an ini file and works out where a member of a group stands and which
 * way it faces. Read fills the table section by section: a type's levels and layouts come first,
 * and its member list is built last from the level sizes. The queries look up a member's places in
 * that list and add together the positions chosen at the levels. They share one table, so a reload
 * changes their answers, and FindFormation also moves the table's cursor.
 */
#include "mission/world/formation_table.h"
#include "mission/world/mission_angles.h"

#include <cstdio>

#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/strings.h"

namespace {

// A formation level groups at most this many units; offsets stay within a thousand kilometres
// so a formation's positions stay where the world's arithmetic holds.
constexpr int kMostMembersOfALevel = 1024;
constexpr float kFarthestOffset = 1000000.0f;

int _Clamp(int value, int count) {
    // The upper bound comes first, so a count of 0 ends at 0 and not at -1.
    if (value >= count) value = count - 1;
    return value < 0 ? 0 : value;
}

// Without choices the first layout is used; an array passed in must reach as far as the base
// level.
int16_t _Choice(const int16_t* choices, int level) { return choices ? choices[level] : 0; }

// The position chosen at one level, or null when the level, layout or position is missing.
const FormationPosition* _Position(FormationType* type, int level, int choice, int place) {
    FormationLevel* found = type->levels.Get(level);
    if (!found || found->layouts.count < 1) return nullptr;
    FormationLayout* layout = found->layouts.Get(_Clamp(choice, found->layouts.count));
    if (!layout || layout->positions.count < 1) return nullptr;
    return layout->positions.Get(_Clamp(place, layout->positions.count));
}

}  // namespace

void FormationTableClass::Read(const char* fileName) {
    IniFileClass* ini = new IniFileClass(fileName, 0, 0, 61440);
    if (!ini) return;
    int count = ini->CountSections("FormationType%03d");
    if (count > 0) {
        // The old table goes only once new sections have been counted. Indices held from before
        // may then mean another type, since section 001 becomes index 0 of the new table.
        types.Destroy();
        if (types.Allocate(count)) {
            for (int n = 1; n <= count; ++n) {
                char section[32];
                std::snprintf(section, sizeof section, "FormationType%03d", n);
                _ReadType(ini, section, &types[n - 1]);
            }
        }
    }
    delete ini;
}

void FormationTableClass::_ReadType(IniFileClass* ini, const char* section, FormationType* type) {
    ini->GetString(section, "Name", "", type->name, sizeof type->name, 0);
    int levelCount = ini->CountKeys(section, "Level[%02d].Name");
    if (levelCount > FORMATION_MAXIMUM_LEVELS) levelCount = FORMATION_MAXIMUM_LEVELS;
    int base = ini->GetInt(section, "BaseLevel", levelCount, 0, FORMATION_MAXIMUM_LEVELS);
    // BaseLevel counts from 1 and defaults to the innermost level. Three levels without the key
    // give index 2; no levels give -1, which GetMemberOffset tests for.
    if (base < 2) base = 1;
    if (base > levelCount) base = levelCount;
    type->baseLevelIndex = base - 1;
    if (levelCount > 0 && type->levels.Allocate(levelCount)) {
        for (int n = 1; n <= levelCount; ++n) {
            FormationLevel& level = type->levels[n - 1];
            char prefix[32], key[64];
            std::snprintf(prefix, sizeof prefix, "Level[%02d].", n);
            std::snprintf(key, sizeof key, "%sName", prefix);
            ini->GetString(section, key, "", level.name, sizeof level.name, 0);
            std::snprintf(key, sizeof key, "%sSize", prefix);
            level.size = ini->GetInt(section, key, 0, 0, kMostMembersOfALevel);
            std::snprintf(key, sizeof key, "%sHasCommandObject", prefix);
            level.hasCommandObject = ini->GetBool(section, key, 0);
            // Levels inside the base level have no layouts of their own, as GetMemberOffset folds
            // their places into a base level position. Size and command object are read before
            // this point because the member count needs them from these levels too.
            if (n - 1 > type->baseLevelIndex) continue;
            char format[64];
            // The doubled percent sign comes out single, so level 2 yields
            // Level[02].Formation[%02d], a format that serves both to count the keys and to build
            // them.
            std::snprintf(format, sizeof format, "%sFormation[%%02d]", prefix);
            int layoutCount = ini->CountKeys(section, format);
            if (layoutCount < 1 || !level.layouts.Allocate(layoutCount)) {
                DebugTrace("Formation %s has no no position", level.name);
                continue;
            }
            for (int k = 1; k <= layoutCount; ++k) {
                std::snprintf(key, sizeof key, format, k);
                char layoutSection[64];
                ini->GetString(section, key, "", layoutSection, sizeof layoutSection, 0);
                _ReadLayout(ini, layoutSection, &level.layouts[k - 1]);
            }
        }
    }
    _BuildMembers(type);
}

void FormationTableClass::_ReadLayout(IniFileClass* ini, const char* section, FormationLayout* layout) {
    StrCopy(layout->name, section, sizeof layout->name);
    int count = ini->CountKeys(section, "Position[%02d].Offset");
    if (count < 1 || !layout->positions.Allocate(count)) return;
    for (int k = 1; k <= count; ++k) {
        char key[64];
        std::snprintf(key, sizeof key, "Position[%02d].Offset", k);
        Vector3 offset;
        IniReadFloat3(&offset, ini, section, key, kFarthestOffset);
        std::snprintf(key, sizeof key, "Position[%02d].Heading", k);
        FormationPosition& position = layout->positions[k - 1];
        position.x = offset.x;
        position.y = offset.y;
        position.z = offset.z;
        // Converted here because GetMemberHeading adds up radians; a position without a Heading
        // key gets 0.
        position.heading = ini->GetFloat(section, key, 0.0f) * DEGREES_TO_RADIANS;
    }
}

void FormationTableClass::_BuildMembers(FormationType* type) {
    int levelCount = type->levels.count;
    long count = 1;
    for (int l = levelCount - 1; l >= 0; --l) {
        // Works from the innermost level outwards. An outer level of size 2 with a command object
        // over an inner level of size 4 without one gives 4, then 4 * 2 + 1 = 9.
        count = count * type->levels[l].size + (type->levels[l].hasCommandObject ? 1 : 0);
        // Beyond the cap the exact figure no longer matters; keep it from overflowing.
        if (count > 1000000) count = 1000000;
        if (count < -1000000) count = -1000000;
    }
    if (count > FORMATION_MAXIMUM_MEMBERS) count = FORMATION_MAXIMUM_MEMBERS;
    if (!type->members.Allocate(static_cast<int>(count))) return;
    int16_t places[4] = {0, 0, 0, 0};
    for (int k = 0; k < count; ++k) {
        for (int l = 0; l < 4; ++l) type->members[k].places[l] = places[l];
        bool advanced = false;
        // A commander is a single member: after place 0 his level moves to place 1 while the inner
        // places stay at 0. The 9 members of the example above come out as {0,0}, then {1,0} to
        // {1,3}, then {2,0} to {2,3}.
        for (int l = 0; l < levelCount && !advanced; ++l) {
            if (places[l] == 0 && type->levels[l].hasCommandObject) {
                places[l] = 1;  // the unit's commander has been handed out
                advanced = true;
            }
        }
        // Counts like an odometer with the innermost level fastest; a full level returns to 0 and
        // carries into the next one out.
        for (int l = levelCount - 1; l >= 0 && !advanced; --l) {
            const FormationLevel& level = type->levels[l];
            ++places[l];
            if (places[l] < level.size + (level.hasCommandObject ? 1 : 0)) advanced = true;
            else places[l] = 0;
        }
    }
}

int FormationTableClass::FindFormation(const char* name) {
    if (types.count < 1 || StrIsEmpty(name)) return -1;
    // The cursor rests on the last hit, so repeated lookups of one name skip the search. Among
    // duplicate names the type at the cursor wins over an earlier one.
    FormationType* current = types.Get(types.index);
    if (current && StrEqual(current->name, name, 0)) return types.index;
    for (int i = 0; i < types.count; ++i) {
        if (StrEqual(types[i].name, name, 0)) {
            types.index = i;
            return i;
        }
    }
    return -1;
}

void FormationTableClass::GetMemberOffset(int typeIndex, int member, const int16_t* choices, float out[3]) {
    out[0] = out[1] = out[2] = 0.0f;
    FormationType* type = _Type(typeIndex);
    if (!type) return;
    FormationMember* places = type->members.Get(member);
    if (!places) return;
    auto add = [&](const FormationPosition* position) {
        if (!position) return;
        out[0] += position->x;
        out[1] += position->y;
        out[2] += position->z;
    };
    int base = type->baseLevelIndex;
    for (int l = 0; l < base && l < type->levels.count; ++l) add(_Position(type, l, _Choice(choices, l), places->places[l]));
    if (base < 0) return;
    // Folds the places from the base level inwards into one position index, allowing two places
    // for each deeper level: base place 1 and inner place 1 give 1 * 2 + 1 = 3. Base layouts must
    // list their positions in that order; an index past the end uses the last position.
    int combined = 0;
    for (int l = base; l < type->levels.count; ++l) combined = combined * 2 + places->places[l];
    add(_Position(type, base, _Choice(choices, base), combined));
}

void FormationTableClass::GetMemberHeading(int typeIndex, int member, const int16_t* choices, float* out) {
    if (!out) return;
    *out = 0.0f;
    FormationType* type = _Type(typeIndex);
    if (!type) return;
    FormationMember* places = type->members.Get(member);
    if (!places) return;
    // Headings add up level by level and are not wrapped to a single turn.
    for (int l = 0; l <= type->baseLevelIndex && l < type->levels.count; ++l) {
        const FormationPosition* position = _Position(type, l, _Choice(choices, l), places->places[l]);
        if (position) *out += position->heading;
    }
}

int FormationTableClass::GetLevelCount(int typeIndex) {
    FormationType* type = _Type(typeIndex);
    return type ? type->levels.count : -1;
}

// Uses the same sum as _BuildMembers, but stops at the level asked for and has no cap, so level 0
// of a large type can exceed GetMemberCount.
int FormationTableClass::GetLevelSize(int typeIndex, int level) {
    FormationType* type = _Type(typeIndex);
    if (!type || level < 0 || level >= type->levels.count) return 1;
    int size = 1;
    for (int l = type->levels.count - 1; l >= level; --l)
        size = size * type->levels[l].size + (type->levels[l].hasCommandObject ? 1 : 0);
    return size;
}

int FormationTableClass::GetBaseSize(int typeIndex) {
    FormationType* type = _Type(typeIndex);
    return type ? GetLevelSize(typeIndex, type->baseLevelIndex) : 1;
}

int FormationTableClass::GetMemberCount(int typeIndex) {
    FormationType* type = _Type(typeIndex);
    return type ? type->members.count : 0;
}

// The result points into the table and lasts only until the types are destroyed or replaced.
const int16_t* FormationTableClass::GetMemberPlace(int typeIndex, int member) {
    FormationType* type = _Type(typeIndex);
    FormationMember* places = type ? type->members.Get(member) : nullptr;
    return places ? places->places : nullptr;
}
