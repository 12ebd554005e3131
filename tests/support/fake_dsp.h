// Recording DSP. Display objects are recording objects (FakeDisplayObject) unless an answer says
// otherwise (a test configures null to make creation fail); releases clear the pointer. Sizes of
// images come from the sizes a test sets per file name (100 x 100 otherwise); a label is 8 pixels
// a character wide and its LineHeight high, placed at its description's X and Y.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include "interfaces/display_records.h"
#include "interfaces/dsp.h"
#include "tests/support/fake_registration.h"

class FakeDisplayObject final : public DisplayObject {
public:
    CallLog log;
    std::string kind;  // "background", "image", "surface", "text", "animation", "copy"
    std::string text;  // a label's text, an image's or animation's file
    bool visible = false;
    int x = 0, y = 0, width = 0, height = 0;
    uint32_t color = 0;
    int frame = 0;
    int order = 0;     // raised by BringToFront: the highest is drawn on top
    int* orderCounter = nullptr;

    void SetVisible(bool on) override { log.Record("SetVisible", on ? 1 : 0); visible = on; }
    bool IsVisible() override { return visible; }
    void SetPosition(int nx, int ny) override { log.Record("SetPosition", nx, ny); x = nx; y = ny; }
    void GetPosition(int* ox, int* oy) override {
        if (ox) *ox = x;
        if (oy) *oy = y;
    }
    void GetSize(int* w, int* h) override {
        if (w) *w = width;
        if (h) *h = height;
    }
    void GetRect(DisplayRect* out) override {
        if (out) *out = {x, y, x + width, y + height};
    }
    uint32_t GetColor() override { return color; }
    void SetColor(uint32_t c) override { log.Record("SetColor", static_cast<int64_t>(c)); color = c; }
    void BringToFront() override { log.Record("BringToFront"); order = orderCounter ? ++*orderCounter : order + 1; }
    void ApplyStyle(const DisplaySurfaceStyle* style) override { log.Record("ApplyStyle", static_cast<const void*>(style)); }
    void SetFrame(int f) override { log.Record("SetFrame", f); frame = f; }
    void Redraw() override { log.Record("Redraw"); }
    void SetSourceRect(int left, int top, int right, int bottom) override {
        log.Record("SetSourceRect", left, top, right, bottom);
        sourceRect = {left, top, right, bottom};
    }
    void Fill(uint32_t fill) override { log.Record("Fill", static_cast<int64_t>(fill)); }
    // Records the count, thickness, colour and the points as x0, y0, x1, y1 ...
    void DrawPolyline(const PolylineDesc* line) override {
        std::vector<int> points;
        for (int i = 0; line && line->points && i < line->count; ++i) {
            points.push_back(line->points[i].x);
            points.push_back(line->points[i].y);
        }
        if (line) log.Record("DrawPolyline", line->count, line->thickness, static_cast<int64_t>(line->color),
                             CallArray(points.data(), points.size()));
    }
    void SetTransparentColor(uint32_t transparent) override {
        log.Record("SetTransparentColor", static_cast<int64_t>(transparent));
    }
    DisplayRect sourceRect{0, 0, 0, 0};
};

class FakeDisplay final : public DisplayInterface {
public:
    CallLog log;
    CallAnswers answers;
    int width = 640;
    int height = 480;
    std::set<DisplayObject*> live;   // objects handed out and not released
    std::vector<std::unique_ptr<FakeDisplayObject>> made;  // every object handed out, kept to the end
    std::map<std::string, std::pair<int, int>> imageSizes;  // file name -> width, height
    int frontCounter = 0;

    // A new recording object, or the configured answer of operation.
    DisplayObject* Make(const char* operation);
    FakeDisplayObject* MakeObject(const char* operation, const char* kind);
    // The live objects of a kind, oldest first.
    std::vector<FakeDisplayObject*> Live(const char* kind) const;
    void Release(const char* operation, DisplayObject** object);

    bool Register(Host& host) { return RegisterFakeAs<DisplayInterface>(host, "DSP", this); }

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
};
