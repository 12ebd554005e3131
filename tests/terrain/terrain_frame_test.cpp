// Frames on the recording GFX: the rings recentred on the camera's tile and filled when seen, the
// detail window's use, shift and blend, tile objects, the noise texture and overlay, and the map.
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "terrain/terrain_images.h"
#include "terrain/tile_object_mesh.h"
#include "tests/terrain/drawing_fixture.h"

namespace {

class TerrainFrame : public DrawingTest {
protected:
    int FineQueues() const {
        int queued = 0;
        for (int i = Drawing().FarSlotCount(); i < Drawing().SlotCount(); ++i)
            queued += Fake(Drawing().Ring(i)->mesh)->log.Count("QueueAtPosition");
        return queued;
    }
    void ClearMeshLogs() {
        for (auto& mesh : m_graphics.meshes) mesh->log.Clear();
    }
    std::vector<std::vector<unsigned char>> RingVertices() const {
        std::vector<std::vector<unsigned char>> all;
        for (int i = 0; i < Drawing().SlotCount(); ++i) all.push_back(Vertices(Drawing().Ring(i)->record));
        return all;
    }
};

TEST_F(TerrainFrame, FirstFrameFillsTheVisibleSlotsAndOnlyATileCrossingRefillsThem) {
    WriteGround(500.0, 16, GrassTile, SlopedHeight);
    Start(Settings(3000.0f, 2));
    Frame(4250.0, 4250.0, 300.0);
    const TerrainDrawing& drawing = Drawing();
    EXPECT_EQ(drawing.DetailActive(), 1);
    EXPECT_EQ(drawing.DrawSlotCount(), drawing.CoarseSlotCount());
    // Looking north with 60 degrees: the sectors 7, 0 and 1, and the slots near the centre.
    auto seen = [&](const RingSlot* slot) { return slot->sector == -1 || slot->sector == 7 || slot->sector <= 1; };
    int visible = 0;
    for (int i = 0; i < drawing.DrawSlotCount(); ++i) {
        EXPECT_EQ(drawing.Ring(i)->visible, seen(drawing.Ring(i)) ? 1 : 0) << i;
        EXPECT_EQ(drawing.RingFlags(i) & SLOT_FILLED, drawing.Ring(i)->visible ? SLOT_FILLED : 0) << i;
        visible += drawing.Ring(i)->visible;
    }
    EXPECT_GT(visible, 30);
    // Only the far ring is drawn while the window is on: one batch of grass, no fine queue.
    EXPECT_EQ(FineQueues(), 0);
    EXPECT_EQ(Fake(drawing.Batches().batches[0].mesh)->log.Count("Queue"), 1);
    EXPECT_EQ(Fake(drawing.Batches().batches[0].mesh)->log.Last("Queue").Int(0), visible * 4);
    // Far tiles take the height field's samples lowered by NonTexturedMesh (-10 by default).
    const RingSlot* north = RingAt(0, 5);
    ASSERT_TRUE(north->visible);
    EXPECT_EQ(Vertex(north->record, 0)[2], static_cast<float>(SlopedHeight(32, 52)) - 10.0f);

    auto before = RingVertices();
    Frame(4400.0, 4450.0, 300.0);
    EXPECT_EQ(RingVertices(), before);

    Frame(4750.0, 4250.0, 300.0);  // into tile (9, 8)
    int refilled = 0, seenAgain = 0;
    for (int i = 0; i < drawing.FarSlotCount(); ++i) {
        if (!drawing.Ring(i)->visible) continue;
        ++seenAgain;
        EXPECT_TRUE(drawing.RingFlags(i) & SLOT_FILLED);
        refilled += Vertices(drawing.Ring(i)->record) != before[i];
    }
    EXPECT_EQ(refilled, seenAgain);
    EXPECT_EQ(drawing.WindowOffset()[0], -250.0f);
    // The detail window moved with the camera: the slot of the camera's tile is now one west.
    EXPECT_EQ(drawing.Detail(12)->dx, -1);
    EXPECT_EQ(drawing.Detail(12)->dy, 0);
}

TEST_F(TerrainFrame, DetailWindowIsUsedUpToItsHeightRuleAndEverySwitchOffClearsTheRings) {
    struct Case {
        double tileSide;
        int detailMeshSize;
        float horizon;
        double above;
        int active;
    } cases[] = {
        {500.0, 2, 3000.0f, 4000.0, 1},
        {500.0, 2, 3000.0f, 4000.1, 1},  // D x ts = 1000 m: well inside 20 km
        {1000.0, 12, 17000.0f, 4000.0, 1},
        {1000.0, 12, 17000.0f, 4000.1, 0},  // D x ts = 12000 m: 2.8 x 12000^2 passes 20 km squared
    };
    for (const Case& c : cases) {
        WriteGround(c.tileSide, 16, GrassTile, SlopedHeight);
        Start(Settings(c.horizon, c.detailMeshSize));
        double x = 8.5 * c.tileSide, y = 8.5 * c.tileSide;
        double top = m_manager->Tiles().TileMaxHeight(x, y);
        Frame(x, y, 100.0);
        ASSERT_EQ(Drawing().DetailActive(), 1);
        Frame(x, y, top + c.above);
        EXPECT_EQ(Drawing().DetailActive(), c.active) << c.tileSide << " " << c.above;
        EXPECT_EQ(Drawing().DrawSlotCount(), c.active ? Drawing().CoarseSlotCount() : Drawing().SlotCount());
        if (!c.active) {
            // Switched off: every ring slot was emptied, and the next pass fills the visible ones.
            Frame(x, y, 100.0);
            const double eye[3] = {x, y, top + c.above};
            m_camera->SetPosition(eye);
            m_manager->terUpdateTerrain();
            for (int i = 0; i < Drawing().SlotCount(); ++i) EXPECT_EQ(Drawing().RingFlags(i), 0);
            EXPECT_EQ(Drawing().FineSectorCulling(), 0);  // far higher than a tile
            m_manager->terRenderTerrain();
            int filled = 0;
            for (int i = 0; i < Drawing().SlotCount(); ++i) filled += Drawing().RingFlags(i) & SLOT_FILLED;
            EXPECT_GT(filled, 0);
        }
        Stop();
    }
}

TEST_F(TerrainFrame, SlotsBeyondTheTileFieldAreNeverDrawn) {
    WriteGround(500.0, 16, GrassTile, SlopedHeight);
    Start(Settings(3000.0f, 0));
    // At the south-west corner and at the east edge (where a position past the last column would
    // otherwise name a tile of the next row).
    const std::pair<double, double> places[] = {{250.0, 250.0}, {7750.0, 4250.0}};
    for (auto [x, y] : places) {
        ClearMeshLogs();
        Frame(x, y, 5000.0);
        int column = static_cast<int>(x / 500.0), row = static_cast<int>(y / 500.0);
        int drawn = 0;
        const int32_t* sectors = m_camera->GetSectorFlags();
        for (int i = 0; i < Drawing().SlotCount(); ++i) {
            const RingSlot* slot = Drawing().Ring(i);
            bool inside = column + slot->dx >= 0 && column + slot->dx < 16 && row + slot->dy >= 0 && row + slot->dy < 16;
            // High above the ground the fine ring ignores the sectors; the far ring never does.
            bool inView = i >= Drawing().FarSlotCount() || slot->sector == -1 || sectors[slot->sector];
            EXPECT_EQ(slot->visible, inside && inView ? 1 : 0) << slot->dx << "," << slot->dy;
            if (!inside) {
                if (inView) {
                    EXPECT_TRUE(Drawing().RingFlags(i) & SLOT_OUTSIDE);
                }
                EXPECT_EQ(Fake(slot->mesh)->log.Count("QueueAtPosition"), 0);
            }
            drawn += inside && i >= Drawing().FarSlotCount();
        }
        EXPECT_EQ(FineQueues(), drawn);
    }
}

TEST_F(TerrainFrame, WaterLayerExistsOnlyWithTheWaterEffect) {
    // Sea in the western half.
    auto tile = [](uint32_t column, uint32_t) { return terrain_tools::MakeTile(column < 8 ? 1 : 0, 0); };
    for (int water : {0, 1}) {
        WriteGround(500.0, 16, tile, SlopedHeight);
        m_graphics.log.Clear();
        TerrainSettings settings = Settings(3000.0f, 0);
        settings.waterEffect = water;
        Start(settings);
        int shared = 0;
        for (int i = 0; i < Drawing().SlotCount(); ++i) {
            const RingSlot* slot = Drawing().Ring(i);
            shared += slot->waterMesh && Fake(slot->waterMesh)->record.mesh.vertices == slot->record->mesh.vertices;
        }
        EXPECT_EQ(shared, water ? Drawing().SlotCount() : 0);
        EXPECT_EQ(Drawing().Ring(0)->waterMesh != nullptr, water == 1);
        Frame(4250.0, 4250.0, 5000.0);
        // The far ring's sea ground stays as it was queued, in the 32-byte layout; the water layer
        // goes in batches of its own, in the 40-byte layout.
        const MeshBatch& sea = Drawing().Batches().batches[1];
        EXPECT_EQ(sea.record->mesh.vertexType, 1);
        EXPECT_EQ(Fake(sea.mesh)->log.Count("Queue"), 1);
        EXPECT_EQ(Drawing().WaterBatches().batchCount, water ? 3 : 0);
        if (water) {
            const MeshBatch& seaWater = Drawing().WaterBatches().batches[1];
            EXPECT_EQ(seaWater.record->mesh.vertexType, 2);
            EXPECT_EQ(Fake(seaWater.mesh)->log.Count("Queue"), 1);
            EXPECT_EQ(Drawing().WaterBatches().batches[0].record, nullptr) << "grass has no water";
            EXPECT_EQ(Fake(Drawing().Ring(0)->waterMesh)->record.mesh.vertices, Drawing().Ring(0)->record->mesh.vertices);
        }
        Stop();
    }
}

TEST_F(TerrainFrame, FineTilesTurnTheirTextureAndOrientationFourReadsAsZero) {
    for (uint16_t orientation : {0, 4, 1}) {
        WriteGround(500.0, 16, [=](uint32_t, uint32_t) { return terrain_tools::MakeTile(0, 0, orientation); },
                    SlopedHeight);
        Start(Settings(3000.0f, 0));
        Frame(4250.0, 4250.0, 300.0);
        const RingSlot* slot = RingAt(1, 0);  // level 2: a fine ring tile
        ASSERT_TRUE(slot->visible);
        for (int i = 0; i < slot->record->mesh.vertexCount; ++i) {
            const float* v = Vertex(slot->record, i);
            float u = slot->baseTexCoords[2 * i], w = slot->baseTexCoords[2 * i + 1];
            EXPECT_EQ(v[6], orientation == 1 ? 1.0f - w : u) << orientation;
            EXPECT_EQ(v[7], orientation == 1 ? 1.0f - u : 1.0f - w) << orientation;
        }
        Stop();
    }
}

TEST_F(TerrainFrame, RingSamplesBeyondTheHeightFieldStandFlat) {
    WriteGround(500.0, 16, GrassTile, SlopedHeight);
    Start(Settings(3000.0f, 0));
    Frame(250.0, 250.0, 300.0);  // the first row and column of tiles: vertices on the field's edge
    const RingSlot* slot = RingAt(0, 0);
    ASSERT_TRUE(slot->visible);
    for (int i = 0; i < slot->record->mesh.vertexCount; ++i) {
        const float* v = Vertex(slot->record, i);
        if (v[1] == 0.0f) {  // the first row of samples
            EXPECT_EQ(v[2], static_cast<float>(SlopedHeight(static_cast<uint32_t>(v[0] / 125.0f), 0)) - 5.0f);
            EXPECT_EQ(v[3], 0.0f);
            EXPECT_EQ(v[4], 0.0f);
            EXPECT_EQ(v[5], 1.0f);
        }
    }
}

// A vertex on the east edge lies one column past the last sample: it carries the last column on,
// as the ground queries do, with that sample's normal, never the next row's first sample.
TEST_F(TerrainFrame, EastEdgeRingVerticesCarryTheLastColumnOfTheirOwnRow) {
    WriteGround(500.0, 16, GrassTile, SlopedHeight);
    Start(Settings(3000.0f, 0));
    Frame(7750.0, 4250.0, 300.0);  // over the last column of tiles
    const RingSlot* slot = RingAt(0, 0);
    ASSERT_TRUE(slot->visible);
    int edge = 0;
    for (int i = 0; i < slot->record->mesh.vertexCount; ++i) {
        const float* v = Vertex(slot->record, i);
        if (v[0] != 500.0f) continue;  // x = 8000 m
        ++edge;
        uint32_t row = static_cast<uint32_t>((4000.0f + v[1]) / 125.0f);
        EXPECT_EQ(v[2], static_cast<float>(SlopedHeight(63, row)) - 5.0f) << "row " << row;
        EXPECT_NEAR(v[2] + 5.0, m_manager->terGetBaseHeight(7999.9, 4000.0 + v[1]), 0.5) << "row " << row;
        for (int j = 0; j < slot->record->mesh.vertexCount; ++j) {
            const float* inner = Vertex(slot->record, j);
            if (inner[0] != 375.0f || inner[1] != v[1]) continue;  // the last sample of the same row
            EXPECT_EQ(v[2], inner[2]);
            for (int k = 3; k < 6; ++k) EXPECT_EQ(v[k], inner[k]) << "normal " << k - 3 << ", row " << row;
        }
    }
    EXPECT_GT(edge, 1);
}

// ---- detail window ----

class DetailWindow : public TerrainFrame {
protected:
    std::vector<std::pair<int, int>> Positions() const {
        std::vector<std::pair<int, int>> positions;
        for (int i = 0; i < Drawing().DetailSlotCount(); ++i)
            positions.push_back({Drawing().Detail(i)->dx, Drawing().Detail(i)->dy});
        return positions;
    }
};

TEST_F(DetailWindow, OneTileEastKeepsTheTilesThatStayAndHandsTheFreeCellsOutRowByRow) {
    WriteGround(500.0, 16, GrassTile, SlopedHeight);
    Start(Settings(3000.0f, 2));
    Frame(4250.0, 4250.0, 300.0);
    auto positions = Positions();
    std::vector<std::vector<unsigned char>> vertices;
    for (int i = 0; i < 25; ++i) {
        EXPECT_TRUE(Drawing().DetailFlags(i) & SLOT_FILLED);
        vertices.push_back(Vertices(Drawing().Detail(i)->record));
    }
    Frame(4750.0, 4250.0, 300.0);
    int handedOut = 0;
    for (int i = 0; i < 25; ++i) {
        const DetailSlot* slot = Drawing().Detail(i);
        if (positions[i].first > -2) {
            EXPECT_EQ(slot->dx, positions[i].first - 1);
            EXPECT_EQ(slot->dy, positions[i].second);
            EXPECT_EQ(Vertices(slot->record), vertices[i]) << i;  // plain tiles: not even blended
        } else {
            // The column that left takes the new column, row by row from the south, in slot order.
            EXPECT_EQ(slot->dx, 2);
            EXPECT_EQ(slot->dy, -2 + handedOut++);
            EXPECT_NE(Vertices(slot->record), vertices[i]);
        }
    }
    EXPECT_EQ(handedOut, 5);

    // A jump of more than two tiles refills every slot where it stands.
    positions = Positions();
    for (int i = 0; i < 25; ++i) vertices[i] = Vertices(Drawing().Detail(i)->record);
    Frame(6250.0, 4250.0, 300.0);
    EXPECT_EQ(Positions(), positions);
    for (int i = 0; i < 25; ++i) {
        EXPECT_TRUE(Drawing().DetailFlags(i) & SLOT_FILLED);
        EXPECT_NE(Vertices(Drawing().Detail(i)->record), vertices[i]);
    }
}

TEST_F(DetailWindow, HeightsBlendFromDetailedAtTheInnerRadiusToCoarseAtTheOuter) {
    WriteGround(500.0, 16, [](uint32_t, uint32_t) { return terrain_tools::MakeTile(0, 1); }, SlopedHeight);
    Start(Settings(3000.0f, 2));
    Frame(4250.0, 4250.0, 300.0);
    DetailSlot* slot = m_manager->Drawing().Detail(0);
    ASSERT_EQ(slot->blended, 1);
    EXPECT_EQ(Drawing().FadeInnerSq(), 750.0f * 750.0f);
    EXPECT_EQ(Drawing().FadeOuterSq(), 1000.0f * 1000.0f);
    int k = 0;
    while (k < slot->record->mesh.vertexCount && slot->detailData[k].height == slot->coarseData[k].height) ++k;
    ASSERT_LT(k, slot->record->mesh.vertexCount);  // a vertex whose detail lifts it
    const float* v = Vertex(slot->record, k);
    for (float radius : {750.0f, 1000.0f, 875.0f}) {
        slot->allNear = 0;
        slot->offset[0] = radius - v[0];
        slot->offset[1] = -v[1];
        slot->offset[2] = -v[2];
        float fine = slot->detailData[k].height, coarse = slot->coarseData[k].height;
        m_manager->Drawing().BlendDetailHeights(slot);
        if (radius == 750.0f) EXPECT_EQ(v[2], fine);
        else if (radius == 1000.0f) EXPECT_EQ(v[2], coarse);
        else EXPECT_TRUE(std::min(fine, coarse) < v[2] && v[2] < std::max(fine, coarse));
    }
}

TEST_F(DetailWindow, TileObjectsStandWithinTwoTilesGoAtThreeAndComeBack) {
    terrain_tools::TileObjectFile objects;
    objects.solid.push_back(terrain_tools::MakeBoxObject(100.0f, 100.0f, 10.0f, 10.0f, 8.0f, 100));
    WriteGround(500.0, 16, GrassTile, SlopedHeight, "",
                {{"grass.tod", terrain_tools::EncodeTileObjects(objects)}});
    TerrainSettings settings = Settings(4500.0f, 3);
    settings.landfixDensity = 2;
    Start(settings);
    Frame(4250.0, 4250.0, 300.0);
    const DetailSlot* west = nullptr;
    int built = 0, submitted = 0;
    for (int i = 0; i < Drawing().DetailSlotCount(); ++i) {
        const DetailSlot* slot = Drawing().Detail(i);
        bool near = std::abs(slot->dx) <= 2 && std::abs(slot->dy) <= 2;
        EXPECT_EQ(slot->objectsBuilt, near ? 1 : 0);
        built += slot->objectsBuilt;
        submitted += Fake(slot->objects->solidMesh)->log.Count("SubmitAtPosition");
        if (slot->dx == -2 && slot->dy == 0) west = slot;
    }
    EXPECT_EQ(built, 25);
    EXPECT_EQ(submitted, 25);
    ASSERT_NE(west, nullptr);
    EXPECT_EQ(west->objects->flags, TILE_OBJECTS_SOLID);
    Frame(4750.0, 4250.0, 300.0);
    EXPECT_EQ(west->dx, -3);
    EXPECT_EQ(west->objectsBuilt, 0);
    Frame(4250.0, 4250.0, 300.0);
    EXPECT_EQ(west->dx, -2);
    EXPECT_EQ(west->objectsBuilt, 1);
}

// ---- noise ----

TEST_F(TerrainFrame, NoiseTextureHoldsItsColoursToABytesRange) {
    EXPECT_EQ(NoiseGreyLevel(0.5f, 0.0f, 255.0f), 128);
    EXPECT_EQ(NoiseGreyLevel(-1.0f, 0.0f, 255.0f), 255);
    EXPECT_EQ(NoiseGreyLevel(2.0f, 0.0f, 255.0f), 0);
    NoiseTable noise;
    for (int i = 0; i < 256; ++i) {
        noise.permutation[i] = static_cast<uint16_t>((i * 7) & 255);
        noise.values[i] = static_cast<float>((i * 37) % 200 - 100) / 100.0f;
    }
    int wide = CreateNoiseTexture(&m_graphics, noise, 16, -5, 300, 0.5f);
    int exact = CreateNoiseTexture(&m_graphics, noise, 16, 0, 255, 0.5f);
    ASSERT_GE(wide, 0);
    const auto& pixels = m_graphics.createdTextures[wide].pixels;
    EXPECT_EQ(pixels, m_graphics.createdTextures[exact].pixels);
    EXPECT_EQ(pixels.size(), 16u * 16u * 3u);
    EXPECT_NE(std::count(pixels.begin(), pixels.end(), pixels[0]), static_cast<long>(pixels.size()));
    EXPECT_EQ(m_graphics.log.Count("gfxUnlockTexture"), 2);
}

TEST_F(TerrainFrame, NoiseOverlayIsWhollyShownAtItsNearDistanceAndGoneAtItsFar) {
    WriteGround(500.0, 16, GrassTile, FlatHeight,
                "[NoiseTexture]\nSize=16\nMinColor=0\nMaxColor=255\nFrequency=0.5\nResolutionFactor=2\n"
                "StartFadeDistance=100\nEndFadeDistance=200\n");
    TerrainSettings settings = Settings(3000.0f, 2);
    settings.noiseTexture = 1;
    Start(settings);
    EXPECT_GE(m_manager->Textures().noiseTexture, 0);
    // 100 m straight above a sample: its vertex lies at the near distance of the first layer
    // (200 - 100) and at the far distance of the second (200 / 2).
    Frame(4250.0, 4250.0, 100.0);
    const float* first = static_cast<const float*>(Drawing().Patch(4)->mesh->GetRecord()->mesh.vertices);
    const float* second = static_cast<const float*>(Drawing().Patch(13)->mesh->GetRecord()->mesh.vertices);
    EXPECT_EQ(first[6], 1.0f);
    EXPECT_EQ(second[6], 0.0f);
    const MeshBatch& overlay = Drawing().Batches().overlay;
    EXPECT_EQ(Fake(overlay.mesh)->log.Count("Submit"), 1);
    EXPECT_EQ(overlay.record->mesh.material, &m_manager->Textures().noiseMaterial);
}

// ---- map ----

class MapTiles : public DrawingTest {
protected:
    void LookDown(double x, double y, float far) {
        const float down[9] = {1, 0, 0, 0, 0, -1, 0, 1, 0};
        m_camera->SetOrientation(down);
        const double eye[3] = {x, y, 9000.0};
        m_camera->SetPosition(eye);
        m_camera->record.fieldOfView = 90.0f;
        m_camera->record.aspect = 1.0f;
        m_camera->record.farDistance = far;
        m_graphics.log.Clear();
        m_manager->terRenderMapTiles();
    }
};

TEST_F(MapTiles, EveryTileInViewIsOneQuadInTheBatchOfItsTexture) {
    // Columns alternate grass and rock, each turned by its row; no sea anywhere.
    WriteGround(500.0, 16, [](uint32_t c, uint32_t r) { return terrain_tools::MakeTile(c % 2 ? 2 : 0, 0, r % 4); },
                SlopedHeight);
    Start(Settings(3000.0f, 0));
    LookDown(4000.0, 4000.0, 1000.0);  // 90 degrees, aspect 1: x and y from 3000 to 5000
    EXPECT_EQ(m_graphics.log.Count("gfxBeginPrimitives"), 3);
    EXPECT_EQ(m_graphics.log.Count("gfxEndPrimitives"), 3);
    auto quads = m_graphics.log.Of("gfxAddColorQuads");
    ASSERT_EQ(quads.size(), 25u);  // columns and rows 6 to 10
    std::vector<std::string> names = m_graphics.log.Names();
    int batch = -1, perBatch[3] = {};
    for (const std::string& name : names) {
        if (name == "gfxBeginPrimitives") ++batch;
        if (name == "gfxAddColorQuads") ++perBatch[batch];
    }
    EXPECT_EQ(perBatch[0], 15);  // columns 6, 8, 10
    EXPECT_EQ(perBatch[1], 0);   // the sea: an empty batch
    EXPECT_EQ(perBatch[2], 10);

    // The first quad: tile (6, 6), orientation 2, its corner projected at the camera's height and
    // one projected tile wide.
    float corner[3], eye[3], step[3];
    const double tile[3] = {3000.0, 3000.0, 9000.0}, camera[3] = {4000.0, 4000.0, 9000.0},
                 along[3] = {4500.0, 4500.0, 9000.0};
    m_camera->ProjectWorld(corner, tile);
    m_camera->ProjectWorld(eye, camera);
    m_camera->ProjectWorld(step, along);
    float ex = step[0] - eye[0], ez = step[2] - eye[2];
    ASSERT_EQ(m_graphics.colorQuadVertices.size(), 100u);
    const ColorVertex* q = m_graphics.colorQuadVertices.data();
    const float expected[4][4] = {{corner[0], corner[2], 1, 0},
                                  {corner[0] + ex, corner[2], 0, 0},
                                  {corner[0] + ex, corner[2] + ez, 0, 1},
                                  {corner[0], corner[2] + ez, 1, 1}};
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(q[v].x, expected[v][0]) << v;
        EXPECT_EQ(q[v].y, 1.0f);
        EXPECT_EQ(q[v].z, expected[v][1]) << v;
        EXPECT_EQ(q[v].u, expected[v][2]) << v;
        EXPECT_EQ(q[v].v, expected[v][3]) << v;
        EXPECT_EQ(q[v].alpha, 1.0f);
    }
    // Tile (6, 7): orientation 3. Tile (6, 8): orientation 0, mirrored in v against orientation 2.
    const float turned[2][4][2] = {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {{0, 1}, {1, 1}, {1, 0}, {0, 0}}};
    for (int t = 0; t < 2; ++t)
        for (int v = 0; v < 4; ++v) {
            EXPECT_EQ(q[4 * (t + 1) + v].u, turned[t][v][0]);
            EXPECT_EQ(q[4 * (t + 1) + v].v, turned[t][v][1]);
        }
}

TEST_F(MapTiles, ViewClampsToTheFieldAndAViewPastItsEdgeDrawsNothing) {
    WriteGround(500.0, 16, GrassTile, SlopedHeight);
    Start(Settings(3000.0f, 0));
    LookDown(500.0, 500.0, 2000.0);  // reaches 1500 m past the south-west corner
    EXPECT_EQ(m_graphics.log.Count("gfxAddColorQuads"), 36);  // columns and rows 0 to 5
    LookDown(11000.0, 4000.0, 2000.0);  // wholly east of the field
    EXPECT_EQ(m_graphics.log.Count("gfxBeginPrimitives"), 0);
    EXPECT_EQ(m_graphics.log.Count("gfxAddColorQuads"), 0);
}

}  // namespace
