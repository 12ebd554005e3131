// objFindObject walks the objects by id (by distance for a sphere of no range) and takes the first
// that is active and passes the filter's shape, group and flags and that its callback accepts.
#include <cmath>
#include <functional>
#include <vector>

#include "tests/objects/objects_fixture.h"

namespace {

int _OddIdsOnly(GameObjectInterface*, int id) { return id % 2; }

TEST_F(ObjectsTest, FindObjectByShapeGroupFlagsAndCallback) {
    int air = objects->objGetObjectFlag("AIR"), ground = objects->objGetObjectFlag("GROUND");
    int enemy = objects->objGetObjectFlag("ENEMY"), friendly = objects->objGetObjectFlag("FRIENDLY");
    int a = CreateUnit(TANK_TYPE, 0.0, 0.0, 0.0, air | enemy);
    int b = CreateUnit(TANK_TYPE, 100.0, 0.0, 0.0, air | friendly);
    int c = CreateUnit(FIGHTER_TYPE, 0.0, 500.0, 0.0, ground | enemy, "LandfixGroup");
    int asleep = CreateUnit(TANK_TYPE, -300.0, 0.0, 0.0, air | enemy | objects->objGetObjectFlag("ASLEEP"));
    ASSERT_TRUE(a != -1 && b != -1 && c != -1 && asleep > c);

    auto sphere = [](double range) {
        ObjectSearchFilter filter{};
        filter.shape = 1;
        filter.range = range;
        return filter;
    };
    // A sphere of no range walks by distance from its centre, here 120 m along x: b, a, c.
    ObjectSearchFilter nearest = sphere(0.0);
    nearest.position[0] = 120.0;
    ObjectSearchFilter cone{};
    cone.shape = 2;
    cone.range = 1000.0;
    cone.position[1] = -100.0;
    cone.direction[1] = 1.0f;
    cone.cosineHalfAngle = 0.99f;
    // A cone of no range reaches any distance (c lies 500 m along its axis from its apex).
    ObjectSearchFilter endlessCone{};
    endlessCone.shape = 2;
    endlessCone.position[1] = -100.0;
    endlessCone.direction[1] = 1.0f;
    endlessCone.cosineHalfAngle = 0.99f;
    ObjectSearchFilter shortCone = endlessCone;
    shortCone.range = 150.0;
    ObjectSearchFilter landfix{};
    landfix.groupId = objects->objGetGroupId("LandfixGroup");
    ObjectSearchFilter friends{};
    friends.flagMask = friendly;
    ObjectSearchFilter friendsOrGround{};
    friendsOrGround.flagMask = friendly | ground;
    ObjectSearchFilter odd{};
    odd.callback = _OddIdsOnly;
    ObjectSearchFilter none{};

    struct Case {
        const char* what;
        ObjectSearchFilter filter;
        int start;
        int direction;
        int expected;
    };
    const Case cases[] = {
        {"everything from the first", none, -1, 1, a},
        {"start 0 also means the first", none, 0, 1, a},
        {"the next after a", none, a, 1, b},
        {"downward from the last skips the sleeping unit", none, -1, -1, c},
        {"downward from c", none, c, -1, b},
        {"sphere of 150 m", sphere(150.0), -1, 1, a},
        {"sphere of 150 m after a", sphere(150.0), a, 1, b},
        {"sphere of 150 m after b", sphere(150.0), b, 1, -1},
        {"sphere of 50 m after a", sphere(50.0), a, 1, -1},
        {"no range: the nearest", nearest, -1, 0, b},
        {"no range: the nearest whatever the start", nearest, c, 0, b},
        {"no range: the next farther after b", nearest, b, 1, a},
        {"no range: the next nearer before c", nearest, c, -1, a},
        {"no range: none farther than c", nearest, c, 1, -1},
        {"cone straight ahead", cone, -1, 1, a},
        {"cone skips 45 degrees off", cone, a, 1, c},
        {"cone of no range reaches beyond any length", endlessCone, a, 1, c},
        {"cone of 150 m stops short of c", shortCone, a, 1, -1},
        {"group", landfix, -1, 1, c},
        {"flag mask", friends, -1, 1, b},
        {"any bit of the mask", friendsOrGround, b, 1, c},
        {"rejecting callback", odd, a, 1, c},
    };
    for (const Case& test : cases) {
        ObjectSearchFilter filter = test.filter;
        EXPECT_EQ(objects->objFindObject(test.start, test.direction, &filter), test.expected) << test.what;
    }
    EXPECT_EQ(objects->objFindObject(-1, 1, nullptr), a);
}

TEST_F(ObjectsTest, NamesGiveFixedIdsIgnoringCase) {
    EXPECT_EQ(objects->objGetObjectFlag("air"), objects->objGetObjectFlag("AIR"));
    EXPECT_NE(objects->objGetObjectFlag("AIR"), objects->objGetObjectFlag("GROUND"));
    EXPECT_EQ(objects->objGetObjectFlag("NO_SUCH_FLAG"), 0);
    EXPECT_EQ(objects->objGetObjectFlag(nullptr), 0);
    EXPECT_EQ(objects->objGetGroupId("aircraftgroup"), objects->objGetGroupId("AircraftGroup"));
    EXPECT_EQ(objects->objGetGroupId(""), -1);
    // A new name gets the same id in another object manager, whatever was asked before.
    int fresh = objects->objGetGroupId("PatrolGroup");
    HostObjectManager other(nullptr, nullptr);
    other.objGetGroupId("SomethingElse");
    EXPECT_EQ(other.objGetGroupId("PATROLGROUP"), fresh);
    EXPECT_EQ(objects->objGetClassId("testunits"), unitClass);
    EXPECT_EQ(objects->objGetClassId("Dartbody"), -1);
    EXPECT_NE(objects->objGetClassId("DebrisObject"), -1);
}

TEST_F(ObjectsTest, DeletedAndInactiveObjectsGoBackToTheirFactory) {
    int a = CreateUnit(TANK_TYPE, 0.0, 0.0, 10.0);
    int b = CreateUnit(TANK_TYPE, 50.0, 0.0, 10.0);
    objects->objSetPlayerObject(b);
    objects->objDeleteObject(a);
    EXPECT_FALSE(objects->objGetObject(a)->IsActive());
    EXPECT_EQ(objects->objFindObject(-1, 1, nullptr), b);
    objects->objUpdateObjects(0.05f);
    EXPECT_EQ(objects->objGetObject(a), nullptr);
    objects->objGetObject(b)->SetActive(0);
    objects->objUpdateObjects(0.05f);
    EXPECT_EQ(objects->objGetObject(b), nullptr);
    EXPECT_EQ(objects->objGetPlayerObject(), -1);
    EXPECT_EQ(objects->ObjectCount(), 0);
}

TEST_F(ObjectsTest, SleepingUnitStaysUntilWoken) {
    int asleep = objects->objGetObjectFlag("ASLEEP");
    int id = CreateUnit(TANK_TYPE, 0.0, 0.0, 10.0, asleep);
    objects->objUpdateObjects(0.05f);
    GameObjectInterface* unit = objects->objGetObject(id);
    ASSERT_NE(unit, nullptr);
    EXPECT_FALSE(unit->IsActive());
    EXPECT_EQ(objects->objFindObject(-1, 1, nullptr), -1);
    unit->SetFlags(unit->GetFlags() & ~asleep);
    EXPECT_TRUE(unit->IsActive());
    EXPECT_EQ(objects->objFindObject(-1, 1, nullptr), id);
}

}  // namespace

namespace {

TEST_F(ObjectsTest, LibrariesFrameEachFrameOnce) {
    gfx.log.Clear();
    objects->objUpdateObjects(0.02f);
    objects->objUpdateObjects(0.02f);
    objects->objEndFrame();
    objects->objUpdateObjects(0.02f);
    objects->objEndFrame();
    // BeginFrame asks GFX for the frame's camera.
    EXPECT_EQ(gfx.log.Count("gfxGetCamera"), 2);
}

TEST_F(ObjectsTest, ExitingTheObjectSystemDestroysEveryObjectThroughItsLibrary) {
    CreateUnit(TANK_TYPE, 0.0, 0.0, 10.0);
    CreateUnit(FIGHTER_TYPE, 0.0, 0.0, 10.0);
    long blocks = host->Memory().BlocksOf("TUNT");
    objects->objExitObjectSystem();
    EXPECT_EQ(objects->ObjectCount(), 0);
    EXPECT_LT(host->Memory().BlocksOf("TUNT"), blocks);
    EXPECT_EQ(objects->objCreateObject(unitClass, 1, nullptr), -1);
}

}  // namespace

namespace {

struct Search {
    ObjectSearchFilter filter;
    int start;
    int direction;
};

// Spheres and cones of every size round spots across the units' area, by group, both ways.
std::vector<Search> _SearchesAcross(int aircraftGroup, int groundGroup, int middleId) {
    std::vector<Search> searches;
    const double centres[][2] = {{0.0, 0.0}, {31999.0, 32001.0}, {-64000.0, 5000.0}, {120000.0, -90000.0}, {-150000.0, 150000.0}};
    for (const auto& centre : centres)
        for (double range : {500.0, 4000.0, 33000.0, 90000.0, 400000.0})
            for (int shape : {1, 2})
                for (int group : {0, aircraftGroup, groundGroup})
                    for (int start : {-1, middleId})
                        for (int direction : {1, -1}) {
                            Search search{};
                            search.filter.shape = shape;
                            search.filter.groupId = group;
                            search.filter.range = range;
                            search.filter.position[0] = centre[0];
                            search.filter.position[1] = centre[1];
                            search.filter.direction[0] = 0.6f;
                            search.filter.direction[1] = 0.8f;
                            search.filter.cosineHalfAngle = 0.5f;
                            search.start = start;
                            search.direction = direction;
                            searches.push_back(search);
                        }
    return searches;
}

}  // namespace

// Searches made by an object's update (a radar's sweep) go through the index of places; they find
// what a walk over every object finds, also for units another update has just carried along, for
// a unit whose position is not a number and for one far off every cell.
TEST_F(ObjectsTest, SearchesWithinTheUpdateFindWhatTheWalkOverEveryObjectFinds) {
    std::vector<int> ids;
    unsigned seed = 12345u;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<double>((seed >> 8) % 300001u) - 150000.0;
    };
    for (int i = 0; i < 80; ++i) {
        double x = next(), y = next();
        ids.push_back(CreateUnit(TANK_TYPE, x, y, 100.0, 0, i % 3 ? "AircraftGroup" : "LandfixGroup"));
    }
    ids.push_back(CreateUnit(TANK_TYPE, std::nan(""), 0.0, 0.0));
    ids.push_back(CreateUnit(TANK_TYPE, 1e13, 0.0, 0.0));
    for (int id : ids) ASSERT_NE(id, -1);
    std::vector<Search> searches = _SearchesAcross(objects->objGetGroupId("AircraftGroup"),
                                                   objects->objGetGroupId("LandfixGroup"), ids[40]);

    std::vector<int> withinUpdate;
    bool searched = false;
    objects->SetUpdateObserver([&](int) {
        if (searched) return;
        searched = true;
        // Carried along by an update before this one, as a store on its pylon: not yet filed anew.
        for (int i = 0; i < 80; i += 7) {
            auto* motion = Interface<ObjectMotionInterface>(ids[i], OBJIF_MOTION);
            double at[3];
            motion->GetPosition(at);
            at[0] += 1500.0;
            at[1] -= 1200.0;
            motion->SetPosition(at);
        }
        for (Search search : searches) withinUpdate.push_back(objects->objFindObject(search.start, search.direction, &search.filter));
    });
    objects->objUpdateObjects(0.02f);
    objects->SetUpdateObserver(nullptr);
    ASSERT_EQ(withinUpdate.size(), searches.size());

    int found = 0;
    for (size_t i = 0; i < searches.size(); ++i) {
        Search search = searches[i];
        int walked = objects->objFindObject(search.start, search.direction, &search.filter);
        EXPECT_EQ(withinUpdate[i], walked) << "search " << i;
        found += walked != -1;
    }
    // Most searches find something, so the comparison is not one of empty answers.
    EXPECT_GT(found, static_cast<int>(searches.size()) / 2);
}
