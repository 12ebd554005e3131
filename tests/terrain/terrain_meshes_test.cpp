// The drawing side's meshes: the level rings and the detail window's place in them, the stitched
// tile meshes, the mesh batches, the tile orientation transforms and the tile objects' meshes.
#include <array>
#include <cfloat>
#include <cmath>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <set>
#include <utility>
#include <vector>

#include "terrain/mesh_batches.h"
#include "terrain/tile_quads.h"
#include "terrain/tile_object_mesh.h"
#include "terrain/tile_objects.h"
#include "terrain/tile_transforms.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/trace_capture.h"
#include "tests/terrain/drawing_fixture.h"

namespace {

class TerrainMeshes : public DrawingTest {
protected:
    std::array<int, 6> CountByLevel() const {
        std::array<int, 6> counts{};
        for (int i = 0; i < Drawing().SlotCount(); ++i) ++counts[Drawing().Ring(i)->level];
        return counts;
    }
};

TEST_F(TerrainMeshes, RingsFollowTheHorizonAndTheDetailWindowTakesTheInnerTiles) {
    WriteGround(500.0, 16, GrassTile, SlopedHeight);
    struct Case {
        int detailMeshSize;
        std::array<int, 6> levels;
        int detailSlots;
    } cases[] = {
        {2, {0, 84, 0, 0, 0, 25}, 25},
        {0, {0, 84, 25, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        Start(Settings(3000.0f, c.detailMeshSize));
        const TerrainDrawing& drawing = Drawing();
        EXPECT_EQ(drawing.Levels().radius, 6);
        EXPECT_EQ(CountByLevel(), c.levels) << c.detailMeshSize;
        EXPECT_EQ(drawing.SlotCount(), 109);
        EXPECT_EQ(drawing.FarSlotCount(), 84);
        EXPECT_EQ(drawing.CoarseSlotCount(), c.detailMeshSize ? 84 : 109);
        EXPECT_EQ(drawing.DetailSlotCount(), c.detailSlots);
        // 6 tiles of 500 m lie exactly at the horizon: no mesh there; one tile nearer has one.
        EXPECT_EQ(drawing.Levels().LevelAt(6, 0), 0);
        EXPECT_EQ(drawing.Levels().LevelAt(5, 0), 1);
        // Slots come level by level, each level row by row.
        EXPECT_EQ(drawing.Ring(0)->dy, -5);
        EXPECT_EQ(drawing.Ring(drawing.SlotCount() - 1)->level, c.detailMeshSize ? 5 : 2);
        Stop();
    }
}

TEST_F(TerrainMeshes, RingsReachNoFartherThanTheTileFieldIsWide) {
    WriteGround(500.0, 16, GrassTile, SlopedHeight);
    Start(Settings(60000.0f, 2));  // 120 tiles of horizon over a field of 16
    EXPECT_EQ(Drawing().Levels().radius, 16);
    EXPECT_EQ(Drawing().SlotCount(), 33 * 33);
    EXPECT_EQ(Drawing().DetailSlotCount(), 25);
}

// A device that shows nothing is never asked for the terrain's pictures: no ring, detail or noise
// mesh and no batch is made, while the levels, the detail window's size and the ground are as drawn.
TEST_F(TerrainMeshes, ADeviceThatDrawsNothingGetsNoMeshesAndTheSameGround) {
    WriteGround(500.0, 16, GrassTile, SlopedHeight);
    std::vector<double> drawnHeights, heights;
    auto sampleGround = [&](std::vector<double>& into) {
        for (double x = 130.0; x < 8000.0; x += 611.0)
            for (double y = 70.0; y < 8000.0; y += 487.0) into.push_back(m_manager->terGetGroundHeight(x, y));
    };
    Start(Settings(2000.0f, 3));
    ASSERT_GT(m_graphics.log.Count("gfxCreateDynamicMesh"), 0);
    ASSERT_GT(Drawing().SlotCount(), 0);
    int drawnHalfSide = Drawing().Levels().windowHalfSide;
    sampleGround(drawnHeights);
    Stop();

    ScopedEnvironment discard("D3D8_BACKEND", "discard");
    m_graphics.log.Clear();
    Start(Settings(2000.0f, 3));
    EXPECT_EQ(m_graphics.log.Count("gfxCreateDynamicMesh"), 0);
    EXPECT_EQ(Drawing().SlotCount(), 0);
    EXPECT_EQ(Drawing().DetailSlotCount(), 0);
    EXPECT_EQ(Drawing().Levels().windowHalfSide, drawnHalfSide);
    sampleGround(heights);
    EXPECT_EQ(heights, drawnHeights);
    // Asked all the same, the frame's passes hand nothing to the engine.
    m_graphics.log.Clear();
    m_manager->terUpdateTerrain();
    m_manager->terRenderTerrain();
    EXPECT_EQ(m_graphics.log.Size(), 0u) << testing::PrintToString(m_graphics.log.Names());
}

TEST_F(TerrainMeshes, DetailWindowPastTheHorizonIsMadeSmallerUntilItFits) {
    WriteGround(500.0, 16, GrassTile, SlopedHeight);
    // 2 x 3^2 x 500^2 = 4.5e6 reaches 2000^2 = 4e6: three tiles each side do not fit, two do.
    Start(Settings(2000.0f, 3));
    EXPECT_EQ(Drawing().Levels().windowHalfSide, 2);
    EXPECT_EQ(Drawing().DetailSlotCount(), 25);
    EXPECT_EQ(CountByLevel()[5], 25);
}

TEST_F(TerrainMeshes, DetailMeshesHoldTheirLevelToWhatA16BitMeshCarries) {
    WriteGround(500.0, 16, GrassTile, SlopedHeight);
    struct Case {
        int detailLevel, resolution, quadsPerSide;
    } cases[] = {{-3, 1, 4}, {-1, 4, 4}, {3, 64, 64}, {4, 128, 64}};
    for (const Case& c : cases) {
        TerrainSettings settings = Settings(3000.0f, 1);
        settings.detailLevel = c.detailLevel;
        Start(settings);
        EXPECT_EQ(m_manager->DetailResolution(), c.resolution);  // the queries keep the level given
        const MeshRecord& mesh = Drawing().Detail(0)->record->mesh;
        int n = c.quadsPerSide;
        EXPECT_EQ(mesh.vertexCount, (n + 1) * (n + 1)) << c.detailLevel;
        EXPECT_EQ(mesh.indexCount, 6 * n * n) << c.detailLevel;
        EXPECT_EQ(Fake(Drawing().Detail(0)->mesh)->indexArray.size(), static_cast<size_t>(6 * n * n));
        Stop();
    }
}

// A level typed far too large once built detail grids of 16387 x 16387 floats (a gigabyte each,
// minutes to fill) and, at the largest int, overflowed forming the resolution.
TEST_F(TerrainMeshes, DetailLevelPastTheFinestBuildsTheFinestDetailMapsAndSaysSo) {
    WriteGround(500.0, 16, GrassTile, SlopedHeight);
    struct Case {
        int detailLevel;
        bool held;
    } cases[] = {{14, true}, {INT_MAX, true}, {5, false}};
    TraceCapture traces(m_host->Debug());
    for (const Case& c : cases) {
        TerrainSettings settings = Settings(3000.0f, 1);
        settings.detailLevel = c.detailLevel;
        traces.Clear();
        Start(settings);
        EXPECT_EQ(m_manager->DetailResolution(), 256) << c.detailLevel;
        EXPECT_DOUBLE_EQ(m_manager->Tiles().sightStep, m_manager->Heights().spacing * 0.5 / 256) << c.detailLevel;
        EXPECT_EQ(Drawing().Detail(0)->record->mesh.vertexCount, 65 * 65) << c.detailLevel;
        std::string held = "Terrain DetailLevel " + std::to_string(c.detailLevel) + " is held at 5 for the detail maps";
        EXPECT_EQ(traces.Text().find(held) != std::string::npos, c.held) << traces.Text();
        // The meshes' own limit is said once, not by each detail and noise mesh.
        std::string drawn = "Terrain DetailLevel " + std::to_string(c.detailLevel) + " is drawn at 3";
        size_t first = traces.Text().find(drawn);
        EXPECT_NE(first, std::string::npos) << traces.Text();
        EXPECT_EQ(traces.Text().find(drawn, first + 1), std::string::npos) << traces.Text();
        Stop();
    }
}

TEST_F(TerrainMeshes, LevelThreeTileStitchesItsEdgesToItsFinerNeighbours) {
    WriteGround(500.0, 16, GrassTile, SlopedHeight);
    // The ring-4 disc reaches 1550 m: (3, 0) is level 4 while (3, 1) at 1581 m is level 3, with
    // the detail window (level 5) to its left.
    Start(Settings(15500.0f, 2));
    const RingSlot* slot = RingAt(3, 1);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->level, 3);
    EXPECT_EQ(slot->edgeFlags, 1 + 8);
    const MeshRecord& mesh = slot->record->mesh;
    EXPECT_EQ(mesh.vertexCount, 13);
    EXPECT_EQ(mesh.indexCount, 36);
    EXPECT_EQ(mesh.primitiveCount, 12);
    for (int t = 0; t < mesh.indexCount; t += 3) {
        const float* a = Vertex(slot->record, mesh.indices[t]);
        const float* b = Vertex(slot->record, mesh.indices[t + 1]);
        const float* c = Vertex(slot->record, mesh.indices[t + 2]);
        float cross = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
        EXPECT_GT(cross, 0.0f) << "triangle " << t / 3;
    }
    // Every vertex on a split edge is a vertex of the finer neighbour across it.
    auto hasVertex = [&](const RingSlot* other, const float* v) {
        for (int i = 0; i < other->record->mesh.vertexCount; ++i) {
            const float* w = Vertex(other->record, i);
            if (w[0] == v[0] && w[1] == v[1]) return true;
        }
        return false;
    };
    const RingSlot* left = RingAt(2, 1);
    const RingSlot* below = RingAt(3, 0);
    int onLeft = 0, onBelow = 0;
    for (int i = 0; i < mesh.vertexCount; ++i) {
        const float* v = Vertex(slot->record, i);
        if (v[0] == 1500.0f) {
            ++onLeft;
            EXPECT_TRUE(hasVertex(left, v)) << v[1];
        }
        if (v[1] == 500.0f) {
            ++onBelow;
            EXPECT_TRUE(hasVertex(below, v)) << v[0];
        }
    }
    EXPECT_EQ(onLeft, 5);
    EXPECT_EQ(onBelow, 5);
}

TEST_F(TerrainMeshes, RingVerticesKeepTheirSampleOffsetsAndTileTextureCoordinates) {
    WriteGround(500.0, 16, GrassTile, SlopedHeight);
    Start(Settings(3000.0f, 2));
    const RingSlot* slot = RingAt(-5, 0);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->record->mesh.vertexCount, 4);
    EXPECT_EQ(slot->record->mesh.flags, MESH_SPHERE_UNORIENTED | MESH_DRAW_BEFORE_MODELS);
    for (int i = 0; i < 4; ++i) {
        const float* v = Vertex(slot->record, i);
        // 64 samples a row, 125 m apart; positions relative to the centre tile's corner.
        int expected = static_cast<int>(v[1] / 125.0f) * 64 + static_cast<int>(v[0] / 125.0f);
        EXPECT_EQ(slot->sampleOffsets[i], expected);
        EXPECT_EQ(slot->baseTexCoords[2 * i], v[0] == -2500.0f ? 0.0f : 1.0f);
    }
    EXPECT_EQ(slot->sector, 6);  // west of the centre, beyond four tiles
    EXPECT_EQ(RingAt(1, 1)->sector, -1);
}

// A quad's corners are shared with the quads already in the mesh, found by position within
// FLT_EPSILON: the first such vertex, in order. A mesh of a detail tile's size finds them through a
// grid of cells, whose answers must be the same, across a cell's edge too.
TEST(TileQuads, LargeMeshSharesCornersWithTheFirstVertexNearThem) {
    const int n = 40;
    const int capacity = (n + 1) * (n + 1) + 8;
    std::vector<float> vertices(static_cast<size_t>(capacity) * 8);
    std::vector<uint16_t> indices(static_cast<size_t>(6 * n * n));
    DynamicMeshRecord record{};
    record.mesh.vertices = vertices.data();
    record.mesh.indices = indices.data();
    TileMeshBuilder builder{&record, capacity, static_cast<int>(indices.size()), 8};
    // 3.125 m quads from -60 m: the lattice passes 0 at neither axis.
    float step = 125.0f / static_cast<float>(n);
    auto build = [&] {
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                BuildQuad(builder, static_cast<float>(i) * step - 60.0f, static_cast<float>(j) * step - 60.0f,
                          1.0f / static_cast<float>(n), step, 0, 0.0f, 0.0f);
    };
    build();
    ASSERT_EQ(record.mesh.vertexCount, (n + 1) * (n + 1));
    EXPECT_EQ(record.mesh.primitiveCount, 2 * n * n);
    for (int k = 0; k < record.mesh.vertexCount; ++k)
        ASSERT_EQ(FindVertex(builder, vertices[8 * k], vertices[8 * k + 1]), k);
    for (int t = 0; t < record.mesh.indexCount; ++t) {
        const float* v = &vertices[8 * static_cast<size_t>(indices[static_cast<size_t>(t)])];
        float column = (v[0] + 60.0f) / step, row = (v[1] + 60.0f) / step;
        ASSERT_EQ(column, std::round(column)) << t;
        ASSERT_EQ(row, std::round(row)) << t;
    }

    // Two vertices 1.5 epsilon apart on either side of x = 0, which is a cell's edge; the one on
    // the right comes first.
    const float e = FLT_EPSILON;
    int right = FindOrAddVertex(builder, 0.9f * e, 0.0f, 0.0f, 0.0f);
    int left = FindOrAddVertex(builder, -0.6f * e, 0.0f, 0.0f, 0.0f);
    ASSERT_EQ(right, (n + 1) * (n + 1));
    ASSERT_EQ(left, right + 1);
    struct Case {
        float x, y;
        int found;
    } cases[] = {
        {0.1f * e, 0.0f, right},  // near both: the first
        {-0.5f * e, 0.5f * e, left},
        {1.5f * e, -0.5f * e, right},
        {-1.7f * e, 0.0f, -1},
        {0.1f * e, 1.0f * e, -1},  // epsilon itself is not near
    };
    for (const Case& c : cases) EXPECT_EQ(FindVertex(builder, c.x, c.y), c.found) << c.x << ", " << c.y;

    // Emptied and built again, the mesh is the same.
    std::vector<uint16_t> first(indices);
    record.mesh.vertexCount = record.mesh.indexCount = record.mesh.primitiveCount = 0;
    build();
    EXPECT_EQ(record.mesh.vertexCount, (n + 1) * (n + 1));
    EXPECT_EQ(indices, first);
}

// ---- batches ----

class MeshBatches : public TerrainHostTest {
protected:
    // A one-quad mesh of a material.
    DynamicMeshClass* Quad(MaterialRecord* material, int vertexType = 1) {
        DynamicMeshClass* mesh = m_graphics.gfxCreateDynamicMesh(4, 6, vertexType);
        DynamicMeshRecord* record = mesh->GetRecord();
        record->mesh.primitiveCount = 2;
        record->mesh.material = material;
        int floats = vertexType == 4 ? 9 : 8;
        for (int i = 0; i < 4; ++i) static_cast<float*>(record->mesh.vertices)[floats * i] = static_cast<float>(i);
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        std::memcpy(record->mesh.indices, indices, sizeof indices);
        return mesh;
    }
    static std::vector<RecordedCall> Sent(const MeshBatch& batch) { return static_cast<FakeDynamicMesh*>(batch.mesh)->log.Of("Queue"); }
    FakeRenderSystem m_graphics;
    MaterialRecord m_grass{}, m_rock{};
};

TEST_F(MeshBatches, FullBatchIsSentBeforeItWouldReachItsCapacity) {
    MeshBatchSet set;
    set.Create(&m_graphics, 1, 4000, 100000);
    EXPECT_EQ(set.batches[0].indexCapacity, 65535);  // held at the 16-bit count
    DynamicMeshClass* quad = Quad(&m_grass);
    const float offset[3] = {1, 2, 3};
    set.Begin(1, offset);
    for (int i = 0; i < 2000; ++i) set.Append(0, quad);
    set.End();
    // Each sending is a fill of its own, which keeps its content until the next pass: the render
    // queue draws every one of them when the scene is drawn.
    ASSERT_EQ(set.FillCount(0), 3);
    const MeshBatch* fills[3] = {&set.batches[0], set.batches[0].nextFill, set.batches[0].nextFill->nextFill};
    const int quads[3] = {999, 999, 2};
    for (int i = 0; i < 3; ++i) {
        std::vector<RecordedCall> sent = Sent(*fills[i]);
        ASSERT_EQ(sent.size(), 1u) << i;
        EXPECT_EQ(sent[0].Int(0), 4 * quads[i]) << i;
        EXPECT_EQ(sent[0].Int(1), 6 * quads[i]) << i;
        EXPECT_EQ(sent[0].Int(2), 2 * quads[i]) << i;
        const MeshRecord& mesh = fills[i]->record->mesh;
        EXPECT_EQ(mesh.vertexCount, 4 * quads[i]) << i;
        EXPECT_EQ(mesh.indices[6], 4) << "indices follow the fill's own vertices";
        EXPECT_EQ(mesh.indices[6 * quads[i] - 1], 4 * quads[i] - 1) << i;
        EXPECT_EQ(mesh.material, &m_grass);
    }
    EXPECT_NE(fills[0]->mesh, fills[1]->mesh);
    EXPECT_NE(fills[1]->vertexArray, fills[2]->vertexArray);

    // The next pass starts again from the first fill and keeps the fills made.
    set.Begin(1, offset);
    for (int i = 0; i < 1000; ++i) set.Append(0, quad);
    set.End();
    EXPECT_EQ(set.FillCount(0), 3);
    EXPECT_EQ(Sent(*fills[0]).size(), 2u);
    EXPECT_EQ(Sent(*fills[1]).size(), 2u);
    EXPECT_EQ(Sent(*fills[1]).back().Int(0), 4);
    EXPECT_EQ(Sent(*fills[2]).size(), 1u);
    set.Release(&m_graphics);
}

TEST_F(MeshBatches, EachTextureSeenMakesOneDrawAndOthersNone) {
    MeshBatchSet set;
    set.Create(&m_graphics, 3, 4000, 12000);
    DynamicMeshClass* grass = Quad(&m_grass);
    DynamicMeshClass* rock = Quad(&m_rock);
    const float offset[3] = {0, 0, 0};
    set.Begin(1, offset);
    set.Append(0, grass);
    set.Append(2, rock);
    set.Append(0, grass);
    set.Append(-1, grass);  // ignored
    set.Append(3, grass);   // ignored
    set.End();
    EXPECT_EQ(Sent(set.batches[0]).size(), 1u);
    EXPECT_EQ(Sent(set.batches[0])[0].Int(0), 8);
    EXPECT_EQ(Sent(set.batches[1]).size(), 0u);
    EXPECT_EQ(Sent(set.batches[2]).size(), 1u);
    set.Release(&m_graphics);
}

TEST_F(MeshBatches, SourceLargerThanTheBatchIsLeftOutEvenFromAnEmptyBatch) {
    MeshBatchSet set;
    set.Create(&m_graphics, 1, 8, 100);
    DynamicMeshClass* large = m_graphics.gfxCreateDynamicMesh(8, 6, 1);
    large->GetRecord()->mesh.material = &m_grass;
    DynamicMeshClass* quad = Quad(nullptr);  // a batch without material is never sent
    const float offset[3] = {0, 0, 0};
    set.Begin(1, offset);
    set.Append(0, large);
    EXPECT_EQ(set.batches[0].record->mesh.vertexCount, 0);
    set.Append(0, quad);
    set.Append(0, large);  // the batch holds a quad but has no material: still left out
    EXPECT_EQ(set.batches[0].record->mesh.vertexCount, 4);
    set.End();
    EXPECT_EQ(Sent(set.batches[0]).size(), 0u);
    set.Release(&m_graphics);
}

TEST_F(MeshBatches, ShorterVerticesLeaveTheBatchsSecondTexturePairAtZeroOnDirtyMemory) {
    // Fresh blocks are filled with a pattern, so a batch that relied on the allocator for zeros
    // would show it in the bytes a 32-byte source does not write.
    m_host->Memory().FillNewBlocks("HOST");
    MeshBatchSet set;
    set.Create(&m_graphics, 1, 100, 300);
    m_host->Memory().FillNewBlocks(nullptr);
    DynamicMeshClass* quad = Quad(&m_grass);
    const float offset[3] = {0, 0, 0};
    set.Begin(2, offset);
    set.Append(0, quad);
    set.Append(0, quad);
    const MeshRecord& mesh = set.batches[0].record->mesh;
    ASSERT_EQ(mesh.vertexCount, 8);
    const auto* vertices = static_cast<const float*>(mesh.vertices);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(vertices[10 * i], static_cast<float>(i % 4));
        EXPECT_EQ(vertices[10 * i + 8], 0.0f);
        EXPECT_EQ(vertices[10 * i + 9], 0.0f);
    }
    EXPECT_EQ(mesh.indices[6], 4);
    set.Release(&m_graphics);
}

TEST_F(MeshBatches, OverlayDropsWhatDoesNotFitAndGoesToTheFrameList) {
    MeshBatchSet set;
    set.Create(&m_graphics, 1, 10, 100);
    DynamicMeshClass* quad = Quad(&m_grass, 4);
    const float offset[3] = {5, 6, 7};
    set.BeginOverlay(offset);
    set.AppendOverlay(quad);
    set.AppendOverlay(quad);
    set.AppendOverlay(quad);  // 8 + 4 reaches 10: left out
    set.EndOverlay();
    auto* mesh = static_cast<FakeDynamicMesh*>(set.overlay.mesh);
    ASSERT_EQ(mesh->log.Count("Submit"), 1);
    EXPECT_EQ(mesh->log.Last("Submit").Int(0), 8);
    EXPECT_EQ(mesh->record.mesh.vertexType, 4);
    set.Release(&m_graphics);
}

// ---- orientation transforms ----

TEST(TileTransforms, QuarterTurnsMoveTheCornerAndUndoEachOther) {
    const float side = 500.0f;
    const double expected[4][2] = {{0, 0}, {0, 500}, {500, 500}, {500, 0}};
    for (int orientation = 0; orientation < 4; ++orientation) {
        double p[2] = {0, 0};
        PickPointTransform(orientation)(p, side);
        EXPECT_EQ(p[0], expected[orientation][0]) << orientation;
        EXPECT_EQ(p[1], expected[orientation][1]) << orientation;
        float v[8] = {0, 0, 7, 1, 0, 0, 0.25f, 0.5f};
        PickVertexTransform(orientation)(v, side);
        EXPECT_EQ(v[0], expected[orientation][0]);
        EXPECT_EQ(v[1], expected[orientation][1]);
        EXPECT_EQ(v[2], 7.0f);
        EXPECT_EQ(v[6], 0.25f);
    }
    const std::pair<int, int> undoing[] = {{2, 2}, {1, 3}, {3, 1}, {0, 0}, {4, 4}};
    for (auto [first, second] : undoing) {
        double p[2] = {120, 35};
        PickPointTransform(first)(p, side);
        PickPointTransform(second)(p, side);
        EXPECT_EQ(p[0], 120);
        EXPECT_EQ(p[1], 35);
        float v[8] = {120, 35, 0, 0.6f, 0.8f, 0, 0, 0};
        PickVertexTransform(first)(v, side);
        PickVertexTransform(second)(v, side);
        EXPECT_EQ(v[0], 120.0f);
        EXPECT_EQ(v[1], 35.0f);
        EXPECT_EQ(v[3], 0.6f);
        EXPECT_EQ(v[4], 0.8f);
    }
    float v[8] = {0, 0, 0, 1, 0, 0, 0, 0};
    RotateVertex90(v, side);  // a normal facing east faces south after a quarter turn
    EXPECT_EQ(v[3], 0.0f);
    EXPECT_EQ(v[4], -1.0f);
}

TEST(TileTransforms, TextureCoordinatesTurnWithTheTileAndOrientationFourReadsAsZero) {
    const float base[2] = {0.25f, 0.75f};
    const float expected[5][2] = {{0.25f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}, {0.75f, 0.25f}, {0.25f, 0.25f}};
    for (int orientation = 0; orientation < 5; ++orientation) {
        float uv[2];
        PickTexCoordOrientation(orientation)(uv, base);
        EXPECT_EQ(uv[0], expected[orientation][0]) << orientation;
        EXPECT_EQ(uv[1], expected[orientation][1]) << orientation;
    }
}

// ---- tile objects ----

TEST_F(MeshBatches, TileObjectReachingTheCapacityIsLeftOutAndASmallerOneStillGoesIn) {
    TileObjectMesh objects;
    objects.Create(&m_graphics, 500.0f, 10, 30, 10, 30);
    objects.origin[0] = 1000.0;
    DynamicMeshRecord* target = objects.solidMesh->GetRecord();
    auto object = [](int vertices, int indices, int primitives) {
        TileObjectRecord record{};
        record.vertexCount = static_cast<uint16_t>(vertices);
        record.indexCount = static_cast<uint16_t>(indices);
        record.primitiveCount = static_cast<uint16_t>(primitives);
        record.vertices = static_cast<float*>(AllocBlockMemory(vertices * 32));
        record.indices = static_cast<uint16_t*>(AllocBlockMemory(indices * 2));
        std::memset(record.vertices, 0, vertices * 32);
        std::memset(record.indices, 0, indices * 2);
        return record;
    };
    TileObjectRecord six = object(6, 6, 2), four = object(4, 6, 2), three = object(3, 6, 9);
    EXPECT_EQ(objects.AppendTileObject(nullptr, target, &six, objects.solidLimits), 1);
    EXPECT_EQ(objects.AppendTileObject(nullptr, target, &four, objects.solidLimits), 0);  // 6 + 4 reaches 10
    EXPECT_EQ(objects.AppendTileObject(nullptr, target, &three, objects.solidLimits), 1);
    EXPECT_EQ(target->mesh.vertexCount, 9);
    EXPECT_EQ(target->mesh.indexCount, 12);
    // The third object claims 9 triangles over 6 indices: it draws 2.
    EXPECT_EQ(target->mesh.primitiveCount, 4);
    EXPECT_EQ(target->mesh.indices[6], 6);
    objects.Destroy(&m_graphics);
    EXPECT_EQ(objects.solidMesh, nullptr);
}

TEST_F(MeshBatches, TileObjectsStandByTheTilesOwnDrawsTheAlphaListGoingOnFromTheSolid) {
    // Tile 7's draws, (seed >> 16) mod 100 with seed = seed x 1103515235 + 12345 from seed 7:
    // 32, 37, 55 for the solid list, then 43, 67 for the alpha list.
    TerrainTextureRecord texture{};
    auto fill = [](TileObjectList& list, std::initializer_list<std::pair<uint32_t, int>> objects) {
        ASSERT_TRUE(list.Allocate(static_cast<int>(objects.size())));
        int i = 0;
        for (auto [chance, vertices] : objects) {
            TileObjectRecord& record = list[i++];
            record.chance = chance;
            record.vertexCount = static_cast<uint16_t>(vertices);
            record.vertices = static_cast<float*>(AllocBlockMemory(vertices * 32));
            std::memset(record.vertices, 0, static_cast<size_t>(vertices) * 32);
        }
    };
    // Told apart by their vertex counts: a draw equal to the chance places the object, a draw
    // above it does not, and a sure object (chance 100) still takes its draw.
    fill(texture.solidObjects, {{32, 1}, {36, 2}, {100, 4}});
    fill(texture.alphaObjects, {{43, 1}, {66, 2}});
    TileObjectMesh objects;
    objects.Create(&m_graphics, 500.0f, 100, 300, 100, 300);
    const double origin[3] = {1000.0, 2000.0, 0.0};
    for (int build = 0; build < 2; ++build) {
        objects.Build(nullptr, &texture, origin, 7, 0);
        EXPECT_EQ(objects.solidMesh->GetRecord()->mesh.vertexCount, 1 + 4) << build;
        EXPECT_EQ(objects.alphaMesh->GetRecord()->mesh.vertexCount, 1) << build;
        EXPECT_EQ(objects.flags, TILE_OBJECTS_SOLID | TILE_OBJECTS_ALPHA) << build;
        EXPECT_EQ(objects.solidMesh->GetRecord()->mesh.material, &texture.solidMaterial);
        EXPECT_EQ(objects.alphaMesh->GetRecord()->mesh.material, &texture.alphaMaterial);
    }
    objects.Destroy(&m_graphics);
}

}  // namespace
