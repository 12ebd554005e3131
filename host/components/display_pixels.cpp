/*
 * Software drawing for pictures held as rows of 32-bit pixels with alpha in the top byte: filling,
 * blending, reading and writing BMP files, and drawing text through FreeType. A bitmap goes
 * through BitmapHeaderFault before any pixel is touched, and the pixel loop relies on the bounds
 * proved there. Text goes from a family name to a font file, then to a face opened at one cell
 * height, then to glyph coverage that is mixed into the picture. The file list, the faces and the
 * glyphs are each made on first use and kept, so measuring and drawing share the same glyph
 * advances.
 */
#include "host/components/display_pixels.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "host/components/regular_file.h"
#include "platform/win32/paths.h"

namespace {

constexpr uint32_t kOpaquePixel = 0xFF000000u;

// Builds the value byte by byte, lowest first, so neither alignment nor the machine's byte order
// matters. The caller must have checked that at + 3 lies inside bytes.
uint32_t _BitmapWord32(const std::vector<unsigned char>& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<uint32_t>(bytes[at + 2]) << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

uint32_t _BitmapWord16(const std::vector<unsigned char>& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8);
}

// Mixes each of the three colour channels on its own; 127 is added so that the division by 255
// rounds to nearest. With 0 under, 255 over and alpha 128 the channel becomes (32640 + 127) / 255
// = 128. The alpha bytes of both inputs are ignored and the result is opaque, so a caller that
// wants another alpha must put it in afterwards, as DisplayFonts::Draw does.
uint32_t _MixPixel(uint32_t under, uint32_t over, uint32_t alpha) {
    uint32_t out = kOpaquePixel;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t a = (under >> shift) & 0xFF, b = (over >> shift) & 0xFF;
        out |= ((a * (255 - alpha) + b * alpha + 127) / 255) << shift;
    }
    return out;
}

void _BitmapPut32(std::vector<unsigned char>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

// Discards the old contents: each pixel becomes fill, even where the size stays the same. A
// negative side counts as 0 and gives an empty picture.
void DisplayPixels::Resize(int w, int h, uint32_t fill) {
    width = std::max(0, w);
    height = std::max(0, h);
    argb.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
}

void DisplayPixels::Fill(int left, int top, int right, int bottom, uint32_t argbColor) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width);
    bottom = std::min(bottom, height);
    // After clipping, right can lie left of left. Taking the larger of the two makes that an empty
    // range, where std::fill would otherwise run past its end: left 10 and right 4 give 10 to 10.
    for (int y = top; y < bottom; ++y) std::fill(Row(y) + left, Row(y) + std::max(left, right), argbColor);
}

void DisplayPixels::Blend(const DisplayPixels& source, int sx, int sy, int w, int h, int x, int y, bool keyed,
                          uint32_t key) {
    // Clip the source part to the source, then the placed part to this picture.
    if (sx < 0) w += sx, x -= sx, sx = 0;
    // A part that starts outside the source moves its destination by the same amount, so the
    // remaining pixels land where they would have. With sy = -3, h = 10 and y = 5 this leaves sy =
    // 0, h = 7 and y = 8.
    if (sy < 0) h += sy, y -= sy, sy = 0;
    w = std::min(w, source.width - sx);
    h = std::min(h, source.height - sy);
    // Comes after the source clip because that one can move x and y. What is cut here from w is
    // added to sx, so the part still ends inside the source: x = -4 with w = 10 and sx = 0 becomes
    // x = 0, w = 6, sx = 4. If nothing is left, w or h is zero or negative and the loops do not
    // run.
    if (x < 0) w += x, sx -= x, x = 0;
    if (y < 0) h += y, sy -= y, y = 0;
    w = std::min(w, width - x);
    h = std::min(h, height - y);
    for (int row = 0; row < h; ++row) {
        const uint32_t* from = source.Row(sy + row) + sx;
        uint32_t* to = Row(y + row) + x;
        for (int column = 0; column < w; ++column) {
            uint32_t alpha = from[column] >> 24;
            // The key is compared by colour alone, so the alpha bytes of the pixel and of key play
            // no part. A matching pixel is skipped even if it is opaque.
            if (keyed && (from[column] & 0x00FFFFFFu) == (key & 0x00FFFFFFu)) continue;
            if (alpha == 255)
                to[column] = from[column];
            else if (alpha > 0)
                to[column] = _MixPixel(to[column], from[column], alpha);
        }
    }
}

// Returns an empty string for a header that can be used, otherwise the rest of a sentence whose
// subject is the file. Only the first 54 bytes are read and the file's length comes separately, so
// a caller need not load the pixels. out may be null and is written only on success.
std::string BitmapHeaderFault(const unsigned char* bytes, size_t count, uint64_t fileSize, BitmapHeader* out) {
    char text[200];
    if (count < 54) {
        std::snprintf(text, sizeof text, "is cut short: %zu bytes, where a bitmap's headers take 54", count);
        return text;
    }
    if (bytes[0] != 'B' || bytes[1] != 'M') return "is not a bitmap (it does not begin with BM)";
    std::vector<unsigned char> head(bytes, bytes + 54);
    BitmapHeader header;
    header.pixelOffset = _BitmapWord32(head, 10);
    header.headerSize = _BitmapWord32(head, 14);
    header.width = static_cast<int32_t>(_BitmapWord32(head, 18));
    header.signedHeight = static_cast<int32_t>(_BitmapWord32(head, 22));
    header.bits = _BitmapWord16(head, 28);
    const uint32_t compression = _BitmapWord32(head, 30);
    // Pictures of the menus are at most a few screens; anything larger is not one.
    if (header.width < 1 || header.width > kLargestBitmapSide || header.signedHeight == 0 ||
        header.signedHeight < -kLargestBitmapSide || header.signedHeight > kLargestBitmapSide) {
        std::snprintf(text, sizeof text, "has the size %d x %d, outside 1..%d a side", header.width, header.signedHeight,
                      kLargestBitmapSide);
        return text;
    }
    if (header.headerSize < 40) {
        std::snprintf(text, sizeof text, "has an information header of %u bytes, where a bitmap's takes 40 at least",
                      header.headerSize);
        return text;
    }
    if (header.bits != 8 && header.bits != 24 && header.bits != 32) {
        std::snprintf(text, sizeof text, "is %u-bit, where 8, 24 or 32 bits are shown", header.bits);
        return text;
    }
    if (compression != 0) {
        std::snprintf(text, sizeof text, "is compressed (compression %u), where only uncompressed bitmaps are shown",
                      compression);
        return text;
    }
    // The range check above has already limited both sides, so taking the absolute value and
    // multiplying by the bit count cannot overflow.
    header.height = std::abs(header.signedHeight);
    // Rows of a BMP are padded to a multiple of four bytes. A 24-bit row of 5 pixels has 120 bits:
    // (120 + 31) / 32 = 4 words, so 16 bytes for 15 bytes of colour.
    header.stride = ((static_cast<size_t>(header.width) * header.bits + 31) / 32) * 4;
    const uint64_t needed = static_cast<uint64_t>(header.stride) * static_cast<uint64_t>(header.height);
    // The offset is compared first because the subtraction is unsigned: an offset past the end
    // would wrap to a huge remainder and pass.
    if (header.pixelOffset > fileSize || fileSize - header.pixelOffset < needed) {
        std::snprintf(text, sizeof text, "holds %llu bytes, too few for %llu bytes of pixels from byte %u",
                      static_cast<unsigned long long>(fileSize), static_cast<unsigned long long>(needed),
                      header.pixelOffset);
        return text;
    }
    if (out) *out = header;
    return "";
}

// On failure *out is left as it was, since it is resized only after every check has passed. The
// reason is cleared first, and it stays empty when the file name is null or empty or out is null.
bool ReadBitmapPixels(const char* file, DisplayPixels* out, std::string* why) {
    std::string ignored;
    std::string& reason = why ? *why : ignored;
    reason.clear();
    if (!file || !file[0] || !out) return false;
    std::string content;
    if (!RegularFile::Read(win32::ResolvePath(file), &content, &reason)) return false;
    std::vector<unsigned char> bytes(content.begin(), content.end());
    BitmapHeader header;
    reason = BitmapHeaderFault(bytes.data(), bytes.size(), bytes.size(), &header);
    if (!reason.empty()) return false;
    const int width = header.width, height = header.height;
    const uint32_t bits = header.bits, pixelOffset = header.pixelOffset;
    const size_t stride = header.stride;
    uint32_t palette[256] = {};
    if (bits == 8) {
        uint32_t used = _BitmapWord32(bytes, 46);
        // A count of 0 means the full table in a BMP. Larger counts are cut to the 256 entries
        // that palette can hold.
        if (used == 0 || used > 256) used = 256;
        const size_t paletteAt = 14 + static_cast<size_t>(header.headerSize);
        // Stops where the pixels begin, which the header check has placed within the file, so no
        // entry is read past the end. With a 40-byte information header the table starts at 54,
        // and 256 entries end at 1078. Indexes without an entry stay black.
        for (uint32_t i = 0; i < used && paletteAt + 4 * i + 4 <= pixelOffset; ++i)
            palette[i] = _BitmapWord32(bytes, paletteAt + 4 * i) & 0x00FFFFFFu;
    }
    out->Resize(width, height, kOpaquePixel);
    for (int y = 0; y < height; ++y) {
        // Rows run bottom-up unless the height is negative.
        const size_t rowAt = pixelOffset + stride * static_cast<size_t>(header.signedHeight > 0 ? height - 1 - y : y);
        uint32_t* row = out->Row(y);
        for (int x = 0; x < width; ++x) {
            // A pixel takes 1, 3 or 4 bytes. The fourth byte of a 32-bit pixel is not used: the
            // result is made opaque below whatever it holds.
            const unsigned char* p = &bytes[rowAt + static_cast<size_t>(x) * (bits / 8)];
            uint32_t rgb = bits == 8 ? palette[p[0]]
                                     : static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                           (static_cast<uint32_t>(p[2]) << 16);
            row[x] = kOpaquePixel | rgb;
        }
    }
    // The background is the first palette entry of an 8-bit bitmap, whether or not a pixel uses
    // it, and otherwise the top left pixel. That pixel exists because both sides are at least 1.
    out->background = bits == 8 ? palette[0] : out->argb[0] & 0x00FFFFFFu;
    return true;
}

// Writes an uncompressed 24-bit BMP, so the alpha of the picture is lost. An empty picture is
// refused before any file is made.
bool WriteBitmapPixels(const std::string& path, const DisplayPixels& picture) {
    if (picture.width < 1 || picture.height < 1) return false;
    // Rounds the row up to a multiple of four bytes: 5 pixels take 15 bytes, and (15 + 3) with its
    // two low bits cleared is 16.
    const size_t stride = (static_cast<size_t>(picture.width) * 3 + 3) & ~static_cast<size_t>(3);
    const size_t imageSize = stride * static_cast<size_t>(picture.height);
    // Zero filling supplies the header fields that are not set below, among them the compression,
    // and the padding at the end of each row.
    std::vector<unsigned char> bytes(54 + imageSize, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    _BitmapPut32(bytes, 2, static_cast<uint32_t>(bytes.size()));
    _BitmapPut32(bytes, 10, 54);
    _BitmapPut32(bytes, 14, 40);
    _BitmapPut32(bytes, 18, static_cast<uint32_t>(picture.width));
    _BitmapPut32(bytes, 22, static_cast<uint32_t>(picture.height));
    bytes[26] = 1;
    bytes[28] = 24;
    _BitmapPut32(bytes, 34, static_cast<uint32_t>(imageSize));
    for (int y = 0; y < picture.height; ++y) {
        // The height is written as positive, which means bottom-up rows, so the last row of the
        // picture goes first.
        const uint32_t* row = picture.Row(picture.height - 1 - y);
        unsigned char* to = &bytes[54 + stride * static_cast<size_t>(y)];
        for (int x = 0; x < picture.width; ++x) {
            to[3 * x] = static_cast<unsigned char>(row[x]);
            to[3 * x + 1] = static_cast<unsigned char>(row[x] >> 8);
            to[3 * x + 2] = static_cast<unsigned char>(row[x] >> 16);
        }
    }
    // Written whole beside the target and renamed over it, so no reader ever sees half a picture.
    std::string temporary = path + ".tmp";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose stands on the left so that it runs even after a short write. Its result counts
    // because buffered bytes may reach the disk only then, and a failure there must stop the
    // rename.
    written = (std::fclose(out) == 0) && written;
    std::error_code failure;
    if (written) std::filesystem::rename(temporary, path, failure);
    if (!written || failure) {
        std::filesystem::remove(temporary, failure);
        return false;
    }
    return true;
}

// One character as drawn at a face's size, in whole pixels. Coverage holds width * rows bytes from
// the top row down, without padding, and is empty for a character that shows nothing.
struct DisplayGlyph {
    int advance = 0;
    int left = 0;  // coverage's left edge from the pen
    int top = 0;   // coverage's top row above the baseline
    int width = 0;
    int rows = 0;
    std::vector<uint8_t> coverage;
};

// One face at one cell height: its ascent and descent together are the height, as the menus'
// line heights count them; bytes of text are Latin-1 characters.
class DisplayFace {
public:
    // The face belongs to the library and must go first. The null checks also cover an Open that
    // failed halfway.
    ~DisplayFace() {
        if (m_face) FT_Done_Face(m_face);
        if (m_library) FT_Done_FreeType(m_library);
    }
    // Must succeed once before Ascent or Glyph is used; after a failure the object is only fit to
    // be destroyed, which releases whatever was opened.
    bool Open(const std::string& file, int height) {
        if (FT_Init_FreeType(&m_library) != 0 || FT_New_Face(m_library, file.c_str(), 0, &m_face) != 0) return false;
        if (!FT_IS_SCALABLE(m_face) || m_face->units_per_EM == 0) return false;
        FT_Select_Charmap(m_face, FT_ENCODING_UNICODE);
        double ascentUnits = m_face->ascender, cellUnits = m_face->ascender - m_face->descender;
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2));
        // The Windows ascent and descent of the OS/2 table replace the face's own when they are
        // present and not both zero. usWinDescent counts downwards as a positive number, so it is
        // added, where the face's descender is subtracted.
        if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
            ascentUnits = os2->usWinAscent;
            cellUnits = static_cast<double>(os2->usWinAscent) + os2->usWinDescent;
        }
        if (cellUnits <= 0) return false;
        // Picks the em size that makes ascent plus descent fill the cell. With 1000 units per em,
        // ascent 900, descent 300 and height 24, the em is 24 * 1000 / 1200 = 20 pixels and the
        // ascent is 18.
        const double emPixels = height * m_face->units_per_EM / cellUnits;
        // The size is in 64ths of a point, and at 72 dots per inch a point is a pixel, so 20
        // pixels are passed as 1280.
        if (FT_Set_Char_Size(m_face, 0, static_cast<FT_F26Dot6>(std::lround(emPixels * 64.0)), 72, 72) != 0) return false;
        m_ascent = std::min(height, static_cast<int>(std::lround(ascentUnits * emPixels / m_face->units_per_EM)));
        return true;
    }
    int Ascent() const { return m_ascent; }
    // Each glyph is rendered once and kept, and the returned reference stays valid as long as the
    // face does. The byte serves directly as a Unicode code point, since Latin-1 is the first 256
    // of them. A glyph that fails to load is kept too, blank and with no advance, so it is not
    // tried again.
    const DisplayGlyph& Glyph(unsigned char byte) {
        if (m_glyphs[byte]) return *m_glyphs[byte];
        auto glyph = std::make_unique<DisplayGlyph>();
        FT_UInt index = FT_Get_Char_Index(m_face, byte);
        if (FT_Load_Glyph(m_face, index, FT_LOAD_DEFAULT) == 0) {
            FT_GlyphSlot slot = m_face->glyph;
            // Rounds 64ths of a pixel to whole pixels: 480, or 7.5 pixels, gives 512 >> 6 = 8.
            glyph->advance = static_cast<int>((slot->advance.x + 32) >> 6);
            if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0 && slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                const FT_Bitmap& bitmap = slot->bitmap;
                glyph->left = slot->bitmap_left;
                glyph->top = slot->bitmap_top;
                glyph->width = static_cast<int>(bitmap.width);
                glyph->rows = static_cast<int>(bitmap.rows);
                glyph->coverage.resize(static_cast<size_t>(glyph->width) * static_cast<size_t>(glyph->rows));
                // Copied row by row because FreeType's rows may be longer than the glyph is wide,
                // while coverage has no gaps.
                for (int row = 0; row < glyph->rows; ++row)
                    std::copy_n(bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch, glyph->width,
                                glyph->coverage.begin() + static_cast<ptrdiff_t>(row) * glyph->width);
            }
        }
        m_glyphs[byte] = std::move(glyph);
        return *m_glyphs[byte];
    }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
    int m_ascent = 0;
    std::unique_ptr<DisplayGlyph> m_glyphs[256];
};

namespace {

std::string _LowerCase(std::string text) {
    // The cast to unsigned char matters for bytes above 127: std::tolower is undefined for
    // negative values other than EOF.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

const char* const kFontFolders[] = {"/usr/share/fonts", "/usr/local/share/fonts"};
const char* const kFallbackFamily = "dejavu sans";

}  // namespace

DisplayFonts::DisplayFonts() = default;
DisplayFonts::~DisplayFonts() = default;

// Finds the file for a family, ignoring case. An unknown family falls back to kFallbackFamily,
// then to the first entry of the map; the result is empty only when no face was listed.
std::string DisplayFonts::_FileOf(const std::string& family) {
    if (!m_listed) {
        // Set before the scan, so a scan that fails is not repeated for each new face.
        m_listed = true;
        // Every regular face of the font folders by its family, the first in name order winning.
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0) return "";
        std::vector<std::filesystem::path> files;
        for (const char* folder : kFontFolders) {
            std::error_code failure;
            // The error code form does not throw for a folder that is missing or cannot be read;
            // the loop just ends there and the next folder follows.
            for (auto it = std::filesystem::recursive_directory_iterator(folder, failure);
                 !failure && it != std::filesystem::recursive_directory_iterator(); it.increment(failure)) {
                std::string extension = _LowerCase(it->path().extension().string());
                if (extension == ".ttf" || extension == ".otf") files.push_back(it->path());
            }
        }
        // Directory order is not fixed, and emplace below keeps the first file of a family, so
        // sorting makes the choice the same on each run.
        std::sort(files.begin(), files.end());
        for (const std::filesystem::path& file : files) {
            FT_Face face = nullptr;
            if (FT_New_Face(library, file.c_str(), 0, &face) != 0) continue;
            if (face->family_name && (face->style_flags & (FT_STYLE_FLAG_BOLD | FT_STYLE_FLAG_ITALIC)) == 0)
                m_files.emplace(_LowerCase(face->family_name), file.string());
            FT_Done_Face(face);
        }
        FT_Done_FreeType(library);
    }
    auto found = m_files.find(_LowerCase(family));
    if (found == m_files.end()) found = m_files.find(kFallbackFamily);
    if (found == m_files.end()) found = m_files.begin();
    return found == m_files.end() ? "" : found->second;
}

// Returns null when no font can be opened. The height is clamped before the key is made, so 0 and
// 1 share a face.
DisplayFace* DisplayFonts::_Face(const char* face, int height) {
    height = std::clamp(height, 1, 512);
    auto key = std::make_pair(std::string(face ? face : ""), height);
    auto found = m_faces.find(key);
    if (found != m_faces.end()) return found->second.get();
    // The slot is made before the font is opened and stays null on failure, so later calls find it
    // and do not search or open again.
    auto& slot = m_faces[key];
    std::string file = _FileOf(key.first);
    auto opened = std::make_unique<DisplayFace>();
    if (!file.empty() && opened->Open(file, height)) slot = std::move(opened);
    return slot.get();
}

// Adds up whole-pixel advances, stopping at count or at a zero byte, whichever comes first.
// Without a font each character counts 8 pixels, so "Menu" is 32 wide; a null text is 0.
int DisplayFonts::Measure(const char* face, int height, const char* text, int count) {
    DisplayFace* font = _Face(face, height);
    int width = 0;
    for (int i = 0; text && i < count && text[i]; ++i)
        width += font ? font->Glyph(static_cast<unsigned char>(text[i])).advance : 8;
    return width;
}

// x and y are the top left corner of the text cell, not the baseline. clip holds left, top, right
// and bottom, the last two exclusive, and is narrowed to the picture so the pixel writes stay
// inside it. Without a font nothing is drawn, though Measure still gives a width.
void DisplayFonts::Draw(DisplayPixels* picture, const char* face, int height, const char* text, int count, int x,
                        int y, uint32_t colour, const int clip[4]) {
    DisplayFace* font = _Face(face, height);
    if (!font || !picture || !text) return;
    const int left = std::max(clip[0], 0), top = std::max(clip[1], 0);
    const int right = std::min(clip[2], picture->width), bottom = std::min(clip[3], picture->height);
    const int baseline = y + font->Ascent();
    for (int i = 0; i < count && text[i]; ++i) {
        const DisplayGlyph& glyph = font->Glyph(static_cast<unsigned char>(text[i]));
        for (int row = 0; row < glyph.rows; ++row) {
            // glyph.top counts upwards from the baseline: with the baseline at 18 and a top of 14,
            // the first row lands at 4.
            const int py = baseline - glyph.top + row;
            if (py < top || py >= bottom) continue;
            uint32_t* line = picture->Row(py);
            for (int column = 0; column < glyph.width; ++column) {
                const int px = x + glyph.left + column;
                if (px < left || px >= right) continue;
                const uint32_t coverage = glyph.coverage[static_cast<size_t>(row) * glyph.width + column];
                if (coverage == 0) continue;
                // A see-through pixel takes the text's colour with the coverage as its alpha.
                const uint32_t under = line[px];
                if ((under >> 24) == 0)
                    line[px] = (coverage << 24) | (colour & 0x00FFFFFFu);
                else {
                    const uint32_t alpha = under >> 24;
                    uint32_t mixed = _MixPixel(under, colour, coverage) & 0x00FFFFFFu;
                    // _MixPixel returns an opaque pixel, so its alpha is dropped and the larger of
                    // the old alpha and the coverage is put in. Alpha 100 under coverage 200
                    // becomes 200, and an opaque pixel stays at 255.
                    line[px] = (std::max(alpha, coverage) << 24) | mixed;
                }
            }
        }
        // The pen moves on even when the glyph was clipped away, so the characters after it keep
        // their places.
        x += glyph.advance;
    }
}
