// What each frame sets on the device: the viewport, the clears, the camera's transforms, each
// mesh's world transform, fog and ambient light, antialiasing, and the screen tint drawn over the
// finished scene.
#include <cstring>

#include "graphics/device/rasterizer.h"
#include "graphics/device/vertex_formats.h"
#include "graphics/engine/render_engine.h"
#include "interfaces/graphics_objects.h"

namespace {

// SetRenderState takes a DWORD, so a float state is passed by its bit pattern, not by its
// converted value: 1.0f goes in as 0x3F800000.
DWORD _FloatBits(float value) {
    DWORD bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The layout must stay in step with the vertex format 0x044 and the stride that _DrawTint gives
// the device.
struct TintVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};

}  // namespace

HRESULT RasterizerClass::SetViewport(const int rect[4]) {
    if (!device) return D3DERR_INVALIDCALL;
    D3DVIEWPORT8 viewport;
    if (rect) {
        viewport.X = static_cast<DWORD>(rect[0]);
        viewport.Y = static_cast<DWORD>(rect[1]);
        // The right and bottom edges are inclusive: left 0 and right 639 make a width of 640.
        viewport.Width = static_cast<DWORD>(rect[2] - rect[0] + 1);
        viewport.Height = static_cast<DWORD>(rect[3] - rect[1] + 1);
    } else {
        // Without a rectangle the viewport covers the whole configured display.
        viewport.X = 0;
        viewport.Y = 0;
        viewport.Width = static_cast<DWORD>(g_RenderEngine.deviceConfig.displayWidth);
        viewport.Height = static_cast<DWORD>(g_RenderEngine.deviceConfig.displayHeight);
    }
    viewport.MinZ = 0.0f;
    viewport.MaxZ = 1.0f;
    return device->SetViewport(&viewport);
}

HRESULT RasterizerClass::Clear(const float rgb[3], float z) {
    if (!active) return 0;
    DWORD flags = D3DCLEAR_TARGET;
    // A clear that names a depth or stencil buffer the device doesn't have fails as a whole, so
    // each flag is added only when its buffer exists.
    if (capabilities.depthBuffer) {
        flags |= D3DCLEAR_ZBUFFER;
        if (capabilities.stencil) flags |= D3DCLEAR_STENCIL;
    }
    return device->Clear(0, nullptr, flags, OpaqueDeviceColour(rgb), z, 0);
}

HRESULT RasterizerClass::ClearColor(const float rgb[3]) {
    if (!active) return 0;
    // The depth and stencil arguments are ignored here, as only the target flag is given.
    return device->Clear(0, nullptr, D3DCLEAR_TARGET, OpaqueDeviceColour(rgb), 1.0f, 0);
}

HRESULT RasterizerClass::ClearDepth(float z) {
    if (!active || !capabilities.depthBuffer) return 0;
    return device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, z, 0);
}

HRESULT RasterizerClass::ClearStencil(uint32_t value) {
    if (!active || !capabilities.stencil) return 0;
    return device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, value);
}

HRESULT RasterizerClass::EnableAntialiasing(int on) {
    if (!active || !multisampling) return 0;
    return device->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, on ? TRUE : FALSE);
}

int RasterizerClass::EnableFog(int on) {
    // Only the wish is stored; SetMaterial carries it to the device, so a change shows from the
    // next material set.
    fogSwitch = on;
    return fogSwitch;
}

HRESULT RasterizerClass::SetFogColor(const float rgb[3]) {
    if (!active) return 0;
    return device->SetRenderState(D3DRS_FOGCOLOR, OpaqueDeviceColour(rgb));
}

HRESULT RasterizerClass::SetFogRange(float start, float end) {
    if (!active) return 0;
    device->SetRenderState(D3DRS_FOGSTART, _FloatBits(start));
    return device->SetRenderState(D3DRS_FOGEND, _FloatBits(end));
}

HRESULT RasterizerClass::SetAmbientColor(const float rgb[3]) {
    if (!active) return 0;
    return device->SetRenderState(D3DRS_AMBIENT, OpaqueDeviceColour(rgb));
}

// Camera space has x to the right, y up and z forward; the view has no translation because every
// position handed to the device is already relative to the camera.
void RasterizerClass::_ParallelScale(CameraBaseClass* camera, const float axes[9], float* scaleX, float* scaleY) {
    const CameraRecord* record = camera->GetRecord();
    float halfWidth = static_cast<float>(record->viewportRight - record->viewportLeft) / 2.0f;
    float halfHeight = static_cast<float>(record->viewportBottom - record->viewportTop) / 2.0f;
    const float centre[3] = {0.0f, 0.0f, 0.0f};
    // Projects the camera's own position and the points one unit along its right and up axes; the
    // differences are pixels per unit. If one unit moves a point 32 pixels in a viewport with a
    // half width of 320, the scale is 0.1, and a point 10 units to the right lands on clip x = 1.
    // Element 0 of a projected point is screen x and element 2 is screen y.
    float onCentre[3], onRight[3], onUp[3];
    camera->ProjectRelative(onCentre, centre);
    camera->ProjectRelative(onRight, axes);
    camera->ProjectRelative(onUp, axes + 6);
    // Pixels per metre across the screen, over the viewport's half size; screen y runs down.
    *scaleX = halfWidth > 0.0f ? (onRight[0] - onCentre[0]) / halfWidth : 0.0f;
    *scaleY = halfHeight > 0.0f ? (onCentre[2] - onUp[2]) / halfHeight : 0.0f;
}

int RasterizerClass::SetCamera(CameraBaseClass* camera) {
    if (!active || !camera) return 0;
    float m[9];
    camera->GetOrientation(m);
    // The orientation holds three rows in the order right, forward, up, so up is the third row
    // although it is the second view axis.
    const float* right = m;
    const float* forward = m + 3;
    const float* up = m + 6;
    D3DMATRIX view;
    std::memset(&view, 0, sizeof view);
    for (int axis = 0; axis < 3; ++axis) {
        // Direct3D multiplies row vectors from the left, so each camera axis becomes a column: the
        // view x of a point is its dot product with the right axis. For a pure rotation this is
        // the transpose, hence the inverse.
        view.m[axis][0] = right[axis];
        view.m[axis][1] = up[axis];
        view.m[axis][2] = forward[axis];
    }
    view._44 = 1.0f;
    device->SetTransform(D3DTS_VIEW, &view);

    const CameraRecord* record = camera->GetRecord();
    float nearDistance = record->nearDistance, farDistance = record->farDistance;
    D3DMATRIX projection;
    std::memset(&projection, 0, sizeof projection);
    if (record->type == CAMERA_PERSPECTIVE) {
        projection._11 = record->projectionX;
        projection._22 = record->projectionY;
        // Maps the near distance to depth 0 and the far distance to 1 after the division by w,
        // which _34 makes equal to z. With near 1 and far 101, _33 is 1.01 and _43 is -1.01: z = 1
        // gives 0, and z = 101 gives 101 / 101 = 1. The two distances must differ.
        projection._33 = farDistance / (farDistance - nearDistance);
        projection._34 = 1.0f;
        projection._43 = -nearDistance * farDistance / (farDistance - nearDistance);
    } else {
        // A parallel camera's record holds half its viewport in pixels, which is no clip scale:
        // the device takes the scale from where the camera itself puts points, so a point the
        // camera shows at the viewport's edge is at the edge of the clip volume.
        _ParallelScale(camera, m, &projection._11, &projection._22);
        // Depth is linear here and w stays 1: with near 1 and far 101, z = 51 gives 0.51 - 0.01 =
        // 0.5.
        projection._33 = 1.0f / (farDistance - nearDistance);
        projection._43 = -nearDistance / (farDistance - nearDistance);
        projection._44 = 1.0f;
    }
    device->SetTransform(D3DTS_PROJECTION, &projection);
    const int rect[4] = {record->viewportLeft, record->viewportTop, record->viewportRight, record->viewportBottom};
    SetViewport(rect);
    return 1;
}

HRESULT RasterizerClass::SetWorldTransform(const float position[3], const float orientation[9]) {
    if (!active) return 0;
    // The position sits in the last row, as row vectors require, and must be relative to the
    // camera because the view matrix carries no translation.
    const float matrix[16] = {orientation[0], orientation[1], orientation[2], 0.0f,
                              orientation[3], orientation[4], orientation[5], 0.0f,
                              orientation[6], orientation[7], orientation[8], 0.0f,
                              position[0],    position[1],    position[2],    1.0f};
    // An unchanged transform costs no device call. This holds only while worldMatrix mirrors the
    // device, so other code that sets the world transform must bring the copy up to date as well.
    if (std::memcmp(matrix, worldMatrix, sizeof matrix) == 0) return 0;
    std::memcpy(worldMatrix, matrix, sizeof matrix);
    D3DMATRIX world;
    std::memcpy(&world, matrix, sizeof matrix);
    return device->SetTransform(D3DTS_WORLD, &world);
}

void RasterizerClass::SetTintLevel(int percent) {
    if (!active || percent == tintLevel) return;
    tintLevel = percent;
    _RebuildTintQuad();
}

void RasterizerClass::SetTintColor(const float rgba[4]) {
    if (!active || !tintBuffer) return;
    if (std::memcmp(rgba, tintColour, sizeof tintColour) == 0) return;
    std::memcpy(tintColour, rgba, sizeof tintColour);
    _RebuildTintQuad();
}

// Below 100 % the tint darkens towards opaque black: at 0 the screen is black whatever the colour.
void RasterizerClass::_RebuildTintQuad() {
    if (!tintBuffer) return;
    float r = tintColour[0], g = tintColour[1], b = tintColour[2], a = tintColour[3];
    if (tintLevel < 100) {
        // At level 50 a tint of red 1 and alpha 0.2 becomes red 0.5 and alpha 0.2 + 0.8 * 0.5 =
        // 0.6; at level 0 alpha reaches 1 and the colour 0.
        float f = static_cast<float>(tintLevel) * 0.01f;
        if (f < 0.0f) f = 0.0f;
        if (f > 1.0f) f = 1.0f;
        r *= f;
        g *= f;
        b *= f;
        a = a + (1.0f - a) * (1.0f - f);
    }
    D3DCOLOR colour = DeviceColour(r, g, b, a);
    BYTE* data = nullptr;
    if (FAILED(tintBuffer->Lock(0, 0, &data, 0)) || !data) return;
    float width = static_cast<float>(g_RenderEngine.deviceConfig.displayWidth);
    float height = static_cast<float>(g_RenderEngine.deviceConfig.displayHeight);
    // The corners run bottom left, top left, bottom right, top right, the order a strip needs to
    // cover the screen with two triangles. They are already in pixels, and an rhw of 1 leaves them
    // so.
    const TintVertex quad[4] = {{0.0f, height, 0.0f, 1.0f, colour},
                                {0.0f, 0.0f, 0.0f, 1.0f, colour},
                                {width, height, 0.0f, 1.0f, colour},
                                {width, 0.0f, 0.0f, 1.0f, colour}};
    std::memcpy(data, quad, sizeof quad);
    tintBuffer->Unlock();
    // Makes EndScene draw the quad at least once after a change, even when the new tint is
    // invisible.
    tintChanged = 1;
}

void RasterizerClass::_DrawTint() {
    // The states held by the saved block are captured before the overlay's own are applied and put
    // back after the draw, so the tint does not disturb them for later drawing.
    device->CaptureStateBlock(savedOverlayBlock);
    device->ApplyStateBlock(overlayBlock);
    // Each binding is sent only if the cached value differs, and the cache is changed together
    // with the device; if the two part, later draws would skip a binding they need.
    if (currentIndices) {
        device->SetIndices(nullptr, 0);
        currentIndices = nullptr;
    }
    if (currentStream != tintBuffer) {
        device->SetStreamSource(0, tintBuffer, sizeof(TintVertex));
        currentStream = tintBuffer;
    }
    if (currentFormat != 0x044) {
        device->SetVertexShader(0x044);
        currentFormat = 0x044;
    }
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    primitiveCounter += 2;
    device->ApplyStateBlock(savedOverlayBlock);
    tintChanged = 0;
}

HRESULT RasterizerClass::EndScene() {
    if (!device) return D3DERR_INVALIDCALL;
    // Text goes out before the tint, so the tint covers it too.
    if (active) _FlushFonts();
    // The tint is skipped only if nothing changed, its alpha is 0 or less and the level is at
    // least 100. With alpha 0 and level 80 it must be drawn, since the rebuilt quad has alpha 0.2.
    if (active && tintBuffer && !(tintChanged == 0 && tintColour[3] <= 0.0f && tintLevel >= 100)) _DrawTint();
    return device->EndScene();
}
