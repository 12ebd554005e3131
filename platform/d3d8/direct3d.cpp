/*
 * Answers questions about display adapters and creates devices on the chosen backend.
 * Direct3DCreate8 picks the backend from D3D8_BACKEND and hands its limits to the Direct3D
 * constructor, where BuildCaps turns them into capabilities fixed for the object's lifetime. The
 * format predicates serve both the support queries and CompletePresentParameters, which
 * CreateDevice runs before it makes a device. Two reference counts, one public and one for
 * devices, together decide when the object deletes itself.
 */
#include "platform/d3d8/direct3d.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/d3d8/d3d8_testing.h"
#include "platform/d3d8/device.h"
#include "platform/d3d8/gl_display.h"

namespace d3d8 {

// Fixed limits of the recording and discarding backends, so that their runs never need a driver.
constexpr AdapterLimits kRecordingLimits = {4096, 16};
constexpr UINT kMostAdapters = 8;

// Zero means no override. The value is read while a Direct3D object is being made, so a later
// change does not reach the caps of an existing one.
UINT g_testLargestTextureSide = 0;
bool g_testDxt1Claimed = false;

// D3D8_ADAPTERS: how many display adapters the layer offers, each device on its own context;
// 1 when unset or out of range.
UINT _AdapterCount() {
    const char* text = std::getenv("D3D8_ADAPTERS");
    if (!text || !*text)
        return 1;
    char* end = nullptr;
    long count = std::strtol(text, &end, 10);
    // The end check rejects trailing text: "4" gives 4, but "4x" gives 1. "0" and "9" also give 1,
    // as a count above the bound is not cut down to 8. A number too big for long comes back from
    // strtol as the largest long and fails the range check too.
    return (*end == '\0' && count >= 1 && count <= static_cast<long>(kMostAdapters)) ? static_cast<UINT>(count) : 1;
}

// Works on a copy and can only lower the texture size: with a limit of 4096, an override of 256
// gives 256, while 8192 leaves 4096. Anisotropy is left alone.
AdapterLimits _TestLimits(AdapterLimits limits) {
    if (g_testLargestTextureSide > 0 && g_testLargestTextureSide < limits.maxTextureSize)
        limits.maxTextureSize = g_testLargestTextureSide;
    return limits;
}

bool IsDisplayFormat(D3DFORMAT format) { return format == D3DFMT_X8R8G8B8 || format == D3DFMT_R5G6B5; }

bool IsBackBufferFormat(D3DFORMAT format) {
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8 || format == D3DFMT_R5G6B5;
}

// Every format with a plain pixel layout samples; palettised and compressed ones do not.
bool IsTextureFormat(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
        case D3DFMT_R8G8B8:
        case D3DFMT_R5G6B5:
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5:
        case D3DFMT_A4R4G4B4:
        case D3DFMT_X4R4G4B4:
        case D3DFMT_R3G3B2:
        case D3DFMT_A8R3G3B2:
        case D3DFMT_A8:
        case D3DFMT_L8:
        case D3DFMT_A8L8:
            return true;
        default:
            return false;
    }
}

bool IsRenderTargetFormat(D3DFORMAT format) { return IsBackBufferFormat(format); }

bool IsDepthStencilFormat(D3DFORMAT format) {
    return format == D3DFMT_D16 || format == D3DFMT_D24S8 || format == D3DFMT_D24X8;
}

D3DCAPS8 BuildCaps(const AdapterLimits& limits) {
    D3DCAPS8 caps;
    // Fields not assigned below must read as zero, which in a flag word means that nothing is
    // supported.
    std::memset(&caps, 0, sizeof caps);
    caps.DeviceType = D3DDEVTYPE_HAL;
    caps.AdapterOrdinal = 0;
    caps.DevCaps = D3DDEVCAPS_EXECUTESYSTEMMEMORY | D3DDEVCAPS_TLVERTEXSYSTEMMEMORY | D3DDEVCAPS_TEXTUREVIDEOMEMORY |
                   D3DDEVCAPS_DRAWPRIMTLVERTEX | D3DDEVCAPS_HWRASTERIZATION;
    caps.PrimitiveMiscCaps = D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW |
                             D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_BLENDOP;
    caps.RasterCaps = D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_FOGVERTEX | D3DPRASTERCAPS_FOGTABLE |
                      D3DPRASTERCAPS_MIPMAPLODBIAS | D3DPRASTERCAPS_ZBIAS | D3DPRASTERCAPS_FOGRANGE |
                      D3DPRASTERCAPS_WFOG | D3DPRASTERCAPS_ZFOG | D3DPRASTERCAPS_COLORPERSPECTIVE;
    // This raster flag and the two filter flags below depend on the same test, so they appear
    // together with a MaxAnisotropy above 1. A limit of 1 means no anisotropic filtering.
    if (limits.maxAnisotropy > 1)
        caps.RasterCaps |= D3DPRASTERCAPS_ANISOTROPY;
    DWORD allCompares = D3DPCMPCAPS_NEVER | D3DPCMPCAPS_LESS | D3DPCMPCAPS_EQUAL | D3DPCMPCAPS_LESSEQUAL |
                        D3DPCMPCAPS_GREATER | D3DPCMPCAPS_NOTEQUAL | D3DPCMPCAPS_GREATEREQUAL | D3DPCMPCAPS_ALWAYS;
    caps.ZCmpCaps = allCompares;
    caps.AlphaCmpCaps = allCompares;
    DWORD blends = D3DPBLENDCAPS_ZERO | D3DPBLENDCAPS_ONE | D3DPBLENDCAPS_SRCCOLOR | D3DPBLENDCAPS_INVSRCCOLOR |
                   D3DPBLENDCAPS_SRCALPHA | D3DPBLENDCAPS_INVSRCALPHA | D3DPBLENDCAPS_DESTALPHA |
                   D3DPBLENDCAPS_INVDESTALPHA | D3DPBLENDCAPS_DESTCOLOR | D3DPBLENDCAPS_INVDESTCOLOR |
                   D3DPBLENDCAPS_SRCALPHASAT | D3DPBLENDCAPS_BOTHSRCALPHA | D3DPBLENDCAPS_BOTHINVSRCALPHA;
    caps.SrcBlendCaps = blends;
    caps.DestBlendCaps = blends;
    caps.ShadeCaps = D3DPSHADECAPS_COLORGOURAUDRGB | D3DPSHADECAPS_SPECULARGOURAUDRGB |
                     D3DPSHADECAPS_ALPHAGOURAUDBLEND | D3DPSHADECAPS_FOGGOURAUD;
    caps.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_MIPMAP;
    caps.TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MIPFPOINT |
                             D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
    if (limits.maxAnisotropy > 1)
        caps.TextureFilterCaps |= D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MAGFANISOTROPIC;
    caps.TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP;
    caps.MaxTextureWidth = limits.maxTextureSize;
    caps.MaxTextureHeight = limits.maxTextureSize;
    caps.MaxTextureRepeat = 8192;
    // Equal to the largest side, so the ratio forbids nothing the size limits allow: at 4096, a
    // 4096 by 1 texture has a ratio of exactly 4096.
    caps.MaxTextureAspectRatio = limits.maxTextureSize;
    caps.MaxAnisotropy = limits.maxAnisotropy;
    caps.MaxVertexW = 1.0e10f;
    caps.GuardBandLeft = -8192.0f;
    caps.GuardBandTop = -8192.0f;
    caps.GuardBandRight = 8192.0f;
    caps.GuardBandBottom = 8192.0f;
    caps.StencilCaps = D3DSTENCILCAPS_KEEP | D3DSTENCILCAPS_ZERO | D3DSTENCILCAPS_REPLACE | D3DSTENCILCAPS_INCRSAT |
                       D3DSTENCILCAPS_DECRSAT | D3DSTENCILCAPS_INVERT | D3DSTENCILCAPS_INCR | D3DSTENCILCAPS_DECR;
    caps.FVFCaps = 8;
    // The combiner operations the fixed-function shaders implement; no bump mapping.
    caps.TextureOpCaps = D3DTEXOPCAPS_DISABLE | D3DTEXOPCAPS_SELECTARG1 | D3DTEXOPCAPS_SELECTARG2 |
                         D3DTEXOPCAPS_MODULATE | D3DTEXOPCAPS_ADD | D3DTEXOPCAPS_BLENDTEXTUREALPHA |
                         D3DTEXOPCAPS_BLENDCURRENTALPHA;
    caps.MaxTextureBlendStages = 8;
    caps.MaxSimultaneousTextures = 8;
    caps.VertexProcessingCaps = D3DVTXPCAPS_TEXGEN | D3DVTXPCAPS_MATERIALSOURCE7 | D3DVTXPCAPS_DIRECTIONALLIGHTS |
                                D3DVTXPCAPS_POSITIONALLIGHTS | D3DVTXPCAPS_LOCALVIEWER;
    caps.MaxActiveLights = 8;
    caps.MaxPointSize = 1.0f;
    caps.MaxPrimitiveCount = 0xFFFFF;
    caps.MaxVertexIndex = 0xFFFFFF;
    caps.MaxStreams = 1;
    caps.MaxStreamStride = 255;
    // Version 0.0 tells applications that there are no programmable vertex shaders, which leaves
    // them the fixed-function pipeline.
    caps.VertexShaderVersion = D3DVS_VERSION(0, 0);
    // Version 0: the renderer then never picks multisampling, which this layer does not do.
    caps.PixelShaderVersion = D3DPS_VERSION(0, 0);
    return caps;
}

void SetLargestTextureSide(UINT side) { g_testLargestTextureSide = side; }

void ClaimDxt1Textures(bool claim) { g_testDxt1Claimed = claim; }

// The object starts with one public reference, owned by the caller, and a 640 by 480 display mode
// that holds until SetDisplaySize replaces the size.
Direct3D::Direct3D(BackendKind kind, const AdapterLimits& limits, UINT adapterCount, bool dxt1Claimed)
    : kind(kind),
      caps(BuildCaps(limits)),
      adapterCount(adapterCount),
      dxt1Claimed(dxt1Claimed),
      displayMode{640, 480, 60, D3DFMT_X8R8G8B8} {}

ULONG Direct3D::AddRef() { return ++publicReferences; }

// Drops a public reference, and deletes the object only if no device still holds one. With a
// device alive the count can reach 0 and the object stays; a further call then returns 0 instead
// of wrapping the unsigned count.
ULONG Direct3D::Release() {
    if (publicReferences == 0)
        return 0;
    // Kept in a local because the members are gone once the object has deleted itself.
    ULONG left = --publicReferences;
    if (left == 0 && deviceReferences == 0)
        delete this;
    return left;
}

// The other half of the lifetime rule: the last device to go deletes the object if the application
// has already released it. Each call must pair with an earlier AddDeviceReference, and the caller
// must not touch the object afterwards.
void Direct3D::ReleaseDeviceReference() {
    if (--deviceReferences == 0 && publicReferences == 0)
        delete this;
}

void Direct3D::SetDisplaySize(UINT width, UINT height) {
    displayMode.Width = width;
    displayMode.Height = height;
}

HRESULT Direct3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) {
    if (adapter >= adapterCount || !mode)
        return D3DERR_INVALIDCALL;
    *mode = displayMode;
    return D3D_OK;
}

// Usage is decided before resource type, and the depth-stencil flag before the render-target flag.
// For example, D3DFMT_D16 passes as a depth-stencil surface but is not available as a plain
// texture, and D3DFMT_P8 passes only as a surface with neither flag.
HRESULT Direct3D::CheckDeviceFormat(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat, DWORD usage,
                                    D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) {
    if (adapter >= adapterCount || deviceType != D3DDEVTYPE_HAL)
        return D3DERR_INVALIDCALL;
    if (!IsDisplayFormat(adapterFormat))
        return D3DERR_NOTAVAILABLE;
    bool supported = false;
    if (usage & D3DUSAGE_DEPTHSTENCIL)
        supported = resourceType == D3DRTYPE_SURFACE && IsDepthStencilFormat(checkFormat);
    else if (usage & D3DUSAGE_RENDERTARGET)
        supported =
            (resourceType == D3DRTYPE_SURFACE || resourceType == D3DRTYPE_TEXTURE) && IsRenderTargetFormat(checkFormat);
    else if (resourceType == D3DRTYPE_TEXTURE)
        supported = SamplesTexture(checkFormat);
    else if (resourceType == D3DRTYPE_SURFACE)
        supported = IsTextureFormat(checkFormat) || checkFormat == D3DFMT_P8;
    return supported ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT, BOOL,
                                             D3DMULTISAMPLE_TYPE type) {
    if (adapter >= adapterCount || deviceType != D3DDEVTYPE_HAL)
        return D3DERR_INVALIDCALL;
    return type == D3DMULTISAMPLE_NONE ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE deviceType, D3DCAPS8* out) {
    if (adapter >= adapterCount || deviceType != D3DDEVTYPE_HAL || !out)
        return D3DERR_INVALIDCALL;
    *out = caps;
    return D3D_OK;
}

// Only a windowed device gets defaults; a full-screen one must name its size and format or fail
// the checks below. On the initial display, a windowed request of 0 by 0 with D3DFMT_UNKNOWN
// becomes 640 by 480 in D3DFMT_X8R8G8B8.
bool CompletePresentParameters(D3DPRESENT_PARAMETERS& parameters, const D3DDISPLAYMODE& display) {
    if (parameters.Windowed) {
        if (parameters.BackBufferWidth == 0)
            parameters.BackBufferWidth = display.Width;
        if (parameters.BackBufferHeight == 0)
            parameters.BackBufferHeight = display.Height;
        if (parameters.BackBufferFormat == D3DFMT_UNKNOWN)
            parameters.BackBufferFormat = display.Format;
    }
    if (parameters.BackBufferWidth == 0 || parameters.BackBufferHeight == 0 || parameters.BackBufferWidth > 16384 ||
        parameters.BackBufferHeight > 16384)
        return false;
    if (!IsBackBufferFormat(parameters.BackBufferFormat))
        return false;
    if (parameters.MultiSampleType != D3DMULTISAMPLE_NONE)
        return false;
    if (parameters.EnableAutoDepthStencil && !IsDepthStencilFormat(parameters.AutoDepthStencilFormat))
        return false;
    return true;
}

HRESULT Direct3D::CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND, DWORD behaviorFlags,
                               D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device) {
    if (!device)
        return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (adapter >= adapterCount || deviceType != D3DDEVTYPE_HAL || !parameters)
        return D3DERR_INVALIDCALL;
    DWORD processing = behaviorFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                        D3DCREATE_MIXED_VERTEXPROCESSING);
    // Exactly one vertex processing mode must be set. Clearing the lowest set bit leaves 0 for a
    // single flag; with two, say 0x60, 0x60 & 0x5F is 0x40 and the call is refused.
    if (processing == 0 || (processing & (processing - 1)) != 0)
        return D3DERR_INVALIDCALL;
    // Completion works on a copy, so the caller's parameters change only once the device exists.
    D3DPRESENT_PARAMETERS completed = *parameters;
    if (!CompletePresentParameters(completed, displayMode))
        return D3DERR_INVALIDCALL;
    Device* created = nullptr;
    HRESULT result = Device::Create(this, completed, &created);
    if (FAILED(result))
        return result;
    *parameters = completed;
    // The display takes the size of the new back buffer, so a later windowed request with size 0
    // gets this size; the display format stays as it was.
    SetDisplaySize(completed.BackBufferWidth, completed.BackBufferHeight);
    *device = created;
    return D3D_OK;
}

}  // namespace d3d8

// Returns an object holding one reference for the caller, or null for a wrong SDK version, an
// unknown backend name or OpenGL limits that cannot be read. The environment and the test
// overrides take effect here, at creation.
IDirect3D8* Direct3DCreate8(UINT sdkVersion) {
    using namespace d3d8;
    if (sdkVersion != D3D_SDK_VERSION)
        return nullptr;
    const char* backend = std::getenv("D3D8_BACKEND");
    if (!backend || !*backend || std::strcmp(backend, "gl") == 0) {
        AdapterLimits limits;
        if (!OpenGlAdapterLimits(&limits))
            return nullptr;
        return new Direct3D(BackendKind::OpenGL, _TestLimits(limits), _AdapterCount(), false);
    }
    if (std::strcmp(backend, "record") == 0)
        return new Direct3D(BackendKind::Recording, _TestLimits(kRecordingLimits), _AdapterCount(), g_testDxt1Claimed);
    if (std::strcmp(backend, "discard") == 0)
        return new Direct3D(BackendKind::Discarding, _TestLimits(kRecordingLimits), _AdapterCount(), false);
    // Static, so a program that keeps retrying prints the message only once per process.
    static bool reported = false;
    if (!reported) {
        reported = true;
        std::fprintf(stderr, "d3d8: unknown D3D8_BACKEND \"%s\" (expected \"gl\", \"record\" or \"discard\")\n", backend);
    }
    return nullptr;
}
