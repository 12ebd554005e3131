// HUD: the head-up display, registered by the library the flight's HUDDLL key names. It exists
// only while that library is loaded (one flight).
#pragma once

class HeadUpDisplayInterface {
public:
    // Right after the component is acquired, with HUDDataFilename (null when the key is missing).
    virtual void hudInit(const char* dataFile) = 0;
    // At flight unload, before the component is released and its library unloaded.
    virtual void hudExit() = 0;
    // The camera of the normal frame, world metres.
    virtual void hudSetViewPosition(const double position[3]) = 0;
    // The camera's 3 x 3 orientation by rows.
    virtual void hudSetViewOrientation(const float orientation[9]) = 0;
    // Queues the HUD's drawing into the scene drawn next.
    virtual void hudDraw() = 0;
    // Once each frame of the in-flight map.
    virtual void hudDrawMapView() = 0;
};
