// Materials on a recording device: how blend and stage operations become device states, that a
// material is compiled once into state blocks and then set with one call per block, and that
// compiled ids cannot name the wrong material after a device reset.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/materials.h"
#include "graphics/device/rasterizer.h"
#include "graphics/engine/render_engine.h"
#include "graphics/engine/render_queue.h"
#include "platform/d3d8/d3d8_testing.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

class MaterialStates : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        ASSERT_TRUE(Start(SmallDeviceConfig()));
        ASSERT_EQ(gfx->gfxBeginScene(), 1);
    }
    void TearDown() override {
        gfx->gfxEndScene();
        RecordingEngineTest::TearDown();
    }
    DWORD StageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type) const {
        DWORD value = 0xDEADBEEF;
        Device()->GetTextureStageState(stage, type, &value);
        return value;
    }
    // A material of one stage with the given operations.
    static MaterialRecord StagedMaterial(int colourOp, int alphaOp) {
        MaterialRecord material = OpaqueMaterial();
        material.textureStageCount = 1;
        material.stages[0].colorOp = static_cast<uint16_t>(colourOp);
        material.stages[0].alphaOp = static_cast<uint16_t>(alphaOp);
        SetupMaterialPasses(&material);
        return material;
    }
    size_t Count(const std::string& prefix) const { return CallsStartingWith(prefix).size(); }
};

TEST_F(MaterialStates, BlendOperationsBecomeBlendStates) {
    struct Case {
        int op;
        DWORD enable, source, destination;
    } cases[] = {
        {BLEND_ZERO, TRUE, D3DBLEND_ZERO, D3DBLEND_ONE},
        {BLEND_ADD, TRUE, D3DBLEND_ONE, D3DBLEND_ONE},
        {BLEND_MODULATE, TRUE, D3DBLEND_DESTCOLOR, D3DBLEND_ZERO},
        {BLEND_MODULATE_MUL_2, TRUE, D3DBLEND_DESTCOLOR, D3DBLEND_SRCCOLOR},
        {BLEND_BLEND_SRC_ALPHA, TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
        {BLEND_BLEND_INV_DST_ALPHA, TRUE, D3DBLEND_INVDESTALPHA, D3DBLEND_DESTALPHA},
        {BLEND_BLEND_INV_SRC_ALPHA_ADD_SRC, TRUE, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA},
        {15, TRUE, D3DBLEND_ZERO, D3DBLEND_ONE},  // unknown: traced, drawn as "ZERO"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "BlendOp " << c.op);
        MaterialRecord material = OpaqueMaterial();
        material.blendOp = static_cast<int16_t>(c.op);
        SetupMaterialPasses(&material);
        Rasterizer()->SetMaterial(&material);
        EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), c.enable);
        EXPECT_EQ(RenderState(D3DRS_SRCBLEND), c.source);
        EXPECT_EQ(RenderState(D3DRS_DESTBLEND), c.destination);
    }
    // "ONE" switches blending off and leaves the factors as they were.
    MaterialRecord opaque = OpaqueMaterial();
    Rasterizer()->SetMaterial(&opaque);
    EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(FALSE));
    EXPECT_EQ(RenderState(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_ZERO));
}

TEST_F(MaterialStates, StageOperationsBecomeStageStates) {
    struct Case {
        int colourOp, alphaOp;
        DWORD colour, colourArgument1, alpha, alphaArgument1;
    } cases[] = {
        {STAGE_OP_TEXTURE, STAGE_OP_TEXTURE, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTOP_SELECTARG1, D3DTA_TEXTURE},
        {STAGE_OP_TEXTURE_MODULATE_DIFFUSE, STAGE_OP_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTOP_SELECTARG2,
         D3DTA_TEXTURE},
        {STAGE_OP_TEXTURE_BLEND_CURRENT_ALPHA, STAGE_OP_SPECULAR, D3DTOP_BLENDCURRENTALPHA, D3DTA_TEXTURE,
         D3DTOP_SELECTARG1, D3DTA_SPECULAR},
        // Transparency is an alpha operation only: the opacity of the texture factor (the colour
        // argument is left as the material before set it).
        {STAGE_OP_TRANSPARENCY, STAGE_OP_TRANSPARENCY, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTOP_SELECTARG1, D3DTA_TFACTOR},
        {STAGE_OP_BUMPMAP, STAGE_OP_BUMPMAP, D3DTOP_BUMPENVMAPLUMINANCE, D3DTA_TEXTURE, D3DTOP_SELECTARG1, D3DTA_CURRENT},
        {40, 41, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTOP_DISABLE, D3DTA_CURRENT},  // unknown: traced, disabled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ops " << c.colourOp << ", " << c.alphaOp);
        MaterialRecord material = StagedMaterial(c.colourOp, c.alphaOp);
        material.transparency = 0.25f;
        Rasterizer()->SetMaterial(&material);
        EXPECT_EQ(StageState(0, D3DTSS_COLOROP), c.colour);
        EXPECT_EQ(StageState(0, D3DTSS_COLORARG1), c.colourArgument1);
        EXPECT_EQ(StageState(0, D3DTSS_ALPHAOP), c.alpha);
        EXPECT_EQ(StageState(0, D3DTSS_ALPHAARG1), c.alphaArgument1);
        EXPECT_EQ(StageState(1, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_DISABLE)) << "the cascade ends";
        EXPECT_EQ(RenderState(D3DRS_TEXTUREFACTOR), 0xBF000000u);  // (1 - 0.25) x 255 = 191
    }
    // No stages: the diffuse colour alone.
    MaterialRecord plain = OpaqueMaterial();
    Rasterizer()->SetMaterial(&plain);
    EXPECT_EQ(StageState(0, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_DISABLE));
}

TEST_F(MaterialStates, GeneralStatesFollowTheFlagsAndTheEngine) {
    MaterialRecord lit = OpaqueMaterial(MATERIAL_LIGHT_ENABLED | MATERIAL_FOG_ENABLED | MATERIAL_SPECULAR_ENABLED);
    lit.cullMode = CULL_COUNTERCLOCKWISE;
    lit.specular[0] = 1.0f;
    lit.specularLevel = 0.5f;
    Rasterizer()->SetMaterial(&lit);
    EXPECT_EQ(RenderState(D3DRS_LIGHTING), static_cast<DWORD>(TRUE));
    EXPECT_EQ(RenderState(D3DRS_ZENABLE), static_cast<DWORD>(TRUE));
    EXPECT_EQ(RenderState(D3DRS_ZWRITEENABLE), static_cast<DWORD>(TRUE));
    EXPECT_EQ(RenderState(D3DRS_FOGENABLE), static_cast<DWORD>(TRUE));
    EXPECT_EQ(RenderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CCW));
    D3DMATERIAL8 states;
    Device()->GetMaterial(&states);
    EXPECT_FLOAT_EQ(states.Specular.r, 0.5f);
    EXPECT_FLOAT_EQ(states.Diffuse.a, 0.0f);

    // Mirror passes reverse every winding; the fog switch off keeps fog off.
    gfx->gfxEnableCulling(1);
    Rasterizer()->EnableFog(0);
    MaterialRecord clockwise = OpaqueMaterial(MATERIAL_FOG_ENABLED);
    clockwise.cullMode = CULL_CLOCKWISE;
    Rasterizer()->SetMaterial(&clockwise);
    EXPECT_EQ(RenderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CCW));
    EXPECT_EQ(RenderState(D3DRS_FOGENABLE), static_cast<DWORD>(FALSE));
    Rasterizer()->SetMaterial(&lit);
    EXPECT_EQ(RenderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CW));
}

// The states recorded into a block are not in force until the block is applied: a material's
// very first use must apply them, or it is drawn with whatever states came before.
TEST_F(MaterialStates, AFreshlyCompiledMaterialIsInForceAtOnce) {
    MaterialRecord lit = OpaqueMaterial(MATERIAL_LIGHT_ENABLED);
    lit.cullMode = CULL_CLOCKWISE;
    ASSERT_EQ(RenderState(D3DRS_LIGHTING), static_cast<DWORD>(FALSE));
    Rasterizer()->SetMaterial(&lit);
    EXPECT_EQ(lit.deviceId, 0);
    EXPECT_EQ(RenderState(D3DRS_LIGHTING), static_cast<DWORD>(TRUE));
    EXPECT_EQ(RenderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CW));
    EXPECT_EQ(RenderState(D3DRS_ZENABLE), static_cast<DWORD>(TRUE));
}

TEST_F(MaterialStates, EachMaterialIsCompiledOnceAndThenSetByItsBlocks) {
    MaterialRecord materials[3] = {OpaqueMaterial(), OpaqueMaterial(MATERIAL_LIGHT_ENABLED), OpaqueMaterial()};
    materials[2].blendOp = BLEND_ADD;
    SetupMaterialPasses(&materials[2]);
    std::vector<std::unique_ptr<TestMesh>> meshes;
    for (int i = 0; i < 3; ++i) {
        meshes.push_back(std::make_unique<TestMesh>(1, 3, &materials[i]));
        meshes.back()->Place(static_cast<float>(i), 10, 0);
    }
    gfx->gfxEndScene();
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        ClearCalls();
        ASSERT_EQ(gfx->gfxBeginScene(), 1);
        gfx->gfxSetupScene();
        for (auto& mesh : meshes)
            ASSERT_EQ(g_RenderEngine.meshRender->QueueMesh(&mesh->record, mesh->position, mesh->orientation), 1);
        gfx->gfxRenderScene();
        gfx->gfxEndScene();
        // A general block and one pass block per material, made in the first frame only.
        EXPECT_EQ(Count("EndStateBlock()"), frame == 0 ? 6u : 0u);
        EXPECT_EQ(Count("DrawIndexedPrimitive"), 3u);
        if (frame > 0) {
            // Each material: its general block and its pass block; the scene defaults once.
            EXPECT_EQ(Count("ApplyStateBlock"), 7u);
            EXPECT_EQ(Count("SetMaterial("), 0u) << "general states come from the blocks";
            EXPECT_EQ(Count("SetRenderState(D3DRS_LIGHTING"), 0u);
        }
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(materials[i].deviceId, i) << "compiled in the order first drawn";
    EXPECT_EQ(Rasterizer()->GetCompiledMaterialCount(), 3);
    ASSERT_EQ(gfx->gfxBeginScene(), 1);
}

TEST_F(MaterialStates, RecompilationIsAskedForByFlagsOrForbidden) {
    MaterialRecord material = OpaqueMaterial();
    Rasterizer()->SetMaterial(&material);
    ASSERT_EQ(material.deviceId, 0);
    ClearCalls();
    material.flags |= 0x40000000u;  // the holder changed the record
    material.cullMode = CULL_CLOCKWISE;
    Rasterizer()->SetMaterial(&material);
    EXPECT_EQ(Count("DeleteStateBlock"), 2u);
    EXPECT_EQ(Count("EndStateBlock()"), 2u);
    EXPECT_EQ(material.flags & 0x40000000u, 0u);
    EXPECT_EQ(material.deviceId, 0) << "rebuilt in its own entry";
    EXPECT_EQ(RenderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CW));

    ClearCalls();
    MaterialRecord never = OpaqueMaterial(0x80000000u);
    Rasterizer()->SetMaterial(&never);
    g_RenderEngine.multiDeviceMode = 1;
    MaterialRecord shared = OpaqueMaterial();
    Rasterizer()->SetMaterial(&shared);
    g_RenderEngine.multiDeviceMode = 0;
    EXPECT_EQ(never.deviceId, -1);
    EXPECT_EQ(shared.deviceId, -1);
    EXPECT_EQ(Count("BeginStateBlock"), 0u);
}

TEST_F(MaterialStates, IdsThatOutliveAResetAreCompiledAfresh) {
    MaterialRecord a = OpaqueMaterial(), b = OpaqueMaterial(), c = OpaqueMaterial();
    a.cullMode = CULL_CLOCKWISE;
    b.cullMode = CULL_COUNTERCLOCKWISE;
    c.cullMode = CULL_NONE;
    c.flags |= MATERIAL_LIGHT_ENABLED;
    Rasterizer()->SetMaterial(&a);
    Rasterizer()->SetMaterial(&b);
    ASSERT_EQ(a.deviceId, 0);
    ASSERT_EQ(b.deviceId, 1);
    gfx->gfxEndScene();

    // The driver loses the device; the next present resets it and the table starts empty.
    d3d8::LoseDeviceAtNextPresent(Device(), 1);
    gfx->gfxPresent();
    ASSERT_EQ(Rasterizer()->IsActive(), 1);
    EXPECT_EQ(Rasterizer()->GetCompiledMaterialCount(), 0);
    ASSERT_EQ(gfx->gfxBeginScene(), 1);

    // A new material takes entry 0, which a's old id still names.
    Rasterizer()->SetMaterial(&c);
    EXPECT_EQ(c.deviceId, 0);
    struct Use {
        MaterialRecord* material;
        DWORD cull;
        DWORD lighting;
    } uses[] = {{&a, D3DCULL_CW, FALSE}, {&b, D3DCULL_CCW, FALSE}, {&c, D3DCULL_NONE, TRUE}, {&a, D3DCULL_CW, FALSE}};
    for (const Use& use : uses) {
        Rasterizer()->SetMaterial(use.material);
        EXPECT_EQ(RenderState(D3DRS_CULLMODE), use.cull);
        EXPECT_EQ(RenderState(D3DRS_LIGHTING), use.lighting);
    }
    EXPECT_NE(a.deviceId, c.deviceId);
    EXPECT_NE(b.deviceId, a.deviceId);
    EXPECT_NE(b.deviceId, c.deviceId);
    EXPECT_EQ(Rasterizer()->GetCompiledMaterialCount(), 3);
}

// With the table full a material is still drawn with its own states, set one at a time, and it
// stays uncompiled so that it is tried again.
TEST_F(MaterialStates, AMaterialBeyondAFullTableIsStillSetDirectly) {
    Stop();
    DeviceConfig config = SmallDeviceConfig();
    config.maxTextureCount = 1;
    ASSERT_TRUE(Start(config));
    ASSERT_EQ(gfx->gfxBeginScene(), 1);
    MaterialRecord first = OpaqueMaterial(), second = OpaqueMaterial(MATERIAL_LIGHT_ENABLED);
    second.cullMode = CULL_CLOCKWISE;
    Rasterizer()->SetMaterial(&first);
    Rasterizer()->SetMaterial(&second);
    EXPECT_EQ(first.deviceId, 0);
    EXPECT_EQ(second.deviceId, -1);
    EXPECT_EQ(RenderState(D3DRS_LIGHTING), static_cast<DWORD>(TRUE));
    EXPECT_EQ(RenderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CW));
}

}  // namespace
