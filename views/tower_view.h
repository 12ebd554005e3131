// The focus object seen from the nearest control tower: the camera is set down at the tower,
// moved by the view's position offsets, and turns every frame to keep the object in the middle.
// It is placed again when the view starts, when the focus steps on and when its goto control is
// pressed once more.
#pragma once
#include "views/view_base.h"

class TowerViewClass : public ViewBaseClass {
public:
    void ResetTargets() override;
    int Activate(int objectId, int jump, ViewBaseClass* previous) override;
    int CycleObject(int direction) override;
    int IsValid() override;
    void Update(float dt) override;
    int HandleControl(int controlId) override;

    void PlaceAtTower(ObjectMotionInterface* motion);
};
