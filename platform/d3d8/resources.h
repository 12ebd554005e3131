// The objects a device hands out: buffers, textures and surfaces, with their memory copies.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d8/d3d8.h"

namespace d3d8 {

class Device;
class Texture;

// Reference counting shared by the device's objects. A caller's references (public) keep the
// object and its device alive; the device's own references (bindings, state blocks, the implicit
// surfaces) keep only the object's memory. The object is freed when both reach zero, which for
// an object the caller has let go happens at the latest when the device itself goes.
class DeviceObject {
public:
    // A counted object takes a name and a place in the device's object list; a texture level is
    // not counted (its texture is).
    DeviceObject(Device* device, D3DPOOL pool, std::string name, ULONG initialPublicReferences, bool counted);
    DeviceObject(const DeviceObject&) = delete;
    DeviceObject& operator=(const DeviceObject&) = delete;

    ULONG AddPublicReference();
    ULONG ReleasePublicReference();
    void AddDeviceReference();
    void ReleaseDeviceReference();
    ULONG PublicReferences() const { return publicReferences; }

    Device* const device;
    const D3DPOOL pool;
    const std::string name;  // kind and serial on the device, for the call log ("VB3")
    // Backend objects (OpenGL names and what kind of object they are), 0 when none.
    uint32_t backendName = 0;
    uint32_t backendKind = 0;

protected:
    virtual ~DeviceObject();
    // Whether a Reset must wait for the caller to let this object go.
    virtual bool _BlocksReset() const { return false; }

private:
    friend class Device;
    void _FreeIfUnused();

    ULONG publicReferences;
    ULONG deviceReferences = 0;
    const bool counted;
};

// A buffer's memory copy, all zeros; null when there is no memory. The buffer frees it.
BYTE* AllocateBufferMemory(UINT length);

// Memory shared by vertex and index buffers, with the lock that guards its range.
class Buffer : public DeviceObject {
public:
    Buffer(Device* device, D3DPOOL pool, std::string name, UINT length, DWORD usage, BYTE* memory);

    HRESULT LockRange(UINT offset, UINT size, BYTE** data, DWORD flags);
    HRESULT UnlockRange();

    const UINT length;
    const DWORD usage;
    BYTE* const memory;

protected:
    ~Buffer() override;
    bool _BlocksReset() const override { return pool == D3DPOOL_DEFAULT; }

private:
    bool locked = false;
    UINT lockOffset = 0;
    UINT lockSize = 0;
    DWORD lockFlags = 0;
};

class VertexBuffer final : public IDirect3DVertexBuffer8, public Buffer {
public:
    VertexBuffer(Device* device, D3DPOOL pool, UINT length, DWORD usage, DWORD fvf, BYTE* memory);
    ULONG AddRef() override { return AddPublicReference(); }
    ULONG Release() override { return ReleasePublicReference(); }
    DWORD SetPriority(DWORD value) override;
    DWORD GetPriority() override { return priority; }
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override {
        return LockRange(offset, size, data, flags);
    }
    HRESULT Unlock() override { return UnlockRange(); }

    const DWORD fvf;

private:
    DWORD priority = 0;
};

class IndexBuffer final : public IDirect3DIndexBuffer8, public Buffer {
public:
    IndexBuffer(Device* device, D3DPOOL pool, UINT length, DWORD usage, D3DFORMAT format, BYTE* memory);
    ULONG AddRef() override { return AddPublicReference(); }
    ULONG Release() override { return ReleasePublicReference(); }
    DWORD SetPriority(DWORD value) override;
    DWORD GetPriority() override { return priority; }
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override {
        return LockRange(offset, size, data, flags);
    }
    HRESULT Unlock() override { return UnlockRange(); }

    const D3DFORMAT format;

private:
    DWORD priority = 0;
};

enum class SurfaceKind { Image, TextureLevel, BackBuffer, DepthStencil };

// A surface. A texture's levels count their references on the texture; every other surface
// counts its own. Colour surfaces keep a memory copy: the pixels themselves for image surfaces
// and ordinary texture levels, the last read-back for surfaces the device draws into.
class Surface final : public IDirect3DSurface8, public DeviceObject {
public:
    Surface(Device* device, SurfaceKind kind, D3DPOOL pool, D3DFORMAT format, UINT width, UINT height, DWORD usage,
            BYTE* memory, ULONG initialPublicReferences);
    Surface(Texture* container, UINT level, D3DFORMAT format, UINT width, UINT height, BYTE* memory);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDesc(D3DSURFACE_DESC* description) override;
    HRESULT LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    // Surfaces whose pixels the device draws: the back buffer and render-target levels.
    bool IsDrawnByDevice() const;
    void AddBindingReference();
    void ReleaseBindingReference();

    const SurfaceKind kind;
    Texture* const container;
    const UINT level;
    const D3DFORMAT format;
    const UINT width;
    const UINT height;
    const DWORD usage;
    BYTE* const memory;
    const UINT pitch;

protected:
    ~Surface() override;
    bool _BlocksReset() const override { return kind == SurfaceKind::BackBuffer || kind == SurfaceKind::DepthStencil; }

private:
    friend class Texture;
    bool locked = false;
};

class Texture final : public IDirect3DTexture8, public DeviceObject {
public:
    // Takes the level memories (one allocation each, from the largest level down).
    Texture(Device* device, D3DPOOL pool, UINT width, UINT height, DWORD usage, D3DFORMAT format,
            const std::vector<BYTE*>& levelMemories);

    ULONG AddRef() override { return AddPublicReference(); }
    ULONG Release() override { return ReleasePublicReference(); }
    DWORD SetPriority(DWORD value) override;
    DWORD GetPriority() override { return priority; }
    void PreLoad() override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return static_cast<DWORD>(levels.size()); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* description) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    bool IsRenderTarget() const { return (usage & D3DUSAGE_RENDERTARGET) != 0; }

    const UINT width;
    const UINT height;
    const DWORD usage;
    const D3DFORMAT format;
    std::vector<Surface*> levels;
    // Levels changed in memory since the backend last took them (bit per level).
    uint32_t dirtyLevels = 0;

protected:
    ~Texture() override;
    bool _BlocksReset() const override { return pool == D3DPOOL_DEFAULT; }

private:
    DWORD priority = 0;
};

}  // namespace d3d8
