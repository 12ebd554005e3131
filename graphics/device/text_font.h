// A font on one device: the characters 32 to 255 drawn once into a square white texture whose
// alpha is their coverage, and the text of a scene queued as textured quads in screen pixels,
// drawn in one indexed draw per 2048 characters.
#pragma once
#include "core/shell.h"
#include "interfaces/font.h"
#include "platform/d3d8/d3d8.h"

class TextFontClass {
public:
    SHELL_ALLOCATED

    static constexpr int kFirstCode = 32;
    static constexpr int kCodeCount = 224;
    static constexpr int kVertexCapacity = 12288;
    static constexpr int kIndexCapacity = 12288;

    struct GlyphRect {
        float left, top, right, bottom;  // 0..1 of the texture side
    };

    ~TextFontClass();

    // Draws the glyph texture and makes the device objects; false when the texture or the GDI
    // bitmap cannot be made. largestSide: the device's largest texture side.
    bool Create(IDirect3DDevice8* device, const FontDesc& desc, int pixelSize, int style, int largestSide);
    // Locks the buffers for a scene's text, discarding what they held.
    void Begin();
    // Draws what the buffers hold and unlocks them.
    void Flush();
    void AddText(float x, float y, D3DCOLOR colour, const char* text);
    // Widest line and the line height times the lines, in whole pixels; false for null arguments.
    bool Measure(const char* text, int* width, int* height) const;
    // The buffers and state blocks, released when the device releases its resources and made
    // again when it is restored; the texture is kept through both.
    void ReleaseDeviceObjects();
    bool CreateDeviceObjects();

    bool Matches(const char* name, int pixels, int fontStyle) const;
    int GetPixelSize() const { return pixelSize; }
    int GetTextureSide() const { return side; }
    float GetTextScale() const { return textScale; }
    const GlyphRect& Glyph(unsigned char code) const { return glyphs[code - kFirstCode]; }
    IDirect3DTexture8* GetTexture() const { return texture; }
    bool IsLocked() const { return locked; }
    // For tests: the vertices queued since Begin (x, y, z, rhw, colour, u, v; four a character),
    // null when the buffers are not locked, and the triangles they make.
    const float* QueuedVertices() const { return locked ? reinterpret_cast<const float*>(vertexWrite) : nullptr; }
    int QueuedTriangles() const { return triangles; }

private:
    IDirect3DDevice8* device = nullptr;
    IDirect3DTexture8* texture = nullptr;
    IDirect3DVertexBuffer8* vertexBuffer = nullptr;
    IDirect3DIndexBuffer8* indexBuffer = nullptr;
    BYTE* vertexWrite = nullptr;
    BYTE* indexWrite = nullptr;
    int triangles = 0;
    bool locked = false;
    int side = 256;
    float textScale = 1.0f;
    GlyphRect glyphs[kCodeCount] = {};
    DWORD drawingState = 0xFFFFFFFFu;
    DWORD savedState = 0xFFFFFFFFu;
    char faceName[80] = {};
    int pixelSize = 0;
    int style = 0;

    bool _DrawGlyphTexture();
    void _RecordState(DWORD* token);
    void _DrawBuffers();
};
