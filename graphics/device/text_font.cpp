// The glyph texture of a font and the text quads drawn from it.
#include "graphics/device/text_font.h"

#include <cstring>

#include "core/strings.h"
#include "interfaces/registry.h"
#include "interfaces/tx2.h"
#include "platform/gdi/gdi.h"

namespace {

// Renders a font's characters through GDI into one texture and queues text as quads in two locked
// dynamic buffers. Create makes the texture once, while CreateDeviceObjects and
// ReleaseDeviceObjects can come and go with the device's resources. In a scene Begin locks the
// buffers, AddText writes behind what is queued and Flush draws it. The locked flag and the
// triangle count link these calls: the count alone gives the next write position in both buffers,
// and AddText draws and locks again by itself when they fill.
constexpr DWORD kTextFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr DWORD kTextBufferUsage = D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY;
constexpr float kTextDepth = 0.9f;
// A character takes 6 indices, so 2047 characters give 12282 and do not yet flush; the 2048th
// gives 12288, which is exactly the index capacity.
constexpr int kFlushAtIndices = 12282;
// Bit of the style that turns depth testing on; bits 1 and 2 are bold and italic.
constexpr int kDepthTestStyle = 4;

// The order of the fields must follow kTextFormat: transformed position, diffuse colour, one
// texture coordinate pair.
struct TextVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
static_assert(sizeof(TextVertex) == 28, "text vertices are 28 bytes");

// Gives the character set for CreateFontA, or 0, the ANSI set, when the registry or its language
// component is not there. The component is given back before returning.
int _CharacterSet() {
    ComponentRegistryInterface* registry = ShellRegistry();
    LanguageSupportInterface* language = nullptr;
    if (!registry || !registry->AcquireComponent("TX2", reinterpret_cast<void**>(&language)) || !language) return 0;
    int characterSet = language->tx2GetCharacterSet();
    registry->ReleaseComponent("TX2", reinterpret_cast<void**>(&language));
    return characterSet;
}

// Turns a pixel position into a fraction of the texture side, held at 1. With side 256, 64 gives
// 0.25 and 300 gives 1.0.
float _Clip(int value, int side) { return static_cast<float>(value < side ? value : side) / static_cast<float>(side); }

}  // namespace

// The state blocks are deleted through the device, and the font takes no reference on it, so the
// device must still exist here.
TextFontClass::~TextFontClass() {
    ReleaseDeviceObjects();
    if (texture) texture->Release();
}

// Lets an existing font be recognised by the values it was created with; the name is compared
// without regard to case.
bool TextFontClass::Matches(const char* name, int pixels, int fontStyle) const {
    return pixels == pixelSize && fontStyle == style && StrCompareNoCase(name, faceName) == 0;
}

// Meant for a new object, since an earlier texture would not be released. After a failure the
// object may still hold a texture, which the destructor releases.
bool TextFontClass::Create(IDirect3DDevice8* newDevice, const FontDesc& desc, int pixels, int fontStyle, int largestSide) {
    device = newDevice;
    StrCopy(faceName, desc.name, sizeof faceName);
    pixelSize = pixels;
    style = fontStyle;
    // The side grows with the font so that 224 characters have room: 20 pixels give 256, 21 to 40
    // give 512, and 41 or more give 1024.
    int wanted = pixelSize > 40 ? 1024 : pixelSize > 20 ? 512 : 256;
    side = wanted;
    textScale = 1.0f;
    if (largestSide > 0 && largestSide < wanted) {
        side = largestSide;
        textScale = static_cast<float>(largestSide) / static_cast<float>(wanted);
    }
    // A managed texture survives a device reset, so the glyphs need not be drawn again when the
    // device is restored.
    if (FAILED(device->CreateTexture(static_cast<UINT>(side), static_cast<UINT>(side), 1, 0, D3DFMT_A4R4G4B4,
                                      D3DPOOL_MANAGED, &texture)) ||
        !texture) {
        texture = nullptr;
        DebugTrace("...failed to create font texture, size %d!", side);
        return false;
    }
    if (!_DrawGlyphTexture()) return false;
    return CreateDeviceObjects();
}

// Draws the characters into a memory bitmap, notes each one's rectangle in glyphs and copies the
// bitmap's coverage into the texture.
bool TextFontClass::_DrawGlyphTexture() {
    HDC context = CreateCompatibleDC(nullptr);
    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = side;
    // A negative height makes the bitmap top-down, so its row 0 is the top row as in the texture.
    // At 32 bits a pixel the rows have no padding, which the copy below relies on.
    info.bmiHeader.biHeight = -side;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(context, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        DeleteDC(context);
        DebugTrace("...failed to create font bitmap, size %d!", side);
        return false;
    }
    SetMapMode(context, MM_TEXT);
    // A positive height asks for the cell height of a line, not the height of the letters alone.
    HFONT font = CreateFontA(pixelSize, 0, 0, 0, (style & 1) ? FW_BOLD : FW_NORMAL, (style & 2) ? 1 : 0, 0, 0,
                             static_cast<DWORD>(_CharacterSet()), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             ANTIALIASED_QUALITY, VARIABLE_PITCH, faceName);
    HGDIOBJ oldBitmap = SelectObject(context, bitmap);
    HGDIOBJ oldFont = SelectObject(context, font);
    // White on black makes each colour channel equal to the antialiased coverage of the pixel.
    SetTextColor(context, RGB(255, 255, 255));
    SetBkColor(context, RGB(0, 0, 0));
    SetTextAlign(context, TA_TOP | TA_LEFT);

    // Glyphs that do not fit the texture (a large font on a device with small textures) are cut
    // at its edge: their rectangles never reach past it.
    int x = 0, y = 0;
    for (int code = kFirstCode; code < kFirstCode + kCodeCount; ++code) {
        char character = static_cast<char>(code);
        SIZE size = {0, 0};
        GetTextExtentPoint32A(context, &character, 1, &size);
        int width = static_cast<int>(size.cx), height = static_cast<int>(size.cy);
        // One spare column and row separate the glyphs. With side 256, a glyph 8 wide at x 250
        // would need 259, so it starts a new row at x 0.
        if (x + width + 1 > side) {
            x = 0;
            y += height + 1;
        }
        ExtTextOutA(context, x, y, ETO_OPAQUE, nullptr, &character, 1, nullptr);
        glyphs[code - kFirstCode] = {_Clip(x, side), _Clip(y, side), _Clip(x + width, side), _Clip(y + height, side)};
        x += width + 1;
    }
    // GDI may batch its drawing; without the flush the bits read below could lack the last
    // characters.
    GdiFlush();

    D3DLOCKED_RECT locked;
    bool copied = SUCCEEDED(texture->LockRect(0, &locked, nullptr, 0));
    if (copied) {
        const auto* source = static_cast<const uint32_t*>(bits);
        for (int row = 0; row < side; ++row) {
            // Rows are stepped by the pitch in bytes, since the driver may make them longer than
            // side texels.
            auto* texel = reinterpret_cast<uint16_t*>(static_cast<BYTE*>(locked.pBits) + row * locked.Pitch);
            for (int column = 0; column < side; ++column) {
                // Keeps the upper four bits of the lowest channel as A4R4G4B4 alpha over white:
                // 0x80 becomes 0x8FFF, while 0x0F becomes 0.
                uint32_t alpha = (source[row * side + column] >> 4) & 0xF;
                texel[column] = static_cast<uint16_t>(alpha ? (alpha << 12) | 0x0FFF : 0);
            }
        }
        texture->UnlockRect(0);
    }
    // GDI does not delete objects that are still selected, so the old ones go back into the
    // context first.
    SelectObject(context, oldFont);
    SelectObject(context, oldBitmap);
    DeleteObject(font);
    DeleteObject(bitmap);
    DeleteDC(context);
    return copied;
}

// Records the same set of states for both blocks, so that what _DrawBuffers captures into
// savedState covers everything drawingState changes.
void TextFontClass::_RecordState(DWORD* token) {
    // The alpha test drops empty texels. The faintest coverage, 1 of 15, is alpha 17 of 255 and
    // passes the reference of 8 when the text colour is opaque.
    static const DWORD kStates[][2] = {
        {D3DRS_ALPHABLENDENABLE, TRUE},      {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
        {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA}, {D3DRS_ALPHATESTENABLE, TRUE},
        {D3DRS_ALPHAREF, 0x08},              {D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL},
        {D3DRS_FILLMODE, D3DFILL_SOLID},     {D3DRS_CULLMODE, D3DCULL_NONE},
        {D3DRS_STENCILENABLE, FALSE},        {D3DRS_CLIPPING, TRUE},
        {D3DRS_EDGEANTIALIAS, FALSE},        {D3DRS_CLIPPLANEENABLE, 0},
        {D3DRS_VERTEXBLEND, D3DVBF_DISABLE}, {D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE},
        {D3DRS_FOGENABLE, FALSE},
    };
    device->BeginStateBlock();
    // The texture is part of the block, so applying it selects this font's glyphs, and restoring
    // savedState brings back the texture bound before.
    device->SetTexture(0, texture);
    device->SetRenderState(D3DRS_ZENABLE, (style & kDepthTestStyle) ? TRUE : FALSE);
    for (const auto& state : kStates) device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(state[0]), state[1]);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    // At one texel to one pixel, point sampling keeps the glyphs as GDI drew them.
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
    // Every glyph rectangle lies inside the atlas, so the address mode never picks a texel; it is
    // set so that text does not take whatever the last material left. A software rasteriser
    // compiles its sampling code for each address mode it meets, which the loading screen's text
    // would otherwise pay again when the first material changes it.
    device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device->EndStateBlock(token);
}

// Makes only what is missing, so it can be called again after a partial failure or a release. A
// token of 0xFFFFFFFF means that no block exists.
bool TextFontClass::CreateDeviceObjects() {
    if (!device || !texture) return false;
    if (!vertexBuffer &&
        FAILED(device->CreateVertexBuffer(kVertexCapacity * sizeof(TextVertex), kTextBufferUsage, kTextFormat,
                                          D3DPOOL_DEFAULT, &vertexBuffer))) {
        vertexBuffer = nullptr;
        return false;
    }
    if (!indexBuffer && FAILED(device->CreateIndexBuffer(kIndexCapacity * sizeof(uint16_t), kTextBufferUsage,
                                                        D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indexBuffer))) {
        indexBuffer = nullptr;
        return false;
    }
    if (drawingState == 0xFFFFFFFFu) _RecordState(&drawingState);
    if (savedState == 0xFFFFFFFFu) _RecordState(&savedState);
    return true;
}

void TextFontClass::ReleaseDeviceObjects() {
    // Locked buffers are unlocked before their release, and text queued but not drawn is lost.
    if (locked) {
        if (vertexBuffer) vertexBuffer->Unlock();
        if (indexBuffer) indexBuffer->Unlock();
        locked = false;
        triangles = 0;
    }
    if (vertexBuffer) vertexBuffer->Release();
    if (indexBuffer) indexBuffer->Release();
    vertexBuffer = nullptr;
    indexBuffer = nullptr;
    if (device && drawingState != 0xFFFFFFFFu) device->DeleteStateBlock(drawingState);
    if (device && savedState != 0xFFFFFFFFu) device->DeleteStateBlock(savedState);
    drawingState = savedState = 0xFFFFFFFFu;
}

// While the buffers are already locked this does nothing, so queued text is kept. Either both
// buffers end up locked or neither does: if the second lock fails, the first is undone.
void TextFontClass::Begin() {
    if (locked || !vertexBuffer || !indexBuffer) return;
    if (FAILED(vertexBuffer->Lock(0, 0, &vertexWrite, D3DLOCK_DISCARD))) return;
    if (FAILED(indexBuffer->Lock(0, 0, &indexWrite, D3DLOCK_DISCARD))) {
        vertexBuffer->Unlock();
        return;
    }
    triangles = 0;
    locked = true;
}

void TextFontClass::_DrawBuffers() {
    // The caller's states are captured before the text states replace them. The stream, the
    // indices and the vertex format are not in the block and stay set after the draw.
    device->CaptureStateBlock(savedState);
    device->ApplyStateBlock(drawingState);
    device->SetStreamSource(0, vertexBuffer, sizeof(TextVertex));
    device->SetIndices(indexBuffer, 0);
    device->SetVertexShader(kTextFormat);
    // The buffers must be unlocked before the device may draw from them, and they are unlocked
    // even when nothing is queued.
    vertexBuffer->Unlock();
    indexBuffer->Unlock();
    locked = false;
    if (triangles > 0)
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(triangles * 2), 0,
                                     static_cast<UINT>(triangles));
    device->ApplyStateBlock(savedState);
    triangles = 0;
}

void TextFontClass::Flush() {
    if (locked) _DrawBuffers();
}

// Takes text only while the buffers are locked. x and y are the top left of the first line, and
// the whole string gets one colour.
void TextFontClass::AddText(float x, float y, D3DCOLOR colour, const char* text) {
    if (!device || !text || !locked) return;
    float startX = x;
    float lineHeight = (Glyph(' ').bottom - Glyph(' ').top) * static_cast<float>(side);
    float scale = static_cast<float>(side) / textScale;
    for (const char* p = text; *p; ++p) {
        // The cast keeps codes 128 to 255 positive, so they find their glyphs even where char is
        // signed.
        auto code = static_cast<unsigned char>(*p);
        if (code == '\n') {
            x = startX;
            y += lineHeight;
            continue;
        }
        // Other control characters have no glyph and take no width; without this check the table
        // would be read before its start.
        if (code < kFirstCode) continue;
        const GlyphRect& g = Glyph(code);
        // With textScale 1 the quad has the glyph's size in pixels: on a side of 256, a glyph
        // 0.03125 wide gives 8.
        float width = (g.right - g.left) * scale, height = (g.bottom - g.top) * scale;
        // A space only moves x on and costs no quad.
        if (code != ' ') {
            // Two triangles share four vertices, so the count times 2 is the next free vertex and
            // times 3 the next free index. After 10 characters these are 40 and 60.
            auto* vertex = reinterpret_cast<TextVertex*>(vertexWrite) + triangles * 2;
            // Direct3D 8 puts pixel centres at whole coordinates; the half-pixel shift lines
            // texels up with pixels so that point sampling does not slip.
            vertex[0] = {x - 0.5f, y + height - 0.5f, kTextDepth, 1.0f, colour, g.left, g.bottom};
            vertex[1] = {x - 0.5f, y - 0.5f, kTextDepth, 1.0f, colour, g.left, g.top};
            vertex[2] = {x + width - 0.5f, y + height - 0.5f, kTextDepth, 1.0f, colour, g.right, g.bottom};
            vertex[3] = {x + width - 0.5f, y - 0.5f, kTextDepth, 1.0f, colour, g.right, g.top};
            auto* index = reinterpret_cast<uint16_t*>(indexWrite) + triangles * 3;
            auto base = static_cast<uint16_t>(triangles * 2);
            // Vertices run bottom left, top left, bottom right, top right; the triangles are 0, 1,
            // 2 and 3, 2, 1, both with the same winding. The largest base is 8188, well within 16
            // bits.
            const uint16_t pattern[6] = {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                                         static_cast<uint16_t>(base + 3), static_cast<uint16_t>(base + 2),
                                         static_cast<uint16_t>(base + 1)};
            std::memcpy(index, pattern, sizeof pattern);
            triangles += 2;
            if (triangles * 3 > kFlushAtIndices) {
                _DrawBuffers();
                Begin();
                // If the buffers cannot be locked again, the rest of the string is dropped, as
                // there is nowhere to write it.
                if (!locked) return;
            }
        }
        x += width;
    }
}

// Follows the same line and character rules as AddText but needs no lock. An empty string is 0
// wide and one line high, and a newline at the end adds a line.
bool TextFontClass::Measure(const char* text, int* width, int* height) const {
    if (!text || !width || !height) return false;
    float lineHeight = (Glyph(' ').bottom - Glyph(' ').top) * static_cast<float>(side);
    float widest = 0.0f, line = 0.0f, total = lineHeight;
    for (const char* p = text; *p; ++p) {
        auto code = static_cast<unsigned char>(*p);
        if (code == '\n') {
            line = 0.0f;
            total += lineHeight;
            continue;
        }
        if (code < kFirstCode) continue;
        line += (Glyph(code).right - Glyph(code).left) * static_cast<float>(side);
        // Checked after each character, so the last line counts without a newline behind it.
        if (line > widest) widest = line;
    }
    *width = static_cast<int>(widest);
    *height = static_cast<int>(total);
    return true;
}
