// The aircraft's detection member: a radar that searches for, follows and locks enemy aircraft (or
// sweeps ground objects) by a radar-return model with range, cross-section, look-down clutter and
// jamming, and the pilot's eyes, which pick the nearest visible enemy. The aircraft updates it once
// a frame; the AI pilot sets its mode and reads its contact; a player-flown aircraft mirrors the
// avionics' radar instead.
#pragma once
#include "objects/aircraft/detect_system_data.h"

class GameObjectInterface;
struct UnitState;

enum AircraftRadarMode : int {
    RADAR_MODE_NONE = 0,     // no scan of any kind
    RADAR_MODE_OFF = 1,      // radar silent; the look-out still works
    RADAR_MODE_SEARCH = 2,
    RADAR_MODE_ACQUIRE = 3,  // search, then follow a found contact
    RADAR_MODE_TRACK = 4,    // as ACQUIRE, and build a lock
    RADAR_MODE_GROUND = 5,   // sweep ground objects
};

enum RadarTrackState : int { TRACK_IDLE = 0, TRACK_SEARCH = 1, TRACK_FOLLOW = 2, TRACK_LOCKED = 3 };

// The strength of a return: cross-section x power over the fourth power of the distance (beyond
// 1 m), held within 0..120. It is read as a percentage chance too.
float ComputeRadarReturn(float distanceSquared, float crossSection, float power);
// A low-flying aircraft hides in the ground clutter: the signal falls linearly with its height
// under the limit. Objects without the AIR flag are not attenuated.
float ApplyLookDownClutter(float signal, float heightLimit, GameObjectInterface* target);

class AircraftRadarClass {
public:
    AircraftRadarClass() = default;
    ~AircraftRadarClass();
    AircraftRadarClass(const AircraftRadarClass&) = delete;
    AircraftRadarClass& operator=(const AircraftRadarClass&) = delete;

    void Init(UnitState* owner, const AircraftDetectSystemData* data);
    void Update();
    // The mode actually set: search modes need an air-intercept radar, else OFF.
    int SetMode(int mode);
    int RequestMode(int mode) { return SetMode(mode); }
    // The state a replica takes from its owner's state packet.
    void SetTrackState(int state);
    void SetContact(GameObjectInterface* object);
    // The contact while OBJ still knows it (null once it was removed, before the next update drops it).
    GameObjectInterface* ConfirmedContact() const;
    // 1, 2 or 3 while searching, following or locked; else 0.
    int GetTrackState() const;
    // What a receiver at the point gets; 0 while the radar is idle.
    float GetReturnAt(const double position[3]);
    float ComputeIllumination(const double point[3]);
    // The pilot's look-out: the nearest visible enemy becomes the contact.
    void VisualScan();
    // The tracking return against the object (0 when the radar does not see it).
    float TrackReturn(GameObjectInterface* target);

    int mode = RADAR_MODE_NONE;
    int trackState = TRACK_IDLE;
    int contactFresh = 0;
    float searchTimer = 0.0f;
    float lockProgress = 0.0f;
    int excludedId = -1;
    GameObjectInterface* contact = nullptr;  // written through HoldObject
    const AircraftDetectSystemData* data = nullptr;
    UnitState* owner = nullptr;

private:
    void _FollowAvionics();
    void _Sweep();
    int _OwnerId() const;
    bool _IsReplica() const;
    uint32_t _Flags() const;
};
