// The landing gear legs and the arrester hook. A gear leg extends and retracts, carries the
// aircraft on a spring-damper shock at its contact point, rolls, brakes, steers or castors, and
// breaks when the landing is too hard for the Landing option. The hook rides on the deck and
// catches a carrier's arresting cable.
#pragma once
#include "objects/aircraft/system_records.h"
#include "objects/framework/object_system.h"

class ObjectCollisionInterface;

class LandingGearClass : public MovingSystemClass {
public:
    LandingGearClass(LandingGearData* gearData, UnitState* state);

    void Update() override;
    void UpdateVisuals() override;
    bool InUpdateList() override { return true; }
    bool InVisualList() override { return true; }
    int Disable(int explode, int notify) override;
    // Breaks the gear when the other object's segment test hits its contact point.
    virtual void CollideWithObject(const double position[3], ObjectCollisionInterface* other);

    // Contact point, body axes, between the stowed and the deployed wheel position.
    void GetContactPoint(float out[3]) const;

    LandingGearData* gear;
    float extension = 1.0f;    // 1 down, 0 up
    float shock = 0.0f;        // compression, metres
    float shockRate = 0.0f;
    float castorAngle = 0.0f;
    float castorRate = 0.0f;
    float steering = 0.0f;     // steering position, -1..1
    float wheelAngle = 0.0f;
    float wheelRate = 0.0f;
    float penetration = 0.0f;
    float lastPenetration = 0.0f;
    short out = 1;
    short rotating = 0;
    short shockState = 0;
    short moved = 0;

private:
    // Spring, damper and friction at the contact point; false when the gear broke.
    bool _GroundContact(float steeringFactor);
    void _Break();
};

class ArresterHookClass : public MovingSystemClass {
public:
    ArresterHookClass(ArresterHookData* hookData, UnitState* state);
    ~ArresterHookClass() override;

    void Update() override;
    void UpdateVisuals() override;
    bool InUpdateList() override { return true; }
    bool InVisualList() override { return true; }

    ArresterHookData* hook;
    float position = 0.0f;
    GameObjectInterface* surfaceObject = nullptr;  // written through HoldObject
    int cable = -1;
};
