/*
 * Holds the one shared sky state and the quad helpers that work with it. ResetSkyState has to run
 * before any drawing, since the sun billboards rely on the depth and texture corners it sets.
 */
#include "environment/sky_state.h"

#include <cmath>
#include <cstring>

SkyState g_Sky;

namespace {

void _SetBillboardCorners(ColorVertex quad[4]) {
    static const float corners[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    for (int i = 0; i < 4; ++i) {
        quad[i].y = 1.0f;
        quad[i].u = corners[i][0];
        quad[i].v = corners[i][1];
    }
}

}  // namespace

void ResetSkyState() {
    std::memset(static_cast<void*>(&g_Sky), 0, sizeof g_Sky);
    // Identity, so the rows are unit axes until a camera orientation is stored.
    g_Sky.cameraOrientation[0] = g_Sky.cameraOrientation[4] = g_Sky.cameraOrientation[8] = 1.0f;
    _SetBillboardCorners(g_Sky.billboard);
    _SetBillboardCorners(g_Sky.starQuad);
}

void DrawScreenQuad(MaterialRecord* material, const ColorVertex quad[4]) {
    RenderSystemInterface* gfx = g_Sky.graphics;
    if (!gfx) return;
    gfx->gfxSetPrimitives3D(0);
    gfx->gfxSetPrimitiveMaterial(material);
    gfx->gfxBeginPrimitives(3);
    gfx->gfxAddColorQuads(1, quad);
    gfx->gfxEndPrimitives();
}

void TurnQuad(ColorVertex quad[4], float x, float y, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    for (int i = 0; i < 4; ++i) {
        // Both offsets are taken before either coordinate is overwritten; a quarter turn carries
        // offset (1, 0) to (0, 1).
        float dx = quad[i].x - x, dy = quad[i].z - y;
        quad[i].x = x + dx * c - dy * s;
        quad[i].z = y + dx * s + dy * c;
    }
}
