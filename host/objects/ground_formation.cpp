#include "host/objects/ground_formation.h"

#include "interfaces/obj.h"

GroundFormation::GroundFormation(GroundMission* group, ObjectManagerInterface* objects, MissionControlInterface* mission)
    : FormationObject(group, objects, mission), m_ground(group) {}

void GroundFormation::_MemberClass(int* classId, int* groupId) {
    const char* className = "Landfix";
    const char* groupName = "LandfixGroup";
    if (m_ground->flags & GROUP_SEAHULL) {
        className = "Seahull";
        groupName = "SeahullGroup";
    } else if (m_ground->flags & GROUP_MOBILE_OBJECT) {
        className = "Landmover";
        groupName = "LandmoverGroup";
    }
    *classId = m_objects->objGetClassId(className);
    *groupId = m_objects->objGetGroupId(groupName);
}
