// Recording DSP. Display objects are recording objects (FakeDisplayObject) unless an answer says
// otherwise (a test configures null to make creation fail); releases clear the pointer. Sizes of
// images come from the sizes a test sets per file name (100 x 100 otherwise); a label is 8 pixels
// a character wide and its LineHeight high, placed at its description's X and Y.
#pragma once
#include <functional>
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
    DisplayRect sourceRect{0, 0, 0, 0};  // the part last asked to show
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
    // Drawing is recorded: DrawText as (text, x, y, colour), the rest with their numbers.
    void Clear(uint32_t c) override { log.Record("Clear", static_cast<int64_t>(c)); }
    void FillRect(const DisplayRect* r, uint32_t c) override {
        log.Record("FillRect", r->left, r->top, r->right, r->bottom, static_cast<int64_t>(c));
    }
    void DrawLine(int x0, int y0, int x1, int y1, int w, uint32_t c) override {
        log.Record("DrawLine", x0, y0, x1, y1, w, static_cast<int64_t>(c));
    }
    void DrawText(const DisplayTextDesc* desc, const DisplayRect* clip) override;
    // 8 pixels a byte, as the labels.
    int MeasureText(const DisplayTextDesc*, const char* t, int count) override {
        int length = 0;
        while (t && t[length] && length < count) ++length;
        return 8 * length;
    }
    void CopyFrom(DisplayObject* source) override { log.Record("CopyFrom", static_cast<const void*>(source)); }
    void SetSourceRect(const DisplayRect* r) override {
        log.Record("SetSourceRect", r->left, r->top, r->right, r->bottom);
        sourceRect = *r;
    }
    void SetColorKey(uint32_t c) override { log.Record("SetColorKey", static_cast<int64_t>(c)); }
    // The texts drawn since the surface was last cleared or copied into, oldest first.
    std::vector<std::string> DrawnTexts() const;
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
    // Called at each dspUpdateDisplay (a test scripts the frames of a modal loop from here).
    std::function<void(int elapsedMilliseconds)> onUpdate;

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
