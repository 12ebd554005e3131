// Pictures: image files too large for one device texture, cut into tiles of at most the
// device's largest texture side and drawn as a whole.
#include <cstring>

#include "core/containers.h"
#include "core/paths.h"
#include "core/strings.h"
#include "graphics/engine/render_system.h"
#include "graphics/engine/texture_list.h"
#include "graphics/images/image_library.h"

namespace {

// Holds the tile's place twice: in image pixels for DrawPixels, and as fractions of the whole
// image for Draw, so a picture can be stretched without knowing its size.
struct PictureTile {
    SHELL_ALLOCATED

    int textureId;  // -1 when the tile's texture could not be made
    int x, y, width, height;
    float left, top, widthFraction, heightFraction;
};

class EnginePictureClass final : public PictureClass {
public:
    SHELL_ALLOCATED

    explicit EnginePictureClass(RenderSystemInterface* gfx) : gfx(gfx) {}
    // Each tile owns one texture reference, which has to go back before the tile is deleted; tiles
    // whose texture could not be made hold none.
    ~EnginePictureClass() {
        for (int i = 0; i < tiles.count; ++i) {
            auto* tile = static_cast<PictureTile*>(tiles.data[i]);
            if (tile->textureId != -1) g_TextureList.Release(tile->textureId);
            delete tile;
        }
        tiles.Free();
    }

    int GetWidth() override { return width; }
    int GetHeight() override { return height; }

    // The fractions scale each tile to the target: with w = 200, a tile whose left is 0.5 starts
    // at x + 100. A tile without a valid texture leaves a gap and the others are still drawn.
    void Draw(float x, float y, float w, float h) override {
        for (int i = 0; i < tiles.count; ++i) {
            auto* tile = static_cast<PictureTile*>(tiles.data[i]);
            if (g_TextureList.IsValid(tile->textureId))
                gfx->gfxDrawTexture(x + w * tile->left, y + h * tile->top, w * tile->widthFraction,
                                    h * tile->heightFraction, tile->textureId, 0);
        }
    }

    void DrawPixels(int x, int y) override {
        for (int i = 0; i < tiles.count; ++i) {
            auto* tile = static_cast<PictureTile*>(tiles.data[i]);
            if (g_TextureList.IsValid(tile->textureId))
                gfx->gfxDrawTexturePixels(x + tile->x, y + tile->y, tile->width, tile->height, tile->textureId, 0);
        }
    }

    // An id of -1 is accepted and keeps the tile's place. On false nothing was stored, so the
    // caller still has to release the texture.
    bool AddTile(int textureId, int x, int y, int w, int h, float left, float top, float fw, float fh) {
        auto* tile = new PictureTile;
        if (!tile) return false;
        *tile = {textureId, x, y, w, h, left, top, fw, fh};
        if (tiles.Add(tile)) return true;
        delete tile;
        return false;
    }

    // Cuts the image into tiles of at most side pixels. True when a one-tile picture's texture
    // took the image over.
    bool Cut(ImageClass* image, int side) {
        width = image->GetWidth();
        height = image->GetHeight();
        if (width <= side && height <= side) {
            int id = g_TextureList.CreateFromImage(image, 1);
            if (!AddTile(id, 0, 0, width, height, 0.0f, 0.0f, 1.0f, 1.0f)) {
                if (id != -1) g_TextureList.Release(id);
                return false;
            }
            // The texture keeps the image rather than the image being deleted: a device released
            // and restored has nothing else to make the texture again from (the tiles of a larger
            // picture keep theirs the same way).
            return g_TextureList.KeepImage(id, image);
        }
        // Rounds up so that a remainder gets its own column: 600 pixels at side 256 give 2 + 1 = 3
        // columns, while 512 give exactly 2.
        int columns = width / side + (width % side > 0 ? 1 : 0);
        int rows = height / side + (height % side > 0 ? 1 : 0);
        PixelLayout layout = GetPixelLayout(image->GetPixelFormat());
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                int x = c * side, y = r * side;
                // The last column takes what is left: at x = 512 of 600, 768 is past the edge, so
                // w = 600 % 256 = 88. The remainder cannot be 0 here, because then no such column
                // would have been counted.
                int w = x + side <= width ? side : width % side;
                int h = y + side <= height ? side : height % side;
                int id = g_TextureList.CreateEmpty(w, h, image->GetBitsPerPixel(), 1, nullptr);
                void* pixels = nullptr;
                if (id != -1 && g_TextureList.Lock(id, &pixels)) {
                    // Left, top, right and bottom in image pixels; the last tile of the 600 pixel
                    // example runs from 512 to 600. The destination uses the texture's own pitch,
                    // since its rows may be longer than w pixels.
                    const int rect[4] = {x, y, x + w, y + h};
                    image->CopyRect(pixels, g_TextureList.Get(id)->pitch, &layout, rect, nullptr);
                    g_TextureList.Unlock(id, &pixels);
                }
                float fx = static_cast<float>(x) / static_cast<float>(width);
                float fy = static_cast<float>(y) / static_cast<float>(height);
                // A texture that got no tile is released at once, because the destructor reaches
                // textures through the tiles only.
                if (!AddTile(id, x, y, w, h, fx, fy, static_cast<float>(w) / static_cast<float>(width),
                             static_cast<float>(h) / static_cast<float>(height)) &&
                    id != -1)
                    g_TextureList.Release(id);
            }
        }
        // The pixels have been copied into the tiles, so the image stays with the caller, which
        // releases it.
        return false;
    }

    int GetTileCount() const { return tiles.count; }

private:
    RenderSystemInterface* gfx;
    int width = 0;
    int height = 0;
    PointerArrayClass tiles;
};

}  // namespace

// A missing name or an unreadable image still gives a picture, with size 0 by 0 and no tiles, so
// drawing it does nothing. Callers cannot tell a failed load from a null result.
PictureClass* RenderSystemClass::gfxCreatePicture(const char* file) {
    auto* picture = new EnginePictureClass(this);
    if (!picture || StrIsEmpty(file)) return picture;
    char name[260];
    CopyWithDefaultExtension(file, "TGA", name, sizeof name);
    ImageClass* image = OpenImage(name);
    if (!image || !image->IsValid()) {
        DebugTrace("Failed to load texture %s!", name);
    } else {
        int side = gfxGetMaxTextureSize();
        // A device that reports no limit gets tiles of 256. Clearing the pointer marks the image
        // as handed over, which keeps the Release below from taking it away from the texture.
        if (picture->Cut(image, side > 0 ? side : 256)) image = nullptr;
    }
    if (image) image->Release();
    return picture;
}

// Deleting through the engine's own type runs the destructor that releases the tiles, so only
// pictures from gfxCreatePicture belong here. The caller's pointer is cleared, which makes a
// second call harmless.
void RenderSystemClass::gfxDestroyPicture(PictureClass** picture) {
    if (!picture) return;
    delete static_cast<EnginePictureClass*>(*picture);
    *picture = nullptr;
}
