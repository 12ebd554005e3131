// FontDesc: a text font as data files describe it (TextFontName, TextSize and the style keys),
// handed to the graphics engine's font creation.
#pragma once
#include <cstdint>

enum : int32_t {
    FONT_BOLD = 2,
    FONT_ITALIC = 16,
    FONT_UNDERLINE = 32,
    FONT_STRIKE_OUT = 64,
    FONT_SIZE_IN_PIXELS = 128,  // the size is a pixel height as given, not points
};

struct FontDesc {
    char name[260];  // face name, terminated
    int32_t size;    // points as written in the file (pixels with FONT_SIZE_IN_PIXELS)
    int32_t flags;   // FONT_*
};
