// A camera set down beside the focus object's track ahead of it, turning to follow the object as
// it passes, and set down again ahead of it on the other side once it has gone far enough.
#pragma once
#include "views/view_base.h"

class FlybyViewClass : public ViewBaseClass {
public:
    void Reset() override;
    void ResetTargets() override;
    int Activate(int objectId, int jump, ViewBaseClass* previous) override;
    int CycleObject(int direction) override;
    int IsValid() override;
    void Update(float dt) override;
    int HandleControl(int controlId) override;

    void PlaceFlyby(ObjectMotionInterface* motion);

    // The side of the track the next placement takes: -1 left, +1 right.
    float side = -1.0f;
};

// The zoom and cycle controls as the classes that follow one object handle them.
int HandleZoomAndCycle(ViewBaseClass* view, int controlId);
// Valid while a snap view's goto control is held, and while the focus lasts.
int IsFocusValid(ViewBaseClass* view);
