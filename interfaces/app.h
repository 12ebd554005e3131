// APP: the host's application frame. Headless here: always active, windowed unless told otherwise.
#pragma once

class ApplicationInterface {
public:
    // 0 = the application is closing (menu loops stop, a flight ends with exit code 2).
    virtual int appProcessMessages() = 0;
    // 0 = inactive: a flight frame's work is skipped, a networked flight ends.
    virtual int appIsActive() = 0;
    virtual void unusedSlot2() {}
    // Folder (Windows-style, backslashes) against which relative data folders are joined.
    virtual const char* appGetApplicationFolder() = 0;
    virtual void unusedSlot4() {}
    // Non-zero when windowed; the graphics settings' full-screen flag is (result == 0).
    virtual int appIsWindowed() = 0;
    // Full-screen device handling: prepare before and after creating the device.
    virtual void appFullScreenPrepare() = 0;
    // Places the main window at x, y with the display's width and height.
    virtual void appFullScreenPlaceWindow(int x, int y, int width, int height) = 0;
    virtual void unusedSlot8() {}
    virtual void unusedSlot9() {}
    // Restores the desktop at shutdown.
    virtual void appFullScreenRestore() = 0;
    // Called with 0 after each of the three operations above.
    virtual void appFullScreenNotify(int state) = 0;
    virtual void unusedSlot12() {}
    virtual void unusedSlot13() {}
    // Focus window of the graphics device (an opaque handle).
    virtual void* appGetWindowHandle() = 0;
    // Kept by every shell; used by nothing.
    virtual void* appGetInstanceHandle() = 0;
    // 16 bytes identifying the application's network games; the caller copies them.
    virtual const unsigned char* appGetApplicationGuid() = 0;
};
