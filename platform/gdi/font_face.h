// A face chosen by name through fontconfig and sized with FreeType so that its ascent plus
// descent (the Windows ascent and descent of the face) is the requested cell height.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gdi {

struct GlyphImage {
    int advance = 0;  // pixels to the next character's origin
    int left = 0;     // coverage's left edge from the origin
    int top = 0;      // coverage's top row above the baseline
    int width = 0;
    int rows = 0;
    std::vector<uint8_t> coverage;  // width x rows, 0..255
};

struct FontRequest {
    std::string face;
    int height;  // > 0 cell height, < 0 em height, 0 default
    bool bold;
    bool italic;
    bool antialiased;
    uint32_t charSet;
};

class FontFace {
public:
    // Null only when no face at all can be loaded.
    static std::unique_ptr<FontFace> Open(const FontRequest& request);
    ~FontFace();

    int CellHeight() const { return cellHeight; }
    int Ascent() const { return ascent; }
    const std::string& Family() const { return family; }
    // The character of a byte of text (through the font's code page).
    const GlyphImage& Glyph(unsigned char byte);

private:
    FontFace() = default;
    bool _Load(const std::string& file, int index, const FontRequest& request, bool matchedBold, bool matchedItalic);

    struct FreeTypeHandles;
    std::unique_ptr<FreeTypeHandles> freeType;
    std::string family;
    int cellHeight = 0;
    int ascent = 0;
    bool emboldened = false;
    bool slanted = false;
    bool antialiased = true;
    uint32_t codePoints[256] = {};
    std::unique_ptr<GlyphImage> glyphs[256];
};

}  // namespace gdi
