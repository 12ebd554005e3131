/*
 * Saves the screen to numbered files. Take enters the configured folder, counts up to the first
 * unused name, has the graphics component write it and then returns to the previous folder.
 */
#include "flight/screenshot.h"

#include "core/folders.h"
#include "core/strings.h"
#include "flight/flight_components.h"
#include "flight/text_format.h"
#include "interfaces/gfx.h"
#include "interfaces/snd.h"

ScreenShotClass::ScreenShotClass() : counter(0), limit(999), shutterSound(-1) {
    StrCopy(folder, ".\\", sizeof folder);
    fileNameFormat[0] = 0;
}

void ScreenShotClass::Configure(int newLimit, const char* format) {
    limit = newLimit;
    StrCopy(fileNameFormat, format, sizeof fileNameFormat);
}

void ScreenShotClass::SetFolder(const char* path) {
    StrCopy(folder, StrIsEmpty(path) ? ".\\" : path, sizeof folder);
}

int ScreenShotClass::Take() {
    PushFolder();
    // A folder that cannot be entered takes no screenshot: the file would land wherever the
    // flight happens to be, its data folder included.
    bool entered = ChangeFolder(folder);
    // Sounds on every request, even when no file can be written.
    if (SND) {
        int channel = -1;
        SND->sndPlaySound(&channel, shutterSound, 0);
    }
    int result = 0;
    while (entered && counter < limit) {
        // Raised before use: from 0 with a limit of 999 the numbers run from 1 to 999.
        ++counter;
        char name[260];
        FormatWithInt(name, sizeof name, fileNameFormat, counter);
        if (StrIsEmpty(name)) break;
        if (!FileExists(name, 0)) {
            result = GFX ? GFX->gfxTakeScreenShot(name) : 0;
            break;
        }
    }
    // Reached on every path, so each PushFolder is matched.
    PopFolder();
    return result;
}
