// The display objects DSP hands out: images, surfaces, text labels and animations. Positions are
// screen pixels of the top-left corner; colours are 0x00RRGGBB. An object lives until the DSP
// operation of its kind releases it. Every kind answers every operation; one that means nothing
// for a kind (a colour of an image, a frame of a label) does nothing and reads 0.
#pragma once
#include <cstdint>

struct DisplaySurfaceStyle;

// An object's place and size on the screen, edges as pixels: right = left + width.
struct DisplayRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// A line through points drawn into an image or surface (DrawPolyline): points in the object's own
// pixels, joined in order.
struct DisplayPoint {
    int32_t x;
    int32_t y;
};
struct PolylineDesc {
    int32_t count;              // points
    const DisplayPoint* points;
    int32_t thickness;          // pixels
    uint32_t color;             // 0x00RRGGBB
};

class DisplayObject {
public:
    // Shows or hides the object; a new image or surface starts hidden, a label as its Visible.
    virtual void SetVisible(bool visible) = 0;
    // True while shown; an animation that is not looping reads false once its last frame is over.
    virtual bool IsVisible() = 0;
    // Moves the top-left corner (a label: its anchor as its Flags say).
    virtual void SetPosition(int x, int y) = 0;
    // The position last set (a label: its anchor).
    virtual void GetPosition(int* x, int* y) = 0;
    // Width and height in pixels (an image: its file's; a label: its text's).
    virtual void GetSize(int* width, int* height) = 0;
    // The pixels the object covers.
    virtual void GetRect(DisplayRect* out) = 0;
    // A label's text colour.
    virtual uint32_t GetColor() = 0;
    virtual void SetColor(uint32_t color) = 0;
    // Draws the object above every other.
    virtual void BringToFront() = 0;
    // Fills and frames a surface as the style says.
    virtual void ApplyStyle(const DisplaySurfaceStyle* style) = 0;
    // Shows that frame of an animation (from 0, clamped to its frames) and starts it over from there.
    virtual void SetFrame(int frame) = 0;
    // Draws the object again at once (the wait cursor before a long operation).
    virtual void Redraw() = 0;
    // The part of an image or surface shown, in its own pixels (right and bottom excluded); the
    // part is placed at the position. An empty part shows nothing.
    virtual void SetSourceRect(int left, int top, int right, int bottom) = 0;
    // Fills a surface or image with one colour.
    virtual void Fill(uint32_t color) = 0;
    // Draws a line into an image or surface.
    virtual void DrawPolyline(const PolylineDesc* line) = 0;
    // The colour of an image or surface that stays see-through.
    virtual void SetTransparentColor(uint32_t color) = 0;
};
