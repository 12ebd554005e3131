/*
 * Shows a picture, a progress bar and two texts while a flight loads, with optional streamed audio
 * and a fade at each end. Read takes the layout from the start-up file, Begin creates the picture
 * and font and fades in, Draw adds progress and repaints, and End fades out and releases what is
 * held. Begin and End block until their fade has finished. Positions are kept as fractions of the
 * screen.
 */
#include "flight/loading_screen.h"

#include <cstdlib>
#include <cstring>

#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/strings.h"
#include "flight/flight_components.h"
#include "flight/text_format.h"
#include "flight/time_settings.h"
#include "interfaces/clk.h"
#include "interfaces/fad.h"
#include "interfaces/gfx.h"
#include "interfaces/snd.h"
#include "interfaces/txt.h"

namespace {
const char kSection[] = "LoadingScreen";
// Text alignment flags of gfxDrawText: centred, right-aligned and left-aligned beside a point,
// each centred vertically.
constexpr int kTextCentred = 0x11;
constexpr int kTextRightOfPoint = 0x12;
constexpr int kTextLeftOfPoint = 0x14;
}  // namespace

// All or nothing: the output is zeroed first, and fewer than four parts leave it so. "10,20,30"
// gives four zeros, while "1,2,3,4,5" gives 1, 2, 3, 4 because atoi stops at the last comma.
void IniReadIntQuad(IniFileClass* ini, const char* section, const char* key, int32_t out[4]) {
    char text[260];
    ini->GetString(section, key, "", text, sizeof text, 0);
    out[0] = out[1] = out[2] = out[3] = 0;
    char* parts[4] = {text, nullptr, nullptr, nullptr};
    for (int i = 1; i < 4; ++i) {
        char* comma = std::strchr(parts[i - 1], ',');
        if (!comma) return;
        *comma = 0;
        parts[i] = comma + 1;
    }
    for (int i = 0; i < 4; ++i) out[i] = std::atoi(parts[i]);
}

LoadingScreenClass::LoadingScreenClass()
    : progress(0), range(100), pictureName(nullptr), picture(nullptr), pictureSize{0, 0}, fontId(-1), font{},
      textColour{1.0f, 1.0f, 1.0f, 1.0f}, bar{0.0f, 0.0f, 0.0f, 0.0f}, pictureLeft(0.0f), pictureWidth(1.0f),
      textGap(0.008f), loadingTextId(-1), percentTextId(-1), textFile(nullptr), stream(nullptr), loopStream(0),
      fadeTime(0.0f), m_hasBar(false), m_textFileLoaded(false) {}

// After End this finds the picture null and the text file flag cleared, so neither is released
// twice.
LoadingScreenClass::~LoadingScreenClass() { _Release(); }

// Must run before Begin, which relies on the font, bar, names and fade time set here. Strings from
// an earlier read are freed before they are replaced.
void LoadingScreenClass::Read(IniFileClass* startup) {
    StrFree(&pictureName);
    pictureName = IniReadStringCopy(startup, kSection, "BackgroundImage", 0);
    IniIntPair size = IniReadIntPair(startup, kSection, "BackgroundImageSize");
    pictureSize[0] = size.first;
    pictureSize[1] = size.second;
    IniReadTextFont(&font, startup, kSection);
    IniReadColor4(textColour, startup, kSection, "TextFontColor");

    StrFree(&textFile);
    textFile = IniReadStringCopy(startup, kSection, "TextFile", 0);
    if (textFile && TXT) {
        // Loaded before the two text ids are looked up in it. The flag makes _Release unload the
        // file only if it was loaded here.
        TXT->txtLoadTextFile(textFile);
        m_textFileLoaded = true;
    }
    char key[260];
    startup->GetString(kSection, "LoadingTextStringID", "", key, sizeof key, 0);
    loadingTextId = TXT ? TXT->txtFindTextIndex(textFile, key) : -1;
    startup->GetString(kSection, "PercentTextStringID", "", key, sizeof key, 0);
    percentTextId = TXT ? TXT->txtFindTextIndex(textFile, key) : -1;

    // A range of 0 (the key's default) would leave the percentage undefined.
    range = startup->GetInt(kSection, "ProgressBarRange", 0);
    if (range <= 0) range = 100;

    int32_t rect[4];
    IniReadIntQuad(startup, kSection, "ProgressBarRect", rect);
    // The bar is given in picture pixels: without a picture size it has no place on the screen.
    m_hasBar = pictureSize[0] > 0 && pictureSize[1] > 0;
    // The rectangle comes as left, top, right, bottom, but bar holds left, right, top, bottom. For
    // a 640 by 480 picture, 160,400,480,420 becomes 0.25, 0.75, 0.833 and 0.875.
    if (m_hasBar) {
        float width = static_cast<float>(pictureSize[0]);
        float height = static_cast<float>(pictureSize[1]);
        bar[0] = static_cast<float>(rect[0]) / width;
        bar[1] = static_cast<float>(rect[2]) / width;
        bar[2] = static_cast<float>(rect[1]) / height;
        bar[3] = static_cast<float>(rect[3]) / height;
    } else {
        bar[0] = bar[1] = bar[2] = bar[3] = 0.0f;
    }

    StrFree(&stream);
    stream = IniReadStringCopy(startup, kSection, "StreamAudio", 0);
    // The load waits for the fade: a fade time that never runs out would never end it.
    fadeTime = ReadStartupTimeValue(startup, kSection, "FadeTime", 0.0f, 0.0f, kLongestFadeTime);
    loopStream = startup->GetBool(kSection, "LoopAudio", 0);
    picture = nullptr;
    fontId = -1;
}

// An empty name or the current one changes nothing. Without graphics only the name is kept, and
// Begin creates the picture from it later.
void LoadingScreenClass::SetPicture(const char* name) {
    if (StrIsEmpty(name) || StrEqual(name, pictureName, 0)) return;
    StrFree(&pictureName);
    pictureName = StrDuplicate(name);
    if (!GFX) return;
    if (picture) GFX->gfxDestroyPicture(&picture);
    picture = GFX->gfxCreatePicture(name);
}

// Starts the audio, creates what is missing, draws the empty bar and then fades in. The drawing
// comes before the fade so that there is a picture to reveal.
void LoadingScreenClass::Begin(int pictureIndex) {
    pictureLeft = 0.0f;
    pictureWidth = 1.0f;
    textGap = 0.008f;
    CameraBaseClass* camera = GFX ? GFX->gfxGetCamera() : nullptr;
    if (camera && camera->GetRecord() && camera->GetRecord()->spanFlag) {
        // A triple-wide display: the screen goes into the middle one of three columns.
        pictureLeft = 0.333333f;
        pictureWidth = 0.333333f;
        // Squeezes the bar into the middle third: 0.25 to 0.75 becomes 0.417 to 0.583. The values
        // are changed in place, so each Begin needs a fresh Read before it.
        bar[0] = (bar[0] + 1.0f) / 3.0f;
        bar[1] = (bar[1] + 1.0f) / 3.0f;
        textGap = 0.008f / 3.0f;
    }
    if (stream && SND) SND->sndPlayStream(stream, loopStream);
    if (GFX) fontId = GFX->gfxCreateFont(&font);
    // A picture already made by SetPicture is kept. Otherwise the name serves as a format for the
    // index, or is taken as it stands when the index is -1.
    if (!picture && GFX) {
        char name[260];
        if (pictureIndex != -1) FormatWithInt(name, sizeof name, pictureName, pictureIndex);
        else StrCopy(name, pictureName, sizeof name);
        if (!StrIsEmpty(name)) picture = GFX->gfxCreatePicture(name);
    }
    progress = 0;
    if (FAD) {
        FAD->fadSetFadeTime(fadeTime);
        FAD->fadStartFadeIn(0);
    }
    Draw(0);
    _RunFade();
}

// The steps are added to the progress so far, so Draw(0) only repaints. With a range of 250, a
// progress of 50 shows as 20 percent.
void LoadingScreenClass::Draw(int steps) {
    progress += steps;
    float percent = static_cast<float>(progress) * 100.0f / static_cast<float>(range);
    // Twice, so that both screen buffers show the same picture.
    _DrawOnce(percent);
    _DrawOnce(percent);
}

void LoadingScreenClass::_DrawOnce(float percent) {
    if (!GFX) return;
    GFX->gfxBeginScene();
    GFX->gfxClearViewport();
    GFX->gfxEnableAntialiasing(0);
    if (picture) picture->Draw(pictureLeft, 0.0f, pictureWidth, 1.0f);
    float middle = (bar[2] + bar[3]) / 2.0f;
    if (progress <= 100) {
        if (m_hasBar) {
            const float topLeft[2] = {bar[0], bar[2]};
            const float bottomRight[2] = {bar[1], bar[3]};
            // Only the right edge moves: a bar from 0.25 to 0.75 at 40 percent is filled up to
            // 0.45.
            const float filled[2] = {bar[0] + (bar[1] - bar[0]) * percent * 0.01f, bar[3]};
            GFX->gfxDrawRectangle(topLeft, bottomRight, textColour);
            GFX->gfxFillRectangle(topLeft, filled, textColour);
        }
        // Both start empty, so without a text component the bar is drawn with no wording beside
        // it.
        char loadingText[260] = "";
        char percentFormat[260] = "";
        if (TXT) {
            TXT->txtCopyTextByIndex(textFile, loadingTextId, loadingText, sizeof loadingText);
            TXT->txtCopyTextByIndex(textFile, percentTextId, percentFormat, sizeof percentFormat);
        }
        char percentText[260];
        // The percent text from the text file is itself a format, filled in with the current
        // value.
        FormatWithDouble(percentText, sizeof percentText, percentFormat, static_cast<double>(percent));
        GFX->gfxSelectFont(fontId);
        GFX->gfxBeginText();
        GFX->gfxSetTextColor(textColour);
        // The loading text ends one gap to the left of the bar and the percentage starts one gap
        // to the right, both at the bar's middle height.
        GFX->gfxDrawText(loadingText, bar[0] - textGap, middle, 0, kTextLeftOfPoint);
        GFX->gfxDrawText(percentText, bar[1] + textGap, middle, 0, kTextRightOfPoint);
        GFX->gfxEndText();
    } else {
        GFX->gfxSelectFont(fontId);
        GFX->gfxBeginText();
        GFX->gfxSetTextColor(textColour);
        GFX->gfxDrawText("Pull trigger to begin", (bar[0] + bar[1]) / 2.0f, middle, 0, kTextCentred);
        GFX->gfxEndText();
    }
    GFX->gfxEndScene();
    GFX->gfxPresent();
}

// Blocks until the fader reports that it is done. The clock is reset first, so that time spent
// before the fade does not count towards it, and the audio stream is fed in the loop because no
// frame runs meanwhile to do it.
void LoadingScreenClass::_RunFade() {
    // Without a fader the fade counts as finished; without a clock no time would ever pass.
    if (!FAD || !CLK) return;
    CLK->clkResetClock();
    int done = 0;
    while (!done) {
        CLK->clkTick();
        done = FAD->fadUpdateFade(CLK->clkGetFrameMilliseconds());
        if (SND) SND->sndUpdateStream();
    }
}

// The fade out comes first, while the picture and the audio are still there; only then is the
// stream stopped and the rest released. Another use of the screen needs Read again, as the names
// are freed here.
void LoadingScreenClass::End() {
    if (FAD) FAD->fadStartFadeOut(0);
    _RunFade();
    if (SND && SND->sndIsStreamPlaying()) SND->sndStopStream();
    _Release();
}

void LoadingScreenClass::_Release() {
    if (picture && GFX) GFX->gfxDestroyPicture(&picture);
    picture = nullptr;
    // Has to come before textFile is freed below, since the file is unloaded by that name.
    if (m_textFileLoaded && TXT) TXT->txtUnloadTextFile(textFile);
    m_textFileLoaded = false;
    StrFree(&stream);
    StrFree(&textFile);
    StrFree(&pictureName);
}
