// Recording DSP. Display objects are handed out as distinct non-null tokens unless an answer
// says otherwise (a test configures null to make creation fail); releases clear the pointer.
#pragma once
#include <set>
#include "interfaces/dsp.h"
#include "tests/support/fake_registration.h"

class FakeDisplay final : public DisplayInterface {
public:
    CallLog log;
    CallAnswers answers;
    int width = 640;
    int height = 480;
    std::set<DisplayObject*> live;   // objects handed out and not released

    // A new token, or the configured answer of operation.
    DisplayObject* Make(const char* operation);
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
