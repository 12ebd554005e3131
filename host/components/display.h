// DSP: the host's 2-D display of the menu screens, headless. Every object it hands out lives in a
// recorded scene (kind, position, size, visibility, order, text, colour, frame) that tests and
// simhost read. Image sizes come from the BMP headers of their files; a label is 8 pixels a
// character wide and its LineHeight high. An animation that is not looping hides itself once its
// frames have played.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/components/display_pixels.h"
#include "interfaces/display_records.h"
#include "interfaces/dsp.h"

class HostDisplay;

class HostDisplayObject final : public DisplayObject {
public:
    std::string kind;  // "background", "image", "surface", "text", "animation"
    std::string text;  // a label's text; the file of an image or animation
    bool visible = false;
    int x = 0, y = 0, width = 0, height = 0;
    uint32_t color = 0;
    int frame = 0;
    int frames = 0;
    int order = 0;
    int* orderCounter = nullptr;

    bool looping = true;    // an animation that is not looping hides itself after its last frame
    int ticksPerFrame = 0;  // milliseconds per frame of an animation
    int elapsed = 0;        // milliseconds the animation has played since it was shown
    std::vector<std::string> drawn;  // texts drawn into a surface since it was last cleared
    std::vector<int> drawnX, drawnY; // where each of them was drawn (its X and Y)
    DisplayRect source{0, 0, 0, 0};  // the part shown; all 0: the whole object
    uint32_t colorKey = 0;
    bool keyed = false;  // SetColorKey was called: pixels of colorKey are see-through

    // With pixels on (HostDisplay::EnablePixels): what the object shows, and for a label what it
    // is drawn from, so a new colour draws it again.
    DisplayPixels pixels;
    HostDisplay* display = nullptr;
    DisplayTextDesc label{};

    void SetVisible(bool on) override {
        if (on && !visible) elapsed = 0;
        visible = on;
    }
    bool IsVisible() override { return visible; }
    void SetPosition(int nx, int ny) override {
        x = nx;
        y = ny;
    }
    void GetPosition(int* ox, int* oy) override;
    void GetSize(int* w, int* h) override;
    void GetRect(DisplayRect* out) override;
    uint32_t GetColor() override { return color; }
    void SetColor(uint32_t c) override;
    void BringToFront() override { order = ++*orderCounter; }
    void ApplyStyle(const DisplaySurfaceStyle* style) override;
    void SetFrame(int f) override;
    void Redraw() override {}
    void Clear(uint32_t c) override;
    void DrawText(const DisplayTextDesc* desc, const DisplayRect* clip) override;
    int MeasureText(const DisplayTextDesc* desc, const char* text, int count) override;
    void CopyFrom(DisplayObject* source) override;
    void SetSourceRect(const DisplayRect* rect) override;
    void SetColorKey(uint32_t c) override {
        colorKey = c;
        keyed = true;
    }
    void FillRect(const DisplayRect* rect, uint32_t c) override;
    void DrawLine(int x0, int y0, int x1, int y1, int lineWidth, uint32_t c) override;

    // Draws a label's text into its pixels (its size follows the text).
    void PaintLabel();
};

class HostDisplay final : public DisplayInterface {
public:
    int dspInitDisplay(const DisplayModeRecord* mode) override;
    void dspExitDisplay() override;
    void dspGetDisplaySize(int* width, int* height) override;
    DisplayObject* dspLoadBackgroundImage(const char* file) override;
    void dspReleaseBackgroundImage(DisplayObject** object) override;
    DisplayObject* dspCopySurface(DisplayObject* source) override;
    DisplayObject* dspCreateSurface(int width, int height) override;
    DisplayObject* dspLoadImage(const char* file) override;
    void dspReleaseImage(DisplayObject** object) override;
    DisplayObject* dspCreateText(const DisplayTextDesc* desc) override;
    void dspReleaseText(DisplayObject** object) override;
    DisplayObject* dspCreateAnimation(const DisplayAnimationDesc* desc) override;
    void dspReleaseSurface(DisplayObject** object) override;
    void dspUpdateDisplay(int elapsedMilliseconds) override;
    void dspFlushDisplay() override;
    void dspReadTextStyle(DisplayTextDesc* out, IniFileClass* ini, const char* section) override;
    void dspReadSurfaceStyle(DisplaySurfaceStyle* out, IniFileClass* ini, const char* section) override;

    // The live objects, oldest first.
    const std::vector<std::unique_ptr<HostDisplayObject>>& Scene() const { return m_scene; }
    bool IsOpen() const { return m_open; }
    // Frames shown so far; safe to read from another thread (a window test's player).
    int Frames() const { return m_frames.load(); }
    // Called at each dspUpdateDisplay (simhost feeds its input script from here).
    std::function<void()> onFrame;
    // Called with the file of each background image loaded.
    std::function<void(const char*)> onBackground;

    // Keeps the pixels of every object from now on, so frames can be composed (a window shows
    // them, a screenshot keeps them); texts are then measured in their own faces. Off, the
    // display only records, and a label is 8 pixels a character wide.
    void EnablePixels() { m_pixels = true; }
    bool PixelsEnabled() const { return m_pixels; }
    // The largest side a surface or label of pixels may have: the screen's (before the display is
    // set, the largest screen it accepts). A size made of several values read from files (a text
    // block and its shadow's offset, a surface's width and height) may pass each value's own bound
    // and still ask for terabytes; nothing is ever drawn beyond the screen.
    int LargestPixelWidth() const;
    int LargestPixelHeight() const;
    // The screen as it shows now: every visible object in drawing order over black; false when
    // the display is closed or pixels are off.
    bool Compose(DisplayPixels* frame) const;
    DisplayFonts& Fonts() { return m_fonts; }

private:
    std::vector<std::unique_ptr<HostDisplayObject>> m_scene;
    bool m_open = false;
    int m_width = 0, m_height = 0;
    std::atomic<int> m_frames{0};
    int m_orderCounter = 0;
    bool m_pixels = false;
    DisplayFonts m_fonts;

    HostDisplayObject* _Add(const char* kind);
    HostDisplayObject* _LoadImage(const char* kind, const char* file);
    void _Release(DisplayObject** object);
};

// Width and height from the header of a BMP file (Windows-style name); false, and why in *why, when
// it cannot be read or is no picture ReadBitmapPixels would read (its header checked whole).
bool ReadBitmapSize(const char* file, int* width, int* height, std::string* why = nullptr);
