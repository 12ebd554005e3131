// The moment of leaving an aircraft: the camera starts at the object's eye with its attitude and
// flies off with its velocity plus an upward push, slowing by a tenth at every update. It keeps
// every control while current, so only another part of the system ends it.
#pragma once
#include "views/fixed_view.h"

class EjectViewClass : public FixedViewClass {
public:
    void Reset() override;
    void ResetTargets() override;
    int Select(int arg, ViewBaseClass* previous) override;
    int Activate(int objectId, int jump, ViewBaseClass* previous) override;
    int CycleObject(int) override { return 0; }
    int IsValid() override { return 1; }
    void Update(float dt) override;
    int HandleControl(int) override { return 1; }
    int ReturnToPrevious() override { return ViewBaseClass::ReturnToPrevious(); }
    void NotifyCockpit(int) override {}
};
