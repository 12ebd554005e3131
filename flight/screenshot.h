// Numbered screenshots: each request tries the next file number of the file-name format and
// writes the first one that does not exist yet. The counter carries over from flight to flight.
#pragma once

class ScreenShotClass {
public:
    ScreenShotClass();

    // The limit and the shutter sound of a new flight (the counter is kept).
    void Configure(int limit, const char* fileNameFormat);
    void SetShutterSound(int sound) { shutterSound = sound; }
    // The folder screenshots go to; null or empty gives ".\".
    void SetFolder(const char* path);
    // Plays the shutter sound, then writes the screen under the next free number below the limit.
    // 1 when a file was written.
    int Take();

    int counter;
    int limit;
    int shutterSound;
    char folder[260];
    char fileNameFormat[260];
};
