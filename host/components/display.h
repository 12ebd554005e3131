// DSP: the host's 2-D display of the menu screens, headless. Every object it hands out lives in a
// recorded scene (kind, position, size, visibility, order, text, colour, frame) that tests and
// simhost read. Image sizes come from the BMP headers of their files; a label is 8 pixels a
// character wide and its LineHeight high.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "interfaces/display_records.h"
#include "interfaces/dsp.h"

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

    void SetVisible(bool on) override { visible = on; }
    bool IsVisible() override { return visible; }
    void SetPosition(int nx, int ny) override {
        x = nx;
        y = ny;
    }
    void GetPosition(int* ox, int* oy) override;
    void GetSize(int* w, int* h) override;
    void GetRect(DisplayRect* out) override;
    uint32_t GetColor() override { return color; }
    void SetColor(uint32_t c) override { color = c; }
    void BringToFront() override { order = ++*orderCounter; }
    void ApplyStyle(const DisplaySurfaceStyle* style) override;
    void SetFrame(int f) override;
    void Redraw() override {}
    // Headless: the drawing requests are kept, not drawn.
    void SetSourceRect(int left, int top, int right, int bottom) override { sourceRect = {left, top, right, bottom}; }
    void Fill(uint32_t fill) override { fillColor = fill; }
    void DrawPolyline(const PolylineDesc* line) override {
        if (line) ++polylines;
    }
    void SetTransparentColor(uint32_t transparent) override { transparentColor = transparent; }
    DisplayRect sourceRect{0, 0, 0, 0};
    uint32_t fillColor = 0;
    uint32_t transparentColor = 0;
    int polylines = 0;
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
    int Frames() const { return m_frames; }
    // Called at each dspUpdateDisplay (simhost feeds its input script from here).
    std::function<void()> onFrame;
    // Called with the file of each background image loaded.
    std::function<void(const char*)> onBackground;

private:
    std::vector<std::unique_ptr<HostDisplayObject>> m_scene;
    bool m_open = false;
    int m_width = 0, m_height = 0;
    int m_frames = 0;
    int m_orderCounter = 0;

    HostDisplayObject* _Add(const char* kind);
    HostDisplayObject* _LoadImage(const char* kind, const char* file);
    void _Release(DisplayObject** object);
};

// Width and height from the header of a BMP file (Windows-style name); false when it cannot be read.
bool ReadBitmapSize(const char* file, int* width, int* height);
