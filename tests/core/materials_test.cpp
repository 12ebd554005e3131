// Material sections into MaterialRecord, the stage groupings, and the unit table.
#include <gtest/gtest.h>

#include <memory>

#include "core/ini_file.h"
#include "core/materials.h"
#include "core/units.h"
#include "tests/core/core_fixture.h"

namespace {

// Checks how an INI section becomes a MaterialRecord and how unit names map to conversion factors.
// Each material case writes its text to materials.ini through the fixture, opens that file as an
// IniFileClass and passes it with a section name to ReadMaterialRecord, then compares the filled
// record. The unique_ptr keeps the document alive while the record is read. The unit cases need no
// host and call GetUnitFactor directly.
class MaterialTest : public CoreHostTest {
protected:
    std::unique_ptr<IniFileClass> Materials(const char* content) {
        folder->Write("materials.ini", content);
        return std::unique_ptr<IniFileClass>(new IniFileClass("materials.ini", 0, 0, 61440));
    }
};

TEST_F(MaterialTest, ASectionWithoutKeysGivesTheDefaults) {
    auto ini = Materials("[Bare]\n");
    MaterialRecord material;
    ASSERT_TRUE(ReadMaterialRecord(&material, ini.get(), "Bare"));
    EXPECT_EQ(material.flags, 0x10000u);
    EXPECT_EQ(material.specularLevel, 1.0f);
    EXPECT_EQ(material.textureStageCount, 0);
    EXPECT_EQ(material.deviceId, -1);
    // A group has one pass even when the material has no stages; its slots then hold 0xFF, the
    // mark for an unused stage index.
    for (const MaterialStageGroup& group : material.stageGroups) {
        EXPECT_EQ(group.passCount, 1u);
        EXPECT_EQ(group.passes[0].stageCount, 0);
        EXPECT_EQ(group.passes[0].stageIndex[0], 0xFF);
        EXPECT_EQ(group.passes[3].stageIndex[7], 0xFF);
    }
    for (const MaterialTextureStage& stage : material.stages) EXPECT_EQ(stage.textureId, -1);

    // The same record goes in again, so the 0x10000 left by the first read must be gone even
    // though this read fails.
    EXPECT_FALSE(ReadMaterialRecord(&material, ini.get(), "Missing"));
    EXPECT_EQ(material.flags, 0u) << "cleared before the section is looked for";
}

TEST_F(MaterialTest, FlagsColoursNamesAndStages) {
    auto ini = Materials(
        "[Canopy]\nLightEnabled=TRUE\nFogEnabled=1\nUseLightLevel=true\nAlphaTestEnabled=TRUE\nPriorityLevel=5\n"
        "DiffuseColor=0.5,0.25,2\nAmbientColor=1,1\nSpecularPower=8\nZBufferOffset=-2\nCullMode=clockwise\n"
        "BlendOp=modulate\nNumTextureStages=3\n"
        "TextureStage[01].TextureName=canopy.bmp\nTextureStage[01].MipMap=FALSE\nTextureStage[01].TileU=TRUE\n"
        "TextureStage[01].StageColorOp=TEXTURE_MODULATE_DIFFUSE\nTextureStage[01].StageAlphaOp=unknown\n"
        "TextureStage[02].ReflectionMapping=TRUE\nTextureStage[03].StageAlphaOp=TRANSPARENCY\n");
    MaterialRecord material;
    ASSERT_TRUE(ReadMaterialRecord(&material, ini.get(), "canopy"));
    // The four switches set their bits whether spelled TRUE, 1 or true. PriorityLevel=5 gives
    // 0x140000, the same as level 3 in the priority test below, and it replaces the default
    // 0x10000.
    EXPECT_EQ(material.flags, 0x1u | 0x8u | 0x80u | 0x100u | 0x140000u);
    EXPECT_EQ(material.diffuse[0], 0.5f);
    // The file gives 2 for this component; the value is cut to 1.
    EXPECT_EQ(material.diffuse[2], 1.0f);
    EXPECT_EQ(material.ambient[0], 0.0f) << "a malformed colour leaves 0";
    EXPECT_EQ(material.specularPower, 8.0f);
    EXPECT_EQ(material.zBufferOffset, -2);
    EXPECT_EQ(material.cullMode, CULL_CLOCKWISE);
    EXPECT_EQ(material.blendOp, BLEND_MODULATE);
    ASSERT_EQ(material.textureStageCount, 3);
    EXPECT_STREQ(material.stages[0].textureName, "canopy.bmp");
    // The file counts stages from 1, so TextureStage[01] is stages[0]. MipMap=FALSE takes away a
    // bit that a stage has by default: stages[1] never names the key and still carries
    // STAGE_MIP_MAP.
    EXPECT_EQ(material.stages[0].flags, static_cast<uint32_t>(STAGE_TILE_U));
    EXPECT_EQ(material.stages[0].colorOp, STAGE_OP_TEXTURE_MODULATE_DIFFUSE);
    EXPECT_EQ(material.stages[0].alphaOp, STAGE_OP_NO_OP);
    EXPECT_EQ(material.stages[1].flags, static_cast<uint32_t>(STAGE_MIP_MAP | STAGE_REFLECTION_MAPPING));
    EXPECT_EQ(material.stages[2].alphaOp, STAGE_OP_TRANSPARENCY);
    EXPECT_EQ(material.stages[3].flags, 0u) << "stages past the count stay clear";

    // Group g takes the first g + 1 stages but no more than the material has. With 3 stages, group
    // 1 uses stages 0 and 1, and group 3 stops at 3 instead of 4.
    const int expectedStages[4] = {1, 2, 3, 3};
    for (int group = 0; group < 4; ++group) {
        const MaterialPass& pass = material.stageGroups[group].passes[0];
        EXPECT_EQ(pass.stageCount, expectedStages[group]) << "group " << group;
        EXPECT_EQ(pass.blendOp, BLEND_MODULATE);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(pass.stageIndex[i], i < expectedStages[group] ? i : 0xFF);
    }
}

TEST_F(MaterialTest, PriorityLevelsAndBadStageCounts) {
    const struct {
        const char* level;
        uint32_t flag;
    } levels[] = {{"-3", 0x10000u}, {"0", 0x10000u}, {"1", 0x20000u}, {"2", 0x40000u}, {"3", 0x140000u}};
    for (const auto& level : levels) {
        auto ini = Materials((std::string("[M]\nPriorityLevel=") + level.level + "\n").c_str());
        MaterialRecord material;
        ReadMaterialRecord(&material, ini.get(), "M");
        EXPECT_EQ(material.flags, level.flag) << level.level;
    }
    // A count out of range is not cut to the nearest good one: it becomes 0, and the stage keys
    // are then not read, so the name x.bmp is not stored.
    for (const char* count : {"9", "-1"}) {
        auto ini = Materials((std::string("[M]\nNumTextureStages=") + count +
                              "\nTextureStage[01].TextureName=x.bmp\nBlendOp=NOT_A_BLEND\n").c_str());
        MaterialRecord material;
        ASSERT_TRUE(ReadMaterialRecord(&material, ini.get(), "M"));
        EXPECT_EQ(material.textureStageCount, 0) << count;
        EXPECT_STREQ(material.stages[0].textureName, "") << count;
        EXPECT_EQ(material.blendOp, BLEND_ZERO);
    }
}

TEST(Units, FactorsByNameInAnyCase) {
    const struct {
        const char* name;
        float factor;
    } cases[] = {
        {"FEET", 0.3048f}, {"yards", 0.9144f}, {"Miles", 1609.344f}, {"NM", 1852.0f},    {"km", 1000.0f},
        {"FPS", 0.3048f},  {"kmph", 0.277778f}, {"mph", 0.447027f},  {"KNOTS", 0.514444f}, {"lb", 0.453592f},
        {"FPM", 0.00508f}, {"deg", 0.017453292f}, {"", 1.0f},        {nullptr, 1.0f},     {"FURLONGS", 1.0f},
    };
    // The comparison is exact, so the table must hold the same float values as the code. Unknown,
    // empty and null names give 1, which leaves a multiplied value unchanged.
    for (const auto& c : cases) EXPECT_EQ(GetUnitFactor(c.name), c.factor) << (c.name ? c.name : "(null)");
}

}  // namespace
