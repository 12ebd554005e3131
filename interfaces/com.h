// COM: the radio-communication overlay, registered by the library the flight's CommDLL key names.
// It exists only while that library is loaded (one flight).
#pragma once

class CommunicationInterface {
public:
    // Right after the component is acquired, with CommDataFilename (null when the key is missing).
    virtual void comInit(const char* dataFile) = 0;
    // At flight unload.
    virtual void comExit() = 0;
    // The in-flight command that opens the radio menu.
    virtual void comOpenRadioMenu() = 0;
    virtual void unusedSlot3() {}
    // Every frame while the application is active, paused or not: the frame time capped but not
    // compressed.
    virtual void comUpdate(float frameSeconds) = 0;
    // After the message overlay is drawn.
    virtual void comDraw() = 0;
};
