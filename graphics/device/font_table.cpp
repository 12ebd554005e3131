// The device's font table: fonts made for descriptions (an equal one reused), the selected font
// and text colour, text placement with alignment flags, and the batches drawn at the scene's end.
#include "graphics/device/rasterizer.h"
#include "graphics/device/text_font.h"
#include "graphics/engine/render_engine.h"
#include "interfaces/font.h"

namespace {

constexpr float kReferenceScreenHeight = 480.0f;
constexpr int kAlignCentre = 1;
constexpr int kAlignRight = 4;
constexpr int kAlignMiddle = 16;
constexpr int kAlignBottom = 64;

TextFontClass* _FontAt(const PointerArrayClass& fonts, int id) { return static_cast<TextFontClass*>(fonts.Get(id)); }

// Truncates, so 0.5 gives 127 and 1.0 gives 255; the mask keeps a channel from spilling into its
// neighbours when SetTextColor packs the four together.
DWORD _Byte(float value) { return static_cast<DWORD>(static_cast<int>(value * 255.0f)) & 0xFF; }

}  // namespace

// The font objects stay in the table, so ids handed out by CreateFont keep their meaning until
// _RemakeFontObjects runs over the same entries.
void RasterizerClass::_ReleaseFontObjects() {
    for (int i = 0; i < fonts.count; ++i)
        if (TextFontClass* font = _FontAt(fonts, i)) font->ReleaseDeviceObjects();
}

void RasterizerClass::_RemakeFontObjects() {
    for (int i = 0; i < fonts.count; ++i)
        if (TextFontClass* font = _FontAt(fonts, i)) font->CreateDeviceObjects();
}

void RasterizerClass::_FreeFonts() {
    // The fonts go before the table that holds their pointers, and the selection is dropped so
    // that no id outlives them.
    for (int i = 0; i < fonts.count; ++i) delete _FontAt(fonts, i);
    fonts.Free();
    selectedFont = -1;
}

void RasterizerClass::_FlushFonts() {
    bool drew = false;
    for (int i = 0; i < fonts.count; ++i) {
        TextFontClass* font = _FontAt(fonts, i);
        if (font && font->IsLocked()) {
            font->Flush();
            drew = true;
        }
    }
    // The fonts bound their own buffers and format.
    if (drew) {
        // Forgetting these makes the next draw bind its own again: _DrawTint, which runs next in
        // EndScene, compares them with what it needs and skips a call when they agree.
        currentStream = nullptr;
        currentIndices = nullptr;
        currentFormat = 0;
    }
}

int RasterizerClass::CreateFont(const FontDesc* desc) {
    if (!desc || !device) return -1;
    // A size from a data file may be anything: a scaled height is held within what an int holds
    // before it becomes one, and a font taller than the largest texture side is refused.
    constexpr float kTallestScaledFont = 16777216.0f;
    // Sizes are given for a screen 480 lines high: size 12 on a 960-line back buffer becomes 24
    // pixels.
    float scaled = static_cast<float>(presentParameters.BackBufferHeight) * static_cast<float>(desc->size) /
                   kReferenceScreenHeight;
    if (!(scaled > -kTallestScaledFont)) scaled = -kTallestScaledFont;
    if (scaled > kTallestScaledFont) scaled = kTallestScaledFont;
    int pixels = (desc->flags & FONT_SIZE_IN_PIXELS) ? desc->size : static_cast<int>(scaled);
    const int tallest = static_cast<int>(capabilities.largestTextureSide);
    // A negative height is allowed down to the same magnitude, and a reported side of 0 switches
    // the limit off.
    if (tallest > 0 && (pixels > tallest || pixels < -tallest)) return -1;
    // The style runs from 0 to 3: 1 for either of the flags 2 and 4, plus 2 for italic.
    int style = (desc->flags & (2 | 4)) ? 1 : 0;
    if (desc->flags & FONT_ITALIC) style += 2;
    for (int i = 0; i < fonts.count; ++i) {
        TextFontClass* font = _FontAt(fonts, i);
        // Matching uses the final height, so size 12 scaled to 24 and a size of 24 given in pixels
        // share one font and one id.
        if (font && font->Matches(desc->name, pixels, style)) return i;
    }
    auto* font = new TextFontClass;
    if (!font) return -1;
    if (!font->Create(device, *desc, pixels, style, capabilities.largestTextureSide)) {
        delete font;
        return -1;
    }
    if (!fonts.data) fonts.Allocate(8);
    if (!fonts.Add(font)) {
        delete font;
        return -1;
    }
    return fonts.count - 1;
}

void* RasterizerClass::SelectFont(int fontId) {
    TextFontClass* font = _FontAt(fonts, fontId);
    // An id without a font clears the selection, after which BeginText, DrawText and GetTextExtent
    // return 0.
    selectedFont = font ? fontId : -1;
    return font;
}

void RasterizerClass::SetTextColor(const float rgba[4]) {
    if (!rgba) return;
    // The input is in red, green, blue, alpha order, the result has alpha on top: {1, 0, 0, 1}
    // becomes 0xFFFF0000.
    textColour = (_Byte(rgba[3]) << 24) | (_Byte(rgba[0]) << 16) | (_Byte(rgba[1]) << 8) | _Byte(rgba[2]);
}

int RasterizerClass::BeginText() {
    TextFontClass* font = _FontAt(fonts, selectedFont);
    if (!font) return 0;
    font->Begin();
    return 1;
}

// Nothing is drawn here; waiting text goes out in _FlushFonts when EndScene runs.
void RasterizerClass::EndText() {}

int RasterizerClass::DrawText(const char* text, float x, float y, int, int flags) {
    TextFontClass* font = _FontAt(fonts, selectedFont);
    if (!font || !text) return 0;
    if (flags & (kAlignCentre | kAlignRight)) {
        int width = 0, height = 0;
        font->Measure(text, &width, &height);
        // Centre wins if both flags are set; a width of 101 moves the text left by 50 when centred
        // and by 101 when right-aligned.
        x -= static_cast<float>((flags & kAlignCentre) ? width / 2 : width);
    }
    // Vertical placement uses the font's pixel size, not the measured height, and middle wins over
    // bottom.
    if (flags & kAlignMiddle) y -= static_cast<float>(font->GetPixelSize() / 2);
    else if (flags & kAlignBottom) y -= static_cast<float>(font->GetPixelSize());
    font->AddText(x, y, textColour, text);
    // With no material id in force, the next SetMaterial applies its blocks even for the material
    // that was set before the text.
    materialIdInForce = -1;
    return 1;
}

int RasterizerClass::GetTextExtent(const char* text, int* width, int* height) {
    TextFontClass* font = _FontAt(fonts, selectedFont);
    return font && font->Measure(text, width, height) ? 1 : 0;
}
