// Every mesh reaches the screen here: the caller's vertices are copied or converted into the
// dynamic buffer of the matching device format, the indices into the index buffer, and one draw
// is made per texture pass of the material in force, as far as the vertex type carries texture
// coordinates for it.
#include <cstring>

#include "graphics/device/rasterizer.h"
#include "graphics/device/vertex_formats.h"
#include "graphics/engine/render_engine.h"

namespace {

struct DeviceFormat {
    DWORD fvf;
    UINT stride;
    const char* name;  // as the creation failure names it
};

// The rows are picked by the BUFFER_ constants, so their order must match. Strides follow from
// what the fill functions write: a coloured vertex takes 12 bytes of position, 4 of colour and 8
// per uv pair (24, 32 or 80), a transformed one 16, 8 and 8 per pair (32, 40 or 88).
const DeviceFormat kFormats[DEVICE_VERTEX_BUFFER_COUNT] = {
    {0x112, 32, "normal vertex"},       {0x212, 40, "normal vertex 2"},      {0x812, 88, "normal vertex 8"},
    {0x142, 24, "color vertex"},        {0x242, 32, "color 2 vertex"},       {0x842, 80, "color 8 vertex"},
    {0x042, 16, "line vertex"},         {0x1C4, 32, "transformed vertex"},   {0x2C4, 40, "transformed vertex 2"},
    {0x8C4, 88, "transformed vertex 8"},
};

// The dynamic flag is what permits the discarding locks used for filling. The memory is
// write-only, so the fill functions must never read back from it.
constexpr DWORD kBufferUsage = D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING;
constexpr DWORD kTintFormat = 0x044;

// The input records of the coloured types: position, colour, then uv pairs.
struct ColouredInput {
    // These seven floats take 28 bytes and the uv array up to 64 more. Shorter records fill only
    // the front, and the size from VertexTypeSize must not exceed this structure.
    float x, y, z;
    float red, green, blue, alpha;
    float uv[16];
};

}  // namespace

// Creates one vertex buffer per device format, the index buffer and the tint buffer. A failure
// returns 0 at once and keeps what was made before it; _ReleaseBuffers can clear such a partial
// set, as it skips null pointers.
int RasterizerClass::_CreateBuffers() {
    int vertexCount = g_RenderEngine.deviceConfig.maxVertexCount;
    int indexCount = g_RenderEngine.deviceConfig.maxIndexCount;
    for (int b = 0; b < DEVICE_VERTEX_BUFFER_COUNT; ++b) {
        // Each buffer holds the same number of vertices, not bytes: 1000 vertices take 24000 bytes
        // at stride 24 and 88000 at stride 88. A negative setting counts as 0.
        UINT length = static_cast<UINT>(vertexCount > 0 ? vertexCount : 0) * kFormats[b].stride;
        HRESULT hr = device->CreateVertexBuffer(length, kBufferUsage, kFormats[b].fvf, D3DPOOL_DEFAULT, &vertexBuffers[b]);
        if (FAILED(hr) || !vertexBuffers[b]) {
            vertexBuffers[b] = nullptr;
            DebugTrace("...failed to create %s buffer, size %d! <HRESULT: %d>", kFormats[b].name, vertexCount, hr);
            return 0;
        }
    }
    // Two bytes per index, to match D3DFMT_INDEX16 and the uint16_t indices callers pass.
    UINT indexBytes = static_cast<UINT>(indexCount > 0 ? indexCount : 0) * 2u;
    HRESULT hr = device->CreateIndexBuffer(indexBytes, kBufferUsage, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indexBuffer);
    if (FAILED(hr) || !indexBuffer) {
        indexBuffer = nullptr;
        DebugTrace("...failed to create index buffer, size %d! <HRESULT: %d>", indexCount, hr);
        return 0;
    }
    // Drawing meshes does not depend on this buffer, so its failure leaves a null pointer and the
    // function still succeeds.
    if (FAILED(device->CreateVertexBuffer(80, D3DUSAGE_WRITEONLY, kTintFormat, D3DPOOL_DEFAULT, &tintBuffer)))
        tintBuffer = nullptr;
    // A device reset makes the buffer anew: the tint set before it (a fade to black, a flash)
    // keeps its colour and is on the screen again at the next frame.
    if (tintColour[3] > 0.0f || tintLevel < 100) _RebuildTintQuad();
    return 1;
}

// Each pointer is cleared after its release, so calling this twice, or after a creation that
// failed halfway, releases nothing a second time.
void RasterizerClass::_ReleaseBuffers() {
    if (indexBuffer) indexBuffer->Release();
    indexBuffer = nullptr;
    for (int b = DEVICE_VERTEX_BUFFER_COUNT - 1; b >= 0; --b) {
        if (vertexBuffers[b]) vertexBuffers[b]->Release();
        vertexBuffers[b] = nullptr;
    }
    if (tintBuffer) tintBuffer->Release();
    tintBuffer = nullptr;
}

// Sends the device only what differs from the last call. The three current values must therefore
// mirror the device: code that changes its indices, stream or vertex format elsewhere has to
// update them, or a needed change is skipped.
void RasterizerClass::_Bind(IDirect3DVertexBuffer8* buffer, IDirect3DIndexBuffer8* indices, DWORD format, UINT stride) {
    if (indices != currentIndices) {
        device->SetIndices(indices, 0);
        currentIndices = indices;
    }
    // The stride is not compared. That works while a buffer is always used with the one stride of
    // its row in kFormats.
    if (buffer != currentStream) {
        device->SetStreamSource(0, buffer, stride);
        currentStream = buffer;
    }
    if (format != currentFormat) {
        device->SetVertexShader(format);
        currentFormat = format;
    }
}

// The buffers hold MaxVertexCount vertices and MaxIndexCount indices; a larger mesh cannot be
// copied and is dropped here rather than handed to a lock that might not refuse it.
bool RasterizerClass::_FitsBuffers(const char* operation, int vertexCount, const uint16_t* indices, int indexCount) {
    const DeviceConfig& config = g_RenderEngine.deviceConfig;
    bool vertexesFit = vertexCount <= config.maxVertexCount;
    // Without indices the index count is ignored. The lower bound of the vertex count is checked
    // by the drawing methods before they call this.
    bool indexesFit = !indices || (indexCount >= 0 && indexCount <= config.maxIndexCount);
    if (vertexesFit && indexesFit) return true;
    DebugTrace("...%s dropped: %d vertices and %d indices, buffers hold %d and %d!", operation, vertexCount,
               indices ? indexCount : 0, config.maxVertexCount, config.maxIndexCount);
    return false;
}

// Expects a count that _FitsBuffers has accepted. The discarding lock hands out fresh memory, so
// the device can finish earlier draws from the old contents while the new indices are written.
bool RasterizerClass::_FillIndices(const uint16_t* indices, int indexCount) {
    BYTE* data = nullptr;
    UINT bytes = static_cast<UINT>(indexCount) * 2u;
    if (!indexBuffer || FAILED(indexBuffer->Lock(0, bytes, &data, D3DLOCK_DISCARD)) || !data) return false;
    std::memcpy(data, indices, bytes);
    indexBuffer->Unlock();
    return true;
}

// On success the buffer is left locked and the caller must unlock it before drawing. A null result
// means there is nothing to write to.
BYTE* RasterizerClass::_LockVertices(int buffer, UINT bytes) {
    BYTE* data = nullptr;
    if (!vertexBuffers[buffer] || FAILED(vertexBuffers[buffer]->Lock(0, bytes, &data, D3DLOCK_DISCARD))) return nullptr;
    return data;
}

bool RasterizerClass::_FillVertices(int buffer, int vertexType, const void* vertices, int vertexCount) {
    UINT stride = kFormats[buffer].stride;
    BYTE* data = _LockVertices(buffer, static_cast<UINT>(vertexCount) * stride);
    if (!data) return false;
    // Types 1 to 3 already have the device layout and are copied whole, so the caller's record
    // size must equal the stride. The coloured types store colour as floats and are converted one
    // vertex at a time.
    if (vertexType <= 3) {
        std::memcpy(data, vertices, static_cast<size_t>(vertexCount) * stride);
    } else {
        int inputSize = VertexTypeSize(vertexType);
        // Uv pairs to copy: one for type 4, two for type 5, and for type 6 as many as there are
        // stages, held between 0 and 8 because a record has room for eight. Type 7 has none.
        int pairs = vertexType == 4 ? 1 : vertexType == 5 ? 2 : vertexType == 6 ? stageCount : 0;
        if (pairs < 0) pairs = 0;
        if (pairs > 8) pairs = 8;
        for (int i = 0; i < vertexCount; ++i) {
            ColouredInput in;
            std::memcpy(&in, static_cast<const BYTE*>(vertices) + static_cast<size_t>(i) * inputSize,
                        static_cast<size_t>(inputSize));
            BYTE* out = data + static_cast<size_t>(i) * stride;
            const float position[3] = {in.x, in.y, in.z};
            // Four floats, 16 bytes, shrink into one 32-bit colour here, which is why input and
            // output step by different sizes.
            uint32_t colour = DeviceColour(in.red, in.green, in.blue, in.alpha);
            std::memcpy(out, position, 12);
            std::memcpy(out + 12, &colour, 4);
            std::memcpy(out + 16, in.uv, static_cast<size_t>(pairs) * 8);
        }
    }
    vertexBuffers[buffer]->Unlock();
    return true;
}

// Screen-plane records keep the screen y in z; they become pre-transformed vertices.
bool RasterizerClass::_FillScreenVertices(int buffer, int vertexType, const void* vertices, int vertexCount) {
    UINT stride = kFormats[buffer].stride;
    BYTE* data = _LockVertices(buffer, static_cast<UINT>(vertexCount) * stride);
    if (!data) return false;
    int inputSize = VertexTypeSize(vertexType);
    int pairs = vertexType == 4 ? 1 : vertexType == 5 ? 2 : vertexType == 6 ? stageCount : 0;
    if (pairs < 0) pairs = 0;
    if (pairs > 8) pairs = 8;
    for (int i = 0; i < vertexCount; ++i) {
        ColouredInput in;
        std::memcpy(&in, static_cast<const BYTE*>(vertices) + static_cast<size_t>(i) * inputSize,
                    static_cast<size_t>(inputSize));
        BYTE* out = data + static_cast<size_t>(i) * stride;
        // The vertex skips the device's transforms: depth is 0 and the fourth value is 1. A record
        // at (100, 0, 50) thus lands at screen x = 100, y = 50.
        const float position[4] = {in.x, in.z, 0.0f, 1.0f};
        // The transformed layout has a second colour after the vertex colour, set to the same full
        // value throughout. It moves the uv pairs to offset 24, where _FillVertices puts them at
        // 16.
        const uint32_t colours[2] = {DeviceColour(in.red, in.green, in.blue, in.alpha), 0xFFFFFFFFu};
        std::memcpy(out, position, 16);
        std::memcpy(out + 16, colours, 8);
        std::memcpy(out + 24, in.uv, static_cast<size_t>(pairs) * 8);
    }
    vertexBuffers[buffer]->Unlock();
    return true;
}

void RasterizerClass::_DrawPasses(int firstPass, int lastPass, bool indexed, D3DPRIMITIVETYPE type, int vertexCount,
                                  int primitiveCount) {
    // Without indices the vertices form one strip, and n of them give n - 2 triangles, so 4 give
    // 2. The caller's primitiveCount is not used in that case.
    int primitives = indexed ? primitiveCount : (vertexCount > 2 ? vertexCount - 2 : 0);
    if (primitives < 0) primitives = 0;
    for (int pass = firstPass; pass <= lastPass; ++pass) {
        // Pass 0 is skipped when its state is already on the device; later passes are applied
        // every time, since each replaces the one before.
        if (pass != 0 || !passZeroApplied) _ApplyPass(pass);
        if (indexed)
            device->DrawIndexedPrimitive(type, 0, static_cast<UINT>(vertexCount), 0, static_cast<UINT>(primitives));
        else
            device->DrawPrimitive(type, 0, static_cast<UINT>(primitives));
        // The same geometry counts again for each pass: 100 triangles in 3 passes add 300.
        primitiveCounter += primitives;
    }
}

// Checks the mesh, fills the buffers, binds them and draws. The size check must come before the
// fills, which trust the counts, and a fill that fails drops the mesh before anything is drawn.
void RasterizerClass::DrawMesh(int vertexType, int primitiveCount, const void* vertices, int vertexCount,
                               const uint16_t* indices, int indexCount) {
    if (!active || !vertices || vertexCount < 1 || vertexType < 1 || vertexType > 7) return;
    bool indexed = indices != nullptr;
    // Type 7 is drawn as a line list only through indices; without them it would be taken for a
    // triangle strip.
    if (vertexType == 7 && !indexed) return;
    if (!_FitsBuffers("DrawMesh", vertexCount, indices, indexCount)) return;
    if (indexed && !_FillIndices(indices, indexCount)) return;

    // Types start at 1, so entry 0 is a filler that the range check above keeps from being used.
    static const int kBuffer[8] = {0, BUFFER_NORMAL, BUFFER_NORMAL_2, BUFFER_NORMAL_8,
                                   BUFFER_COLOR, BUFFER_COLOR_2, BUFFER_COLOR_8, BUFFER_LINE};
    int buffer = kBuffer[vertexType];
    if (!_FillVertices(buffer, vertexType, vertices, vertexCount)) return;
    _Bind(vertexBuffers[buffer], indexed ? indexBuffer : nullptr, kFormats[buffer].fvf, kFormats[buffer].stride);

    int lastPass = 0;
    // A pass needs texture coordinates of its own, so the vertex type limits the passes. With
    // passCount 3, type 1 draws pass 0, type 2 passes 0 and 1, and type 3 passes 0 to 2.
    if (vertexType == 2 || vertexType == 5) lastPass = passCount > 1 ? 1 : 0;
    if (vertexType == 3 || vertexType == 6) lastPass = passCount > 1 ? passCount - 1 : 0;
    D3DPRIMITIVETYPE type = !indexed ? D3DPT_TRIANGLESTRIP : vertexType == 7 ? D3DPT_LINELIST : D3DPT_TRIANGLELIST;
    _DrawPasses(0, lastPass, indexed, type, vertexCount, primitiveCount);
}

// The counterpart of DrawMesh for vertices already placed on the screen. It takes the coloured
// types alone, since _FillScreenVertices reads the colour record, and returns 0 if the mesh is
// refused.
int RasterizerClass::DrawScreenMesh(int vertexType, int primitiveCount, const void* vertices, int vertexCount,
                                    const uint16_t* indices, int indexCount) {
    if (!active || !vertices || vertexCount < 1 || vertexType < 4 || vertexType > 7) return 0;
    bool indexed = indices != nullptr;
    if (vertexType == 7 && !indexed) return 0;
    if (!_FitsBuffers("DrawScreenMesh", vertexCount, indices, indexCount)) return 0;
    if (indexed && !_FillIndices(indices, indexCount)) return 0;

    // Types 4 and 7 share the buffer with one uv pair; for type 7 no pair is copied into it.
    int buffer = vertexType == 5 ? BUFFER_TRANSFORMED_2 : vertexType == 6 ? BUFFER_TRANSFORMED_8 : BUFFER_TRANSFORMED;
    if (!_FillScreenVertices(buffer, vertexType, vertices, vertexCount)) return 0;
    _Bind(vertexBuffers[buffer], indexed ? indexBuffer : nullptr, kFormats[buffer].fvf, kFormats[buffer].stride);

    int lastPass = 0;
    if (vertexType == 5) lastPass = passCount > 1 ? 1 : 0;
    if (vertexType == 6) lastPass = passCount > 1 ? passCount - 1 : 0;
    D3DPRIMITIVETYPE type = !indexed ? D3DPT_TRIANGLESTRIP : vertexType == 7 ? D3DPT_LINELIST : D3DPT_TRIANGLELIST;
    int before = primitiveCounter;
    _DrawPasses(0, lastPass, indexed, type, vertexCount, primitiveCount);
    // The result is a difference of the running counter, so it includes every pass: a quad of 2
    // triangles drawn in 2 passes returns 4.
    return primitiveCounter - before;
}
