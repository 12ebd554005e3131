// The records that describe the host display's (DSP) text labels, animations and surface styles.
// The menus and the mission screens fill the fields marked "menus" themselves; the others are the
// host's: dspReadTextStyle and dspReadSurfaceStyle fill them from a style section, and a caller
// that fills a description by hand passes them through unchanged.
//
// The host's style sections:
//   text style    FontName (text), FontSize (int, the line height in pixels), Alignment (0, 1, 2),
//                 TextFlags (int, as Flags), TextColor, ShadowColor, TransparentColor (r,g,b each),
//                 ShadowOffset (int), WrapWidth (int), Visible (bool, TRUE)
//   surface style BackgroundColor, BorderColor (r,g,b each), BorderWidth (int)
#pragma once
#include <cstdint>

// A text label: dspCreateText makes one from it; no font name or no text, no label.
struct DisplayTextDesc {
    const char* Text;          // menus: the text (the label keeps its own copy)
    int32_t X;                 // menus: screen position of the anchor, pixels
    int32_t Y;
    char FontName[260];        // menus and host: the face; empty means no font
    int32_t LineHeight;        // menus and host: height of one line of the font, pixels
    int32_t Alignment;         // host: how the lines of a label align to each other: 0 left,
                               // 1 centred, 2 right
    int32_t Flags;             // menus: bits 0-3 horizontal anchor (1 centred on X, 2 left at X,
                               // 4 right-aligned to X); 16 middle at Y, 32 top at Y, 64 bottom at Y
    uint32_t Color;            // menus: 0x00RRGGBB
    uint32_t ShadowColor;      // host: 0x00RRGGBB
    uint32_t TransparentColor; // host: the colour that stays see-through behind the text; a text
                               // area without background clears its surface with it
    int32_t ShadowOffset;      // host: pixels the shadow is drawn down and right; 0 no shadow
    int32_t WrapWidth;         // host: width in pixels at which a label's text wraps; 0 never
    int32_t Visible;           // host: non-zero shows the label when it is made
};

// An animation: dspCreateAnimation makes one from it (menus fill every field).
struct DisplayAnimationDesc {
    char AnimationFilename[260]; // the image holding the frames
    int32_t LoopingAnimation;    // non-zero: starts again after the last frame
    int32_t TicksPerFrame;       // milliseconds per frame
    int32_t NumFrames;
    int32_t TransparentBackground; // non-zero: the image's background colour is see-through
    int32_t X;                   // screen position, pixels
    int32_t Y;
};

// How a plain surface is filled and framed (read with dspReadSurfaceStyle, applied by the host).
struct DisplaySurfaceStyle {
    uint32_t BackgroundColor;  // host: 0x00RRGGBB fill
    int32_t BorderWidth;       // host and menus: pixels of frame inside the edge; a text area
                               // adds it to its margin
    uint32_t BorderColor;      // host: 0x00RRGGBB
};
