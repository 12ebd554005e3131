// A camera that looks at the target along the bearing in which the focus object sees it (turned
// smoothly, within limits, as the padlock turns) and stands a distance in front of the target.
#pragma once
#include "views/view_targets.h"

class TargetViewClass : public FramingViewClass {
public:
    int Activate(int objectId, int jump, ViewBaseClass* previous) override;
    void Update(float dt) override;
    int HandleControl(int controlId) override;
    void NotifyCockpit(int) override {}

private:
    void _PlaceBeforeTarget();
};
