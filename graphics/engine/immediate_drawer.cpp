// Lines, coloured polygons and textured rectangles drawn at once, outside the render queue.
#include "graphics/engine/immediate_drawer.h"

#include <cmath>
#include <cstring>

#include "core/materials.h"
#include "core/numbers.h"
#include "graphics/device/rasterizer_base.h"
#include "graphics/engine/render_engine.h"
#include "graphics/engine/render_system.h"
#include "graphics/engine/texture_list.h"

namespace {

// Draws simple shapes in two ways that share one set of buffers in g_drawer. A batch collects
// vertices and indices through the add methods and goes to the device when it ends or runs out of
// room; a single shot writes its few vertices from the start of the same buffers and draws them at
// once, which discards a pending batch. The methods taking fractions scale by the display size and
// lead to the same helpers as the pixel ones. StartImmediateDrawer must have allocated the buffers
// first, and without them or outside a scene nothing is drawn.
constexpr uint32_t kStageTexturePerDraw = 0x80000000u;
constexpr int kColourVertices = 4;
constexpr int kLineVertices = 7;

// The one state shared by batches and single shots. The counts describe the pending batch only,
// and vertexCount serves both vertex arrays.
struct ImmediateDrawer {
    int vertexCapacity;
    int indexCapacity;
    int primitiveType;  // 0: no batch
    // One batch must keep to one kind: the arrays share vertexCount, and the kind of the last add
    // decides which of them is drawn.
    int vertexKind;     // kColourVertices or kLineVertices, set by every add
    int threeD;
    int vertexCount;
    int indexCount;
    ColorVertex* colourVertices;
    LineVertex* lineVertices;
    uint16_t* indices;
    // Only the pointer is kept, so a caller's material must stay alive until the batch has been
    // drawn.
    MaterialRecord* material;
    MaterialRecord builtIn[BUILT_IN_MATERIAL_COUNT];
};

ImmediateDrawer g_drawer;

const float kOrigin[3] = {0.0f, 0.0f, 0.0f};
const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

MaterialRecord _MakeBuiltIn(int16_t blendOp, uint16_t alphaOp, int16_t stages, uint32_t flags) {
    MaterialRecord material;
    std::memset(&material, 0, sizeof material);
    material.flags = flags;
    for (int i = 0; i < 3; ++i) material.ambient[i] = material.diffuse[i] = 1.0f;
    material.blendOp = blendOp;
    material.cullMode = CULL_NONE;
    material.textureStageCount = stages;
    for (MaterialTextureStage& stage : material.stages) stage.textureId = -1;
    material.stages[0].flags = STAGE_FILTER_ENABLED;
    material.stages[0].colorOp = STAGE_OP_TEXTURE_MODULATE_CURRENT;
    material.stages[0].alphaOp = alphaOp;
    SetupMaterialPasses(&material);
    material.deviceId = -1;
    return material;
}

bool _InsideScene() { return g_RenderEngine.insideScene && g_RenderEngine.rasterizer; }

void _EmptyBatch() {
    g_drawer.vertexCount = 0;
    g_drawer.indexCount = 0;
}

// Sends the batch with the primitive count that its kind and type imply, then empties it. The
// material, the 3D switch and the type are read here rather than at each add, so changing one of
// them midway affects the vertices already collected.
void _DrawBatch() {
    ImmediateDrawer& d = g_drawer;
    RasterizerBaseClass* device = g_RenderEngine.rasterizer;
    if (d.primitiveType && _InsideScene() && d.vertexCount >= 1 && d.indexCount >= 1 && d.material) {
        device->SetMaterial(d.material);
        bool lines = d.vertexKind == kLineVertices;
        const void* vertices = lines ? static_cast<const void*>(d.lineVertices) : d.colourVertices;
        const uint16_t* indices = d.indices;
        // Three indices make a triangle and two make a line, so 6 indices give 2 triangles or 3
        // lines.
        int primitives = d.indexCount / 3;
        if (lines) {
            primitives = d.indexCount / 2;
        } else if (d.primitiveType == 4) {
            // Type 4 is drawn without indices, like the strip of _DrawTextureQuad: 5 vertices give
            // 3 triangles.
            primitives = d.vertexCount - 2;
            indices = nullptr;
        }
        // Too few vertices end here, for example 2 indices of a triangle batch (2 / 3 is 0) or a
        // single vertex of type 4 (1 - 2 is -1).
        if (primitives > 0) {
            if (d.threeD) {
                // A batch gives its 3D vertices in world coordinates, so a transform left by an
                // earlier mesh must not move them.
                device->SetWorldTransform(kOrigin, kIdentity);
                device->DrawMesh(d.vertexKind, primitives, vertices, d.vertexCount, indices, indices ? d.indexCount : 0);
            } else {
                device->DrawScreenMesh(d.vertexKind, primitives, vertices, d.vertexCount, indices,
                                       indices ? d.indexCount : 0);
            }
        }
    }
    // Emptied whatever was drawn: a batch that cannot be drawn must not grow past its buffers.
    _EmptyBatch();
}

// Room for count more vertices and indexCount more indices, drawing the batch first when they
// would reach the capacity; false (traced) when one add is larger than the buffers.
bool _MakeRoom(const char* operation, int count, int indexCount) {
    ImmediateDrawer& d = g_drawer;
    if (!d.colourVertices || !d.lineVertices || !d.indices || count < 0) return false;
    if (count > d.vertexCapacity || indexCount > d.indexCapacity) {
        DebugTrace("%s: %d vertices and %d indices exceed the buffers of %d and %d!", operation, count, indexCount,
                   d.vertexCapacity, d.indexCapacity);
        return false;
    }
    // With a capacity of 100 and 99 vertices pending, one more gives 100 and draws the batch
    // first. An add of exactly 100 also passes, since the batch is empty by then. Both counts may
    // be 0 after this call, so callers must read them only afterwards.
    if (d.vertexCount + count >= d.vertexCapacity || d.indexCount + indexCount >= d.indexCapacity) _DrawBatch();
    return true;
}

// Numbers count consecutive vertices from first, so first 6 and count 3 append 6, 7 and 8. There
// is no bounds check here: _MakeRoom must have succeeded before.
void _AppendIndices(int first, int count) {
    for (int i = 0; i < count; ++i) g_drawer.indices[g_drawer.indexCount++] = static_cast<uint16_t>(first + i);
}

// Screen coordinates from a caller's fraction of the screen: any value, a damaged file's too, gives
// a whole pixel (beyond the int range the nearest end of it).
int _Truncate(float value) { return TruncateToInt(value); }

// A single-shot draw: the pending batch is dropped, and nothing is drawn outside a scene.
bool _BeginSingleShot() {
    // The single shots overwrite the buffers from element 0, so a batch left pending would later
    // draw their vertices as its own. It is dropped even when the draw is then refused.
    _EmptyBatch();
    return _InsideScene() && g_drawer.colourVertices && g_drawer.lineVertices && g_drawer.indices;
}

MaterialRecord* _ColourMaterial(const float rgba[4]) {
    return &g_drawer.builtIn[rgba[3] < 1.0f ? BUILT_IN_UNTEXTURED_BLENDED : BUILT_IN_UNTEXTURED];
}

LineVertex _Line(float x, float y, float z, const float rgba[4]) { return {x, y, z, rgba[0], rgba[1], rgba[2], rgba[3]}; }

int _DrawScreenLines(const LineVertex* vertices, int vertexCount, const uint16_t* indices, int indexCount,
                     const float rgba[4]) {
    if (!_BeginSingleShot() || vertexCount > g_drawer.vertexCapacity || indexCount > g_drawer.indexCapacity) return 0;
    std::memcpy(g_drawer.lineVertices, vertices, sizeof(LineVertex) * static_cast<size_t>(vertexCount));
    std::memcpy(g_drawer.indices, indices, sizeof(uint16_t) * static_cast<size_t>(indexCount));
    RasterizerBaseClass* device = g_RenderEngine.rasterizer;
    device->SetMaterial(_ColourMaterial(rgba));
    device->DrawScreenMesh(kLineVertices, indexCount / 2, g_drawer.lineVertices, vertexCount, g_drawer.indices,
                           indexCount);
    return 1;
}

// Four corners (top-left, top-right, bottom-left, bottom-right) of a texture drawn as a strip.
void _DrawTextureQuad(const float corners[4][2], int textureId, int material, int filter, float alpha) {
    if (!_BeginSingleShot() || !g_TextureList.IsValid(textureId) || g_drawer.vertexCapacity < 4) return;
    // Only the plain textured material is exchanged for its blended form; the vertex-alpha one
    // already blends.
    if (material == BUILT_IN_TEXTURED && g_TextureList.HasAlpha(textureId)) material = BUILT_IN_TEXTURED_BLENDED;
    // The shared built-in record is changed in place and keeps this texture and filter after the
    // draw. A batch that uses the same record shows them too unless gfxSetPrimitiveTexture is
    // called again.
    MaterialRecord* record = &g_drawer.builtIn[material];
    MaterialTextureStage& stage = record->stages[0];
    stage.textureId = textureId;
    // The texture coordinates run from 0 to 1 exactly, so tiling left on by a batch is turned off.
    stage.flags &= ~(STAGE_TILE_U | STAGE_TILE_V | STAGE_FILTER_ENABLED);
    if (filter) stage.flags |= STAGE_FILTER_ENABLED;
    static const float kUv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i)
        g_drawer.colourVertices[i] = {corners[i][0], 0.0f, corners[i][1], 1.0f, 1.0f, 1.0f, alpha, kUv[i][0], kUv[i][1]};
    RasterizerBaseClass* device = g_RenderEngine.rasterizer;
    device->SetMaterial(record);
    // Without indices the four vertices form a strip of two triangles, which is why the corners
    // come row by row and not round the edge.
    device->DrawScreenMesh(kColourVertices, 2, g_drawer.colourVertices, 4, nullptr, 0);
}

void _DrawTexture(float x, float y, float w, float h, int textureId, int material, int filter, float alpha) {
    const float corners[4][2] = {{x, y}, {x + w, y}, {x, y + h}, {x + w, y + h}};
    _DrawTextureQuad(corners, textureId, material, filter, alpha);
}

// Turns the four corners about the rectangle's centre by an angle in radians. For x = y = 0, w =
// 100, h = 50 and a quarter turn, the centre is (50, 25) and the top-left offset (-50, -25)
// becomes (25, -50), so that corner lands at (75, -25), a clockwise turn on the screen.
void _DrawRotatedTexture(float x, float y, float w, float h, int textureId, int material, float alpha, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    float centreX = x + w * 0.5f, centreY = y + h * 0.5f;
    const float offsets[4][2] = {{-w * 0.5f, -h * 0.5f}, {w * 0.5f, -h * 0.5f}, {-w * 0.5f, h * 0.5f}, {w * 0.5f, h * 0.5f}};
    float corners[4][2];
    for (int i = 0; i < 4; ++i) {
        float dx = offsets[i][0], dy = offsets[i][1];
        corners[i][0] = centreX + dx * c - dy * s;
        corners[i][1] = centreY + dx * s + dy * c;
    }
    _DrawTextureQuad(corners, textureId, material, 1, alpha);
}

float _Width() { return static_cast<float>(g_RenderEngine.deviceConfig.displayWidth); }
float _Height() { return static_cast<float>(g_RenderEngine.deviceConfig.displayHeight); }

}  // namespace

void StartImmediateDrawer() {
    // A second start frees the buffers of the first before the pointers are replaced.
    StopImmediateDrawer();
    ImmediateDrawer& d = g_drawer;
    d.vertexCapacity = g_RenderEngine.deviceConfig.maxVertexCount;
    d.indexCapacity = g_RenderEngine.deviceConfig.maxIndexCount;
    d.primitiveType = 0;
    d.vertexKind = kColourVertices;
    d.threeD = 0;
    _EmptyBatch();
    // The sizes are worked out in 64 bits because the allocator takes an int: a product above
    // 0x7FFFFFFF skips the allocation and leaves the pointer null instead of asking for a wrapped
    // size.
    long long colourBytes = static_cast<long long>(d.vertexCapacity) * sizeof(ColorVertex);
    long long lineBytes = static_cast<long long>(d.vertexCapacity) * sizeof(LineVertex);
    long long indexBytes = static_cast<long long>(d.indexCapacity) * sizeof(uint16_t);
    if (d.vertexCapacity > 0 && colourBytes <= 0x7FFFFFFF)
        d.colourVertices = static_cast<ColorVertex*>(AllocBlockMemory(static_cast<int>(colourBytes)));
    // A failed buffer is only traced. The start goes on, and the null pointer then makes _MakeRoom
    // and _BeginSingleShot refuse.
    if (!d.colourVertices) DebugTrace("Failed to allcoate memory for color vertex list, size %d!", d.vertexCapacity);
    if (d.vertexCapacity > 0 && lineBytes <= 0x7FFFFFFF)
        d.lineVertices = static_cast<LineVertex*>(AllocBlockMemory(static_cast<int>(lineBytes)));
    if (!d.lineVertices) DebugTrace("Failed to allcoate memory for line vertex list, size %d!", d.vertexCapacity);
    if (d.indexCapacity > 0 && indexBytes <= 0x7FFFFFFF)
        d.indices = static_cast<uint16_t*>(AllocBlockMemory(static_cast<int>(indexBytes)));
    if (!d.indices) DebugTrace("Failed to allcoate memory for index list, size %d!", d.indexCapacity);

    d.builtIn[BUILT_IN_UNTEXTURED] = _MakeBuiltIn(BLEND_ONE, 0, 0, 0);
    d.builtIn[BUILT_IN_UNTEXTURED_BLENDED] = _MakeBuiltIn(BLEND_BLEND_SRC_ALPHA, STAGE_OP_TEXTURE_MODULATE_CURRENT, 0, 0);
    d.builtIn[BUILT_IN_TEXTURED] = _MakeBuiltIn(BLEND_ONE, 0, 1, kStageTexturePerDraw);
    d.builtIn[BUILT_IN_TEXTURED_BLENDED] =
        _MakeBuiltIn(BLEND_BLEND_SRC_ALPHA, STAGE_OP_TEXTURE_MODULATE_CURRENT, 1, kStageTexturePerDraw);
    // The alpha comes from the vertex colour here, so the alpha argument of the alpha draws sets
    // the transparency of the whole rectangle.
    d.builtIn[BUILT_IN_TEXTURED_VERTEX_ALPHA] =
        _MakeBuiltIn(BLEND_BLEND_SRC_ALPHA, STAGE_OP_DIFFUSE, 1, kStageTexturePerDraw);
    d.material = &d.builtIn[BUILT_IN_UNTEXTURED];
}

void StopImmediateDrawer() {
    FreeBlockMemory(g_drawer.colourVertices);
    FreeBlockMemory(g_drawer.lineVertices);
    FreeBlockMemory(g_drawer.indices);
    // Cleared so that a second stop does not free them again and later draws find no buffers. The
    // built-in materials are not touched.
    g_drawer.colourVertices = nullptr;
    g_drawer.lineVertices = nullptr;
    g_drawer.indices = nullptr;
    g_drawer.vertexCapacity = g_drawer.indexCapacity = 0;
    _EmptyBatch();
}

MaterialRecord* GetBuiltInMaterial(int kind) {
    return kind >= 0 && kind < BUILT_IN_MATERIAL_COUNT ? &g_drawer.builtIn[kind] : nullptr;
}

MaterialRecord* GetBatchMaterial() { return g_drawer.material; }
const ColorVertex* GetImmediateColourVertices() { return g_drawer.colourVertices; }
int GetBatchVertexCount() { return g_drawer.vertexCount; }
int GetBatchIndexCount() { return g_drawer.indexCount; }

// ---- Batches ---------------------------------------------------------------------------------------

void RenderSystemClass::gfxBeginPrimitives(int primitiveType) {
    // Vertices of a batch that was never ended are discarded, not drawn. The material and the 3D
    // switch carry over from the batch before.
    g_drawer.primitiveType = primitiveType;
    _EmptyBatch();
}

// The type stays set, so vertices added after the end start another batch of the same type.
void RenderSystemClass::gfxEndPrimitives() { _DrawBatch(); }

MaterialRecord* RenderSystemClass::gfxSetPrimitiveMaterial(MaterialRecord* material) {
    if (!material) {
        material = &g_drawer.builtIn[BUILT_IN_UNTEXTURED];
        // The built-in is shared and may have been changed through the returned pointer, so
        // filtering is turned back on and tiling off.
        material->stages[0].flags = (material->stages[0].flags | STAGE_FILTER_ENABLED) & ~(STAGE_TILE_U | STAGE_TILE_V);
    }
    g_drawer.material = material;
    return g_drawer.material;
}

void RenderSystemClass::gfxSetPrimitiveTexture(int textureId, int tile) {
    // An unknown texture leaves the previous material in force.
    if (!g_TextureList.IsValid(textureId)) return;
    MaterialRecord* material =
        &g_drawer.builtIn[g_TextureList.HasAlpha(textureId) ? BUILT_IN_TEXTURED_BLENDED : BUILT_IN_TEXTURED];
    MaterialTextureStage& stage = material->stages[0];
    // Written into the shared built-in, so two textures that pick the same record cannot be in use
    // within one batch: the last one set applies to all of it.
    stage.textureId = textureId;
    stage.flags |= STAGE_FILTER_ENABLED;
    if (tile) stage.flags |= STAGE_TILE_U | STAGE_TILE_V;
    else stage.flags &= ~(STAGE_TILE_U | STAGE_TILE_V);
    g_drawer.material = material;
}

int RenderSystemClass::gfxSetPrimitives3D(int enable) { return g_drawer.threeD = enable; }

void RenderSystemClass::gfxAddColorVertex(const ColorVertex* vertex) {
    if (!vertex || !_MakeRoom("gfxAddColorVertex", 1, 1)) return;
    g_drawer.vertexKind = kColourVertices;
    g_drawer.colourVertices[g_drawer.vertexCount] = *vertex;
    _AppendIndices(g_drawer.vertexCount++, 1);
}

void RenderSystemClass::gfxAddLineVertex(const LineVertex* vertex) {
    if (!vertex || !_MakeRoom("gfxAddLineVertex", 1, 1)) return;
    g_drawer.vertexKind = kLineVertices;
    g_drawer.lineVertices[g_drawer.vertexCount] = *vertex;
    _AppendIndices(g_drawer.vertexCount++, 1);
}

void RenderSystemClass::gfxAddColorVertices(int count, const ColorVertex* vertices) {
    if (!vertices || count <= 0 || !_MakeRoom("gfxAddColorVertices", count, count)) return;
    g_drawer.vertexKind = kColourVertices;
    std::memcpy(g_drawer.colourVertices + g_drawer.vertexCount, vertices, sizeof(ColorVertex) * static_cast<size_t>(count));
    // The indices need the old vertexCount, so it moves on only after them.
    _AppendIndices(g_drawer.vertexCount, count);
    g_drawer.vertexCount += count;
}

void RenderSystemClass::gfxAddLineVertices(int count, const LineVertex* vertices) {
    if (!vertices || count <= 0 || !_MakeRoom("gfxAddLineVertices", count, count)) return;
    g_drawer.vertexKind = kLineVertices;
    std::memcpy(g_drawer.lineVertices + g_drawer.vertexCount, vertices, sizeof(LineVertex) * static_cast<size_t>(count));
    _AppendIndices(g_drawer.vertexCount, count);
    g_drawer.vertexCount += count;
}

void RenderSystemClass::gfxAddColorQuads(int quadCount, const ColorVertex* vertices) {
    // The limit keeps 6 * quadCount within an int: 0x10000000 quads need 1,610,612,736 indices.
    if (!vertices || quadCount <= 0 || quadCount > 0x10000000 ||
        !_MakeRoom("gfxAddColorQuads", 4 * quadCount, 6 * quadCount))
        return;
    ImmediateDrawer& d = g_drawer;
    d.vertexKind = kColourVertices;
    std::memcpy(d.colourVertices + d.vertexCount, vertices, sizeof(ColorVertex) * 4 * static_cast<size_t>(quadCount));
    for (int q = 0; q < quadCount; ++q) {
        int b = d.vertexCount + 4 * q;
        // Each quad lists its corners round the edge and is split along the diagonal from corner 0
        // to corner 2. The second quad of an empty batch has b = 4 and gives 4, 5, 6 and 4, 6, 7.
        // The batch must be one drawn with indices, so not type 4.
        const int pattern[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        for (int index : pattern) d.indices[d.indexCount++] = static_cast<uint16_t>(index);
    }
    d.vertexCount += 4 * quadCount;
}

// ---- Single shots ----------------------------------------------------------------------------------

int RenderSystemClass::gfxDrawLine3D(const float a[3], const float b[3], const float rgba[4]) {
    // Null arguments are refused before _BeginSingleShot, so they leave a pending batch intact,
    // unlike the refusals after it.
    if (!a || !b || !rgba || !_BeginSingleShot() || g_drawer.vertexCapacity < 2 || g_drawer.indexCapacity < 2) return 0;
    g_drawer.lineVertices[0] = _Line(a[0], a[1], a[2], rgba);
    g_drawer.lineVertices[1] = _Line(b[0], b[1], b[2], rgba);
    g_drawer.indices[0] = 0;
    g_drawer.indices[1] = 1;
    RasterizerBaseClass* device = g_RenderEngine.rasterizer;
    device->SetMaterial(_ColourMaterial(rgba));
    device->SetWorldTransform(kOrigin, kIdentity);
    device->DrawMesh(kLineVertices, 1, g_drawer.lineVertices, 2, g_drawer.indices, 2);
    return 1;
}

int RenderSystemClass::gfxDrawLinePixels(const int a[2], const int b[2], const float rgba[4]) {
    if (!a || !b || !rgba) return 0;
    // Screen vertices carry the column in x and the row in z; y stays 0.
    const LineVertex vertices[2] = {_Line(static_cast<float>(a[0]), 0.0f, static_cast<float>(a[1]), rgba),
                                    _Line(static_cast<float>(b[0]), 0.0f, static_cast<float>(b[1]), rgba)};
    const uint16_t indices[2] = {0, 1};
    return _DrawScreenLines(vertices, 2, indices, 2, rgba);
}

int RenderSystemClass::gfxDrawRectanglePixels(const int a[2], const int b[2], const float rgba[4]) {
    if (!a || !b || !rgba) return 0;
    float left = static_cast<float>(a[0]), top = static_cast<float>(a[1]);
    float right = static_cast<float>(b[0]), bottom = static_cast<float>(b[1]);
    const LineVertex vertices[4] = {_Line(left, 0, top, rgba), _Line(right, 0, top, rgba), _Line(right, 0, bottom, rgba),
                                    _Line(left, 0, bottom, rgba)};
    const uint16_t indices[8] = {0, 1, 1, 2, 2, 3, 3, 0};
    return _DrawScreenLines(vertices, 4, indices, 8, rgba);
}

int RenderSystemClass::gfxFillRectanglePixels(const int a[2], const int b[2], const float rgba[4]) {
    if (!a || !b || !rgba || !_BeginSingleShot() || g_drawer.vertexCapacity < 4 || g_drawer.indexCapacity < 6)
        return 0;
    float left = static_cast<float>(a[0]), top = static_cast<float>(a[1]);
    float right = static_cast<float>(b[0]), bottom = static_cast<float>(b[1]);
    const float corners[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    for (int i = 0; i < 4; ++i)
        g_drawer.colourVertices[i] = {corners[i][0], 0.0f, corners[i][1], rgba[0], rgba[1], rgba[2], rgba[3], 0.0f, 0.0f};
    // The corners come row by row as in _DrawTextureQuad, but are drawn as a triangle list:
    // top-left, top-right, bottom-right, then top-left, bottom-right, bottom-left.
    const uint16_t indices[6] = {0, 1, 3, 0, 3, 2};
    std::memcpy(g_drawer.indices, indices, sizeof indices);
    RasterizerBaseClass* device = g_RenderEngine.rasterizer;
    device->SetMaterial(_ColourMaterial(rgba));
    device->DrawScreenMesh(kColourVertices, 2, g_drawer.colourVertices, 4, g_drawer.indices, 6);
    return 1;
}

int RenderSystemClass::gfxDrawLine(const float a[2], const float b[2], const float rgba[4]) {
    if (!a || !b) return 0;
    // A fraction of 0.5 on a display 800 wide gives column 400; fractions of a pixel are cut off.
    const int pa[2] = {_Truncate(a[0] * _Width()), _Truncate(a[1] * _Height())};
    const int pb[2] = {_Truncate(b[0] * _Width()), _Truncate(b[1] * _Height())};
    return gfxDrawLinePixels(pa, pb, rgba);
}

int RenderSystemClass::gfxDrawRectangle(const float topLeft[2], const float bottomRight[2], const float rgba[4]) {
    if (!topLeft || !bottomRight) return 0;
    const int pa[2] = {_Truncate(topLeft[0] * _Width()), _Truncate(topLeft[1] * _Height())};
    const int pb[2] = {_Truncate(bottomRight[0] * _Width()), _Truncate(bottomRight[1] * _Height())};
    return gfxDrawRectanglePixels(pa, pb, rgba);
}

int RenderSystemClass::gfxFillRectangle(const float a[2], const float b[2], const float rgba[4]) {
    if (!a || !b) return 0;
    const int pa[2] = {_Truncate(a[0] * _Width()), _Truncate(a[1] * _Height())};
    const int pb[2] = {_Truncate(b[0] * _Width()), _Truncate(b[1] * _Height())};
    return gfxFillRectanglePixels(pa, pb, rgba);
}

void RenderSystemClass::gfxDrawTexturePixels(int x, int y, int w, int h, int textureId, int filter) {
    _DrawTexture(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h), textureId,
                 BUILT_IN_TEXTURED, filter, 1.0f);
}

void RenderSystemClass::gfxDrawTextureAlphaPixels(int x, int y, int w, int h, int textureId, float alpha, int filter) {
    _DrawTexture(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h), textureId,
                 BUILT_IN_TEXTURED_VERTEX_ALPHA, filter, alpha);
}

void RenderSystemClass::gfxDrawRotatedTexturePixels(int x, int y, int w, int h, int textureId, float angle) {
    _DrawRotatedTexture(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h),
                        textureId, BUILT_IN_TEXTURED, 1.0f, angle);
}

void RenderSystemClass::gfxDrawRotatedTextureAlphaPixels(int x, int y, int w, int h, int textureId, float alpha,
                                                         float angle) {
    _DrawRotatedTexture(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h),
                        textureId, BUILT_IN_TEXTURED_VERTEX_ALPHA, alpha, angle);
}

// The last argument is ignored and filtering is always on. Position and size are cut to whole
// pixels separately, so on a display 101 wide x = 0.5 and w = 0.5 give 50 and 50, with the right
// edge at 100.
void RenderSystemClass::gfxDrawTexture(float x, float y, float w, float h, int textureId, int) {
    gfxDrawTexturePixels(_Truncate(x * _Width()), _Truncate(y * _Height()), _Truncate(w * _Width()),
                         _Truncate(h * _Height()), textureId, 1);
}

void RenderSystemClass::gfxDrawTextureAlpha(float x, float y, float w, float h, int textureId, float alpha, int) {
    gfxDrawTextureAlphaPixels(_Truncate(x * _Width()), _Truncate(y * _Height()), _Truncate(w * _Width()),
                              _Truncate(h * _Height()), textureId, alpha, 1);
}

// Unlike in gfxDrawTexture, the scaled position and size keep their fractions of a pixel.
void RenderSystemClass::gfxDrawRotatedTexture(float x, float y, float w, float h, int textureId, float angle) {
    _DrawRotatedTexture(x * _Width(), y * _Height(), w * _Width(), h * _Height(), textureId, BUILT_IN_TEXTURED, 1.0f,
                        angle);
}

void RenderSystemClass::gfxDrawRotatedTextureAlpha(float x, float y, float w, float h, int textureId, float alpha,
                                                   float angle) {
    _DrawRotatedTexture(x * _Width(), y * _Height(), w * _Width(), h * _Height(), textureId,
                        BUILT_IN_TEXTURED_VERTEX_ALPHA, alpha, angle);
}
