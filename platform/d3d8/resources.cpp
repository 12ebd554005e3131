/*
 * Implements the lifetime, memory and locking of the device's buffers, surfaces and textures. A
 * counted object lives while either its public count, held by the program, or its device count,
 * held by bindings, is above zero; texture levels have no life of their own and pass their
 * counting to the texture. Locks hand out pointers into system memory owned by the object. A
 * buffer sends its changes to the backend on unlock, while a texture level only marks itself dirty
 * in its texture.
 */
#include "platform/d3d8/resources.h"

#include <sys/mman.h>

#include <cstdlib>

#include "platform/d3d8/call_log.h"
#include "platform/d3d8/device.h"
#include "platform/d3d8/pixel_formats.h"

namespace d3d8 {

// ---- Reference counting --------------------------------------------------------------------------

DeviceObject::DeviceObject(Device* device, D3DPOOL pool, std::string name, ULONG initialPublicReferences, bool counted)
    : device(device), pool(pool), name(std::move(name)), publicReferences(initialPublicReferences), counted(counted) {
    // Uncounted objects, the texture levels, are not registered and hold no device reference, as
    // their texture does both.
    if (!counted)
        return;
    device->RegisterObject(this);
    // An object holds one device reference in total while its public count is above zero, not one
    // per public reference.
    if (publicReferences > 0)
        device->AddObjectReference();
}

DeviceObject::~DeviceObject() = default;

ULONG DeviceObject::AddPublicReference() {
    // The count can rise from 0 again for an object that only a binding kept alive; it then takes
    // its device reference back.
    if (publicReferences++ == 0 && counted)
        device->AddObjectReference();
    return publicReferences;
}

ULONG DeviceObject::ReleasePublicReference() {
    // A release too many returns 0 instead of wrapping the unsigned count.
    if (publicReferences == 0)
        return 0;
    ULONG left = --publicReferences;
    if (left > 0 || !counted)
        return left;
    // The caller's last reference: the object may go now, and the device reference it held goes
    // last, since it may take the device (and with it the remaining bindings) along.
    Device* owner = device;
    // May delete this object, so from here on only the local owner may be used, no members.
    _FreeIfUnused();
    owner->ReleaseObjectReference();
    return 0;
}

void DeviceObject::AddDeviceReference() { ++deviceReferences; }

// Dropping the last binding frees an object the program has already released: with public 0 and
// device 1, this call is the one that deletes it.
void DeviceObject::ReleaseDeviceReference() {
    if (deviceReferences == 0)
        return;
    --deviceReferences;
    _FreeIfUnused();
}

void DeviceObject::_FreeIfUnused() {
    if (!counted || publicReferences > 0 || deviceReferences > 0)
        return;
    // The backend and the device let go while the object is still whole; the delete has to come
    // last. It also means counted objects must be created with new.
    device->Backend().ReleaseObjects(*this);
    device->UnregisterObject(this);
    delete this;
}

// ---- Buffers -------------------------------------------------------------------------------------

namespace {
// A buffer this large gets pages of its own, zero until written: the renderer makes large
// dynamic buffers of which a frame writes a part, and some it never locks at all, so clearing
// them from the heap would touch megabytes at start for nothing.
constexpr UINT kMappedBufferBytes = 64 * 1024;
}  // namespace

// Returns zeroed memory, or null on failure. 65535 bytes come from the heap, 65536 from mmap. The
// Buffer destructor picks free or munmap by the same threshold, so the length given to the Buffer
// must be the one allocated here.
BYTE* AllocateBufferMemory(UINT length) {
    if (length < kMappedBufferBytes)
        return static_cast<BYTE*>(std::calloc(length, 1));
    void* pages = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return pages == MAP_FAILED ? nullptr : static_cast<BYTE*>(pages);
}

// Takes ownership of the memory and starts with one public reference, the creator's.
Buffer::Buffer(Device* device, D3DPOOL pool, std::string name, UINT length, DWORD usage, BYTE* memory)
    : DeviceObject(device, pool, std::move(name), 1, true), length(length), usage(usage), memory(memory) {}

Buffer::~Buffer() {
    if (length < kMappedBufferBytes)
        std::free(memory);
    else if (memory)
        munmap(memory, length);
}

HRESULT Buffer::LockRange(UINT offset, UINT size, BYTE** data, DWORD flags) {
    // Captures by value, so the log shows the offset and size the caller passed, even after size
    // is resolved below.
    auto call = [=, this] {
        return Printed("Lock(%s, %u, %u, %s)", name.c_str(), offset, size, LockFlagsText(flags).c_str());
    };
    if (!data)
        return device->LogCall(call, D3DERR_INVALIDCALL);
    *data = nullptr;
    // A size of 0 means up to the end: offset 100 in a buffer of 256 bytes locks 156. An offset at
    // or past the end leaves size at 0, which the next test refuses.
    if (offset == 0 && size == 0)
        size = length;
    else if (size == 0 && offset < length)
        size = length - offset;
    // Checking the offset first keeps length - offset from wrapping, and comparing with that
    // difference avoids the overflow offset + size could have. A buffer takes one lock at a time.
    if (locked || size == 0 || offset > length || size > length - offset)
        return device->LogCall(call, D3DERR_INVALIDCALL);
    locked = true;
    // Kept for UnlockRange, which gets no arguments and must know what to upload.
    lockOffset = offset;
    lockSize = size;
    lockFlags = flags;
    *data = memory + offset;
    return device->LogCall(call);
}

HRESULT Buffer::UnlockRange() {
    auto call = [=, this] { return Printed("Unlock(%s)", name.c_str()); };
    if (!locked)
        return device->LogCall(call, D3DERR_INVALIDCALL);
    locked = false;
    // Uploads just the locked range, and nothing after a read-only lock. The last argument tells
    // the backend whether the lock discarded the old contents.
    if (!(lockFlags & D3DLOCK_READONLY))
        device->Backend().UploadBuffer(*this, lockOffset, lockSize, (lockFlags & D3DLOCK_DISCARD) != 0);
    return device->LogCall(call);
}

VertexBuffer::VertexBuffer(Device* device, D3DPOOL pool, UINT length, DWORD usage, DWORD fvf, BYTE* memory)
    : Buffer(device, pool, device->NextObjectName("VB"), length, usage, memory), fvf(fvf) {}

DWORD VertexBuffer::SetPriority(DWORD value) {
    DWORD previous = priority;
    priority = value;
    return previous;
}

IndexBuffer::IndexBuffer(Device* device, D3DPOOL pool, UINT length, DWORD usage, D3DFORMAT format, BYTE* memory)
    : Buffer(device, pool, device->NextObjectName("IB"), length, usage, memory), format(format) {}

DWORD IndexBuffer::SetPriority(DWORD value) {
    DWORD previous = priority;
    priority = value;
    return previous;
}

// ---- Surfaces ------------------------------------------------------------------------------------

Surface::Surface(Device* device, SurfaceKind kind, D3DPOOL pool, D3DFORMAT format, UINT width, UINT height, DWORD usage,
                 BYTE* memory, ULONG initialPublicReferences)
    : DeviceObject(device, pool, device->NextObjectName("SURF"), initialPublicReferences, true),
      kind(kind),
      container(nullptr),
      level(0),
      format(format),
      width(width),
      height(height),
      usage(usage),
      memory(memory),
      pitch(width * BytesPerPixel(format)) {}

// A texture level: pool and usage come from the texture, and the name is the texture's plus the
// level number. It starts uncounted with no references.
Surface::Surface(Texture* container, UINT level, D3DFORMAT format, UINT width, UINT height, BYTE* memory)
    : DeviceObject(container->device, container->pool, container->name + Printed(".%u", level), 0, false),
      kind(SurfaceKind::TextureLevel),
      container(container),
      level(level),
      format(format),
      width(width),
      height(height),
      usage(container->usage),
      memory(memory),
      pitch(width * BytesPerPixel(format)) {}

// The surface owns its memory, which must therefore come from malloc or calloc; null is fine.
Surface::~Surface() { std::free(memory); }

// Holding a level holds its whole texture, and the count returned is the texture's.
ULONG Surface::AddRef() { return container ? container->AddPublicReference() : AddPublicReference(); }

ULONG Surface::Release() { return container ? container->ReleasePublicReference() : ReleasePublicReference(); }

// Bindings follow the same rule, so a bound level keeps its texture alive after the program's last
// release.
void Surface::AddBindingReference() {
    if (container)
        container->AddDeviceReference();
    else
        AddDeviceReference();
}

void Surface::ReleaseBindingReference() {
    if (container)
        container->ReleaseDeviceReference();
    else
        ReleaseDeviceReference();
}

bool Surface::IsDrawnByDevice() const {
    return kind == SurfaceKind::BackBuffer || (container && container->IsRenderTarget());
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* description) {
    if (!description)
        return D3DERR_INVALIDCALL;
    description->Format = format;
    description->Type = D3DRTYPE_SURFACE;
    description->Usage = usage;
    description->Pool = pool;
    description->Size = pitch * height;
    description->MultiSampleType = D3DMULTISAMPLE_NONE;
    description->Width = width;
    description->Height = height;
    return D3D_OK;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) {
    auto call = [=, this] {
        return Printed("LockRect(%s, %s, %s)", name.c_str(), RectText(rect).c_str(), LockFlagsText(flags).c_str());
    };
    // Refuses a second lock, surfaces without memory and depth surfaces.
    if (!lockedRect || locked || !memory || kind == SurfaceKind::DepthStencil)
        return device->LogCall(call, D3DERR_INVALIDCALL);
    RECT area = {0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    if (rect) {
        // Right and bottom are exclusive, so they may equal the width and height, but an empty or
        // reversed rectangle fails.
        if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
            rect->right > area.right || rect->bottom > area.bottom)
            return device->LogCall(call, D3DERR_INVALIDCALL);
        area = *rect;
    }
    if (IsDrawnByDevice()) {
        // What the device draws lives with the backend: a lock reads it, and only reads it.
        if (!(flags & D3DLOCK_READONLY))
            return device->LogCall(call, D3DERR_INVALIDCALL);
        // Must come before the pointer is handed out, so that the caller reads what was drawn.
        device->Backend().ReadDrawnSurface(*this, area);
    }
    locked = true;
    // Marked at lock time, because UnlockRect does not know the flags. Level 2 sets bit value 4.
    if (!(flags & D3DLOCK_READONLY) && container)
        container->dirtyLevels |= 1u << level;
    lockedRect->Pitch = static_cast<INT>(pitch);
    // Points at the area's first pixel, while the rows still step by the full pitch. With a 16-bit
    // format 64 wide, the pitch is 128, and left 10, top 3 gives offset 3 * 128 + 10 * 2 = 404.
    lockedRect->pBits =
        memory + static_cast<size_t>(area.top) * pitch + static_cast<size_t>(area.left) * BytesPerPixel(format);
    return device->LogCall(call);
}

// Unlike a buffer, nothing is uploaded here; the dirty bit is the record of the change.
HRESULT Surface::UnlockRect() {
    auto call = [=, this] { return Printed("UnlockRect(%s)", name.c_str()); };
    if (!locked)
        return device->LogCall(call, D3DERR_INVALIDCALL);
    locked = false;
    return device->LogCall(call);
}

// ---- Textures ------------------------------------------------------------------------------------

Texture::Texture(Device* device, D3DPOOL pool, UINT width, UINT height, DWORD usage, D3DFORMAT format,
                 const std::vector<BYTE*>& levelMemories)
    : DeviceObject(device, pool, device->NextObjectName("TEX"), 1, true),
      width(width),
      height(height),
      usage(usage),
      format(format) {
    UINT w = width, h = height;
    for (UINT i = 0; i < levelMemories.size(); ++i) {
        // Each level takes over its block of memory. Sizes halve down to 1 separately: 64x16 is
        // followed by 32x8, 16x4, 8x2, 4x1, 2x1 and 1x1.
        levels.push_back(new Surface(this, i, format, w, h, levelMemories[i]));
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    // Every level starts dirty: 7 levels give 0x7F. Shifting a 32-bit value by 32 is undefined,
    // hence the separate case.
    dirtyLevels = levelMemories.size() >= 32 ? 0xFFFFFFFFu : (1u << levelMemories.size()) - 1;
}

Texture::~Texture() {
    // Levels are uncounted, so _FreeIfUnused never deletes them and the texture has to.
    for (Surface* level : levels)
        delete level;
}

DWORD Texture::SetPriority(DWORD value) {
    DWORD previous = priority;
    priority = value;
    return previous;
}

void Texture::PreLoad() { device->Backend().PreLoad(*this); }

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* description) {
    if (level >= levels.size())
        return D3DERR_INVALIDCALL;
    return levels[level]->GetDesc(description);
}

HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) {
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (level >= levels.size())
        return D3DERR_INVALIDCALL;
    // Counted on the texture, to match Surface::Release, which passes the caller's later release
    // back to it.
    AddPublicReference();
    *surface = levels[level];
    return D3D_OK;
}

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) {
    // A bad level has no surface to log the call, so it is logged here; otherwise the level's own
    // LockRect does it.
    if (level >= levels.size())
        return device->LogCall([&] { return Printed("LockRect(%s.%u)", name.c_str(), level); }, D3DERR_INVALIDCALL);
    return levels[level]->LockRect(lockedRect, rect, flags);
}

HRESULT Texture::UnlockRect(UINT level) {
    if (level >= levels.size())
        return device->LogCall([&] { return Printed("UnlockRect(%s.%u)", name.c_str(), level); }, D3DERR_INVALIDCALL);
    return levels[level]->UnlockRect();
}

}  // namespace d3d8
