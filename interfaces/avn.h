// AVN: the radar, radar scope and radar warning receiver of the player's aircraft. The library
// serves one aircraft at a time: the aircraft has the host load the library its data names,
// acquires AVN, loads the avionics data, attaches itself, then drives it once a frame with
// avnUpdate and with radar commands from its controls; the cockpit shows the textures and guided
// missiles ask for the mode and the lock. Ranges are metres. All operations run on the host's
// thread.
#pragma once
#include <cstdint>

class GameObjectInterface;

// The radar's mode; also the index of the mode's name in the data file and the text table.
enum RadarMode : int16_t {
    RADAR_OFF = 0,
    RADAR_SEARCH = 1,
    RADAR_ACQUISITION = 2, // a lock is being acquired
    RADAR_TRACK = 3,       // a target is tracked: gunsight range, radar-guided missiles
    RADAR_BORESIGHT = 4,
    RADAR_GROUND_MAP = 5,
    RADAR_TERRAIN_AVOIDANCE = 6,
};

// The codes of avnCommand (the aircraft forwards its control indices of the same numbers).
enum AvionicsCommand : int {
    AVN_CMD_POWER = 24,        // OFF -> the start mode; any other mode -> OFF
    AVN_CMD_MODE_NEXT = 25,    // next available mode; drops a lock
    AVN_CMD_MODE_PREV = 26,    // previous available mode; drops a lock
    AVN_CMD_RANGE_UP = 27,     // next range setting
    AVN_CMD_RANGE_DOWN = 28,   // previous range setting
    AVN_CMD_NEXT_CONTACT = 29, // acquisition symbol to the next contact (SEARCH); drops a lock
    AVN_CMD_PREV_CONTACT = 30, // acquisition symbol to the previous contact; drops a lock
    AVN_CMD_ACQUIRE = 31,      // acquires the contact under the acquisition symbol (SEARCH only)
    AVN_CMD_RESERVED = 32,     // nothing
    AVN_CMD_BREAK_LOCK = 33,   // back to the mode the lock began in
};

class AvionicsInterface {
public:
    // Reads the avionics data file and makes the scope, warning receiver and their textures.
    virtual void avnLoadAvionicsData(const char* file) = 0;
    // Releases everything avnLoadAvionicsData made; texture ids become -1.
    virtual void avnFreeAvionicsData() = 0;
    // Binds the radar to an aircraft (null detaches); always clears the radar state and contacts
    // first. The radar starts in its start mode unless the aircraft answers info value 35 non-zero.
    virtual void avnAttach(GameObjectInterface* owner) = 0;
    // One frame of dt seconds; drops a target that is no longer active. Without an owner only the
    // warning receiver runs.
    virtual void avnUpdate(float dt) = 0;
    // One of the AvionicsCommand codes; other codes do nothing.
    virtual void avnCommand(int code) = 0;
    // True unless the radar is OFF.
    virtual bool avnIsRadarOn() = 0;
    virtual RadarMode avnGetRadarMode() = 0;
    // The locked target's object id in ACQUISITION or TRACK while it is active; else -1.
    virtual int avnGetTargetId() = 0;
    // Writes the locked target in ACQUISITION or TRACK while it is active, else null.
    virtual void avnGetTarget(GameObjectInterface** out) = 0;
    // The locked target's range in ACQUISITION or TRACK while it is active; else -1.0.
    virtual float avnGetTargetRange() = 0;
    // True in BORESIGHT, and in ACQUISITION or TRACK with a lock begun in BORESIGHT.
    virtual bool avnIsBoresight() = 0;
    // Draws the scope and the warning receiver into their textures; nothing without an owner.
    virtual void avnRender() = 0;
    // Starts or stops the warning tone; the level of the last warning pass: 0 none, 1 tracked,
    // 2 locked.
    virtual int avnUpdateRwrTone() = 0;
    // Texture id of the radar scope, -1 when none.
    virtual int avnGetRadarTexture() = 0;
    // Texture id of the warning receiver's display, -1 when none.
    virtual int avnGetRwrTexture() = 0;
    // Texture id of the electro-optical display, -1 when none.
    virtual int avnGetEoTexture() = 0;
};
