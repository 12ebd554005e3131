// Texture sets, decals and damage overlays of models loaded through GFX on a recording device.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "graphics/models/model_textures.h"
#include "tests/graphics/model_fixture.h"

namespace {

// Writes small model, settings and texture files, loads them through the graphics interface and
// checks what reaches the node materials, the vertices and the overlays. Each test writes its
// files before it calls Load, because a model is put together from what is on disk by then. The
// names after "materials" in a LOD text choose sections of this string, and a node's material
// number is an index into those names. The sections differ in the texture stages they already use:
// none, one or all eight. That decides where a decal's stage lands, or whether it finds one.
const char kMaterials[] =
    "[Plain]\nLightEnabled=TRUE\nNumTextureStages=0\n"
    "[Body]\nLightEnabled=TRUE\nNumTextureStages=1\nTextureStage[01].TextureName=BODY.TGA\n"
    "TextureStage[01].StageColorOp=TEXTURE_MODULATE_DIFFUSE\n"
    "[Full]\nLightEnabled=TRUE\nNumTextureStages=8\n";

// A triangle facing +y with a corner at x = 1, z = 0 (vertex 2).
const char kFrontTriangle[] = "mesh 3 1 vertices 3 0 0 0 0 1 0 0 0  0 0 1 0 1 0 0 0  1 0 0 0 1 0 0 0 indices 3 0 1 2\n";

class ModelTextures : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        WriteText("MAT.INI", kMaterials);
    }
    // Goes through the instance to the master it was made from, whose node holds the mesh with the
    // projected decal coordinates. The cast is unchecked, so the instance must be an engine model.
    ModelNodeClass* VariantNode(ModelClass* instance, int node) {
        return static_cast<EngineModelClass*>(instance->GetMaster())->Node(node);
    }
};

TEST_F(ModelTextures, ClampsTheSetsSpecularLevel) {
    WriteModel("SHINE.LOD", "lod node Body material 0 box 2 2 2 materials MAT.INI Plain");
    // Sections count from 001 and the index given on creation from 0, so index 0 reads
    // TextureSet001 with 1.5 and index 1 reads TextureSet002 with -0.2.
    WriteText("SHINE.INI", "[LOD001]\nFilename=SHINE.LOD\nDistance=100\n"
                          "[TextureSet001]\nSpecular=1.5\nGlossiness=0.6\n[TextureSet002]\nSpecular=-0.2\n");
    int type = Load("SHINE");
    ASSERT_GE(type, 0);
    ModelClass* shiny = gfx->gfxCreateModelWithTextureSet(type, 0, nullptr);
    ModelClass* matt = gfx->gfxCreateModelWithTextureSet(type, 1, nullptr);
    MaterialRecord* bright = shiny->GetNodeMaterial(0);
    EXPECT_FLOAT_EQ(bright->specularLevel, 1.0f);
    // Glossiness is scaled by 100: 0.6 gives a power of 60.
    EXPECT_FLOAT_EQ(bright->specularPower, 60.0f);
    EXPECT_TRUE(bright->flags & MATERIAL_SPECULAR_ENABLED);
    MaterialRecord* dull = matt->GetNodeMaterial(0);
    // The negative level ends at 0, and a level of 0 leaves the specular flag off as well.
    EXPECT_FALSE(dull->flags & MATERIAL_SPECULAR_ENABLED);
    EXPECT_EQ(dull->specularLevel, 0.0f);
    gfx->gfxDestroyModel(&shiny);
    gfx->gfxDestroyModel(&matt);
}

TEST_F(ModelTextures, SharesADecalStageAndIgnoresDecalsBeyondTheSlotsOrStages) {
    WriteModel("DECAL.LOD", "lod node Body material 0 box 2 2 2 node Full material 1 box 2 2 2 materials MAT.INI Plain Full");
    int type = Load("DECAL");
    ASSERT_GE(type, 0);
    EngineModelClass* master = Master(type);
    ModelNodeClass* body = master->Node(0);
    // The record starts zeroed, so the fields not set here are zero, and snprintf cuts a long name
    // to the array and still terminates it.
    auto decal = [](const char* texture) {
        DecalRecord record{};
        record.facing = 2;
        std::snprintf(record.textureName, sizeof record.textureName, "%s", texture);
        record.inverseScale = 1.0f;
        return record;
    };
    ApplyDecal(body, decal("A"));
    // Differs from the first decal in letter case alone, so it joins that decal's stage and takes
    // neither a stage nor a slot of its own.
    ApplyDecal(body, decal("a"));
    EXPECT_EQ(body->material->textureStageCount, 1) << "one stage for one level and texture";
    EXPECT_EQ(body->decalStages[1], DECAL_SLOT_FREE);
    // With A already placed, B, C and D bring the material to four stages, and E is dropped
    // without changing the count.
    for (const char* texture : {"B", "C", "D", "E"}) ApplyDecal(body, decal(texture));
    EXPECT_EQ(body->material->textureStageCount, 4) << "a fifth distinct decal finds no slot";
    EXPECT_EQ(body->levels[0].vertexType, VERTEX_LIT_UV8);

    ModelNodeClass* full = master->Node(1);
    // This node has free decal slots but its material already uses eight stages, so the decal is
    // refused for want of a stage and the slot stays free.
    ApplyDecal(full, decal("A"));
    EXPECT_EQ(full->material->textureStageCount, 8);
    EXPECT_EQ(full->decalStages[0], DECAL_SLOT_FREE);
}

TEST_F(ModelTextures, ProjectsAFrontDecalAndNumbersItsTexture) {
    WriteModel("JET.LOD", std::string("lod node Body material 0 ") + kFrontTriangle + "materials MAT.INI Plain");
    WriteText("JET.INI", "[LOD001]\nFilename=JET.LOD\nDistance=100\n[TextureSet001]\nDirectory=SKIN\n");
    std::filesystem::create_directory("SKIN");
    // The first decal names the mesh "body" and the node is "Body", so the match ignores case. Its
    // format has no number in it; the number is added as three digits, which turns NUM and 7 into
    // NUM007.TGA.
    WriteText("SKIN/Decals.ini", "[Decal001]\nMeshName=body\nDecalFacing=front\nFilenameFormat=NUM\nPosition=0,0\n"
                                 "Rotation=0\nScale=2\n[Decal002]\nMeshName=Body\nDecalFacing=TOP\nFilenameFormat=N%sX\n"
                                 "DecalLevel=1\n");
    WriteTinyTga("NUM007.TGA", 200, 0, 0);
    // The name without a number is the one used when the numbered file is absent.
    WriteTinyTga("NUM.TGA", 0, 200, 0);
    WriteTinyTga("N%sX003.TGA", 0, 0, 200);
    int type = Load("JET");
    ASSERT_GE(type, 0);

    const int16_t numbers[4] = {7, 3, 0, 0};
    ModelClass* numbered = gfx->gfxCreateModelWithTextureSet(type, 0, numbers);
    ModelNodeClass* variantBody = VariantNode(numbered, 0);
    const MeshRecord& mesh = variantBody->levels[0];
    float uv[2];
    // Vertex 2 starts at 2 * 40 bytes. Its position and normal take 24 bytes, then come two
    // coordinate pairs of 8 bytes, one for each decal; the first pair is read.
    std::memcpy(uv, static_cast<const unsigned char*>(mesh.vertices) + 2 * 40 + 24, sizeof uv);
    // At scale 2 the corner's x = 1 is half a texture from the centre. Seen from the front it lies
    // to the left, so u is 0.5 - 0.5 = 0, while z = 0 keeps v at 0.5.
    EXPECT_FLOAT_EQ(uv[0], 0.0f);
    EXPECT_FLOAT_EQ(uv[1], 0.5f);
    MaterialRecord* material = numbered->GetNodeMaterial(0);
    EXPECT_STREQ(material->stages[0].textureName, "NUM007.TGA");
    EXPECT_GE(material->stages[0].textureId, 0);
    EXPECT_STREQ(material->stages[1].textureName, "N%sX003.TGA") << "a name with % is text, not a format";

    // The first instance is still alive with its numbered texture, yet the second one, made from
    // the same set and numbers, looks at the disk again and falls back.
    std::remove("NUM007.TGA");
    ModelClass* plain = gfx->gfxCreateModelWithTextureSet(type, 0, numbers);
    EXPECT_STREQ(plain->GetNodeMaterial(0)->stages[0].textureName, "NUM.TGA");
    gfx->gfxDestroyModel(&numbered);
    gfx->gfxDestroyModel(&plain);
}

TEST_F(ModelTextures, BuildsTheDamagedOverlayFromThePostfixedTexture) {
    WriteModel("HULL.LOD", "lod node Body material 0 box 20 20 20 materials MAT.INI Body");
    // The postfix goes between the texture's name and its extension: BODY.TGA and _D give
    // BODY_D.TGA.
    WriteText("HULL.INI", "[LOD001]\nFilename=HULL.LOD\nDistance=1000\n[DamageTexture]\nDamagedPostFix=_D\n"
                          "DestroyedPostFix=_X\n");
    WriteTinyTga("BODY.TGA", 90, 90, 90);
    WriteTinyTga("BODY_D.TGA", 40, 20, 0);
    int type = Load("HULL");
    ASSERT_GE(type, 0);
    ModelClass* hull = gfx->gfxCreateModel(type);
    auto* node = static_cast<EngineModelClass*>(hull)->Node(0);
    hull->LoadDamagedOverlay(0);
    hull->LoadDestroyedOverlay(0);
    ASSERT_NE(node->damagedOverlay, nullptr);
    EXPECT_STREQ(node->damagedOverlay->material->stages[0].textureName, "BODY_D.TGA");
    EXPECT_EQ(node->destroyedOverlay, nullptr) << "BODY_X.TGA does not exist";

    const float ahead[3] = {0, 100, 0};
    // Loading an overlay does not show it: the frame has one entry until ShowDamagedOverlay is
    // called, then a second for the overlay.
    EXPECT_EQ(RenderFrame(hull, ahead).size(), 1u);
    hull->ShowDamagedOverlay(0, 1);
    EXPECT_EQ(RenderFrame(hull, ahead).size(), 2u);
    gfx->gfxDestroyModel(&hull);
}

}  // namespace
