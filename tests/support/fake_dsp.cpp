#include "tests/support/fake_dsp.h"

int FakeDisplay::dspInitDisplay(const DisplayModeRecord* mode) {
    log.Record("dspInitDisplay", mode);
    return answers.Next<int>("dspInitDisplay", 1);
}

void FakeDisplay::dspExitDisplay() {
    log.Record("dspExitDisplay");
}

void FakeDisplay::dspUpdateDisplay(int elapsedMilliseconds) {
    log.Record("dspUpdateDisplay", elapsedMilliseconds);
}

void FakeDisplay::dspFlushDisplay() {
    log.Record("dspFlushDisplay");
}

void FakeDisplay::dspReadTextStyle(DisplayTextDesc* out, IniFileClass* ini, const char* section) {
    log.Record("dspReadTextStyle", out, ini, section);
}

void FakeDisplay::dspReadSurfaceStyle(DisplaySurfaceStyle* out, IniFileClass* ini, const char* section) {
    log.Record("dspReadSurfaceStyle", out, ini, section);
}

void FakeDisplay::dspGetDisplaySize(int* w, int* h) {
    log.Record("dspGetDisplaySize", w, h);
    if (w) *w = width;
    if (h) *h = height;
}

DisplayObject* FakeDisplay::Make(const char* operation) {
    if (answers.IsSet(operation)) return answers.Next<DisplayObject*>(operation, nullptr);
    // Tokens only: nothing ever calls through them in these fakes.
    static char tokens[4096];
    static size_t next = 0;
    DisplayObject* token = reinterpret_cast<DisplayObject*>(&tokens[next++ % sizeof tokens]);
    live.insert(token);
    return token;
}

void FakeDisplay::Release(const char* operation, DisplayObject** object) {
    log.Record(operation, object ? static_cast<const void*>(*object) : nullptr);
    if (!object) return;
    live.erase(*object);
    *object = nullptr;
}

DisplayObject* FakeDisplay::dspLoadBackgroundImage(const char* file) {
    log.Record("dspLoadBackgroundImage", file);
    return Make("dspLoadBackgroundImage");
}
void FakeDisplay::dspReleaseBackgroundImage(DisplayObject** object) { Release("dspReleaseBackgroundImage", object); }
DisplayObject* FakeDisplay::dspCopySurface(DisplayObject* source) {
    log.Record("dspCopySurface", static_cast<const void*>(source));
    return Make("dspCopySurface");
}
DisplayObject* FakeDisplay::dspCreateSurface(int w, int h) {
    log.Record("dspCreateSurface", w, h);
    return Make("dspCreateSurface");
}
DisplayObject* FakeDisplay::dspLoadImage(const char* file) {
    log.Record("dspLoadImage", file);
    return Make("dspLoadImage");
}
void FakeDisplay::dspReleaseImage(DisplayObject** object) { Release("dspReleaseImage", object); }
DisplayObject* FakeDisplay::dspCreateText(const DisplayTextDesc* desc) {
    log.Record("dspCreateText", static_cast<const void*>(desc));
    return Make("dspCreateText");
}
void FakeDisplay::dspReleaseText(DisplayObject** object) { Release("dspReleaseText", object); }
DisplayObject* FakeDisplay::dspCreateAnimation(const DisplayAnimationDesc* desc) {
    log.Record("dspCreateAnimation", static_cast<const void*>(desc));
    return Make("dspCreateAnimation");
}
void FakeDisplay::dspReleaseSurface(DisplayObject** object) { Release("dspReleaseSurface", object); }
