// The pixels of the host's menu display, kept beside its recorded scene when a run shows the
// menus (a desktop window) or photographs them: pictures read from BMP files, text drawn with the
// faces the menus name, and the frame composed from every visible object in drawing order.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class DisplayFace;

// A picture of 0xAARRGGBB pixels, top row first; alpha 0 is see-through, 255 opaque.
struct DisplayPixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
    // The colour a see-through background takes (0x00RRGGBB): palette entry 0 of a paletted
    // picture, which its painter leaves round the figure, else the top-left pixel's.
    uint32_t background = 0;

    void Resize(int w, int h, uint32_t fill);
    uint32_t* Row(int y) { return argb.data() + static_cast<size_t>(y) * static_cast<size_t>(width); }
    const uint32_t* Row(int y) const { return argb.data() + static_cast<size_t>(y) * static_cast<size_t>(width); }
    // Fills [left, right) x [top, bottom), clipped to the picture.
    void Fill(int left, int top, int right, int bottom, uint32_t argbColor);
    // Draws source's part [sx, sy, sx + w, sy + h) at (x, y), blending by its alpha; with keyed,
    // source pixels of the colour key (0x00RRGGBB) are left out.
    void Blend(const DisplayPixels& source, int sx, int sy, int w, int h, int x, int y, bool keyed = false,
               uint32_t key = 0);
};

// The header of a BMP file the display shows.
inline constexpr int kLargestBitmapSide = 16384;
struct BitmapHeader {
    int width = 0;
    int height = 0;        // rows, whichever way they run
    int signedHeight = 0;  // negative: rows run top-down
    uint32_t bits = 0;
    uint32_t pixelOffset = 0;
    uint32_t headerSize = 0;
    size_t stride = 0;  // bytes of a row, padded to 4
};
// Why the first count bytes of a BMP file of fileSize bytes are no picture the display shows
// (an uncompressed 8-, 24- or 32-bit bitmap of 1..16384 pixels a side whose pixels the file
// holds), said to follow the file's name ("is 7-bit, ..."); empty when they are one, with *out
// filled.
std::string BitmapHeaderFault(const unsigned char* bytes, size_t count, uint64_t fileSize, BitmapHeader* out);
// The pixels of an uncompressed 8-, 24- or 32-bit BMP file (Windows-style name); false, and why
// in *why, when it cannot be read whole. Every pixel is opaque.
bool ReadBitmapPixels(const char* file, DisplayPixels* out, std::string* why = nullptr);
// Writes the picture as a 24-bit BMP file (an operating-system path); false when it cannot.
bool WriteBitmapPixels(const std::string& path, const DisplayPixels& picture);

// The faces of the menus' texts, opened once per face and height. Faces are found by their family
// name among the font files of the system's font folders (the first regular face of that family;
// "DejaVu Sans" when none has it), read with FreeType alone: the display keeps out of the font
// configuration library, whose state is the process's and belongs to the graphics library.
class DisplayFonts {
public:
    DisplayFonts();
    ~DisplayFonts();
    DisplayFonts(const DisplayFonts&) = delete;
    DisplayFonts& operator=(const DisplayFonts&) = delete;

    // Width in pixels of the first count bytes of text.
    int Measure(const char* face, int height, const char* text, int count);
    // Draws count bytes of text with its cell's top-left corner at (x, y) into picture, in
    // colour (0x00RRGGBB), within the clip rectangle [left, top, right, bottom).
    void Draw(DisplayPixels* picture, const char* face, int height, const char* text, int count, int x, int y,
              uint32_t colour, const int clip[4]);

private:
    DisplayFace* _Face(const char* face, int height);
    std::string _FileOf(const std::string& family);
    std::map<std::pair<std::string, int>, std::unique_ptr<DisplayFace>> m_faces;
    std::map<std::string, std::string> m_files;  // family (lower case) -> font file, once listed
    bool m_listed = false;
};
