// Targets through the year, the air-defence activity, placement with models and ground objects,
// and damage by hits and blasts, with the theater fixture and scripted draws.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "core/collision_mesh.h"
#include "core/shell.h"
#include "interfaces/material.h"
#include "tests/mission/target_world_fixture.h"
#include "tests/support/fake_formation.h"

// Checks a theater of target areas from loading to destruction: which targets are active by year
// and by air-defence level, which models and ground objects stand for them, and what hits, blasts
// and segments do to them. Each test calls LoadTheater first and then works on the shared World(),
// directly or through the msn calls of control. Fakes stand in for graphics, objects and effects
// and record the calls made to them, while scripted draws fix the random results. Models exist
// between CreateTargetModels and ReleaseTargetModels, so damage that should choose a look is set
// before they are made.
TEST_F(TargetWorldTest, AnAreaWhoseTargetsAllComeLaterStaysInactive) {
    LoadTheater(2000);
    EXPECT_FALSE(World().GetTargetArea(FARHOLM)->active);
    EXPECT_TRUE(World().GetTargetArea(MILLBROOK)->active);
    EXPECT_EQ(World().GetTargetArea(KESTREL_FIELD)->targets[2]->active, 1);
    // The hangar's inactive year is 2090 and it is already off when the year is 2090, so that year
    // is the first without it.
    World().SetYear(2090);  // the hangar's last year has passed, the new hall is built
    EXPECT_EQ(World().GetTargetArea(KESTREL_FIELD)->targets[2]->active, 0);
    EXPECT_TRUE(World().GetTargetArea(FARHOLM)->active);
}

TEST_F(TargetWorldTest, ActivityZeroSilencesWarningRadarsWhileOtherLevelsLeaveThem) {
    LoadTheater();
    TargetClass* warning = World().GetTargetArea(REDOUBT)->targets[2];
    ASSERT_EQ(warning->GetKind(), EW_RADAR);
    for (int level : {1, 2, 3}) {
        // Set again before each level, so that one level silencing the radar could not carry over
        // into the check of the next.
        warning->active = 1;
        World().SetAirDefenseActivity(level, g_Mission.alignment.enemy, 2000);
        EXPECT_EQ(warning->active, 1) << level;
    }
    World().SetAirDefenseActivity(0, g_Mission.alignment.enemy, 2000);
    EXPECT_EQ(warning->active, 0);
    // The area's count of live defences falls to zero as well, so level 0 takes out its guns and
    // sites along with the warning radar.
    EXPECT_EQ(World().GetTargetArea(REDOUBT)->liveAirDefenses, 0);
    EXPECT_EQ(World().GetTargetArea(KESTREL_FIELD)->targets[0]->active, 1);  // not an air defence
}

TEST_F(TargetWorldTest, GunsAndSamSitesStayByChancesFromTheirCountsAndLaunchersFollowTheirRadar) {
    LoadTheater();
    // Ten guns at level 1: each stays with 100 x 4 / 10 = 40 percent (a draw of 40 keeps, 41 not).
    HandBuiltArea guns(std::vector<int>(10, AAA));
    // One draw is used per gun in target order, so the result alternates just as the script does.
    host->Random().Script({40, 41, 40, 41, 40, 41, 40, 41, 40, 41});
    guns.area.SetAirDefenseActivity(1, 2000);
    EXPECT_EQ(guns.Active(), (std::vector<int>{1, 0, 1, 0, 1, 0, 1, 0, 1, 0}));

    // Three sites at level 2: 1 x 85 / 3 = 28 percent; a launcher after a radar draws nothing.
    HandBuiltArea sites({SAM_RADAR, SAM_LAUNCHER, SAM_RADAR, SAM_LAUNCHER, WAREHOUSE, SAM_LAUNCHER});
    // The draws go to the first radar (28 stays, and its launcher with it), the second radar (29
    // goes, and its launcher with it) and the last launcher (28 stays). That launcher follows a
    // warehouse and no radar, so it counts as the third site and draws for itself.
    host->Random().Script({28, 29, 28});
    sites.area.SetAirDefenseActivity(2, 2000);
    EXPECT_EQ(sites.Active(), (std::vector<int>{1, 1, 0, 0, 1, 1}));
}

TEST_F(TargetWorldTest, PlacementLoadsModelsAndGivesInstancesTheTypesLook) {
    LoadTheater();
    // Owns the records whose bare pointers the fake models hand out, and lets the checks below
    // find the record of a given model.
    std::map<ModelClass*, std::unique_ptr<MaterialRecord>> materials;
    gfx.prepareModel = [&materials](FakeModel& model) {
        auto material = std::make_unique<MaterialRecord>();
        *material = MaterialRecord{};
        // Starting with depth writing on shows both outcomes: the mill's instance keeps the flag,
        // while the runway's flags are replaced.
        material->flags = MATERIAL_DEPTH_BUFFER_WRITE;
        model.answers.Set("GetNodeCount", 1);
        model.answers.Set<MaterialRecord*>("GetNodeMaterial", material.get());
        materials[&model] = std::move(material);
    };
    TargetClass* mill = World().GetTargetArea(MILLBROOK)->targets[0];
    // The look is chosen when the instance is made, so the damage must be set first; 30 percent
    // gives the damaged model and state 1.
    mill->damage = 30;
    World().CreateTargetModels();

    const std::vector<std::string> loads = {"gfxLoadModelType(\"mill\", null, 1)",
                                            "gfxLoadModelType(\"mill_damaged\", null, 1)",
                                            "gfxLoadModelType(\"mill_destroyed\", null, 1)"};
    std::vector<std::string> described;
    for (const RecordedCall& call : gfx.log.Of("gfxLoadModelType")) described.push_back(call.Describe());
    // The slice below takes loads 2 to 4, the mill's whole, damaged and destroyed looks in that
    // order, so it needs at least five entries to stay within the vector.
    ASSERT_GE(described.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(described.begin() + 2, described.begin() + 5), loads);

    auto* instance = static_cast<FakeModel*>(mill->model);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->modelType, mill->type->damagedModelType);
    EXPECT_EQ(mill->modelState, 1);
    EXPECT_EQ(instance->log.Last("EnableShadow").Int(0), 0);
    EXPECT_EQ(materials[instance]->zBufferOffset, 3);
    EXPECT_EQ(materials[instance]->flags, static_cast<uint32_t>(MATERIAL_DEPTH_BUFFER_WRITE));
    // The flat runway draws in order and leaves the depth buffer alone.
    ModelClass* runway = World().GetTargetAreaAirfield(KESTREL_FIELD)->runwayTarget->model;
    // Asserted before indexing, because operator[] on a missing key would insert an empty pointer
    // and the next line would read through it.
    ASSERT_TRUE(materials.count(runway));
    EXPECT_EQ(materials[runway]->flags, static_cast<uint32_t>(MATERIAL_RENDERED_IN_ORDER));

    // Releasing first makes the second CreateTargetModels choose the look afresh, now from a
    // damage of 100.
    World().ReleaseTargetModels();
    mill->damage = 100;
    World().CreateTargetModels();
    ASSERT_NE(mill->model, nullptr);
    EXPECT_EQ(static_cast<FakeModel*>(mill->model)->modelType, mill->type->destroyedModelType);
    EXPECT_EQ(mill->modelState, 2);
    World().ReleaseTargetModels();
    // Nothing may be left over from either round of creation, neither the instances nor the loaded
    // types.
    EXPECT_EQ(gfx.models.size(), 0u);
}

TEST_F(TargetWorldTest, ALauncherAfterARadarIsHandedThatRadar) {
    LoadTheater();
    FakeFormationObject radar, first, second;
    obj.AddObject(11, &radar);
    obj.AddObject(12, &first);
    obj.AddObject(13, &second);
    // Ids are handed out in target order: 11 to the radar, 12 to the launcher next to it and 13 to
    // the launcher beyond the warning radar, which gets no ground object itself.
    obj.answers.Queue("objCreateObject", {11, 12, 13});
    // Makes the fake keep this many bytes of the creation data, which CreatedAs reads back below.
    obj.createDataCopyBytes = sizeof(GroundMemberRecord);
    World().CreateTargetModels();
    ASSERT_EQ(obj.created.size(), 3u);
    GroundMemberRecord record = obj.CreatedAs<GroundMemberRecord>(0);
    EXPECT_EQ(record.reserved174, 0xFFFF);
    EXPECT_EQ(record.typeIndex, 0);
    EXPECT_TRUE(record.flags & static_cast<int>(g_Mission.flags.asleep));  // not assigned to a mission
    TargetAreaClass* site = World().GetTargetArea(REDOUBT);
    EXPECT_EQ(site->targets[0]->objectId, 11);

    ASSERT_EQ(first.log.Count("SendCommand"), 1);
    RecordedCall link = first.log.Last("SendCommand");
    EXPECT_EQ(link.Int(0), 2);
    EXPECT_EQ(link.Int(1), -1);
    // The cast goes through GameObjectInterface because a base part can have another address than
    // the whole object, and the recorded pointer is compared as a plain address.
    EXPECT_EQ(link.Pointer(2), static_cast<const void*>(static_cast<GameObjectInterface*>(&radar)));
    EXPECT_EQ(second.log.Count("SendCommand"), 0);  // a warning radar stands between them
    World().ReleaseTargetModels();
}

TEST_F(TargetWorldTest, HitsBelowOnePercentAreIgnoredAndLargerOnesAddWholePercents) {
    LoadTheater();
    World().CreateTargetModels();
    TargetID mill = MakeTargetID(MILLBROOK, 0);
    // The draws decide the energy, not the 1e7 passed in. A whole destruction of the mill takes
    // 4.2e7 (2.205e7 is 0.525 of it in the blast test below), so 2.1e5 is 0.5 percent and is
    // dropped, while 1.05e6 is 2.5 percent and adds 2.
    host->Random().Script({2.1e5, 1.05e6});
    EXPECT_EQ(control->msnDamageTarget(mill, 1e7f, 5, 6), 0);
    EXPECT_EQ(World().GetTarget(mill)->damage, 0);
    // The answer is 0 for the ignored hit and for this one alike, so the damage itself has to be
    // read to tell them apart.
    EXPECT_EQ(control->msnDamageTarget(mill, 1e7f, 5, 6), 0);
    EXPECT_EQ(World().GetTarget(mill)->damage, 2);
    EXPECT_EQ(control->msnGetTargetDamageState(mill), 1);
    World().ReleaseTargetModels();
}

TEST_F(TargetWorldTest, ABlastInsideTheBoxUsesTheArmourTableAndOutsideTheOutsideFactor) {
    LoadTheater();
    TargetClass* mill = World().GetTargetArea(MILLBROOK)->targets[0];
    TargetAreaClass* town = World().GetTargetArea(MILLBROOK);
    struct Case {
        double dx;   // metres east of the mill's centre
        int damage;  // class 1 at 0.525 of the energy of a whole destruction
    } cases[] = {{0.0, 10}, {10.5, 10}, {16.0, 0}};
    for (const Case& c : cases) {
        // Damage adds up over blasts, so each case starts from an undamaged mill.
        mill->damage = 0;
        mill->height = 0.0f;
        // No models are made in this test, so the box is set by hand. It is measured from the
        // area's centre, whereas the blast point below is in world coordinates.
        mill->box.maximum = {mill->offsetX + 10.0f, mill->offsetY + 10.0f, 8.0f};
        mill->box.minimum = {mill->offsetX - 10.0f, mill->offsetY - 10.0f, 0.0f};
        const double point[3] = {town->centre[0] + mill->offsetX + c.dx, town->centre[1] + mill->offsetY, 2.0};
        host->Random().Script({0.5});
        // The fourth argument is the square of the reach, here 1000 m. The point at 16 m, 6 m
        // outside the box, is thus well within reach, and its zero comes from the loss outside the
        // box.
        World().ApplyBlastDamage(MILLBROOK, point, 2.205e7f, 1e6f, 1, 2, 1);
        EXPECT_EQ(mill->damage, c.damage) << c.dx;
    }
}

TEST_F(TargetWorldTest, DestroyingBlastsLogTheTargetAndARunwayAlwaysLogsItsDamage) {
    LoadTheater();
    TargetAreaClass* town = World().GetTargetArea(MILLBROOK);
    TargetClass* mill = town->targets[0];
    mill->box.maximum = {mill->offsetX + 10.0f, mill->offsetY + 10.0f, 8.0f};
    mill->box.minimum = {mill->offsetX - 10.0f, mill->offsetY - 10.0f, 0.0f};
    const double atMill[3] = {town->centre[0] + mill->offsetX, town->centre[1] + mill->offsetY, 1.0};
    // A hundred times the energy of a whole destruction still leaves the damage at 100, its upper
    // limit.
    World().ApplyBlastDamage(MILLBROOK, atMill, 4.2e9f, 400.0f, 7, 8, 0);
    EXPECT_EQ(mill->damage, 100);
    ASSERT_EQ(Control()->events.size(), 1u);
    EXPECT_EQ(Control()->events[0].type, EVENT_TARGET_DESTROYED);
    EXPECT_EQ(Control()->events[0].second, MakeTargetID(MILLBROOK, 0));
    // The actor in the event is the first of the two numbers passed after the reach, 7 and not 8.
    EXPECT_EQ(Control()->events[0].actor, 7);
    EXPECT_EQ(pts.log.Count("ptsStartEffect"), 0);  // effects wait for the models to be made

    Control()->events.clear();
    TargetAreaClass* field = World().GetTargetArea(KESTREL_FIELD);
    // With the runway already at 100 there is no damage left to add, yet the blast must still be
    // logged, as damaged and not as destroyed.
    field->airfield->runwayTarget->damage = 100;
    // The runway heads east, so a point 500 m east of the field's centre still lies over it.
    const double onRunway[3] = {field->centre[0] + 500.0, field->centre[1], 1.0};
    World().ApplyBlastDamage(KESTREL_FIELD, onRunway, 1e3f, 400.0f, 7, 8, 0);
    ASSERT_EQ(Control()->events.size(), 1u);
    EXPECT_EQ(Control()->events[0].type, EVENT_TARGET_DAMAGED);
    EXPECT_EQ(Control()->events[0].second, MakeTargetID(KESTREL_FIELD, 1));
}

// A runway is flat: a blast over it reaches it from within its reach of the surface only, so a
// flak burst high over the field neither logs nor does runway damage.
TEST_F(TargetWorldTest, ABlastOverARunwayReachesItOnlyFromWithinItsReachOfTheSurface) {
    LoadTheater();
    TargetAreaClass* field = World().GetTargetArea(KESTREL_FIELD);
    TargetClass* runway = field->airfield->runwayTarget;
    struct Case {
        double above;  // metres over the runway's surface, reach 20 m
        bool damaged;
    } cases[] = {{1.0, true}, {19.5, true}, {20.5, false}, {3000.0, false}};
    for (const Case& c : cases) {
        Control()->events.clear();
        // Back to zero for each case, so that damage above zero can come from this blast alone.
        runway->damage = 0;
        // The height is counted from the runway's own surface, since the reach is measured from
        // there and not from zero height.
        const double point[3] = {field->centre[0] + 500.0, field->centre[1], runway->height + c.above};
        host->Random().Script({0.5});
        // 400 is 20 m squared, so the cases at 19.5 m and 20.5 m lie just either side of the
        // reach.
        World().ApplyBlastDamage(KESTREL_FIELD, point, 1e3f, 400.0f, 7, 8, 0);
        EXPECT_EQ(Control()->events.size(), c.damaged ? 1u : 0u) << c.above;
        EXPECT_EQ(runway->damage > 0, c.damaged) << c.above;
    }
}

TEST_F(TargetWorldTest, LookupsOfDeadOrMissingTargetsAnswerNeutrally) {
    LoadTheater();
    double out[3] = {1, 1, 1};
    TargetClass* mill = World().GetTargetArea(MILLBROOK)->targets[0];
    mill->damage = 100;
    // A destroyed target answers false but still fills in a place, which the ones set in out
    // beforehand make visible.
    EXPECT_FALSE(control->msnGetTargetPlacement(MakeTargetID(MILLBROOK, 0), out));
    EXPECT_EQ(out[0], 40000.0);
    EXPECT_EQ(out[1], 20000.0);
    EXPECT_EQ(control->msnGetTargetDamageState(MakeTargetID(MILLBROOK, 0)), 4);
    EXPECT_EQ(control->msnGetTargetDamageState(NO_TARGET), 0);
    EXPECT_EQ(World().GetTarget(MakeTargetID(9, 0)), nullptr);
    // Area 9 is beyond the four areas loaded, and a missing area is told from an empty count by
    // -1.
    EXPECT_EQ(control->msnCountTargets(9, 0xFFFFFFFF), -1);
    char name[32] = "x";
    EXPECT_TRUE(control->msnGetTargetName(MakeTargetID(KESTREL_FIELD, 0), name, sizeof name));
    EXPECT_STREQ(name, "Hangar");
    EXPECT_EQ(control->msnGetTargetAreaCount(), 4);
}

namespace {

// One upright triangle in the mesh's x = 0 plane: corners 5 m either side of the origin along y
// and an apex 8 m up, as a model would build it (a MEM record and face block).
CollisionMeshBuilder* UprightTriangleMesh() {
    // The record and its faces come from block memory because the target type takes them over and
    // frees them when its models are released or the theater is cleared.
    auto* mesh = static_cast<CollisionMeshBuilder*>(AllocBlockMemory(sizeof(CollisionMeshBuilder)));
    *mesh = CollisionMeshBuilder{};
    mesh->faces = static_cast<float*>(AllocBlockMemory(COLLISION_FACE_FLOATS * sizeof(float)));
    // Length of a slanted edge, from a corner 5 m out to the apex 8 m up: the root of 89, about
    // 9.43. It scales the two edge directions below to unit length.
    const float side = std::sqrt(25.0f + 64.0f);
    // In threes: the face normal along x, the two base corners, then the unit directions of the
    // base and of the edges rising from the first and the second corner. The apex is not stored
    // itself.
    const float face[COLLISION_FACE_FLOATS] = {1, 0, 0,  0, -5, 0,  0, 5, 0,  0, 1, 0,
                                               0, 5 / side, 8 / side,  0, -5 / side, 8 / side};
    std::memcpy(mesh->faces, face, sizeof face);
    mesh->faceCount = 1;
    return mesh;
}

}  // namespace

TEST_F(TargetWorldTest, ACollisionMeshDecidesSegmentHitsInsideTheBoxUnderTheModelsOrientation) {
    LoadTheater();
    TargetClass* mill = World().GetTargetArea(MILLBROOK)->targets[0];
    std::snprintf(mill->type->collisionMeshName, sizeof mill->type->collisionMeshName, "mill_col");
    // A new mesh is built at each load of mill_col, since releasing the models frees the one
    // before and the test loads it twice.
    gfx.prepareModelType = [&](FakeModel& master, const char* name) {
        if (std::string(name) == "mill_col") master.answers.Set<CollisionMeshBuilder*>("BuildCollisionMesh", UprightTriangleMesh());
    };
    gfx.prepareModel = [](FakeModel& model) {
        model.hasBoundingBox = true;
        // The maximum corner comes first, then the minimum.
        const float box[6] = {10, 10, 8, -10, -10, 0};
        std::copy(box, box + 6, model.boundingBox);
    };
    World().CreateTargetModels();
    std::vector<std::string> loads;
    for (const RecordedCall& call : gfx.log.Of("gfxLoadModelType"))
        if (call.Describe().find("mill_col") != std::string::npos) loads.push_back(call.Describe());
    EXPECT_EQ(loads, std::vector<std::string>{"gfxLoadModelType(\"mill_col\", null, 1)"});
    ASSERT_NE(mill->type->collisionMesh, nullptr);
    EXPECT_EQ(mill->type->collisionMesh->faceCount, 1);
    ASSERT_NE(mill->model, nullptr);

    // The model turned so that the mesh's x axis lies along the world's y axis: a segment running
    // north crosses the triangle, one running east lies in its plane.
    const float turned[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    // Unturned, the triangle would stand across the other axis and the answers for north and east
    // would swap, so the cases below fail if the orientation is left out.
    mill->model->SetOrientation(turned);
    const TargetAreaClass* town = World().GetTargetArea(MILLBROOK);
    const double x = town->centre[0] + mill->offsetX, y = town->centre[1] + mill->offsetY, z = mill->height + 2.0;
    const TargetID millID = MakeTargetID(MILLBROOK, 0);
    struct Case {
        double east;  // metres east of the mill of a segment running north through the box
        bool hits;    // the triangle is 3.75 m either side at 2 m up
    } cases[] = {{0.0, true}, {3.0, true}, {6.0, false}};
    // At 2 m up the half width is 5 x (1 - 2/8) = 3.75 m, so 3.0 crosses the triangle and 6.0
    // passes it. The segment at 6.0 still runs through the box, which reaches 10 m, so the box
    // alone would give a false hit.
    for (const Case& c : cases) {
        const double from[3] = {x + c.east, y - 20.0, z}, to[3] = {x + c.east, y + 20.0, z};
        EXPECT_EQ(World().TestSegmentTargets(from, to), c.hits ? millID : NO_TARGET) << c.east;
        double hit[3] = {0, 0, 0};
        EXPECT_EQ(World().IntersectSegmentTargets(from, to, hit), c.hits ? millID : NO_TARGET) << c.east;
        if (c.hits) {
            EXPECT_NEAR(hit[0], x + c.east, 1e-3);
            EXPECT_NEAR(hit[1], y, 1e-3);
            EXPECT_NEAR(hit[2], z, 1e-3);
        }
    }
    const double east[2][3] = {{x - 20.0, y, z}, {x + 20.0, y, z}};
    EXPECT_EQ(World().TestSegmentTargets(east[0], east[1]), NO_TARGET);

    World().ReleaseTargetModels();
    EXPECT_EQ(mill->type->collisionMesh, nullptr);
    // A second mission builds it again; clearing the theater frees it with the types.
    World().CreateTargetModels();
    EXPECT_NE(mill->type->collisionMesh, nullptr);
    // Cleared with the models still in place, so Clear has to free the mesh without a release
    // before it.
    World().Clear();
}
