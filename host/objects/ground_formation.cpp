#include "host/objects/ground_formation.h"

#include "interfaces/obj.h"

GroundFormation::GroundFormation(GroundMission* group, ObjectManagerInterface* objects, MissionControlInterface* mission)
    : FormationObject(group, objects, mission), m_ground(group) {}

void GroundFormation::_MemberClass(int* classId, int* groupId) {
    const char* className = "Landfix";
    if (m_ground->flags & GROUP_SEAHULL)
        className = "Seahull";
    else if (m_ground->flags & GROUP_MOBILE_OBJECT)
        className = "Landmover";
    *classId = m_objects->objGetClassId(className);
    // Every search for ground objects (a unit's sight and radar, an aircraft's ground radar and
    // attack search, a missile's seeker) names "LandfixGroup": vehicles and ships are ground
    // objects there too, or nothing could ever find a column or a ship.
    *groupId = m_objects->objGetGroupId("LandfixGroup");
}
