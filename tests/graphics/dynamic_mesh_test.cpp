// Dynamic meshes and the mesh helpers the model code shares: counts, vertex type conforming,
// bounds, morphs and texture coordinate offsets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/geometry.h"
#include "graphics/models/mesh_helpers.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

// The engine runs but no scene is opened. Each test owns the meshes it creates and has to destroy
// them through gfx.
class DynamicMeshes : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        ASSERT_TRUE(Start(SmallDeviceConfig()));
    }
};

TEST_F(DynamicMeshes, CountsFollowTheVertexType) {
    struct Case {
        int vertices, indices, type;
        // Indices make the primitives: 8 indices are 4 lines for type 7, and 6 are 2 triangles for
        // type 1. Without indices the count is 0, even for three vertices.
        int primitives;
    } cases[] = {{4, 8, 7, 4}, {4, 6, 1, 2}, {3, 0, 4, 0}, {0, 0, 1, 0}};
    for (const Case& c : cases) {
        DynamicMeshClass* mesh = gfx->gfxCreateDynamicMesh(c.vertices, c.indices, c.type);
        ASSERT_NE(mesh, nullptr);
        const DynamicMeshRecord* record = mesh->GetRecord();
        EXPECT_EQ(record->mesh.primitiveCount, c.primitives);
        EXPECT_EQ(record->mesh.vertexCount, c.vertices);
        EXPECT_EQ(record->mesh.indexCount, c.indices);
        EXPECT_EQ(record->mesh.primitiveKind, 3);
        EXPECT_EQ(record->mesh.flags, MESH_TEST_ON_SUBMIT);
        EXPECT_EQ(record->mesh.vertices != nullptr, c.vertices > 0);
        // A product of 1 is a short check of the identity's diagonal; the other six elements are
        // not looked at.
        EXPECT_EQ(record->orientation[0] * record->orientation[4] * record->orientation[8], 1.0f);
        // Takes the address of the pointer so that it can set the caller's copy to null.
        gfx->gfxDestroyDynamicMesh(&mesh);
        EXPECT_EQ(mesh, nullptr);
    }
    // Counts a mesh record cannot hold are refused rather than cut short.
    EXPECT_EQ(gfx->gfxCreateDynamicMesh(70000, 3, 1), nullptr);
}

TEST_F(DynamicMeshes, SubmittingTestsVisibilityUnlessTheMeshSaysNot) {
    DynamicMeshClass* mesh = gfx->gfxCreateDynamicMesh(3, 3, 1);
    ASSERT_NE(mesh, nullptr);
    mesh->GetRecord()->mesh.sphereRadius = 1.0f;
    // The view looks along +y, so with a radius of 1 the sphere at y 10 is in sight and the one at
    // y -10 is wholly behind the eye.
    const float ahead[3] = {0, 10, 0}, behind[3] = {0, -10, 0};
    EXPECT_EQ(mesh->SubmitAtPosition(ahead), 1);
    EXPECT_EQ(mesh->SubmitAtPosition(behind), 0);
    // Clearing the flags drops MESH_TEST_ON_SUBMIT, so the same position behind the eye is now
    // accepted.
    mesh->GetRecord()->mesh.flags = 0;
    EXPECT_EQ(mesh->SubmitAtPosition(behind), 1);
    // Queueing tests only the depth range; a mesh behind the eye is not queued.
    mesh->GetRecord()->mesh.flags = MESH_SPHERE_UNORIENTED;
    EXPECT_EQ(mesh->QueueAtPosition(behind), 0);
    gfx->gfxDestroyDynamicMesh(&mesh);
}

// A vertex of type t as floats: position 1, 2, 3; normal or colour 4 ...; uv set s = (10s+1, 10s+2).
std::vector<float> VertexOfType(int type) {
    std::vector<float> v = {1, 2, 3};
    // Types up to 3 continue with a three-float normal, the others with a four-float colour. Every
    // value in a vertex is different or tied to its place, so a shifted field shows up.
    int head = type <= 3 ? 3 : 4;
    for (int i = 0; i < head; ++i) v.push_back(4.0f + i);
    for (int s = 0; s < VertexTypeUvSets(type); ++s) {
        v.push_back(10.0f * s + 1);
        v.push_back(10.0f * s + 2);
    }
    return v;
}

TEST_F(DynamicMeshes, ConformingFollowsTheMaterialsStages) {
    struct Case {
        int type, stages, wanted;
    } cases[] = {{2, 1, 1}, {1, 3, 3}, {5, 2, 5}, {4, 8, 6}, {6, 0, 4}, {7, 8, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " with " << c.stages << " stages");
        MaterialRecord material = OpaqueMaterial();
        material.textureStageCount = static_cast<int16_t>(c.stages);
        // Two vertices are needed, since a wrong stride would show only from the second one on.
        DynamicMeshClass* mesh = gfx->gfxCreateDynamicMesh(2, 0, c.type);
        ASSERT_NE(mesh, nullptr);
        MeshRecord& record = mesh->GetRecord()->mesh;
        record.material = &material;
        std::vector<float> vertex = VertexOfType(c.type);
        if (c.type <= 6)
            for (int i = 0; i < 2; ++i)
                std::memcpy(static_cast<float*>(record.vertices) + i * vertex.size(), vertex.data(), vertex.size() * 4);
        // The vertices may need more room than before, so record.vertices is read again afterwards
        // and no pointer into the old array is kept.
        ConformVertexType(&record);
        ASSERT_EQ(record.vertexType, c.wanted);
        if (c.type == 7) {
            gfx->gfxDestroyDynamicMesh(&mesh);
            continue;
        }
        std::vector<float> expected = VertexOfType(c.wanted);
        // Position and normal take 6 floats, position and colour 7; the sets both types have are
        // kept. From type 1 to type 3 one set is kept, so everything from float 6 + 2 = 8 on must
        // be zero.
        int head = c.wanted <= 3 ? 6 : 7, kept = std::min(VertexTypeUvSets(c.type), VertexTypeUvSets(c.wanted));
        for (size_t i = head + 2 * kept; i < expected.size(); ++i) expected[i] = 0.0f;  // sets the old type lacked
        // Skips one vertex of the new size to reach the second.
        const float* second = static_cast<const float*>(record.vertices) + expected.size();
        EXPECT_EQ(std::vector<float>(second, second + expected.size()), expected);
        gfx->gfxDestroyDynamicMesh(&mesh);
    }
}

TEST_F(DynamicMeshes, BoundsMorphsAndUvOffsets) {
    DynamicMeshClass* mesh = gfx->gfxCreateDynamicMesh(3, 3, 1);
    ASSERT_NE(mesh, nullptr);
    MeshRecord& record = mesh->GetRecord()->mesh;
    // Type 1 is laid out as LitVertex: position, normal, one pair of texture coordinates. The cast
    // is right only for that type.
    auto* vertices = static_cast<LitVertex*>(record.vertices);
    vertices[0] = {1, 0, 0, 0, 0, 1, 0.5f, 0.5f};
    vertices[1] = {-3, 4, 2, 0, 0, 1, 0, 0};
    vertices[2] = {5, -2, 1, 0, 0, 1, 1, 1};
    BoundingBox box = ComputeMeshBox(&record);
    // Each axis is taken by itself, so the corners mix vertices: the largest x comes from the
    // third vertex, the largest y and z from the second.
    EXPECT_FLOAT_EQ(box.maximum.x, 5);
    EXPECT_FLOAT_EQ(box.maximum.y, 4);
    EXPECT_FLOAT_EQ(box.maximum.z, 2);
    EXPECT_FLOAT_EQ(box.minimum.x, -3);
    EXPECT_FLOAT_EQ(box.minimum.y, -2);
    EXPECT_FLOAT_EQ(box.minimum.z, 0);
    // The centre is the middle of the box: (5 - 3) / 2, (4 - 2) / 2 and (2 + 0) / 2 are all 1.
    mesh->UpdateSphere();
    EXPECT_FLOAT_EQ(record.sphereCentre[0], 1);
    EXPECT_FLOAT_EQ(record.sphereCentre[1], 1);
    EXPECT_FLOAT_EQ(record.sphereCentre[2], 1);
    // Half extents 4, 3, 1: the half diagonal.
    EXPECT_FLOAT_EQ(record.sphereRadius, std::sqrt(26.0f));

    const Vector3 from[3] = {{0, 0, 0}, {4, 4, 4}, {1, 1, 1}}, to[3] = {{8, 0, 0}, {0, 0, 0}, {9, 9, 9}};
    // A quarter of the way from the first set to the second: x goes from 0 toward 8 and reaches 2,
    // y goes from 4 toward 0 and reaches 3.
    MorphMeshPositions(&record, {2, from, to, 0.25f});
    EXPECT_FLOAT_EQ(vertices[0].x, 2.0f);
    EXPECT_FLOAT_EQ(vertices[1].y, 3.0f);
    EXPECT_FLOAT_EQ(vertices[2].x, 5.0f);  // beyond the morph's count: untouched
    // The weight is held at 1, so z ends on its target of 9; unheld, 1 + 1.5 x 8 would give 13.
    MorphMeshPositions(&record, {3, from, to, 1.5f});
    EXPECT_FLOAT_EQ(vertices[2].z, 9.0f);
    Vector3 copied[3];
    CopyMeshPositions(copied, &record);
    EXPECT_FLOAT_EQ(copied[1].x, 0.0f);

    DynamicMeshClass* shifted = gfx->gfxCreateDynamicMesh(3, 3, 1);
    ASSERT_NE(shifted, nullptr);
    const float d[2] = {0.25f, -1.0f};
    // The target comes first and the source second. The target receives the source's coordinates
    // plus the offset: 0.5 + 0.25 = 0.75 for u, and 1 - 1 = 0 for v.
    OffsetMeshTexCoords(&shifted->GetRecord()->mesh, &record, d);
    auto* out = static_cast<LitVertex*>(shifted->GetRecord()->mesh.vertices);
    EXPECT_FLOAT_EQ(out[0].u, 0.75f);
    EXPECT_FLOAT_EQ(out[2].v, 0.0f);
    // Records of different types are left alone.
    DynamicMeshClass* coloured = gfx->gfxCreateDynamicMesh(3, 3, 4);
    ASSERT_NE(coloured, nullptr);
    OffsetMeshTexCoords(&coloured->GetRecord()->mesh, &record, d);
    auto* colouredVertices = static_cast<ColouredVertex*>(coloured->GetRecord()->mesh.vertices);
    // The new mesh's coordinates start at zero and stay there; a copy would have left 0.75.
    EXPECT_EQ(colouredVertices[0].u, 0.0f);
    for (DynamicMeshClass** m : {&mesh, &shifted, &coloured}) gfx->gfxDestroyDynamicMesh(m);
}

TEST(BoundingBoxes, AddingAPointMovesOnlyTheCornerItLiesBeyond) {
    // The maximum comes first in the initialiser, then the minimum.
    BoundingBox box{{1, 1, 1}, {-1, -1, -1}};
    // x lies above the box and moves the maximum, z lies below it and moves the minimum, and y
    // lies inside and moves neither.
    box.AddPoint({2, 0, -3});
    EXPECT_FLOAT_EQ(box.maximum.x, 2);
    EXPECT_FLOAT_EQ(box.minimum.x, -1);
    EXPECT_FLOAT_EQ(box.maximum.y, 1);
    EXPECT_FLOAT_EQ(box.minimum.y, -1);
    EXPECT_FLOAT_EQ(box.minimum.z, -3);
    EXPECT_FLOAT_EQ(box.maximum.z, 1);
}

}  // namespace

namespace {

// Mesh objects share memory blocks (a terrain makes tens of thousands): each mesh keeps its own
// record, a freed slot is used again, and the last mesh of a block gives the block back.
TEST_F(DynamicMeshes, ManyMeshesShareBlocksAndGiveThemBack) {
    // The engine's own blocks are already in this total, so the checks below measure only what the
    // meshes add.
    const long blocksBefore = TestHost()->Memory().TotalBlocks();
    constexpr int kCount = 600;
    std::vector<DynamicMeshClass*> meshes;
    for (int i = 0; i < kCount; ++i) {
        // With no vertices and no indices a mesh has no vertex array, so the block count reflects
        // the mesh objects themselves.
        meshes.push_back(gfx->gfxCreateDynamicMesh(0, 0, 1));
        ASSERT_NE(meshes.back(), nullptr);
        // The radius serves as a tag: if two meshes shared a record, the later tag would overwrite
        // the earlier one.
        meshes.back()->GetRecord()->mesh.sphereRadius = static_cast<float>(i);
    }
    EXPECT_LE(TestHost()->Memory().TotalBlocks(), blocksBefore + 3) << "600 meshes in a few blocks";
    // Freeing every second mesh leaves 300 gaps spread over blocks that are still in use, so the
    // new meshes have to fill gaps rather than open fresh blocks.
    for (int i = 0; i < kCount; i += 2) gfx->gfxDestroyDynamicMesh(&meshes[i]);
    for (int i = 0; i < kCount; i += 2) {
        meshes[i] = gfx->gfxCreateDynamicMesh(0, 0, 1);
        ASSERT_NE(meshes[i], nullptr);
        meshes[i]->GetRecord()->mesh.sphereRadius = static_cast<float>(i);
    }
    EXPECT_LE(TestHost()->Memory().TotalBlocks(), blocksBefore + 3) << "freed slots are used again";
    std::vector<DynamicMeshClass*> distinct = meshes;
    // Sorting brings equal pointers together for unique to find. It is done on a copy because the
    // tag check below needs the order of creation.
    std::sort(distinct.begin(), distinct.end());
    EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end());
    // Covers both halves: the odd meshes kept their records through the frees around them, and the
    // even ones hold their new tags.
    for (int i = 0; i < kCount; ++i) EXPECT_EQ(meshes[i]->GetRecord()->mesh.sphereRadius, static_cast<float>(i)) << i;
    for (DynamicMeshClass*& mesh : meshes) gfx->gfxDestroyDynamicMesh(&mesh);
    // The total must match exactly, so even a single block kept back after its last mesh is gone
    // fails the test.
    EXPECT_EQ(TestHost()->Memory().TotalBlocks(), blocksBefore);
}

}  // namespace
