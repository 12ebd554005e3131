// The display objects DSP hands out: images, surfaces, text labels and animations. Positions are
// screen pixels of the top-left corner; colours are 0x00RRGGBB. An object lives until the DSP
// operation of its kind releases it. Every kind answers every operation; one that means nothing
// for a kind (a colour of an image, a frame of a label) does nothing and reads 0.
#pragma once
#include <cstdint>

struct DisplaySurfaceStyle;
struct DisplayTextDesc;

// An object's place and size on the screen, edges as pixels: right = left + width.
struct DisplayRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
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

    // Drawing into a surface's own pixels, in its own coordinates (0, 0 its top-left corner).
    // Fills the whole surface.
    virtual void Clear(uint32_t color) { (void)color; }
    // Fills a rectangle, right and bottom edges excluded.
    virtual void FillRect(const DisplayRect* rect, uint32_t color) { (void)rect, (void)color; }
    // A line width pixels wide from (x0, y0) to (x1, y1).
    virtual void DrawLine(int x0, int y0, int x1, int y1, int width, uint32_t color) {
        (void)x0, (void)y0, (void)x1, (void)y1, (void)width, (void)color;
    }
    // Draws desc's Text at its X and Y with its Flags and Color, clipped to clip (null: nothing
    // outside the surface).
    virtual void DrawText(const DisplayTextDesc* desc, const DisplayRect* clip) { (void)desc, (void)clip; }
    // Width in pixels of the first count bytes of text in desc's font.
    virtual int MeasureText(const DisplayTextDesc* desc, const char* text, int count) {
        (void)desc, (void)text, (void)count;
        return 0;
    }
    // Takes a copy of source's pixels, stretched to this object's size.
    virtual void CopyFrom(DisplayObject* source) { (void)source; }
    // Only this part of the object (its own coordinates) is shown, at the object's position.
    virtual void SetSourceRect(const DisplayRect* rect) { (void)rect; }
    // The colour that shows see-through.
    virtual void SetColorKey(uint32_t color) { (void)color; }
};
