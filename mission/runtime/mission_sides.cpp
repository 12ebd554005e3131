// Sides and relations, and the nation and formation tables' MSN slots.
#include "core/strings.h"
#include "interfaces/game_object.h"
#include "interfaces/obj.h"
#include "mission/runtime/mission_control.h"
#include "mission/world/mission_globals.h"

// The pointer starts null and stays null when there is no object service. The ById methods hand it
// on unchecked, because the methods they call answer neutral for null.
GameObjectInterface* MissionControlClass::_ObjectOf(int objectId) {
    void* object = nullptr;
    if (g_Mission.obj) g_Mission.obj->objQueryObjectInterface(objectId, OBJIF_GAME_OBJECT, &object);
    return static_cast<GameObjectInterface*>(object);
}

uint32_t MissionControlClass::msnGetPlayerAlignment() { return playerAlignment; }

// The enemy bit is tested before the friendly one, so an object carrying both counts as enemy.
// Null, or flags with neither bit, gives neutral.
uint32_t MissionControlClass::msnGetObjectAlignment(GameObjectInterface* object) {
    const MissionAlignmentMasks& sides = g_Mission.alignment;
    if (!object) return sides.neutral;
    uint32_t flags = static_cast<uint32_t>(object->GetFlags());
    if (flags & sides.enemy) return sides.enemy;
    if (flags & sides.friendly) return sides.friendly;
    return sides.neutral;
}

// For a null object both halves are neutral, so the mask is neutral alone.
uint32_t MissionControlClass::msnGetNonHostileMask(GameObjectInterface* object) {
    return msnGetObjectAlignment(object) | g_Mission.alignment.neutral;
}

// The choice rests on the enemy bit alone: a mask with it gives friendly, and anything else,
// neutral or zero included, gives enemy.
uint32_t MissionControlClass::msnGetOpposingAlignment(uint32_t mask) {
    const MissionAlignmentMasks& sides = g_Mission.alignment;
    return (mask & sides.enemy) ? sides.friendly : sides.enemy;
}

// Null gives enemy, the same answer as an object whose flags lack the enemy bit.
uint32_t MissionControlClass::msnGetOpposingAlignmentOfObject(GameObjectInterface* object) {
    const MissionAlignmentMasks& sides = g_Mission.alignment;
    if (!object) return sides.enemy;
    return (static_cast<uint32_t>(object->GetFlags()) & sides.enemy) ? sides.friendly : sides.enemy;
}

// Both values are cut down to their side bits first, so callers may pass raw object flags.
// Equality is tested before neutrality: neutral against neutral is the same side, while friendly
// against neutral is neutral. What remains is hostile, including a value with no side bits against
// friendly.
AlignmentRelation MissionControlClass::msnCompareAlignment(uint32_t first, uint32_t second) {
    const MissionAlignmentMasks& sides = g_Mission.alignment;
    uint32_t a = first & sides.all, b = second & sides.all;
    if (a == b) return ALIGNMENT_SAME_SIDE;
    if ((a | b) & sides.neutral) return ALIGNMENT_NEUTRAL;
    return ALIGNMENT_HOSTILE;
}

AlignmentRelation MissionControlClass::msnGetRelationToPlayerById(int objectId) {
    return msnGetRelationToPlayer(_ObjectOf(objectId));
}

AlignmentRelation MissionControlClass::msnGetRelationToPlayer(GameObjectInterface* object) {
    if (!object) return ALIGNMENT_NEUTRAL;
    return msnCompareAlignment(playerAlignment, static_cast<uint32_t>(object->GetFlags()));
}

AlignmentRelation MissionControlClass::msnGetRelationById(int firstId, int secondId) {
    return msnGetRelation(_ObjectOf(firstId), _ObjectOf(secondId));
}

// One missing object is enough for neutral, and two missing objects are neutral as well, not the
// same side.
AlignmentRelation MissionControlClass::msnGetRelation(GameObjectInterface* first, GameObjectInterface* second) {
    if (!first || !second) return ALIGNMENT_NEUTRAL;
    return msnCompareAlignment(static_cast<uint32_t>(first->GetFlags()), static_cast<uint32_t>(second->GetFlags()));
}

// -- nations ----------------------------------------------------------------------------------

int MissionControlClass::msnGetNationCount() { return nations.GetNationCount(); }
int MissionControlClass::msnGetNationId(const char* name) { return nations.FindNationId(name); }
void MissionControlClass::msnGetNationName(int nationId, char* buf, int size) { nations.GetNationName(nationId, buf, size); }
const char* MissionControlClass::msnGetNationDisplayName(int nationId) { return nations.GetNationDisplayName(nationId); }
int MissionControlClass::msnIsNationPlayerFlyable(int nationId) { return nations.IsPlayerFlyable(nationId); }
int MissionControlClass::msnIsNationMercenary(int nationId) { return nations.IsMercenary(nationId); }

// An unknown nation name counts as neutral.
uint32_t MissionControlClass::msnGetNationAlignment(const char* name) {
    NationClass* nation = nations.FindNation(name);
    return nation ? nation->alignment : g_Mission.alignment.neutral;
}

// Returns 1 for the same side, 2 when either side is neutral or the nation is unknown, and 0 for
// opposed sides. Unlike msnCompareAlignment it does not strip other bits, so the mask must hold
// side bits alone: one extra bit makes the equality test fail.
int MissionControlClass::msnCompareNationAlignment(const char* name, uint32_t mask) {
    NationClass* nation = nations.FindNation(name);
    if (!nation) return 2;
    if (nation->alignment == mask) return 1;
    if ((nation->alignment | mask) & g_Mission.alignment.neutral) return 2;
    return 0;
}

// An unknown nation returns -1 and leaves buf untouched, so check the result before reading the
// text.
int MissionControlClass::msnGetRankFullName(const char* nation, int rank, char* buf, int size) {
    NationClass* found = nations.FindNation(nation);
    return found ? found->GetRankFullName(rank, buf, size) : -1;
}

void MissionControlClass::msnGetTheaterName(char* buf, int size) { nations.GetTheaterName(buf, size); }

// -- formations -------------------------------------------------------------------------------

int MissionControlClass::msnFindFormation(const char* name) { return formations.FindFormation(name); }

// A null out is skipped here, before the table is asked.
void MissionControlClass::msnGetFormationOffset(int type, int member, const int16_t* choices, float out[3]) {
    if (out) formations.GetMemberOffset(type, member, choices, out);
}

void MissionControlClass::msnGetFormationHeading(int type, int member, const int16_t* choices, float* out) {
    formations.GetMemberHeading(type, member, choices, out);
}

int MissionControlClass::msnGetFormationLevelCount(int type) { return formations.GetLevelCount(type); }
int MissionControlClass::msnGetFormationLevelSize(int type, int level) { return formations.GetLevelSize(type, level); }
const int16_t* MissionControlClass::msnGetFormationMemberPlace(int type, int member) {
    return formations.GetMemberPlace(type, member);
}
