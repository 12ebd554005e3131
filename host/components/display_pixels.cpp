#include "host/components/display_pixels.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "host/components/regular_file.h"
#include "platform/gdi/font_face.h"
#include "platform/win32/paths.h"

namespace {

constexpr uint32_t kOpaquePixel = 0xFF000000u;

uint32_t _BitmapWord32(const std::vector<unsigned char>& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<uint32_t>(bytes[at + 2]) << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

uint32_t _BitmapWord16(const std::vector<unsigned char>& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8);
}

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
    for (int y = top; y < bottom; ++y) std::fill(Row(y) + left, Row(y) + std::max(left, right), argbColor);
}

void DisplayPixels::Blend(const DisplayPixels& source, int sx, int sy, int w, int h, int x, int y, bool keyed,
                          uint32_t key) {
    // Clip the source part to the source, then the placed part to this picture.
    if (sx < 0) w += sx, x -= sx, sx = 0;
    if (sy < 0) h += sy, y -= sy, sy = 0;
    w = std::min(w, source.width - sx);
    h = std::min(h, source.height - sy);
    if (x < 0) w += x, sx -= x, x = 0;
    if (y < 0) h += y, sy -= y, y = 0;
    w = std::min(w, width - x);
    h = std::min(h, height - y);
    for (int row = 0; row < h; ++row) {
        const uint32_t* from = source.Row(sy + row) + sx;
        uint32_t* to = Row(y + row) + x;
        for (int column = 0; column < w; ++column) {
            uint32_t alpha = from[column] >> 24;
            if (keyed && (from[column] & 0x00FFFFFFu) == (key & 0x00FFFFFFu)) continue;
            if (alpha == 255)
                to[column] = from[column];
            else if (alpha > 0)
                to[column] = _MixPixel(to[column], from[column], alpha);
        }
    }
}

bool ReadBitmapPixels(const char* file, DisplayPixels* out) {
    if (!file || !file[0] || !out) return false;
    std::string content, reason;
    if (!RegularFile::Read(win32::ResolvePath(file), &content, &reason)) return false;
    std::vector<unsigned char> bytes(content.begin(), content.end());
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return false;
    const uint32_t pixelOffset = _BitmapWord32(bytes, 10);
    const uint32_t headerSize = _BitmapWord32(bytes, 14);
    const int32_t width = static_cast<int32_t>(_BitmapWord32(bytes, 18));
    const int32_t signedHeight = static_cast<int32_t>(_BitmapWord32(bytes, 22));
    const uint32_t bits = _BitmapWord16(bytes, 28);
    const uint32_t compression = _BitmapWord32(bytes, 30);
    // Pictures of the menus are at most a few screens; anything larger is not one.
    if (width < 1 || width > 16384 || signedHeight == 0 || signedHeight < -16384 || signedHeight > 16384) return false;
    if (compression != 0 || (bits != 8 && bits != 24 && bits != 32) || headerSize < 40) return false;
    const int height = std::abs(signedHeight);
    const size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    if (pixelOffset > bytes.size() || bytes.size() - pixelOffset < stride * static_cast<size_t>(height)) return false;
    uint32_t palette[256] = {};
    if (bits == 8) {
        uint32_t used = _BitmapWord32(bytes, 46);
        if (used == 0 || used > 256) used = 256;
        const size_t paletteAt = 14 + static_cast<size_t>(headerSize);
        for (uint32_t i = 0; i < used && paletteAt + 4 * i + 4 <= pixelOffset; ++i)
            palette[i] = _BitmapWord32(bytes, paletteAt + 4 * i) & 0x00FFFFFFu;
    }
    out->Resize(width, height, kOpaquePixel);
    for (int y = 0; y < height; ++y) {
        // Rows run bottom-up unless the height is negative.
        const size_t rowAt = pixelOffset + stride * static_cast<size_t>(signedHeight > 0 ? height - 1 - y : y);
        uint32_t* row = out->Row(y);
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = &bytes[rowAt + static_cast<size_t>(x) * (bits / 8)];
            uint32_t rgb = bits == 8 ? palette[p[0]]
                                     : static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                           (static_cast<uint32_t>(p[2]) << 16);
            row[x] = kOpaquePixel | rgb;
        }
    }
    return true;
}

bool WriteBitmapPixels(const std::string& path, const DisplayPixels& picture) {
    if (picture.width < 1 || picture.height < 1) return false;
    const size_t stride = (static_cast<size_t>(picture.width) * 3 + 3) & ~static_cast<size_t>(3);
    const size_t imageSize = stride * static_cast<size_t>(picture.height);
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
    written = (std::fclose(out) == 0) && written;
    std::error_code failure;
    if (written) std::filesystem::rename(temporary, path, failure);
    if (!written || failure) {
        std::filesystem::remove(temporary, failure);
        return false;
    }
    return true;
}

DisplayFonts::DisplayFonts() = default;
DisplayFonts::~DisplayFonts() = default;

gdi::FontFace* DisplayFonts::_Face(const char* face, int height) {
    height = std::clamp(height, 1, 512);
    auto key = std::make_pair(std::string(face ? face : ""), height);
    auto found = m_faces.find(key);
    if (found != m_faces.end()) return found->second.get();
    gdi::FontRequest request{key.first, height, false, false, true, 0};
    auto& slot = m_faces[key];
    slot = gdi::FontFace::Open(request);
    return slot.get();
}

int DisplayFonts::Measure(const char* face, int height, const char* text, int count) {
    gdi::FontFace* font = _Face(face, height);
    int width = 0;
    for (int i = 0; text && i < count && text[i]; ++i)
        width += font ? font->Glyph(static_cast<unsigned char>(text[i])).advance : 8;
    return width;
}

void DisplayFonts::Draw(DisplayPixels* picture, const char* face, int height, const char* text, int count, int x,
                        int y, uint32_t colour, const int clip[4]) {
    gdi::FontFace* font = _Face(face, height);
    if (!font || !picture || !text) return;
    const int left = std::max(clip[0], 0), top = std::max(clip[1], 0);
    const int right = std::min(clip[2], picture->width), bottom = std::min(clip[3], picture->height);
    const int baseline = y + font->Ascent();
    for (int i = 0; i < count && text[i]; ++i) {
        const gdi::GlyphImage& glyph = font->Glyph(static_cast<unsigned char>(text[i]));
        for (int row = 0; row < glyph.rows; ++row) {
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
                    line[px] = (std::max(alpha, coverage) << 24) | mixed;
                }
            }
        }
        x += glyph.advance;
    }
}
