// "GroundFormation": the formation of one ground group, made from its GroundMission. Its members
// are ships ("Seahull") for a naval group, vehicles ("Landmover") for a mobile one, else fixed
// units ("Landfix"), all in "LandfixGroup", the group that ground searches look in. The state it
// reports to its units is the command of the current waypoint, so they follow the route's orders.
#pragma once
#include "host/objects/formation_object.h"

class GroundFormation final : public FormationObject {
public:
    GroundFormation(GroundMission* group, ObjectManagerInterface* objects, MissionControlInterface* mission);

private:
    GroundMission* m_ground;

    ObjectCreateRecord* _MemberRecord(int index) override { return &m_ground->members[index]; }
    GameObjectInterface** _MemberLeader(int index) override { return &m_ground->members[index].leader; }
    void _MemberClass(int* classId, int* groupId) override;
    // The ground command; no object goes with it.
    int _TaskOf(const Waypoint& waypoint, int*) override { return waypoint.command; }
    // Without a route, or past its last waypoint, the group defends where it stands: its units
    // keep their sensors and weapons on (an air-defence site is placed without a route).
    int _TaskWithoutRoute() override { return static_cast<int>(GroundCommand::DEFEND_POSITION); }
    double _DefaultWaypointRadius() override { return 25.0; }
};
