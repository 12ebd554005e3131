// DSP: the host's 2-D display of the menu screens. It hands out display objects (images,
// surfaces, text labels, animations), null on failure; each kind is released by its own
// operation, which clears the caller's pointer.
#pragma once
#include <cstdint>

#include "interfaces/display_object.h"

class IniFileClass;
struct DisplayTextDesc;
struct DisplayAnimationDesc;
struct DisplaySurfaceStyle;

struct DisplayModeRecord {
    int32_t colourDepth; // bits per pixel
    int32_t width;
    int32_t height;
};

class DisplayInterface {
public:
    // Opens the display in the mode; 0 stops the menus.
    virtual int dspInitDisplay(const DisplayModeRecord* mode) = 0;
    virtual void dspExitDisplay() = 0;
    virtual void unusedSlot2() {}
    virtual void unusedSlot3() {}
    // Display size in pixels.
    virtual void dspGetDisplaySize(int* width, int* height) = 0;
    virtual void unusedSlot5() {}
    virtual void unusedSlot6() {}
    // The menu's background picture, or null.
    virtual DisplayObject* dspLoadBackgroundImage(const char* file) = 0;
    virtual void unusedSlot8() {}
    virtual void dspReleaseBackgroundImage(DisplayObject** object) = 0;
    // A new surface holding a copy of source, or null.
    virtual DisplayObject* dspCopySurface(DisplayObject* source) = 0;
    // A new empty surface, or null.
    virtual DisplayObject* dspCreateSurface(int width, int height) = 0;
    // An image loaded from a file, or null.
    virtual DisplayObject* dspLoadImage(const char* file) = 0;
    // Releases an image or a surface made from one.
    virtual void dspReleaseImage(DisplayObject** object) = 0;
    // A text label as the description says, or null (no font, no text).
    virtual DisplayObject* dspCreateText(const DisplayTextDesc* desc) = 0;
    virtual void dspReleaseText(DisplayObject** object) = 0;
    // An animation as the description says, or null.
    virtual DisplayObject* dspCreateAnimation(const DisplayAnimationDesc* desc) = 0;
    // Releases a surface or an animation.
    virtual void dspReleaseSurface(DisplayObject** object) = 0;
    // Advances the animations by the elapsed time and shows the frame.
    virtual void dspUpdateDisplay(int elapsedMilliseconds) = 0;
    // Shows the frame at once.
    virtual void dspFlushDisplay() = 0;
    // Fills the font and colours of a text description from a text-style section.
    virtual void dspReadTextStyle(DisplayTextDesc* out, IniFileClass* ini, const char* section) = 0;
    // Fills a surface style from a surface-style section.
    virtual void dspReadSurfaceStyle(DisplaySurfaceStyle* out, IniFileClass* ini, const char* section) = 0;
};
