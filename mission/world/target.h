// One placed target: an instance of a target type at an offset inside its target area, shown by a
// model of its own or by a ground object, activated by year, damaged by hits and blasts, and drawn
// while the camera is near. The target area owns its targets.
#pragma once
#include <cstdint>

#include "core/geometry.h"
#include "interfaces/pts.h"
#include "mission/world/target_type.h"

class GameObjectInterface;
class ModelClass;

class TargetClass {
public:
    int16_t active;
    int16_t detectionState;  // 0 undetected, 1 detected, 2 identified
    int16_t damage;          // percent; 100 destroyed
    int16_t repairProgress;  // percent (campaign)
    TargetType* type;        // null when its type name matched no type
    float offsetX;           // metres from the area centre, world axes
    float offsetY;
    float heading;           // radians
    float height;            // world z of its base
    BoundingBox box;         // area-relative x and y, world z
    int16_t activeYear;
    int16_t inactiveYear;    // 0 never
    int32_t index;           // in the area's target list
    uint16_t assigned;       // a mission has it as its objective
    uint16_t modelState;     // 0 intact, 1 damaged, 2 destroyed model shown
    ModelClass* model;       // owned
    int32_t objectId;        // ground object, -1 none
    GameObjectInterface* object;  // not owned; read through ConfirmedObject
    const char* objectTypeName;   // owned by the ground type list
    ParticleHandle effectHandle;
    float animationPhase;    // 0 to below 1

    // What Place needs of the target's area.
    struct AreaContext {
        double centre[2];
        BoundingBox* box;
        uint32_t alignment;
        int onlyAssignedGetObjects;
        int noGroundObjects;
    };

    // A target added by hand: the type of an index (null out of range), offset and heading.
    void Init(TargetType* targetType, float x, float y, float newHeading);
    // Activation at a year; rolls the start detection. The result is the new active flag.
    int Activate(int year);
    // The campaign's turn form: only an inactive target, the inactive year not looked at.
    int ActivateIfDue(int year);
    void Place(const AreaContext& area);
    // Editing by hand: a new heading for the model or the ground object; a new offset from the
    // area centre, the target standing on the ground there (the area box grows to hold it).
    void SetHeading(float newHeading);
    void Move(float x, float y, const double centre[2], BoundingBox* areaBox);
    // Turns the offset about the area centre (clockwise, as headings count) and adds to the heading.
    void Rotate(float angle);
    // Damage; the results say whether the target was destroyed by it.
    bool TakeHit(float energy);
    bool TakeBlast(const float point[3], float strength, float radiusSquared, int damageClass);
    void Destroy();
    void UpdateDamageModel();
    void UpdateBox();
    void Draw(float areaX, float areaY, float frameTime);
    bool TouchesSegment(const float a[3], const float b[3]);
    bool IntersectSegment(const float a[3], const float b[3], double hit[3]);

    // The ground object while OBJ still names it under the target's object id; null otherwise.
    // OBJ frees a removed object in the same walk that finds it inactive, so the kept interface
    // may name freed memory by the target's next look.
    GameObjectInterface* ConfirmedObject() const;
    bool IsLive() const { return active && type && damage < 100; }
    bool IsDestroyed() const { return !type || damage >= 100; }
    int GetKind() const { return type ? type->kind : 0; }
    float GetVisibleDistance() const { return type ? type->maxVisibleDistance : 0.0f; }
    bool IsAirDefense() const { return IsAirDefenseKind(GetKind()); }

private:
    void _RollDetection();
    void _AttachModel(int modelType);
    bool _CreateGroundObject(int groundType, double x, double y, uint32_t flags);
    void _PlaceModel(BoundingBox* areaBox);
    void _StartEffect(int effectType);
};
