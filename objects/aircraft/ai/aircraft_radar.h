// The aircraft's detection object: its radar (search, track and lock by a radar-return model) and
// the pilot's eyes (the nearest visible enemy). The aircraft updates it every frame; the AI pilot
// sets its mode and reads its contact.
#pragma once
#include <cstdint>

#include "interfaces/game_object.h"

struct AircraftDetectSystemData;
struct UnitState;

enum AircraftRadarMode : int {
    RADAR_MODE_NONE = 0,
    RADAR_MODE_OFF = 1,
    RADAR_MODE_SEARCH = 2,
    RADAR_MODE_ACQUIRE = 3,
    RADAR_MODE_TRACK = 4,
    RADAR_MODE_GROUND = 5,
};

enum RadarTrackState : int { TRACK_IDLE = 0, TRACK_SEARCH = 1, TRACK_FOLLOW = 2, TRACK_LOCKED = 3 };

class AircraftRadarClass {
public:
    void Init(UnitState* owner, const AircraftDetectSystemData* data);
    void Update();
    // The mode actually set.
    int SetMode(int newMode);
    int RequestMode(int newMode) { return SetMode(newMode); }
    void SetTrackState(int newState);
    void SetContact(GameObjectInterface* object);
    // 1, 2 or 3 while searching, following or locked; else 0.
    int GetTrackState();
    float GetReturnAt(const double position[3]);
    // The pilot's look-out: the nearest visible enemy becomes the contact.
    void VisualScan();

    int mode = RADAR_MODE_NONE;
    int trackState = TRACK_IDLE;
    int contactFresh = 0;
    float searchTimer = 0.0f;
    float lockProgress = 0.0f;
    int excludedId = -1;
    GameObjectInterface* contact = nullptr;
    const AircraftDetectSystemData* data = nullptr;
    UnitState* owner = nullptr;
};
