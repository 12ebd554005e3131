// The vehicle library: vehicles of a host ground formation follow its route with their movement
// controller, and their visibility and update interval follow whether they move.
#include <cmath>
#include <cstring>

#include "interfaces/mission_records.h"
#include "tests/surface/surface_fixture.h"

class VehicleTest : public SurfaceLibraryTest {
protected:
    void SetUp() override {
        SurfaceLibraryTest::SetUp();
        WriteConfiguration("[Landmover]\nDetailMovementDist=0\nGroundRoughness=0\n");
        WriteTypeFile("Rover.ini", SurfaceTypeFile("", "[MovementSystem]\nMaxRoadSpeed=10\nMaxOffRoadSpeed=12\n"
                                                       "PowerAvailable=400000\nMaxDeceleration=4\nMaxTurnRate=30\n"
                                                       "SuspensionConstant=2\n[DetectSystem]\nMaxVisibleDistance=500\n"));
        WriteTypeList({{"ROVER", "Rover.ini"}});
        LoadLibraries(true);
    }

    // A mobile group of one rover at (0, 0) heading +y, its route one waypoint (command 1).
    int Group(double x, double y, float speed) {
        group = std::make_unique<GroundMission>();
        std::memset(group.get(), 0, sizeof(GroundMission));
        std::strcpy(group->name, "COLUMN");
        group->size = 1;
        group->flags = GROUP_MOBILE_OBJECT;
        group->waypointCount = 1;
        Waypoint& waypoint = group->waypoints[0];
        waypoint.position[0] = x;
        waypoint.position[1] = y;
        waypoint.command = 1;
        waypoint.speed = speed;
        waypoint.arrivalTime = 600.0f;
        group->members[0] = Member("ROVER", 0.0, 0.0);
        int formation = objects->objCreateObject(objects->objGetClassId("GroundFormation"),
                                                 objects->objGetGroupId("GroundFormationGroup"), group.get());
        if (formation == -1) return -1;
        auto* members = Interface<FormationObjectInterface>(formation, OBJIF_FORMATION);
        return members ? members->GetMemberObjectId(0) : -1;
    }

    float Speed(int id) { return Interface<ObjectInfoInterface>(id, OBJIF_INFO)->GetSpeed(); }
    float Heading(int id) { return Interface<ObjectInfoInterface>(id, OBJIF_INFO)->GetHeading(); }

    std::unique_ptr<GroundMission> group;
};

TEST_F(VehicleTest, FollowsTheRouteAtTheWaypointSpeedCappedByTheRoadSpeed) {
    int rover = Group(1000.0, 1000.0, 25.0f);
    ASSERT_NE(rover, -1);
    EXPECT_EQ(objects->ClassOf(rover), landmoverClass);
    auto* network = Interface<ObjectNetworkInterface>(rover, OBJIF_NETWORK);
    auto* signature = Interface<ObjectSignatureInterface>(rover, OBJIF_SIGNATURE);
    Run(1, 0.05f);
    EXPECT_EQ(network->GetUpdateInterval(), 10.0f);
    EXPECT_EQ(signature->GetVisualSize(), 500.0f);
    // Within two think intervals the rover takes the route: from rest it is at road speed at
    // once (nothing to accelerate) and turns toward the waypoint at 30 degrees a second.
    Run(200, 0.05f);
    EXPECT_EQ(Speed(rover), 10.0f);
    EXPECT_EQ(network->GetUpdateInterval(), 5.0f);
    EXPECT_EQ(signature->GetVisualSize(), 1000.0f);
    // It re-aims at the waypoint every frame: its heading is the bearing from where it stands.
    Run(100, 0.05f);
    double position[3];
    Position(rover, position);
    EXPECT_GT(position[0], 10.0);
    EXPECT_GT(position[1], 10.0);
    EXPECT_NEAR(Heading(rover), std::atan2(1000.0 - position[0], 1000.0 - position[1]), 2e-3);
}

TEST_F(VehicleTest, AWaypointWithoutSpeedAsksTwoThirdsOfTheOffRoadSpeedThenTheRoadLimit) {
    int rover = Group(0.0, 2000.0, 0.0f);
    ASSERT_NE(rover, -1);
    Run(200, 0.05f);
    // 0.667 x 12 = 8.004 m/s, below the 10 m/s road limit.
    EXPECT_NEAR(Speed(rover), 8.004f, 1e-5f);
    EXPECT_EQ(Heading(rover), 0.0f);
    double position[3];
    Position(rover, position);
    EXPECT_EQ(position[0], 0.0);
    // Flat ground and no rocking (DetailMovementDist 0): the body stays level.
    float m[9];
    Interface<ObjectMotionInterface>(rover, OBJIF_MOTION)->GetOrientation(m);
    EXPECT_EQ(m[5], 0.0f);
    EXPECT_EQ(m[8], 1.0f);
}

TEST_F(VehicleTest, AVehicleWithoutCommanderHoldsWhereItIs) {
    int rover = Create("Landmover", Member("ROVER", 5.0, 5.0, 0.0, 1.0f, 6.0f));
    ASSERT_NE(rover, -1);
    Run(200, 0.05f);
    // The hold order stops it at its deceleration; it keeps its heading.
    EXPECT_EQ(Speed(rover), 0.0f);
    EXPECT_NEAR(Heading(rover), 1.0f, 1e-6f);
    EXPECT_EQ(Interface<ObjectCommandInterface>(rover, OBJIF_COMMAND)->GetTask(nullptr), 5);
    EXPECT_EQ(Interface<ObjectNetworkInterface>(rover, OBJIF_NETWORK)->GetUpdateInterval(), 10.0f);
}

// A rover given a leader and a station (20 m left of it and 30 m behind, by the route's heading)
// drives to the station and keeps it: beside the leader, on its heading, at its speed.
TEST_F(VehicleTest, AFollowerDrivesToItsStationOnTheLeaderAndKeepsIt) {
    int leader = Group(0.0, 4000.0, 6.0f);
    ASSERT_NE(leader, -1);
    int follower = Create("Landmover", Member("ROVER", 60.0, -80.0));
    ASSERT_NE(follower, -1);
    auto* command = Interface<ObjectCommandInterface>(follower, OBJIF_COMMAND);
    command->SetLeader(leader);
    const float offset[3] = {-20.0f, -30.0f, 0.0f};
    command->SetFormationOffset(offset);
    double distance = 1e9;
    for (int second = 0; second < 120 && distance > 1.0; ++second) {
        Run(20, 0.05f);
        double at[3], lead[3];
        Position(follower, at);
        Position(leader, lead);
        distance = std::hypot(lead[0] - 20.0 - at[0], lead[1] - 30.0 - at[1]);
    }
    // The station is within the 10 m circle the AI counts as in station; it holds it from there.
    EXPECT_LT(distance, 10.0);
    Run(400, 0.05f);
    double at[3], lead[3];
    Position(follower, at);
    Position(leader, lead);
    EXPECT_LT(std::hypot(lead[0] - 20.0 - at[0], lead[1] - 30.0 - at[1]), 10.0);
    EXPECT_NEAR(Heading(follower), Heading(leader), 0.05f);
    EXPECT_NEAR(Speed(follower), Speed(leader), 0.5f);
    EXPECT_EQ(command->GetTask(nullptr), Interface<ObjectCommandInterface>(leader, OBJIF_COMMAND)->GetTask(nullptr));
}
