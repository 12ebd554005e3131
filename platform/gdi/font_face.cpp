/*
 * Turns a font request into a sized FreeType face and renders its characters on demand. Open asks
 * fontconfig for the nearest file through _Match, and _Load opens it, works out the scale and
 * fills the byte to code point table. Glyph then renders a byte's character the first time it is
 * asked for and keeps the image. Bold or italic that the matched file lacks is imitated at that
 * point.
 */
#include "platform/gdi/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstdlib>

#include "platform/gdi/code_pages.h"

namespace gdi {

// Owns the FreeType objects, and is defined here so that the header needs no FreeType types. The
// face must go first: FT_Done_FreeType also destroys the faces of its library, so releasing one
// afterwards would touch freed memory.
struct FontFace::FreeTypeHandles {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FreeTypeHandles() {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

namespace {

// The face that always exists where the layer is installed.
const char* const kFallbackFamily = "DejaVu Sans";

// One configuration for the process, loaded on first use and destroyed at exit (part of what it
// holds is reachable only through offsets, so left alone it would read as leaked).
FcConfig* _Config() {
    static FcConfig* config = [] {
        FcConfig* loaded = FcInitLoadConfigAndFonts();
        // At exit, or when a library linking this layer is unloaded (which also unloads
        // fontconfig): the library's own caches go with FcFini.
        if (loaded)
            std::atexit([] {
                // _Config is already initialised by now and just returns the stored pointer.
                FcConfigDestroy(_Config());
                FcFini();
            });
        return loaded;
    }();
    return config;
}

// bold and italic say what the found file offers, not what was asked for; _Load compares the two.
struct Match {
    std::string file;
    int index = 0;
    bool bold = false;
    bool italic = false;
};

bool _Match(const char* family, bool bold, bool italic, Match* match) {
    FcConfig* config = _Config();
    if (!config)
        return false;
    FcPattern* pattern = FcPatternCreate();
    if (family && *family)
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions have to run before FcFontMatch: they apply the configuration's aliases
    // and fill in unset properties. The match is the nearest font, so an unknown family normally
    // still finds a file.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!found)
        return false;
    FcChar8* file = nullptr;
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    bool ok = FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file;
    if (ok) {
        // The string belongs to the found pattern, so it is copied before the pattern is
        // destroyed.
        match->file = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(found, FC_INDEX, 0, &match->index);
        FcPatternGetInteger(found, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(found, FC_SLANT, 0, &slant);
        match->bold = weight >= FC_WEIGHT_DEMIBOLD;
        match->italic = slant != FC_SLANT_ROMAN;
    }
    FcPatternDestroy(found);
    return ok;
}

}  // namespace

// Defaulted here, where FreeTypeHandles is complete, as the unique_ptr has to be able to delete
// it.
FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::Open(const FontRequest& request) {
    std::unique_ptr<FontFace> font(new FontFace());
    Match match;
    if (_Match(request.face.c_str(), request.bold, request.italic, &match) &&
        font->_Load(match.file, match.index, request, match.bold, match.italic))
        return font;
    // Starts again with a new object so that nothing from a half-finished _Load carries over.
    font.reset(new FontFace());
    if (_Match(kFallbackFamily, request.bold, request.italic, &match) &&
        font->_Load(match.file, match.index, request, match.bold, match.italic))
        return font;
    return nullptr;
}

// Returns false at the first failure and may leave the object partly filled; Open then discards
// it. With 1000 units per em, an ascent of 900 and a descent of 300, height 24 gives an em of 24 *
// 1000 / 1200 = 20 pixels and an ascent of 18. Height -20 gives the same em directly, and the cell
// comes out as 24.
bool FontFace::_Load(const std::string& file, int index, const FontRequest& request, bool matchedBold,
                     bool matchedItalic) {
    freeType = std::make_unique<FreeTypeHandles>();
    if (FT_Init_FreeType(&freeType->library) != 0 ||
        FT_New_Face(freeType->library, file.c_str(), index, &freeType->face) != 0)
        return false;
    FT_Face face = freeType->face;
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0)
        return false;
    // Glyph looks characters up by Unicode code point, so this charmap has to be the active one.
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);

    // Windows measures a face by its Windows ascent and descent; the other tables are the
    // fallback for faces without them.
    double ascentUnits = face->ascender, cellUnits = face->ascender - face->descender;
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        ascentUnits = os2->usWinAscent;
        cellUnits = static_cast<double>(os2->usWinAscent) + os2->usWinDescent;
    }
    if (cellUnits <= 0)
        return false;
    double emPixels;
    if (request.height > 0)
        emPixels = request.height * face->units_per_EM / cellUnits;
    else if (request.height < 0)
        emPixels = -static_cast<double>(request.height);
    else
        emPixels = 16.0 * face->units_per_EM / cellUnits;
    // Sizes are in 1/64 point, and at 72 dpi a point is a pixel: 20 pixels are passed as 1280.
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(emPixels * 64.0)), 72, 72) != 0)
        return false;
    double scale = emPixels / face->units_per_EM;
    cellHeight = request.height > 0 ? request.height : static_cast<int>(std::lround(cellUnits * scale));
    ascent = static_cast<int>(std::lround(ascentUnits * scale));
    // Keeps the baseline, which text is placed by, inside the cell.
    if (ascent > cellHeight)
        ascent = cellHeight;
    // Imitated only when the file lacks the style; a real bold would otherwise be thickened twice.
    emboldened = request.bold && !matchedBold;
    slanted = request.italic && !matchedItalic;
    antialiased = request.antialiased;
    family = face->family_name ? face->family_name : "";
    FillCodePage(request.charSet, codePoints);
    return true;
}

// The reference stays valid as long as the FontFace, since a cached image is not replaced. A glyph
// that cannot be loaded is cached as well, with no advance and no pixels, so it is not tried
// again.
const GlyphImage& FontFace::Glyph(unsigned char byte) {
    if (glyphs[byte])
        return *glyphs[byte];
    auto glyph = std::make_unique<GlyphImage>();
    FT_Face face = freeType->face;
    // Index 0 is the face's missing-character glyph, used for bytes without a code point.
    FT_UInt index = codePoints[byte] ? FT_Get_Char_Index(face, codePoints[byte]) : 0;
    if (FT_Load_Glyph(face, index, antialiased ? FT_LOAD_DEFAULT : FT_LOAD_TARGET_MONO) == 0) {
        FT_GlyphSlot slot = face->glyph;
        // Both effects reshape the outline, so they come before rendering; the advance is read
        // after them because emboldening can widen it.
        if (slanted)
            FT_GlyphSlot_Oblique(slot);
        if (emboldened)
            FT_GlyphSlot_Embolden(slot);
        // Rounds 1/64 pixels to whole ones: 650 gives 10 and 672, exactly 10.5, gives 11.
        glyph->advance = static_cast<int>((slot->advance.x + 32) >> 6);
        if (FT_Render_Glyph(slot, antialiased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) == 0) {
            const FT_Bitmap& bitmap = slot->bitmap;
            glyph->left = slot->bitmap_left;
            glyph->top = slot->bitmap_top;
            glyph->width = static_cast<int>(bitmap.width);
            glyph->rows = static_cast<int>(bitmap.rows);
            glyph->coverage.assign(static_cast<size_t>(glyph->width) * glyph->rows, 0);
            for (int row = 0; row < glyph->rows; ++row) {
                // pitch is the distance in bytes between rows and may include padding, while
                // coverage is packed without any. The slot is reused by the next load, so the
                // pixels must be copied out.
                const unsigned char* line = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
                for (int column = 0; column < glyph->width; ++column) {
                    // Monochrome rows hold 8 pixels a byte, leftmost in the high bit: column 10 is
                    // byte 1, shifted right by 5.
                    uint8_t value = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                        ? ((line[column / 8] >> (7 - column % 8)) & 1 ? 255 : 0)
                                        : line[column];
                    glyph->coverage[static_cast<size_t>(row) * glyph->width + column] = value;
                }
            }
        }
    }
    glyphs[byte] = std::move(glyph);
    return *glyphs[byte];
}

}  // namespace gdi
