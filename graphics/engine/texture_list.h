// The engine's texture list: every texture of the system is an entry named by its index, with
// its name, its image when kept for pixel access, and a reference count. The devices hold the
// textures themselves under the same ids.
#pragma once
#include "core/containers.h"
#include "interfaces/image.h"

class RasterizerBaseClass;

struct TextureEntry {
    SHELL_ALLOCATED

    char* name;
    ImageClass* image;    // null when the texture keeps no image
    int references;
    int deviceTextureId;  // the entry's id once the devices hold it, -1 before
    PixelLayout layout;   // of the kept image; all zero without one
    int locked;
    int hasAlpha;
    int mipLevels;        // 0: a full chain
    int pitch;            // of the source image, -1 without one
    int onDevice;         // 1 while the devices hold the entry's pixels (not for render targets)
    int fromFile;         // 1: name is the file it was loaded from, so a discarded image can be read again
};

class TextureListClass {
public:
    // An empty list of the given first capacity.
    void Start(int capacity);
    // Frees every entry; the devices drop their textures.
    void ReleaseAll();
    // ReleaseAll, and the list's own block.
    void Stop();

    int Load(const char* file, int discardImage, int mipLevels);
    int CreateFromImage(ImageClass* image, int mipLevels);
    // The entry made from the image takes it over: it frees it and registers it again after a
    // device restore. False (the image stays the caller's) for an invalid id or an entry that
    // already keeps one.
    bool KeepImage(int textureId, ImageClass* image);
    // An empty texture of 16, 24 or 32 bits keeping its image; name null: "tx%06d".
    int CreateEmpty(int width, int height, int bitsPerPixel, int mipLevels, const char* name);
    int CreateRenderTarget(int width, int height, int bitsPerPixel);
    void Release(int textureId);
    int Lock(int textureId, void** pixels);
    void Unlock(int textureId, void** pixels);
    // After a device released its textures and was restored: registers on it again every entry the
    // devices held, from the kept image or the file it was loaded from. Render targets the device
    // remakes itself. Returns the number of entries that could not be registered again.
    int RegisterAgainOn(RasterizerBaseClass* device);

    // Null for an id out of range or an empty slot.
    TextureEntry* Get(int textureId) const { return static_cast<TextureEntry*>(entries.Get(textureId)); }
    bool IsValid(int textureId) const { return Get(textureId) != nullptr; }
    int HasAlpha(int textureId) const { return Get(textureId) ? Get(textureId)->hasAlpha : 0; }
    int GetCount() const { return entries.count; }

private:
    PointerArrayClass entries;

    int _Append(TextureEntry* entry);
    TextureEntry* _NewEntry(const char* name, ImageClass* image, int mipLevels);
    void _Free(int textureId);
    static void _NextSerialName(char* out, int size);
};

extern TextureListClass g_TextureList;
