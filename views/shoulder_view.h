// A chase camera over the focus object's shoulder: its frame follows the object loosely (half its
// pitch, its heading blended toward the flight path with speed, a little swing with its bank);
// within the frame the camera can be panned and drifts back to its rest angles when let go.
#pragma once
#include "views/view_base.h"

class ShoulderViewClass : public ViewBaseClass {
public:
    void Reset() override;
    void ResetTargets() override;
    int Activate(int objectId, int jump, ViewBaseClass* previous) override;
    int CycleObject(int direction) override;
    int IsValid() override;
    void Update(float dt) override;
    int HandleControl(int controlId) override;
    void NotifyCockpit(int value) override;

    // The bounding radius of the object and the angles from the camera point toward a point
    // 800 m ahead of it.
    void ComputeAim(int objectId);
    // The loose frame of reference from the object's velocity v and orientation m.
    static void FrameOfReference(float out[9], const float v[3], const float m[9]);
    // The target position behind the object, lagging with its speed.
    void PlaceShoulder(ObjectMotionInterface* motion);

    float aimAngles[3] = {0.0f, 0.0f, 0.0f};
    float viewAngles[3] = {0.0f, 0.0f, 0.0f};
    float boundingRadius = 0.0f;
    float resetTimer = 0.0f;  // kept from one use of the view to the next
};
