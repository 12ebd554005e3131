// Model files as the model tool writes them, loaded through GFX: the reader's edge cases, files
// with bad counts and indices refused, the model INI's levels and distances, and the model list.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "graphics/models/model_animation.h"
#include "graphics/models/model_list.h"
#include "tests/graphics/model_fixture.h"

namespace {

std::string PositionKeys(float step) {
    std::string keys;
    for (int k = 0; k < 10; ++k) keys += " " + std::to_string(step * static_cast<float>(k)) + " 0 0";
    return keys;
}

std::string IdentityKeys() {
    std::string keys;
    for (int k = 0; k < 10; ++k) keys += " 1 0 0 0";
    return keys;
}

class ModelFiles : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        Restart(RenderConfig{256, 0, 0, 2, 1});
    }
};

struct ReaderCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // name, description (or INI text)
    std::function<void(EngineModelClass*)> check;
};

TEST_F(ModelFiles, ReadsTheEdgeCasesOfLodAndShadowFiles) {
    std::string elevenSequences = "lod node Body box 1 1 1 sequence_count 11\n";
    for (int s = 0; s <= 10; ++s) elevenSequences += "sequence " + std::to_string(s) + " track Body 2" + PositionKeys(1) + "\n";
    const std::string twoLevels = "[LOD001]\nFilename=LOW.LOD\nDistance=100\n[LOD002]\nFilename=HIGH.LOD\nDistance=1000\n";
    const ReaderCase cases[] = {
        {"eleven sequences read ten",
         {{"M.LOD", elevenSequences}},
         [](EngineModelClass* m) {
             EXPECT_EQ(m->GetAnimationCount(), 10);
             EXPECT_EQ(m->HasAnimation(9), 1);
         }},
        {"a sequence count of -1 reads none",
         {{"M.LOD", "lod node Body box 1 1 1 sequence_count -1 sequence 0 track Body 2" + PositionKeys(1)}},
         [](EngineModelClass* m) { EXPECT_EQ(m->GetAnimationCount(), 0); }},
        {"a track of node -1 takes one word",
         {{"M.LOD", "lod node Body box 1 1 1 sequence 0 track -1 track Body 2" + PositionKeys(1)}},
         [](EngineModelClass* m) {
             m->SetAnimationTime(0, 1.0f);
             float p[3];
             m->GetNodePosition(0, p);
             EXPECT_FLOAT_EQ(p[0], 9.0f);
         }},
        {"sequence index 12 is read and dropped",
         {{"M.LOD", "lod node Body box 1 1 1 sequence 12 track Body 2" + PositionKeys(1) + " sequence 3 track Body 2" +
                        PositionKeys(2)}},
         [](EngineModelClass* m) {
             EXPECT_EQ(m->GetAnimationCount(), 1);
             EXPECT_EQ(m->HasAnimation(3), 1);
         }},
        {"level files match node names in any case",
         {{"M.INI", twoLevels},
          {"LOW.LOD", "lod node Body " + FanMesh(4) + " node Wing parent Body " + FanMesh(4)},
          {"HIGH.LOD", "lod node wING " + FanMesh(6) + " node BODY " + FanMesh(5)}},
         [](EngineModelClass* m) {
             ASSERT_EQ(m->levelCount, 2);
             EXPECT_EQ(m->Node(0)->Level(1)->vertexCount, 5);
             EXPECT_EQ(m->Node(1)->Level(1)->vertexCount, 6);
         }},
        {"seven indices give two primitives",
         {{"M.LOD", "lod node Body mesh 3 1 vertices 4 0 0 0 0 0 1 0 0  1 0 0 0 0 1 0 0  1 0 1 0 0 1 0 0  0 0 1 0 0 1 0 0"
                    " indices 7 0 1 2 0 2 3 0"}},
         [](EngineModelClass* m) { EXPECT_EQ(m->Node(0)->Level(0)->primitiveCount, 2); }},
        {"vertex type 9 takes 12 bytes a vertex",
         {{"M.LOD", "lod node Odd mesh 3 9 vertices 3 0 0 0 1 0 0 0 0 1 indices 3 0 1 2 node Next " + FanMesh(5)}},
         [](EngineModelClass* m) {
             EXPECT_EQ(m->Node(0)->Level(0)->vertexType, 9);
             EXPECT_EQ(m->Node(1)->Level(0)->vertexCount, 5);
         }},
        {"a duplicate node in a level file is skipped whole",
         {{"M.INI", twoLevels},
          {"LOW.LOD", "lod node Body " + FanMesh(4) + " node Wing parent Body " + FanMesh(4)},
          {"HIGH.LOD", "lod node Body " + FanMesh(5) + " node Body " + FanMesh(6) + " node Wing " + FanMesh(7)}},
         [](EngineModelClass* m) {
             EXPECT_EQ(m->Node(0)->Level(1)->vertexCount, 5);
             EXPECT_EQ(m->Node(1)->Level(1)->vertexCount, 7);
         }},
        {"a second shadow record of a node is skipped whole",
         {{"M.INI", "[LOD001]\nFilename=LOW.LOD\nDistance=100\n[Shadow]\nCastShadow=TRUE\nMaxVisibleDistance=50\n"
                    "ShadowLOD=M.SHD\nShadowCastDist=20\n"},
          {"LOW.LOD", "lod node Body box 1 1 1 node Wing parent Body box 1 1 1"},
          {"M.SHD", "shadow node Body " + FanMesh(5) + " node Body " + FanMesh(6) + " node Wing " + FanMesh(7)}},
         [](EngineModelClass* m) {
             ASSERT_TRUE(m->Node(0)->shadowMesh && m->Node(1)->shadowMesh);
             EXPECT_EQ(m->Node(0)->shadowMesh->vertexCount, 5);
             EXPECT_EQ(m->Node(1)->shadowMesh->vertexCount, 7);
             EXPECT_FLOAT_EQ(m->shadowDistance, 2500.0f);
         }},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [file, text] : c.files) {
            if (file.size() > 4 && file.substr(file.size() - 4) == ".INI") WriteText(file, text);
            else WriteModel(file, text);
        }
        int type = Load("M");
        ASSERT_GE(type, 0);
        c.check(Master(type));
        gfx->gfxReleaseModelType(type);
        std::remove("M.INI");
        std::remove("M.LOD");
    }
}

// Two nodes of a box each: the offsets below are those of this layout.
const char kTwoBoxes[] = "lod node Body box 1 1 1 node Wing parent Body box 1 1 1\n";
constexpr size_t kFirstVertexCount = 144, kFirstIndexCount = 148, kFirstIndex = 920, kMaterialCount = 1964;

struct RefusedCase {
    const char* name;
    std::string description;
    std::function<void(std::vector<uint8_t>&)> damage;
};

TEST_F(ModelFiles, RefusesCountsAndIndicesTheFileCannotHold) {
    WriteText("MAT.INI", "[Plain]\nLightEnabled=TRUE\nNumTextureStages=0\n");
    std::string withSequence = std::string(kTwoBoxes) + "sequence 0 track Body 2" + PositionKeys(1);
    std::string withMorph = std::string(kTwoBoxes) + "sequence 0 track Body 4 24" + std::string(24 * 6, ' ');
    for (int i = 0; i < 72; ++i) withMorph += (i % 2 ? " 0" : " 1");
    const RefusedCase cases[] = {
        {"negative node count", kTwoBoxes, [](auto& b) { PutInt32(b, 0, -1); }},
        {"more nodes than bytes", kTwoBoxes, [](auto& b) { PutInt32(b, 0, 1000); }},
        {"negative vertex count", kTwoBoxes, [](auto& b) { PutInt32(b, kFirstVertexCount, -1); }},
        {"vertex count above 65535", kTwoBoxes, [](auto& b) { PutInt32(b, kFirstVertexCount, 70000); }},
        {"more vertices than bytes", kTwoBoxes, [](auto& b) { PutInt32(b, kFirstVertexCount, 60); }},
        {"index count above 65535", kTwoBoxes, [](auto& b) { PutInt32(b, kFirstIndexCount, 70000); }},
        {"more indices than bytes", kTwoBoxes, [](auto& b) { PutInt32(b, kFirstIndexCount, 1000); }},
        {"an index not below the vertex count", kTwoBoxes, [](auto& b) { PutInt16(b, kFirstIndex, 24); }},
        {"more tracks than bytes", withSequence, [](auto& b) { PutInt32(b, kMaterialCount + 12, 1000000); }},
        {"a vertex list longer than the file", withMorph, [](auto& b) { PutInt32(b, kMaterialCount + 24, 100000); }},
        {"a material of nine stages", std::string(kTwoBoxes) + "materials MAT.INI Plain",
         [](auto& b) { PutInt16(b, kMaterialCount + 4 + 74, 9); }},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = ModelBytes(c.description);
        WriteBytes("GOOD.LOD", bytes);
        int good = Load("GOOD", "GOOD.LOD");
        EXPECT_GE(good, 0) << "the undamaged file loads";
        gfx->gfxReleaseModelType(good);
        c.damage(bytes);
        WriteBytes("BAD.LOD", bytes);
        EXPECT_EQ(Load("BAD"), -1);
    }
}

// A hierarchy link that names no node of the file (below -1, or at or past the node count) is
// none: the model loads, the tree leaves that link out, and a node whose parent is no node
// detaches as one without a parent.
TEST_F(ModelFiles, HierarchyLinksOutsideTheNodesReadAsNone) {
    // kTwoBoxes: entry 0 (Body) at byte 4, entry 1 (Wing, Body's child) at byte 12; each holds a
    // word nobody reads, then the parent, next sibling and first child.
    const struct {
        const char* name;
        size_t at;
        int16_t link;
        bool wingUnderBody;
    } cases[] = {
        {"Body's next sibling beyond the nodes", 8, 2, true},
        {"Body's parent below -1", 6, -2, true},
        {"Body's first child beyond the nodes", 10, 300, false},
        {"Body's first child below -1", 10, -7, false},
        {"Wing's parent beyond the nodes", 14, 9, true},
        {"Wing's next sibling far below -1", 16, -32768, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = ModelBytes(kTwoBoxes);
        PutInt16(bytes, c.at, c.link);
        WriteBytes("LINKS.LOD", bytes);
        int type = Load("LINKS", "LINKS.LOD");
        ASSERT_GE(type, 0);
        ModelClass* model = gfx->gfxCreateModel(type);
        ASSERT_NE(model, nullptr);
        auto* instance = static_cast<EngineModelClass*>(model);
        ModelNodeClass* body = instance->Node(0);
        ModelNodeClass* wing = instance->Node(1);
        ASSERT_TRUE(body && wing);
        EXPECT_EQ(instance->root, body);
        EXPECT_EQ(body->nextSibling, nullptr);
        EXPECT_EQ(body->firstChild, c.wingUnderBody ? wing : nullptr);
        EXPECT_EQ(wing->nextSibling, nullptr);
        // Detaching the wing takes it out of whatever chain holds it.
        ModelClass* part = model->DetachNode(1);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(body->firstChild, nullptr);
        EXPECT_EQ(instance->root, body);
        gfx->gfxDestroyModel(&part);
        gfx->gfxDestroyModel(&model);
        gfx->gfxReleaseModelType(type);
    }
}

TEST_F(ModelFiles, CopiesAnUnterminatedNodeNameWithinItsRecord) {
    std::vector<uint8_t> bytes = ModelBytes(kTwoBoxes);
    for (size_t i = 20; i < 84; ++i) bytes[i] = 'A';
    WriteBytes("M.LOD", bytes);
    int type = Load("M");
    ASSERT_GE(type, 0);
    EXPECT_EQ(gfx->gfxFindModelNode(type, std::string(63, 'A').c_str()), 0);
}

TEST_F(ModelFiles, RefusesShadowMeshesNotOfTypeOneAndSkipsTracksOfMissingShadowNodes) {
    WriteText("M.INI", "[LOD001]\nFilename=M.LOD\nDistance=100\n[Shadow]\nCastShadow=1\nMaxVisibleDistance=50\nShadowLOD=M.SHD\n");
    WriteModel("M.LOD", std::string(kTwoBoxes) + "sequence 0 track Body 1" + IdentityKeys());
    WriteModel("M.SHD", "shadow node Body mesh 3 2 vertices 3 0 0 0 0 0 1 0 0 0 0  1 0 0 0 0 1 0 0 0 0  0 0 1 0 0 1 0 0 0 0"
                        " indices 3 0 1 2");
    int refused = Load("M");
    ASSERT_GE(refused, 0) << "the model loads without its shadow";
    EXPECT_EQ(Master(refused)->shadowDistance, 0.0f);
    EXPECT_EQ(Master(refused)->Node(0)->shadowMesh, nullptr);
    gfx->gfxReleaseModelType(refused);

    WriteModel("M.SHD", "shadow node Wing box 1 1 1 sequence 0 track 5 1" + IdentityKeys() + " track 0 1" + IdentityKeys());
    int type = Load("M");
    ASSERT_GE(type, 0);
    EngineModelClass* master = Master(type);
    EXPECT_FLOAT_EQ(master->shadowDistance, 2500.0f);
    auto* shadowSequence = static_cast<AnimationSequenceClass*>(master->sequences.Get(10));
    ASSERT_NE(shadowSequence, nullptr);
    ASSERT_EQ(shadowSequence->controllers.count, 1);
    EXPECT_EQ(static_cast<AnimationControllerClass*>(shadowSequence->controllers.data[0])->nodeIndex, 1);
}

// ---- Model INI and model list --------------------------------------------------------------------

TEST_F(ModelFiles, CountsLevelsUpToTheFirstMissingNumberAndAtMostEight) {
    WriteModel("L.LOD", "lod node Body box 1 1 1");
    struct {
        std::vector<int> sections;
        int levels;
    } const cases[] = {{{1, 2, 4}, 2}, {{1, 2, 3, 4, 5, 6, 7, 8, 9}, 8}};
    for (const auto& c : cases) {
        std::string ini;
        for (int n : c.sections) {
            char section[64];
            std::snprintf(section, sizeof section, "[LOD%03d]\nFilename=L.LOD\nDistance=%d\n", n, 100 * n);
            ini += section;
        }
        WriteText("M.INI", ini);
        int type = Load("M");
        ASSERT_GE(type, 0);
        EXPECT_EQ(Master(type)->levelCount, c.levels);
        gfx->gfxReleaseModelType(type);
    }
}

TEST_F(ModelFiles, ScalesSquaredDistancesByObjectDetail) {
    WriteModel("L.LOD", "lod node Body box 1 1 1");
    WriteText("M.INI", "[LOD001]\nFilename=L.LOD\nDistance=100\n[LOD002]\nFilename=L.LOD\nDistance=400\n"
                       "[LOD003]\nFilename=L.LOD\nDistance=2000\n");
    const struct {
        int detail;
        float distances[3];
    } cases[] = {{0, {0.0f, 20000.0f, 4000000.0f}}, {1, {2500.0f, 40000.0f, 4000000.0f}}, {2, {10000.0f, 160000.0f, 4000000.0f}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.detail);
        Restart(RenderConfig{256, 0, 0, c.detail, 0});
        int type = Load("M");
        ASSERT_GE(type, 0);
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(Master(type)->levelDistances[k], c.distances[k]);
    }
}

TEST_F(ModelFiles, DrawsAModelWithoutAnIniAtAnyDistance) {
    WriteModel("SOLO.LOD", "lod node Body box 1 1 1");
    int type = Load("SOLO");
    ASSERT_GE(type, 0);
    EngineModelClass* master = Master(type);
    EXPECT_LT(master->levelDistances[0], 0.0f);
    const float farAway[3] = {0, 4000, 0};
    master->SetPosition(farAway);
    EXPECT_EQ(master->SelectLevel(), 1);
    EXPECT_EQ(master->currentLevel, 0);
}

TEST_F(ModelFiles, KeepsOneTypeForANameAndReusesReleasedIds) {
    WriteModel("A.LOD", "lod node Body box 1 1 1");
    WriteModel("B.LOD", "lod node Body box 2 2 2");
    int a = Load("A");
    ASSERT_EQ(a, 0);
    EXPECT_EQ(Load("a"), a) << "names match in any case";
    int again = Load("A", "A.LOD");
    EXPECT_NE(again, a) << "an explicit LOD file loads anew";
    gfx->gfxReleaseModelType(a);
    EXPECT_EQ(gfx->gfxGetModelType(a), nullptr);
    EXPECT_EQ(Load("B"), 0);
}

TEST_F(ModelFiles, BuildsOneVariantPerSetAndFallsBackToTheFirstSetThenTheMaster) {
    WriteModel("PLAIN.LOD", "lod node Body box 1 1 1");
    WriteText("PAINTED.INI", "[LOD001]\nFilename=PLAIN.LOD\nDistance=100\n[TextureSet001]\nSpecular=0.5\n");
    WriteText("BARE.INI", "[LOD001]\nFilename=PLAIN.LOD\nDistance=100\n");
    int painted = Load("PAINTED"), bare = Load("BARE");
    ASSERT_GE(painted, 0);
    ASSERT_GE(bare, 0);

    ModelClass* first = gfx->gfxCreateModelWithTextureSet(painted, 0, nullptr);
    ModelClass* second = gfx->gfxCreateModelWithTextureSet(painted, 0, nullptr);
    EXPECT_EQ(g_ModelList.GetVariantCount(), 1);
    EXPECT_EQ(first->GetMaster(), second->GetMaster());
    EXPECT_NE(first->GetMaster(), Master(painted));

    ModelClass* missingSet = gfx->gfxCreateModelWithTextureSet(painted, 4, nullptr);
    EXPECT_EQ(g_ModelList.GetVariantCount(), 2) << "set 4 falls back to the first set";
    EXPECT_NE(missingSet->GetMaster(), Master(painted));

    ModelClass* plain = gfx->gfxCreateModelWithTextureSet(bare, 1, nullptr);
    EXPECT_EQ(plain->GetMaster(), Master(bare));
    EXPECT_EQ(g_ModelList.GetVariantCount(), 2) << "nothing is cached without any set";
    for (ModelClass* model : {first, second, missingSet, plain}) gfx->gfxDestroyModel(&model);
}

}  // namespace
