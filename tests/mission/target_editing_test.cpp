// Targets placed, turned, moved and retyped by hand through MSN, and written back; the sleep of
// distant ground objects; the campaign's turn of an area.
#include <cmath>
#include <memory>
#include <vector>

#include "core/ini_file.h"
#include "mission/world/target_world.h"
#include "tests/mission/target_world_fixture.h"
#include "tests/support/fake_formation.h"

namespace {

constexpr float EDITING_DEGREES = 0.017453292f;

struct WorldPlace {
    double x, y;
    float heading;
};

std::vector<WorldPlace> _TypedPlaces(TargetDatabaseClass& world, int areaIndex) {
    std::vector<WorldPlace> places;
    TargetAreaClass* area = world.GetTargetArea(areaIndex);
    for (int t = 0; t < area->targetCount; ++t) {
        TargetClass* target = area->targets[t];
        if (target->type)
            places.push_back({area->centre[0] + target->offsetX, area->centre[1] + target->offsetY, target->heading});
    }
    return places;
}

bool _Asleep(const FakeFormationObject& object) {
    return (static_cast<uint32_t>(object.flags) & g_Mission.flags.asleep) != 0;
}

}  // namespace

TEST_F(TargetWorldTest, TargetsEditedByHandAreWrittenBackWhereTheyStand) {
    LoadTheater();
    gfx.prepareModel = [](FakeModel& model) {
        model.hasBoundingBox = true;
        const float box[6] = {5, 5, 10, -5, -5, 0};
        std::copy(box, box + 6, model.boundingBox);
    };
    World().CreateTargetModels();
    // Looking straight down from 500 m over a point of the airfield.
    FakeCamera camera(0);
    camera.eye[0] = 10400.0;
    camera.eye[1] = 19950.0;
    camera.eye[2] = 500.0;
    const float down[9] = {1, 0, 0, 0, 0, -1, 0, 1, 0};
    std::copy(down, down + 9, camera.orientation);
    gfx.currentCamera = &camera;

    EXPECT_EQ(control->msnAddTarget(2, 0.3f), 0);  // the aim meets no ground
    EXPECT_EQ(World().changed, 0);
    ter.answers.Set("terIntersectSegment", 0);
    ter.hitPoint[0] = 10400.0;
    ter.hitPoint[1] = 19950.0;
    ASSERT_EQ(control->msnAddTarget(2, 0.3f), 1);
    EXPECT_EQ(World().changed, 1);
    TargetAreaClass* field = World().GetTargetArea(KESTREL_FIELD);
    ASSERT_EQ(field->targetCount, 5);
    TargetClass* added = field->targets[4];
    EXPECT_EQ(added->type, World().GetTargetType(2));
    EXPECT_FLOAT_EQ(added->offsetX, 400.0f);
    EXPECT_FLOAT_EQ(added->offsetY, -50.0f);
    EXPECT_EQ(added->index, 4);
    ASSERT_NE(added->model, nullptr);
    const TargetID id = MakeTargetID(KESTREL_FIELD, 4);
    EXPECT_EQ(control->msnPickTarget(), id);

    control->msnSetTargetHeading(id, 1.0f);
    EXPECT_FLOAT_EQ(control->msnGetTargetHeading(id), 1.0f);
    EXPECT_EQ(static_cast<FakeModel*>(added->model)->log.Count("SetOrientation"), 2);  // placed, turned

    ter.hitPoint[0] = 10600.0;
    ter.hitPoint[1] = 20100.0;
    ter.answers.Queue("terGetGroundHeight", {12.0});
    ASSERT_EQ(control->msnMoveTarget(id), 1);
    EXPECT_FLOAT_EQ(added->offsetX, 600.0f);
    EXPECT_FLOAT_EQ(added->offsetY, 100.0f);
    EXPECT_FLOAT_EQ(added->height, 12.0f);
    EXPECT_FLOAT_EQ(added->box.minimum.x, 595.0f);  // the box went with it
    EXPECT_FLOAT_EQ(added->box.maximum.z, 22.0f);
    EXPECT_GE(field->box.maximum.x, 605.0f);

    // The first hangar loses its type (an index out of range) and its model; the runway turns,
    // which turns the frame every later target of the field is written in.
    control->msnResetTarget(MakeTargetID(KESTREL_FIELD, 0), 99);
    EXPECT_EQ(field->targets[0]->type, nullptr);
    EXPECT_EQ(field->targets[0]->model, nullptr);
    control->msnSetTargetHeading(MakeTargetID(KESTREL_FIELD, 1), 120.0f * EDITING_DEGREES);
    control->msnResetTarget(MakeTargetID(MILLBROOK, 1), -1);  // the last target of its area
    const std::vector<WorldPlace> before = _TypedPlaces(World(), KESTREL_FIELD);
    ASSERT_EQ(before.size(), 4u);

    World().ReleaseTargetModels();
    World().Clear();  // written back because it was edited
    IniFileClass written((terrainFolder + "\\TargetAreas.ini").c_str(), 0, 0, 0);
    EXPECT_EQ(written.CountKeys("TargetArea001", "Target[%03d].Type"), 4);
    EXPECT_EQ(written.GetInt("TargetArea001", "Target[002].InActiveYear", 0), 2090);  // the hangar moved up
    EXPECT_FALSE(written.KeyExists("TargetArea001", "Target[003].InActiveYear"));  // no year stays behind
    EXPECT_EQ(written.CountKeys("TargetArea002", "Target[%03d].Type"), 1);
    EXPECT_FALSE(written.KeyExists("TargetArea002", "Target[002].Offset"));

    TargetDatabaseClass again;
    again.Load("Demo");
    const std::vector<WorldPlace> after = _TypedPlaces(again, KESTREL_FIELD);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_NEAR(after[i].x, before[i].x, 0.01) << i;
        EXPECT_NEAR(after[i].y, before[i].y, 0.01) << i;
        // Half a degree (as -0.5 degrees rounds) and the float error of the turns.
        EXPECT_NEAR(after[i].heading, before[i].heading, 0.5f * EDITING_DEGREES + 1e-5f) << i;
    }
}

TEST_F(TargetWorldTest, DistantGroundObjectsSleepAfterTwoSecondsButAirDefencesAndObjectivesNever) {
    LoadTheater();
    HandBuiltArea site({WAREHOUSE, AAA, WAREHOUSE, WAREHOUSE});
    site.area.value = 1;
    FakeFormationObject store, gun, objective, lost;
    lost.active = 0;  // gone from the flight, and not asleep
    FakeFormationObject* objects[4] = {&store, &gun, &objective, &lost};
    for (int i = 0; i < 4; ++i) {
        objects[i]->Register(obj, 40 + i);
        site.targets[i].objectId = 40 + i;
        site.targets[i].object = objects[i];
    }
    site.targets[2].assigned = 1;
    site.area.objectsAwake = 1;
    g_TargetWorld.cameraPosition[0] = 60000.0;

    site.area.ManageSleep(1.5f, 1);
    EXPECT_EQ(site.targets[3].damage, 100);  // a lost object counts as destroyed
    EXPECT_EQ(site.targets[3].object, nullptr);
    EXPECT_EQ(site.area.liveAirDefenses, 1);
    site.area.ManageSleep(0.5f, 1);  // two seconds exactly
    EXPECT_FALSE(_Asleep(store));
    site.area.ManageSleep(0.01f, 1);
    EXPECT_TRUE(_Asleep(store));
    EXPECT_FALSE(_Asleep(gun));
    EXPECT_FALSE(_Asleep(objective));
    EXPECT_EQ(site.area.objectsAwake, 0);

    site.area.ManageSleep(5.0f, 0);  // with the switch off nothing wakes
    EXPECT_TRUE(_Asleep(store));
    g_TargetWorld.cameraPosition[0] = 40000.0;
    site.area.ManageSleep(0.01f, 1);
    EXPECT_FALSE(_Asleep(store));
    EXPECT_EQ(site.area.objectsAwake, 1);
    EXPECT_EQ(site.area.sleepTimer, 0.0f);
    g_TargetWorld.cameraPosition[0] = 0.0;
}

// OBJ frees a removed ground object in the same walk that finds it inactive: the target's next
// look, awake or waking, finds it gone without reading it (the sanitized build reports any read of
// freed memory), and the target counts as destroyed.
TEST_F(TargetWorldTest, AGroundObjectTheHostRemovedAndFreedIsLostWithoutBeingRead) {
    LoadTheater();
    struct Case {
        const char* name;
        int awake;
        double cameraX;
    } cases[] = {{"awake, the camera far", 1, 60000.0}, {"asleep, the camera near", 0, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandBuiltArea site({SAM_LAUNCHER, WAREHOUSE});
        std::unique_ptr<FakeFormationObject> objects[2];
        for (int i = 0; i < 2; ++i) {
            objects[i] = std::make_unique<FakeFormationObject>();
            objects[i]->Register(obj, 50 + i);
            site.targets[i].objectId = 50 + i;
            site.targets[i].object = objects[i].get();
        }
        site.area.objectsAwake = 1;
        site.area.ManageSleep(0.01f, 0);
        ASSERT_EQ(site.area.liveAirDefenses, 1);

        for (int i = 0; i < 2; ++i) {
            obj.objects.erase(50 + i);
            objects[i].reset();
        }
        site.area.objectsAwake = c.awake;
        site.area.sleepTimer = 5.0f;  // past the delay: a far camera puts the area to sleep now
        g_TargetWorld.cameraPosition[0] = c.cameraX;
        site.area.ManageSleep(0.01f, 1);
        site.area.ManageSleep(0.01f, 0);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(site.targets[i].object, nullptr) << i;
            EXPECT_EQ(site.targets[i].damage, 100) << i;
        }
        EXPECT_EQ(site.area.liveAirDefenses, 0);
    }
    g_TargetWorld.cameraPosition[0] = 0.0;
}

TEST_F(TargetWorldTest, ACampaignTurnRepairsStandingTargetsAndRebuildsTheDestroyedByTheirRate) {
    LoadTheater();
    HandBuiltArea depot({WAREHOUSE, WAREHOUSE});
    depot.area.value = 1;
    depot.types[1].repairRate = 30.0f;
    depot.targets[0].damage = 40;
    depot.targets[0].repairProgress = 7;
    depot.targets[1].damage = 100;

    depot.area.AdvanceTurn(2.0f, 2000);
    EXPECT_EQ(depot.targets[0].damage, 0);
    EXPECT_EQ(depot.targets[0].repairProgress, 0);
    EXPECT_EQ(depot.targets[1].damage, 100);
    EXPECT_EQ(depot.targets[1].repairProgress, 60);
    EXPECT_EQ(depot.area.active, 1u);
    EXPECT_EQ(depot.area.value, 2);
    depot.area.AdvanceTurn(2.0f, 2000);
    EXPECT_EQ(depot.targets[1].damage, 0);  // 120 percent rebuilt
    EXPECT_EQ(depot.targets[1].repairProgress, 0);

    // Less than one whole percent in a turn rebuilds one percent by chance (here 20 percent).
    struct Case {
        float time;
        int draw;  // -1: no draw is made
        int progress;
    } cases[] = {{1.0f, 20, 1}, {1.0f, 21, 0}, {10.0f, -1, 2}};
    for (const Case& c : cases) {
        HandBuiltArea ruin({WAREHOUSE});
        ruin.area.value = 1;
        ruin.types[0].repairRate = 0.2f;
        ruin.targets[0].damage = 100;
        ruin.area.value = 4;
        if (c.draw >= 0) host->Random().Script({static_cast<double>(c.draw)});
        ruin.area.AdvanceTurn(c.time, 2000);
        EXPECT_EQ(ruin.targets[0].repairProgress, c.progress) << c.time << "," << c.draw;
        EXPECT_EQ(ruin.area.active, 0u);  // nothing stood
        EXPECT_EQ(ruin.area.value, 4);
        EXPECT_EQ(host->Random().ScriptedLeft(), 0u);
    }
}
