// The unit's sensors: a search radar, a track radar and an optical sight, as the type's
// DetectSystem section describes them; finds, acquires and holds the target of the AI and weapon
// system. (Placeholder declarations: the systems' own implementation replaces this file.)
#pragma once
#include "interfaces/game_object.h"
#include "interfaces/ground_types.h"

struct UnitState;

enum DetectMode : int { DETECT_OFF = 0, DETECT_VISUAL = 1, DETECT_SEARCH = 2, DETECT_TRACK = 3 };
enum RadarState : int { RADAR_IDLE = 0, RADAR_SEARCH = 1, RADAR_ACQUIRE = 2, RADAR_LOCKED = 3 };

class DetectSystemClass {
public:
    void Init(UnitState* owner, const DetectSystemData* data);
    void SetMode(int mode);
    void SetTargetObject(GameObjectInterface* object);
    void Update();
    void VisualSearch();
    bool CanSee(GameObjectInterface* object);
    void NotifyCountermeasure(int objectId, int kind, int decoyId);
    float GetRadarEmission(const double point[3]);
    int GetRadarLevel();
    void SetRadarLevel(int level);

    int mode = 0;
    int state = 0;
    float searchTimer = 0.0f;
    float trackTimer = 0.0f;
    GameObjectInterface* target = nullptr;
    const DetectSystemData* data = nullptr;
    UnitState* owner = nullptr;
    GameObjectInterface* linkedUnit = nullptr;
};
