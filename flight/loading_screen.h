// The screen shown while a flight loads: a full-screen picture with a progress bar, a loading text
// and a percentage, a streamed sound, and fades in and out around it. It lives only while the
// flight loads.
#pragma once
#include <cstdint>

#include "core/shell.h"
#include "interfaces/font.h"

class IniFileClass;
class PictureClass;

class LoadingScreenClass {
public:
    SHELL_ALLOCATED

    LoadingScreenClass();
    // Releases what End has not: the picture, the text table and the copies.
    ~LoadingScreenClass();
    LoadingScreenClass(const LoadingScreenClass&) = delete;
    LoadingScreenClass& operator=(const LoadingScreenClass&) = delete;

    // Reads the start-up file's LoadingScreen section; loads the screen's text table at once.
    void Read(IniFileClass* startup);
    // Replaces the picture by the named one (an empty name or the same name in any case keeps it).
    void SetPicture(const char* name);
    // Shows the screen and fades in; returns when the fade is complete. pictureIndex -1: none.
    void Begin(int pictureIndex);
    // Advances the progress by steps and draws the screen.
    void Draw(int steps);
    // Fades out and releases the screen's resources.
    void End();

    int progress;
    int range;
    char* pictureName;
    PictureClass* picture;
    int32_t pictureSize[2];
    int fontId;
    FontDesc font;
    float textColour[4];
    float bar[4];  // left, right, top, bottom, fractions of the screen
    float pictureLeft;
    float pictureWidth;
    float textGap;
    int loadingTextId;
    int percentTextId;
    char* textFile;
    char* stream;
    int loopStream;
    float fadeTime;

private:
    // False when the picture size cannot place the bar (a zero width or height).
    bool m_hasBar;
    bool m_textFileLoaded;

    void _DrawOnce(float percent);
    void _RunFade();
    void _Release();
};

// "x1,y1,x2,y2": four integers; all four 0 unless the text holds three commas.
void IniReadIntQuad(IniFileClass* ini, const char* section, const char* key, int32_t out[4]);
