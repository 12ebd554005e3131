// Models drawn through the render queue on a recording device: levels of detail by distance and
// field of view, hidden, marked and detached nodes, node turns, bounds and collision faces;
// animation sequences; shadow casters and the device's stencil volume batches and overlay.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "core/collision_mesh.h"
#include "graphics/device/rasterizer.h"
#include "graphics/models/model_animation.h"
#include "graphics/models/model_maths.h"
#include "tests/graphics/model_fixture.h"

namespace {

// Puts vertex counts in ascending order, so a test can say which meshes were drawn without fixing
// the order in which the queue draws them. Duplicates stay, so a mesh drawn twice still shows.
std::vector<int> Sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Body 4 vertices; Wing (child of Body) 5 with child Tip 6; Tail (child of Body) 7.
const char kTree[] = "lod node Body at 0 0 0\n";

class ModelDrawing : public ModelTest {
protected:
    // Each node gets a mesh with its own vertex count, so the count in a recorded draw call tells
    // which node it came from.
    int LoadTree() {
        WriteModel("TREE.LOD", std::string(kTree) + FanMesh(4, 20) + "node Wing parent Body at 5 0 0\n" + FanMesh(5, 20) +
                                   "node Tip parent Wing at 5 0 0\n" + FanMesh(6, 20) + "node Tail parent Body\n" +
                                   FanMesh(7, 20));
        return Load("TREE");
    }
};

TEST_F(ModelDrawing, ChoosesTheLevelByDistanceOverZoom) {
    WriteText("LV.INI", "[LOD001]\nFilename=NEAR.LOD\nDistance=100\n[LOD002]\nFilename=FAR.LOD\nDistance=2000\n");
    WriteModel("NEAR.LOD", "lod node Body box 20 20 20");
    WriteModel("FAR.LOD", "lod node Body " + FanMesh(5, 20));
    int type = Load("LV");
    ASSERT_GE(type, 0);
    ModelClass* instance = gfx->gfxCreateModel(type);
    // The box has 24 vertices, four for each of its six sides, and the fan 5, so the count names
    // the level drawn. The last two cases share a distance of 150: at 45 degrees it lies beyond
    // the near level's limit of 100, while at 22.5 degrees the narrower view brings it back within
    // that limit.
    const struct {
        float ahead, fieldOfView;
        int vertices;
    } cases[] = {{50, 45, 24}, {500, 45, 5}, {150, 45, 5}, {150, 22.5f, 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.ahead) + " m at " + std::to_string(c.fieldOfView));
        AimWithFieldOfView(c.fieldOfView);
        const float at[3] = {0, c.ahead, 0};
        EXPECT_EQ(RenderFrame(instance, at), std::vector<int>{c.vertices});
    }
    gfx->gfxDestroyModel(&instance);
    // Destroying takes the address of the caller's pointer and sets it to null.
    EXPECT_EQ(instance, nullptr);
}

TEST_F(ModelDrawing, AnInstanceSubmittedBeforeTheFirstSceneSetupDraws) {
    WriteModel("BOX.LOD", "lod node Body box 20 20 20");
    ModelClass* instance = gfx->gfxCreateModel(Load("BOX"));
    ASSERT_NE(instance, nullptr);
    CameraBaseClass* fresh = gfx->gfxCreateCamera(CAMERA_PERSPECTIVE);
    CameraRecord* record = fresh->GetRecord();
    const DeviceConfig device = SmallDeviceConfig();
    // The edges are the last pixels inside the viewport, hence one less than the width and height.
    record->viewportRight = device.displayWidth - 1;
    record->viewportBottom = device.displayHeight - 1;
    record->fieldOfView = 45.0f;
    record->aspect = 4.0f / 3.0f;
    record->nearDistance = 1.0f;
    record->farDistance = 1000.0f;
    record->minimumSize = 1.0f;
    gfx->gfxSetCamera(fresh);  // never updated by the caller

    ASSERT_EQ(gfx->gfxBeginScene(), 1);
    // Cleared after the scene begins, so that only calls made from here on are counted.
    // gfxSetupScene is left out on purpose: the submission has to work without it.
    ClearCalls();
    const float ahead[3] = {0, 50, 0};
    instance->SubmitAtPosition(ahead);
    gfx->gfxRenderQueuedObjects();
    EXPECT_EQ(DrawnVertexCounts(), std::vector<int>{24});
    gfx->gfxResetRenderLists();
    gfx->gfxEndScene();
    // The fixture's camera is made current again before the fresh one is destroyed, so the engine
    // isn't left with a destroyed camera.
    gfx->gfxSetCamera(camera);
    gfx->gfxDestroyCamera(&fresh);
    gfx->gfxDestroyModel(&instance);
}

TEST_F(ModelDrawing, HidesDescendantsOfAHiddenNodeAndDrawsMarkedNodesAlone) {
    int type = LoadTree();
    ASSERT_GE(type, 0);
    ModelClass* instance = gfx->gfxCreateModel(type);
    const float ahead[3] = {0, 60, 0};
    EXPECT_EQ(Sorted(RenderFrame(instance, ahead)), (std::vector<int>{4, 5, 6, 7}));

    // The lower-case name finds "Wing", so the lookup ignores case. Hiding Wing takes away its own
    // 5 vertices and also the 6 of its child Tip.
    instance->ShowNode(instance->FindNode("wing"), 0);
    EXPECT_EQ(Sorted(RenderFrame(instance, ahead)), (std::vector<int>{4, 7}));
    instance->ShowNode(instance->FindNode("Wing"), 1);

    // With drawing of all nodes off, only marked nodes are drawn. Tip has no children, so its
    // subtree is Tip alone, and it draws although its ancestors Wing and Body don't.
    instance->SetDrawAllNodes(0);
    instance->MarkNodeSubtree(instance->FindNode("Tip"), 1);
    EXPECT_EQ(RenderFrame(instance, ahead), std::vector<int>{6});
    gfx->gfxDestroyModel(&instance);
}

TEST_F(ModelDrawing, TurnsAnInstanceNodeFromItsFilePose) {
    ModelClass* instance = gfx->gfxCreateModel(LoadTree());
    int wing = instance->FindNode("Wing");
    // The same turn is given twice, and the rows expected below are those of 0.5 and not of 1.0:
    // the angle counts from the pose in the file and doesn't add up over calls.
    instance->RotateNodeX(wing, 0.5f);
    instance->RotateNodeX(wing, 0.5f);
    float rows[9];
    instance->GetNodeOrientation(wing, rows);
    const float expected[9] = {1, 0, 0, 0, std::cos(0.5f), std::sin(0.5f), 0, -std::sin(0.5f), std::cos(0.5f)};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(rows[i], expected[i], 1e-6f) << i;
    gfx->gfxDestroyModel(&instance);
}

TEST_F(ModelDrawing, AnInvisibleRootGivesZeroBoundsAndDrawsNothing) {
    WriteModel("GHOST.LOD", "lod node Body hidden box 20 20 20");
    ModelClass* instance = gfx->gfxCreateModel(Load("GHOST"));
    const float ahead[3] = {0, 60, 0};
    EXPECT_TRUE(RenderFrame(instance, ahead).empty());
    // Filled with ones, so that the zeros checked below prove the call wrote all six values.
    float box[6] = {1, 1, 1, 1, 1, 1};
    instance->GetBoundingBox(box);
    for (float v : box) EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(static_cast<EngineModelClass*>(instance)->sphere.radius, 0.0f);
    gfx->gfxDestroyModel(&instance);
}

TEST_F(ModelDrawing, DetachingTheRootLeavesTheSourceDrawingNothing) {
    ModelClass* instance = gfx->gfxCreateModel(LoadTree());
    const float ahead[3] = {0, 60, 0};
    // Index 0 is the root, so the part takes the whole tree: its frame shows all four meshes and
    // the source's none.
    ModelClass* part = instance->DetachNode(0);
    ASSERT_NE(part, nullptr);
    EXPECT_TRUE(RenderFrame(instance, ahead).empty());
    EXPECT_EQ(Sorted(RenderFrame(part, ahead)), (std::vector<int>{4, 5, 6, 7}));
    // The part reports no nodes although it has just drawn four meshes, so this count can't tell
    // whether a detached part has anything to draw.
    EXPECT_EQ(part->GetNodeCount(), 0);
    // The part and its source are separate instances, and each has to be destroyed.
    gfx->gfxDestroyModel(&part);
    gfx->gfxDestroyModel(&instance);
}

TEST_F(ModelDrawing, MergesSpheresAndBuildsCollisionFacesOfTriangleMeshesOnly) {
    ModelSphere sphere = {{0, 0, 0}, 0};
    // A point at 0 is merged with a sphere that reaches to 11. The tightest sphere round both
    // would have centre and radius 5.5; the merge gives 5.8 for both, spanning 0 to 11.6, so it
    // holds both with some room to spare.
    MergeSphere(&sphere, ModelSphere{{10, 0, 0}, 1}, false);
    EXPECT_NEAR(sphere.radius, 5.8f, 1e-5f);
    EXPECT_NEAR(sphere.centre[0], 5.8f, 1e-5f);
    // A sphere lying wholly inside the first must leave the radius exactly as it was, hence the
    // comparison without a tolerance.
    ModelSphere inside = sphere;
    MergeSphere(&inside, ModelSphere{{5.8f, 0, 0}, 1}, false);
    EXPECT_EQ(inside.radius, sphere.radius);

    // As kind 3 the box gives 12 faces, two triangles for each of six sides. As kind 4 the same
    // vertices and indices give none.
    const struct {
        const char* kind;
        int faces;
    } cases[] = {{"3", 12}, {"4", 0}};
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = ModelBytes("lod node Body box 2 2 2");
        // Overwrites the 16-bit primitive kind in the finished file bytes. The offset is tied to
        // the file layout and has to follow any change in what comes before the field.
        PutInt16(bytes, 4 + 8 + 120, static_cast<int16_t>(std::atoi(c.kind)));
        WriteBytes("KIND.LOD", bytes);
        int type = Load("KIND", "KIND.LOD");
        ASSERT_GE(type, 0);
        CollisionMeshBuilder* builder = Master(type)->BuildCollisionMesh();
        // A builder comes back even when it holds no faces; TakeFaces then returns false.
        ASSERT_NE(builder, nullptr);
        EXPECT_EQ(builder->faceCount, c.faces) << "primitive kind " << c.kind;
        // The faces serve a segment test in another library as they are: a segment through the
        // 2 m box meets a side 1 m in (first face in stored order), one passing above misses.
        CollisionMeshClass mesh;
        EXPECT_EQ(mesh.TakeFaces(builder), c.faces > 0);
        EXPECT_EQ(mesh.faceCount, c.faces);
        if (c.faces > 0) {
            const Matrix3 identity = {{1, 0, 0, 0, 1, 0, 0, 0, 1}};
            // Starts outside the range of a fraction, so a value that was never written fails the
            // check below.
            float t = -1.0f;
            EXPECT_TRUE(mesh.HitSegmentTransformedFraction(&identity, {0, -5, 0.5f}, {0, 5, 0.5f}, &t));
            // The segment runs 10 m along y from -5, and the box's sides lie at y = -1 and y = 1,
            // so the hits are at (5 - 1) / 10 = 0.4 and (5 + 1) / 10 = 0.6.
            EXPECT_TRUE(std::fabs(t - 0.4f) < 1e-6f || std::fabs(t - 0.6f) < 1e-6f) << t;
            EXPECT_FALSE(mesh.HitSegmentTransformed(&identity, {0, -5, 1.5f}, {0, 5, 1.5f}));
        }
        // The next pass writes other bytes under the same name, so this type is released before
        // the name is loaded again.
        gfx->gfxReleaseModelType(type);
    }
}

// ---- Animation -----------------------------------------------------------------------------------

ModelQuaternion TurnAboutZ(float degrees) {
    // A quaternion holds half the angle of its turn. For 90 degrees the half is 45, giving w and z
    // of about 0.7071.
    float half = degrees * 0.017453292f / 2;
    return {std::cos(half), 0, 0, std::sin(half)};
}

// Writes the keys as model text, w first. The parameter is a reference to an array of exactly ten,
// so another number of keys doesn't compile. Nine significant digits are enough to read each float
// back unchanged.
std::string Keys(const ModelQuaternion (&q)[10]) {
    std::string text;
    for (const ModelQuaternion& k : q) {
        char key[128];
        std::snprintf(key, sizeof key, " %.9g %.9g %.9g %.9g", k.w, k.x, k.y, k.z);
        text += key;
    }
    return text;
}

class ModelAnimation : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // Key k is a turn of 10 * k degrees about z, so the keys run from 0 to 90 degrees.
        for (int k = 0; k < 10; ++k) turns[k] = TurnAboutZ(10.0f * static_cast<float>(k));
        ModelQuaternion opposite[10];
        std::copy(std::begin(turns), std::end(turns), opposite);
        // Key 5 becomes the negative of key 4. Both stand for the same rotation, which makes any
        // turn between them an error of the interpolation.
        opposite[5] = {-turns[4].w, -turns[4].x, -turns[4].y, -turns[4].z};
        // The vertex count comes first, then three numbers for each vertex: 24 * 3 = 72, matching
        // the box mesh of Flap.
        std::string morph = " 24";
        for (int i = 0; i < 72; ++i) morph += " 3";
        // Three vertices, nine numbers, for a mesh that has 24.
        std::string wrongMorph = " 3";
        for (int i = 0; i < 9; ++i) wrongMorph += " 7";
        // Key k puts the node at height k, so the last key is at 9.
        std::string positions;
        for (int k = 0; k < 10; ++k) positions += " 0 0 " + std::to_string(k);
        // The number after the node's name tells which keys follow: 1 turns, 2 positions, 4 a
        // vertex list, and 5 both turns and a vertex list. Sequence 3 comes right after the one
        // with two kinds, so it reads correctly only if all the data of sequence 2 was stepped
        // over.
        WriteModel("ANIM.LOD", "lod node Body box 20 20 20 node Flap parent Body box 2 2 2\n"
                               "sequence 0 track Flap 1" + Keys(turns) +
                               "\nsequence 1 track Flap 1" + Keys(opposite) +
                               "\nsequence 2 track Flap 5" + Keys(turns) + morph +
                               "\nsequence 3 track Body 2" + positions +
                               "\nsequence 4 track Flap 4" + wrongMorph);
        type = Load("ANIM");
        ASSERT_GE(type, 0);
        instance = gfx->gfxCreateModel(type);
        flap = instance->FindNode("Flap");
    }
    void TearDown() override {
        gfx->gfxDestroyModel(&instance);
        ModelTest::TearDown();
    }
    // Compares Flap's current orientation with the rows of the given quaternion. Going through
    // rows also makes a quaternion and its negative count as equal.
    void ExpectRows(const ModelQuaternion& q) {
        float expected[9], rows[9];
        QuaternionToRows(expected, q);
        instance->GetNodeOrientation(flap, rows);
        for (int i = 0; i < 9; ++i) EXPECT_NEAR(rows[i], expected[i], 1e-6f) << i;
    }

    ModelQuaternion turns[10];
    int type = -1;
    ModelClass* instance = nullptr;
    int flap = -1;
};

TEST_F(ModelAnimation, PosesByTimeBetweenTheTenKeys) {
    // Ten keys leave nine intervals, so time 0.5 is at 0.5 * 9 = 4.5, halfway between keys 4 and
    // 5, or 45 degrees. Time 1.0 must give key 9 itself, with no wrap to the start.
    instance->SetAnimationTime(0, 0.5f);
    ExpectRows(SlerpQuaternion(turns[4], turns[5], 0.5f));
    instance->SetAnimationTime(0, 0.0f);
    ExpectRows(turns[0]);
    instance->SetAnimationTime(0, 1.0f);
    ExpectRows(turns[9]);
}

TEST_F(ModelAnimation, EvaluatesOnceForTimesWithinAThousandth) {
    instance->SetAnimationTime(0, 0.3f);
    // A pose that none of the keys gives. If the second call evaluated the sequence again, it
    // would overwrite it. 0.3005 is only 0.0005 from the time before, so the marker has to stay,
    // bit for bit.
    const float marker[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    instance->SetNodeOrientation(flap, marker);
    instance->SetAnimationTime(0, 0.3005f);
    float rows[9];
    instance->GetNodeOrientation(flap, rows);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(rows[i], marker[i]);
}

TEST_F(ModelAnimation, OppositeQuaternionsTurnNothingBetweenThem) {
    // Halfway between key 4 and its negative. Blending the raw components would cancel to zero
    // here; the sign has to be turned first.
    instance->SetAnimationTime(1, 0.5f);
    ExpectRows(turns[4]);
}

TEST_F(ModelAnimation, DropsControllersBeyondTheTrackCountAndReadsOnRight) {
    EngineModelClass* master = Master(type);
    auto* masked = static_cast<AnimationSequenceClass*>(master->sequences.Get(2));
    ASSERT_NE(masked, nullptr);
    // The track has two kinds of keys, but only one controller is kept.
    EXPECT_EQ(masked->controllers.count, 1);
    // The last key puts Body at height 9. Any slip in reading the sequence before would show up in
    // this value.
    instance->SetAnimationTime(3, 1.0f);
    float p[3];
    instance->GetNodePosition(instance->FindNode("Body"), p);
    EXPECT_FLOAT_EQ(p[2], 9.0f);
}

TEST_F(ModelAnimation, AVertexListOfAnotherCountLeavesTheMesh) {
    MeshRecord* mesh = static_cast<EngineModelClass*>(instance)->Node(flap)->Level(0);
    // A copy of all 24 vertices at 32 bytes each, since a morph would change the mesh's own buffer
    // in place.
    std::vector<uint8_t> before(static_cast<const uint8_t*>(mesh->vertices),
                                static_cast<const uint8_t*>(mesh->vertices) + 24 * 32);
    // Two times far more than a thousandth apart, so the second call isn't skipped as a repeat of
    // the first.
    instance->SetAnimationTime(4, 0.0f);
    instance->SetAnimationTime(4, 0.5f);
    EXPECT_EQ(std::memcmp(before.data(), mesh->vertices, before.size()), 0);
}

TEST_F(ModelAnimation, AShadowSequencePlaysWithItsModelSequence) {
    Restart(RenderConfig{256, 0, 0, 2, 1});
    WriteText("SH.INI", "[LOD001]\nFilename=SH.LOD\nDistance=100\n[Shadow]\nCastShadow=1\nMaxVisibleDistance=100\n"
                        "ShadowLOD=SH.SHD\nShadowCastDist=10\n");
    WriteModel("SH.LOD", "lod node Body box 20 20 20 node Flap parent Body box 2 2 2 sequence 2 track Flap 1" + Keys(turns));
    WriteModel("SH.SHD", "shadow node Flap box 2 2 2 sequence 2 track Flap 1" + Keys(turns));
    ModelClass* shaded = gfx->gfxCreateModel(Load("SH"));
    auto* engineModel = static_cast<EngineModelClass*>(shaded);
    // The shadow file's sequence 2 is found at 12: shadow sequences sit ten places above the model
    // sequences they go with.
    auto* shadowSequence = static_cast<AnimationSequenceClass*>(engineModel->sequences.Get(12));
    ASSERT_NE(shadowSequence, nullptr);
    shaded->SetAnimationTime(2, 1.0f);
    // -1 means that no key has been played yet, although the model's own sequence 2 was just
    // posed.
    EXPECT_EQ(shadowSequence->currentKey, -1) << "shadow sequences play only while the shadow is on";
    shaded->EnableShadow(1);
    shaded->SetAnimationTime(2, 0.5f);
    // 0.5 * 9 = 4.5, so the key at or before that time is 4.
    EXPECT_EQ(shadowSequence->currentKey, 4);
    gfx->gfxDestroyModel(&shaded);
}

// A drawn aircraft asks for its model's box every frame, and the box of each mesh is kept between
// asks: a morph that moves one model's vertices moves that model's box, and no other model's.
TEST_F(ModelAnimation, TheBoxFollowsAMorphOfTheMeshAndOnlyOfThatModel) {
    // A vertex list that fits the 24 vertices of the box, with values far outside its 2 m size, so
    // the morph is certain to change the bounds.
    std::string grow = " 24";
    for (int i = 0; i < 72; ++i) grow += " 30";
    WriteModel("GROW.LOD", "lod node Body box 2 2 2 sequence 0 track Body 4" + grow);
    int grown = Load("GROW");
    ASSERT_GE(grown, 0);
    auto box = [](ModelClass* model) {
        std::array<float, 6> corners{};
        model->GetBoundingBox(corners.data());
        return corners;
    };
    ModelClass* morphed = gfx->gfxCreateModel(grown);
    ModelClass* still = gfx->gfxCreateModel(grown);
    // Asking for the box before any morph matters: it gives the model a kept box that could go
    // stale.
    const std::array<float, 6> unmoved = box(morphed);
    EXPECT_EQ(box(still), unmoved);
    // The times go up and then back down, so a box that only ever grew would fail at 0.2.
    for (float time : {0.5f, 0.9f, 0.2f}) {
        morphed->SetAnimationTime(0, time);
        const std::array<float, 6> got = box(morphed);  // before any other model is made or moved
        EXPECT_NE(got, unmoved) << time;
        EXPECT_EQ(box(still), unmoved) << time;
        // A new instance posed at the same time has no earlier box to fall back on. If its box
        // equals that of the morphed model, the kept box was worked out again and not reused.
        ModelClass* fresh = gfx->gfxCreateModel(grown);
        fresh->SetAnimationTime(0, time);
        EXPECT_EQ(got, box(fresh)) << time;
        gfx->gfxDestroyModel(&fresh);
    }
    gfx->gfxDestroyModel(&morphed);
    gfx->gfxDestroyModel(&still);
}

// ---- Shadows -------------------------------------------------------------------------------------

class ModelShadows : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        Restart(RenderConfig{256, 0, 0, 2, 1});
    }
    // Picks out the triangle-list draws. The prefix stops before the arguments, so the start and
    // count can be anything.
    std::vector<std::string> VolumeDraws() const {
        std::vector<std::string> draws;
        for (const std::string& call : CallsStartingWith("DrawPrimitive(D3DPT_TRIANGLELIST")) draws.push_back(call);
        return draws;
    }
};

TEST_F(ModelShadows, CastersOfAFrameShareOneIncrementAndOneDecrementDraw) {
    WriteText("CASTER.INI", "[LOD001]\nFilename=CASTER.LOD\nDistance=1000\n[Shadow]\nCastShadow=1\n"
                            "MaxVisibleDistance=1000\nShadowLOD=CASTER.SHD\nShadowType=1\nShadowCastDist=50\n");
    WriteModel("CASTER.LOD", "lod node Body box 4 4 4");
    WriteModel("CASTER.SHD", "shadow node Body box 4 4 4");
    int type = Load("CASTER");
    ASSERT_GE(type, 0);
    ModelClass* casters[3];
    for (ModelClass*& caster : casters) {
        caster = gfx->gfxCreateModel(type);
        caster->EnableShadow(1);
    }
    // Shadows need two switches: this one for the whole engine and EnableShadow on each instance.
    gfx->gfxEnableShadows(1);
    LightClass* sun = gfx->gfxCreateLight(LIGHT_DIRECTIONAL);
    LightRecord* light = sun->GetRecord();
    light->colour[0] = light->colour[1] = light->colour[2] = 1.0f;
    // Straight down, as z points up.
    light->direction[2] = -1.0f;

    ASSERT_EQ(gfx->gfxBeginScene(), 1);
    gfx->gfxSetupScene();
    const float origin[3] = {0, 0, 0};
    // The light is submitted and applied before the casters are rendered.
    ASSERT_EQ(sun->SubmitAt(origin), 1);
    gfx->gfxApplyLights();
    ClearCalls();
    const float places[3][3] = {{-10, 60, 0}, {0, 60, 0}, {10, 60, 0}};
    for (int i = 0; i < 3; ++i) casters[i]->RenderAtPosition(places[i]);
    gfx->gfxRenderScene();
    std::vector<std::string> draws = VolumeDraws();
    // Three casters drawn one by one would take six draws. Batched, they take one that counts up
    // and one that counts down, in that order.
    ASSERT_EQ(draws.size(), 2u);
    std::vector<std::string> passes = CallsStartingWith("SetRenderState(D3DRS_STENCILPASS");
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_NE(passes[0].find("INCR"), std::string::npos) << passes[0];
    EXPECT_NE(passes[1].find("DECR"), std::string::npos) << passes[1];
    gfx->gfxResetRenderLists();
    gfx->gfxEndScene();
    gfx->gfxDestroyLight(&sun);
    for (ModelClass*& caster : casters) gfx->gfxDestroyModel(&caster);
}

TEST_F(ModelShadows, AVolumeThatWouldFillTheBufferStartsANewBatch) {
    const int limit = SmallDeviceConfig().maxVertexCount;
    // Three floats per vertex, room for the largest volume added below. Only the batching is
    // tested, so all the vertices can lie at zero.
    std::vector<float> positions(static_cast<size_t>(3 * limit), 0.0f);
    RasterizerClass* device = Rasterizer();
    ASSERT_EQ(device->HasStencil(), 1);
    ASSERT_EQ(gfx->gfxBeginScene(), 1);
    ClearCalls();
    device->BeginShadowVolumes();
    device->AddShadowVolume(positions.data(), 600);
    device->AddShadowVolume(positions.data(), 420);  // 1020: still below the limit
    EXPECT_TRUE(VolumeDraws().empty());
    device->AddShadowVolume(positions.data(), 6);  // would make 1026
    // The 6 vertices don't fit, so the waiting batch is drawn first: 1020 / 3 = 340 triangles,
    // once for each stencil pass. The 6 then start a new batch.
    EXPECT_EQ(VolumeDraws(), (std::vector<std::string>{"DrawPrimitive(D3DPT_TRIANGLELIST, 0, 340)",
                                                        "DrawPrimitive(D3DPT_TRIANGLELIST, 0, 340)"}));
    device->AddShadowVolume(positions.data(), limit);  // never fits: left out, the batch is drawn first
    device->EndShadowVolumes();
    // Two draws from the first batch and two from the second, which holds 6 / 3 = 2 triangles. The
    // oversized volume adds none, and the batch is empty by the time the volumes are ended.
    EXPECT_EQ(VolumeDraws().size(), 4u);
    EXPECT_EQ(VolumeDraws()[3], "DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2)");
    gfx->gfxEndScene();
}

TEST_F(ModelShadows, TheOverlayTakesAFifthOfTheIntensityAsAlpha) {
    RasterizerClass* device = Rasterizer();
    // The top byte is the alpha. At full intensity it is 255 * 0.2 = 51; at 0.5 it is 25.5, cut
    // down to 25.
    EXPECT_EQ(device->GetShadowOverlayColour() >> 24, 51u);
    EXPECT_EQ(gfx->gfxSetShadowIntensity(0.5f), 1);
    EXPECT_EQ(device->GetShadowOverlayColour() >> 24, 25u);
    // The colour below the alpha is black, so the overlay can only darken.
    EXPECT_EQ(device->GetShadowOverlayColour() & 0xFFFFFFu, 0u);
}

TEST_F(ModelShadows, ASixteenBitDepthBufferHasNoShadows) {
    // The depth format is chosen when the device is made, so the fixture's engine is stopped and
    // started again with other settings.
    Stop();
    DeviceConfig device = SmallDeviceConfig();
    device.fullScreen = 1;  // a window takes the desktop's formats
    device.colourDepth = 16;
    device.deviceWord6 = 16;
    ASSERT_TRUE(Start(device, RenderConfig{256, 0, 0, 2, 1}));
    EXPECT_EQ(Rasterizer()->HasStencil(), 0);
    std::vector<float> positions(9, 0.0f);
    ASSERT_EQ(gfx->gfxBeginScene(), 1);
    // From here on every shadow call must leave the device alone, even with shadows switched on:
    // no volume, no state change and no overlay.
    ClearCalls();
    Rasterizer()->BeginShadowVolumes();
    Rasterizer()->AddShadowVolume(positions.data(), 3);
    Rasterizer()->EndShadowVolumes();
    gfx->gfxEnableShadows(1);
    gfx->gfxRenderShadowOverlay();
    EXPECT_TRUE(Calls().empty());
    gfx->gfxEndScene();
}

}  // namespace
