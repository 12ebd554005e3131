// A camera mounted on its focus object, like the fixed view, that turns within its limits and at
// its angle rates toward a target: another object or a placed mission target. With Toggle its own
// goto control returns to the view shown before it.
#pragma once
#include "views/view_targets.h"

class PadlockViewClass : public TargetingViewClass {
public:
    void Reset() override;
    void ResetTargets() override;
    int Activate(int objectId, int jump, ViewBaseClass* previous) override;
    int IsValid() override;
    void Update(float dt) override;
    int HandleControl(int controlId) override;

    int toggleReturnView = -1;
};
