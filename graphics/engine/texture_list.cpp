// The texture list and the GFX texture operations over it.
#include "graphics/engine/texture_list.h"

#include <cstdio>
#include <cstring>

#include "core/folders.h"
#include "core/paths.h"
#include "core/strings.h"
#include "graphics/device/rasterizer_base.h"
#include "graphics/engine/device_list.h"
#include "graphics/engine/render_engine.h"
#include "graphics/engine/render_system.h"
#include "graphics/images/image_library.h"

// Keeps the textures in an array whose index is the id handed to callers, and the devices are
// given the same number. The load and create paths build an entry, append it to learn its id, and
// then deal with the devices under that id, undoing the earlier steps when a later one fails.
// Freeing a texture leaves a null slot instead of closing the gap, so the ids of the others do not
// move. Locking withdraws the pixels from the devices and unlocking registers them again, so the
// two calls must come in pairs. The gfx functions at the end forward to the global list, the
// devices or the current rasterizer.
TextureListClass g_TextureList;

namespace {

// Start and Stop do not reset the number, so generated names go on counting across restarts of the
// list.
int g_textureSerial = 0;

// Judged by the pixel format alone: a 32-bit image whose alpha is the same everywhere still gives
// 1.
int _HasAlpha(int pixelFormat) {
    return pixelFormat == PIXEL_A8 || pixelFormat == PIXEL_A1R5G5B5 || pixelFormat == PIXEL_A4R4G4B4 ||
                   pixelFormat == PIXEL_A8L8 || pixelFormat == PIXEL_A8R8G8B8
               ? 1
               : 0;
}

// The copy includes the terminating zero and comes from block memory, so it goes back through
// FreeBlockMemory and not delete.
char* _CopyName(const char* name) {
    int length = static_cast<int>(std::strlen(name));
    char* copy = static_cast<char*>(AllocBlockMemory(length + 1));
    if (copy) std::memcpy(copy, name, static_cast<size_t>(length) + 1);
    return copy;
}

}  // namespace

// Stopping first makes a second Start legal: it frees whatever the list held. A capacity of zero
// or less becomes 8.
void TextureListClass::Start(int capacity) {
    Stop();
    entries.Allocate(capacity > 0 ? capacity : 8);
    entries.fixed = 0;
}

// Serial 7 gives "tx000007". The callers' 16 bytes also hold the longest int: two letters, ten
// digits and the terminator.
void TextureListClass::_NextSerialName(char* out, int size) { std::snprintf(out, static_cast<size_t>(size), "tx%06d", g_textureSerial++); }

// Reads the image's format and pitch but does not store the image. The caller sets entry->image
// itself once it hands over ownership, which is why failure paths before that point release the
// image separately.
TextureEntry* TextureListClass::_NewEntry(const char* name, ImageClass* image, int mipLevels) {
    auto* entry = new TextureEntry;
    if (!entry) return nullptr;
    // Zeroing gives image, locked, onDevice and fromFile their starting values; the lines below
    // set what starts otherwise.
    std::memset(entry, 0, sizeof *entry);
    entry->name = _CopyName(name);
    entry->references = 1;
    entry->deviceTextureId = -1;
    entry->mipLevels = mipLevels;
    entry->pitch = -1;
    if (image) {
        entry->hasAlpha = _HasAlpha(image->GetPixelFormat());
        entry->layout = GetPixelLayout(image->GetPixelFormat());
        entry->pitch = image->GetPitch();
    }
    // A failed name copy discards the entry, so callers have one null result to test and may rely
    // on a name being there.
    if (!entry->name) {
        delete entry;
        return nullptr;
    }
    return entry;
}

// The new id is the last index, count - 1. On -1 the entry still belongs to the caller, who must
// free its name and the entry.
int TextureListClass::_Append(TextureEntry* entry) {
    if (!entries.Add(entry)) {
        DebugTrace("Unable to append texture to texture list! size = %d", entries.capacity);
        return -1;
    }
    return entries.count - 1;
}

// Frees the entry whatever its reference count; Release does the counting. The count of slots is
// unchanged here, so a caller that wants the last slot back lowers entries.count itself.
void TextureListClass::_Free(int textureId) {
    TextureEntry* entry = Get(textureId);
    if (!entry) return;
    entries.data[textureId] = nullptr;
    DevicesUnregisterTexture(textureId);
    if (entry->image) entry->image->Release();
    FreeBlockMemory(entry->name);
    delete entry;
}

// References still held by callers do not keep a texture alive here. Ids start at 0 again
// afterwards, so an id kept from before may come to name a different texture.
void TextureListClass::ReleaseAll() {
    for (int i = 0; i < entries.count; ++i) _Free(i);
    entries.count = 0;
    entries.index = -1;
}

void TextureListClass::Stop() {
    ReleaseAll();
    entries.Free();
}

// A file already in the list gives its existing id and one more reference, and discardImage and
// mipLevels of that later call have no effect. Names are compared as full names without regard to
// case.
int TextureListClass::Load(const char* file, int discardImage, int mipLevels) {
    if (StrIsEmpty(file)) return -1;
    char folder[260], fullName[260];
    GetWorkingDirectory(folder, sizeof folder);
    MakeFileName(folder, file, "TGA", fullName, sizeof fullName);
    for (int i = 0; i < entries.count; ++i) {
        // Slots of freed textures are null and are passed over.
        TextureEntry* entry = Get(i);
        if (entry && StrCompareNoCase(entry->name, fullName) == 0) {
            ++entry->references;
            entries.index = i;
            return i;
        }
    }
    ImageClass* image = OpenImage(fullName);
    if (!image || !image->IsValid()) {
        DebugTrace("Failed to load texture %s!", fullName);
        if (image) image->Release();
        return -1;
    }
    TextureEntry* entry = _NewEntry(fullName, image, mipLevels);
    int id = entry ? _Append(entry) : -1;
    if (id < 0) {
        if (entry) {
            FreeBlockMemory(entry->name);
            delete entry;
        }
        image->Release();
        return -1;
    }
    // Undone by hand and not through _Free: entry->image is not set yet, so the image has to be
    // released here. Lowering the count to id gives the slot back.
    if (!DevicesRegisterTexture(id, image, mipLevels)) {
        entries.data[id] = nullptr;
        entries.count = id;  // the failed entry was the last one
        FreeBlockMemory(entry->name);
        delete entry;
        image->Release();
        return -1;
    }
    entry->deviceTextureId = id;
    entry->onDevice = 1;
    // Lets RegisterAgainOn read the pixels from entry->name after a device restore, which matters
    // when the image is discarded below.
    entry->fromFile = 1;
    // Without a kept image the layout goes back to zero and the pitch to -1, so
    // gfxGetTextureBitDepth then gives 0 and Lock refuses. hasAlpha keeps the value taken from the
    // image.
    if (discardImage) {
        image->Release();
        entry->image = nullptr;
        std::memset(&entry->layout, 0, sizeof entry->layout);
        entry->layout.bitsPerPixel = 0;
        entry->pitch = -1;
    } else {
        entry->image = image;
    }
    return id;
}

// The image stays the caller's on success and on failure alike; KeepImage is the separate step
// that hands it over. The serial number is used up even when the image is refused.
int TextureListClass::CreateFromImage(ImageClass* image, int mipLevels) {
    char name[16];
    _NextSerialName(name, sizeof name);
    if (!image || !image->IsValid()) return -1;
    // Passing no image leaves the layout zero and the pitch -1, as for an entry that keeps none;
    // the alpha flag is filled in separately below.
    TextureEntry* entry = _NewEntry(name, nullptr, mipLevels);
    if (!entry) return -1;
    entry->hasAlpha = _HasAlpha(image->GetPixelFormat());
    int id = _Append(entry);
    if (id < 0) {
        FreeBlockMemory(entry->name);
        delete entry;
        return -1;
    }
    if (!DevicesRegisterTexture(id, image, mipLevels)) {
        // entry->image is null here, so _Free does not touch the caller's image.
        _Free(id);
        entries.count = id;
        return -1;
    }
    entry->deviceTextureId = id;
    entry->onDevice = 1;
    return id;
}

// Once this returns true the list releases the image, and Lock works on the texture. An entry that
// already has an image is refused, since overwriting the pointer would lose the first one.
bool TextureListClass::KeepImage(int textureId, ImageClass* image) {
    TextureEntry* entry = Get(textureId);
    if (!entry || entry->image || !image || !image->IsValid()) return false;
    entry->image = image;
    entry->layout = GetPixelLayout(image->GetPixelFormat());
    entry->pitch = image->GetPitch();
    return true;
}

int TextureListClass::CreateEmpty(int width, int height, int bitsPerPixel, int mipLevels, const char* name) {
    char serialName[16];
    if (!name) {
        _NextSerialName(serialName, sizeof serialName);
        // Pointing at the local buffer is enough, because _NewEntry copies the name.
        name = serialName;
    }
    if (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) return -1;
    ImageClass* image = CreateImage(width, height, bitsPerPixel);
    if (!image || !image->IsValid()) {
        if (image) image->Release();
        return -1;
    }
    TextureEntry* entry = _NewEntry(name, image, mipLevels);
    int id = entry ? _Append(entry) : -1;
    if (id < 0) {
        if (entry) {
            FreeBlockMemory(entry->name);
            delete entry;
        }
        image->Release();
        return -1;
    }
    // The entry owns the image from here on. onDevice stays 0, so RegisterAgainOn skips the
    // texture until a Lock and Unlock pair has registered its pixels.
    entry->image = image;
    entry->deviceTextureId = id;
    DevicesForgetTexture(id);
    return id;
}

int TextureListClass::CreateRenderTarget(int width, int height, int bitsPerPixel) {
    // Both sizes are adjusted before the image is made, so the image and the devices' target have
    // the same dimensions, which may differ from those asked for.
    width = NextPowerOfTwo(width);
    height = NextPowerOfTwo(height);
    ImageClass* image = CreateImage(width, height, bitsPerPixel);
    if (!image || !image->IsValid()) {
        if (image) image->Release();
        return -1;
    }
    TextureEntry* entry = _NewEntry("RENDERTARGET", image, 1);
    if (!entry) {
        image->Release();
        return -1;
    }
    entry->image = image;
    if (!entries.Add(entry)) {
        DebugTrace("Unable to append render target texture to texture list! size = %d", entries.capacity);
        entry->image = nullptr;
        FreeBlockMemory(entry->name);
        delete entry;
        image->Release();
        return -1;
    }
    int id = entries.count - 1;
    if (!DevicesCreateRenderTarget(id, width, height, image->GetPixelFormat())) {
        // The entry already owns the image, so _Free releases it and a second Release here would
        // be one too many.
        _Free(id);
        entries.count = id;
        return -1;
    }
    // onDevice is left at 0 on purpose of the restore: RegisterAgainOn then passes over the target
    // instead of registering its image as a plain texture.
    entry->deviceTextureId = id;
    return id;
}

// A file loaded twice has two references: the first Release leaves one, the second frees the
// texture. An unknown id is ignored.
void TextureListClass::Release(int textureId) {
    TextureEntry* entry = Get(textureId);
    if (!entry) return;
    if (--entry->references <= 0) _Free(textureId);
}

int TextureListClass::Lock(int textureId, void** pixels) {
    TextureEntry* entry = Get(textureId);
    // A texture without a kept image has no pixels to hand out, and a second lock before the
    // unlock is refused. The caller then gets 0 and a null pointer.
    if (!entry || !entry->image || entry->locked) {
        if (pixels) *pixels = nullptr;
        return 0;
    }
    // The devices release their copy (a dropped pointer would leak it); the unlock registers the
    // pixels again.
    DevicesUnregisterTexture(textureId);
    entry->locked = 1;
    // While locked the entry counts as not held, so a device restore in between skips it and
    // Unlock does the registering.
    entry->onDevice = 0;
    if (pixels) *pixels = entry->image->GetPixels();
    return 1;
}

// The caller's pointer is cleared even when the id is unknown or the texture is not locked.
void TextureListClass::Unlock(int textureId, void** pixels) {
    if (pixels) *pixels = nullptr;
    TextureEntry* entry = Get(textureId);
    if (!entry || !entry->locked) return;
    // A failed registration still ends the lock. The texture is then marked as not on the devices,
    // and another Lock and Unlock can try again.
    entry->onDevice = DevicesRegisterTexture(textureId, entry->image, entry->mipLevels) ? 1 : 0;
    entry->locked = 0;
}

int TextureListClass::RegisterAgainOn(RasterizerBaseClass* device) {
    if (!device) return 0;
    int lost = 0;
    for (int i = 0; i < entries.count; ++i) {
        TextureEntry* entry = Get(i);
        // Skips freed slots, locked textures, render targets and empty textures not yet unlocked
        // once.
        if (!entry || !entry->onDevice) continue;
        ImageClass* image = entry->image;
        ImageClass* reread = nullptr;
        // A kept image is preferred, since it may hold changes made through Lock that the file
        // lacks.
        if (!image && entry->fromFile) image = reread = OpenImage(entry->name);
        bool registered = image && image->IsValid() && device->RegisterTexture(i, image, entry->mipLevels);
        // The image read again served this one registration and is released whether or not it
        // succeeded.
        if (reread) reread->Release();
        if (!registered) {
            // Made from an image the caller kept, or a file gone since: the texture stays empty.
            DebugTrace("Unable to register texture %s again after the device was restored!", entry->name);
            ++lost;
        }
    }
    return lost;
}

// ---- GFX -------------------------------------------------------------------------------------------

int RenderSystemClass::gfxSetMaxTextureSize(int size) {
    // Without a rasterizer the requested size comes back as if it had been accepted.
    return g_RenderEngine.rasterizer ? g_RenderEngine.rasterizer->SetMaxTextureSize(size) : size;
}

int RenderSystemClass::gfxSetTextureCompression(int enable) {
    return g_RenderEngine.rasterizer ? g_RenderEngine.rasterizer->SetTextureCompression(enable) : enable;
}

int RenderSystemClass::gfxLoadTexture(const char* file, int discardImage, int mipLevels) {
    return g_TextureList.Load(file, discardImage, mipLevels);
}

int RenderSystemClass::gfxCreateTextureFromImage(ImageClass* image, int mipLevels) {
    return g_TextureList.CreateFromImage(image, mipLevels);
}

int RenderSystemClass::gfxCreateTexture(int size, int bitsPerPixel, int mipLevels) {
    return g_TextureList.CreateEmpty(size, size, bitsPerPixel, mipLevels, nullptr);
}

void RenderSystemClass::gfxReleaseTexture(int textureId) { g_TextureList.Release(textureId); }

void RenderSystemClass::gfxReleaseAllTextures() { g_TextureList.ReleaseAll(); }

void RenderSystemClass::gfxSetTexturePriority(int textureId, int priority, int flag) {
    // An id of -1 stands for no texture and does not reach the devices.
    if (textureId != -1) DevicesSetTexturePriority(textureId, priority, flag);
}

// Gives 0 for an unknown id and also for a texture whose image was discarded.
int RenderSystemClass::gfxGetTextureBitDepth(int textureId) {
    TextureEntry* entry = g_TextureList.Get(textureId);
    return entry ? entry->layout.bitsPerPixel : 0;
}

void RenderSystemClass::gfxGetTextureSize(int textureId, int* width, int* height) {
    TextureEntry* entry = g_TextureList.Get(textureId);
    // Without a kept image both outputs keep their old values, so callers should set them
    // beforehand.
    if (!entry || !entry->image) return;
    if (width) *width = entry->image->GetWidth();
    if (height) *height = entry->image->GetHeight();
}

int RenderSystemClass::gfxLockTexture(int textureId, void** pixels) { return g_TextureList.Lock(textureId, pixels); }

void RenderSystemClass::gfxUnlockTexture(int textureId, void** pixels) { g_TextureList.Unlock(textureId, pixels); }

uint32_t RenderSystemClass::gfxMakeTexturePixel(int textureId, uint32_t rgb) {
    TextureEntry* entry = g_TextureList.Get(textureId);
    return entry ? MakePixel(&entry->layout, rgb) : 0;
}

uint32_t* RenderSystemClass::gfxGetTexturePixelColor(uint32_t* out, int textureId, uint32_t pixel) {
    TextureEntry* entry = g_TextureList.Get(textureId);
    // An unknown id writes 0 as the colour; a null out is allowed and is returned as it came.
    if (out) *out = entry ? GetPixelColor(&entry->layout, pixel) : 0;
    return out;
}

int RenderSystemClass::gfxCreateRenderTargetTexture(int width, int height, int bitsPerPixel) {
    return g_TextureList.CreateRenderTarget(width, height, bitsPerPixel);
}

int RenderSystemClass::gfxSetRenderTarget(int textureId) {
    // Turns the rasterizer's HRESULT into 1 or 0; having no rasterizer counts as failure.
    return g_RenderEngine.rasterizer && SUCCEEDED(g_RenderEngine.rasterizer->SetRenderTarget(textureId)) ? 1 : 0;
}
