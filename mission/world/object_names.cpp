/*
 * Defines the mission-wide globals and fills three parts of g_Mission: class and group ids, object
 * flag bits and blast damage rows. The two name lookups go through the host's OBJ interface, so
 * g_Mission.obj has to be set before they run; called earlier, they store fallback values that
 * stay until the next call. The blast table comes from constants and needs no interface. The
 * target code reads the results when it creates ground objects and applies blasts.
 */
#include "mission/world/object_names.h"

#include <cstring>

#include "interfaces/obj.h"
#include "mission/world/mission_globals.h"

// Zeroed at start, so the interface pointers test as null until they are installed; the lookups
// below rely on that.
MissionFramework g_Mission = {};
WeightedChoiceListClass g_ChoiceList;

namespace {

int _ClassId(const char* name) { return g_Mission.obj ? g_Mission.obj->objGetClassId(name) : -1; }
int _GroupId(const char* name) { return g_Mission.obj ? g_Mission.obj->objGetGroupId(name) : -1; }
// Without OBJ the mask is 0, which adds nothing when it is combined by OR into an object's flags,
// as target.cpp does with ground and targetable.
uint32_t _Flag(const char* name) {
    return g_Mission.obj ? static_cast<uint32_t>(g_Mission.obj->objGetObjectFlag(name)) : 0;
}

// Columns: runway, armor-0 factor, armor-1 factor and multiplier, heavy factor and multiplier,
// outside flag, outside factor and multiplier, maximum armor type, no falloff.
const BlastDamageRow BLAST_DAMAGE[13] = {
    {0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0, 0.0f, 0.0f, 2, 0},
    {0.1f, 0.2f, 1.0f, 10.0f, 2.0f, 10.0f, 1, 0.0f, 0.0f, 2, 0},
    {0.2f, 0.8f, 5.0f, 10.0f, 1.0f, 2.0f, 1, 0.8f, 0.8f, 2, 0},
    {0.0f, 10.0f, 1.0f, 0.5f, 0.0f, 0.0f, 0, 0.0f, 0.0f, 1, 0},
    {0.0f, 5.0f, 5.0f, 0.5f, 1.0f, 0.2f, 0, 0.0f, 0.0f, 2, 0},
    {0.0f, 10.0f, 10.0f, 0.1f, 0.0f, 0.0f, 0, 0.0f, 0.0f, 1, 0},
    {1.0f, 0.1f, 1.0f, 100.0f, 10.0f, 100.0f, 1, 0.1f, 0.1f, 2, 0},
    {10.0f, 0.1f, 0.5f, 10.0f, 1.0f, 10.0f, 1, 0.1f, 0.1f, 2, 0},
    {0.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0.0f, 0.0f, 0, 1},
    {0.0f, 1.0f, 1.0f, 10.0f, 1.0f, 10.0f, 0, 0.0f, 0.0f, 1, 1},
    {0.0f, 1.5f, 1.0f, 5.0f, 1.0f, 1.0f, 0, 0.0f, 0.0f, 1, 1},
    {0.0f, 2.0f, 1.0f, 0.5f, 0.0f, 0.0f, 0, 0.0f, 0.0f, 1, 1},
    {10.0f, 0.2f, 0.2f, 5.0f, 0.0f, 0.0f, 0, 0.0f, 0.0f, 1, 0},
};

}  // namespace

void InitObjectClassIds() {
    MissionObjectIds& ids = g_Mission.ids;
    ids.aircraftClass = _ClassId("Wingframe");
    ids.aircraftGroup = _GroupId("AircraftGroup");
    ids.landfixClass = _ClassId("Landfix");
    ids.landmoverClass = _ClassId("Landmover");
    ids.seahullClass = _ClassId("Seahull");
    ids.landfixGroup = _GroupId("LandfixGroup");
    ids.aircraftFormationClass = _ClassId("AircraftFormation");
    ids.aircraftFormationGroup = _GroupId("AircraftFormationGroup");
    ids.groundFormationClass = _ClassId("GroundFormation");
    ids.groundFormationGroup = _GroupId("GroundFormationGroup");
    ids.missileClass = _ClassId("Dartbody");
    ids.missileGroup = _GroupId("MissileGroup");
}

void InitObjectFlagBits() {
    MissionObjectFlags& flags = g_Mission.flags;
    flags.air = _Flag("AIR");
    flags.ground = _Flag("GROUND");
    flags.missile = _Flag("MISSILE");
    flags.detected = _Flag("DETECTED");
    flags.identified = _Flag("IDENTIFIED");
    flags.awake = _Flag("AWAKE");
    flags.asleep = _Flag("ASLEEP");
    flags.lead = _Flag("LEAD");
    flags.formation = _Flag("FORMATION");
    flags.netObject = _Flag("NETOBJECT");
    flags.remoteObject = _Flag("REMOTEOBJECT");
    flags.targetable = _Flag("TARGETABLE");
    flags.playerLaunched = _Flag("PLAYERLAUNCHED");
    flags.playerTarget = _Flag("PLAYERTARGET");
    flags.playerObject = _Flag("PLAYEROBJECT");
    flags.notRendered = _Flag("NOT_RENDERED");
}

void InitObjectDefaults() {
    // The clear covers the whole destination, so rows beyond the thirteen copied next, where the
    // table has them, hold zeros and not stale values.
    std::memset(g_Mission.blastDamage, 0, sizeof g_Mission.blastDamage);
    for (int i = 0; i < 13; ++i) g_Mission.blastDamage[i] = BLAST_DAMAGE[i];
}
