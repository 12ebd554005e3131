// A camera that rides with its focus object, set off in the axes of the line from the object to
// its target, and looks at the target; with Reverse it rides with the target and looks back.
#pragma once
#include "views/view_targets.h"

class TacticalViewClass : public FramingViewClass {
public:
    int Activate(int objectId, int jump, ViewBaseClass* previous) override;
    void Update(float dt) override;
    int HandleControl(int controlId) override;

private:
    bool _Reversed() const { return (viewRecord->flags & VIEW_REVERSE) != 0; }
    // The anchor plus the position offsets in the axes of the orientation (across, along, up).
    void _PlaceAtAnchor(const double anchor[3]);
};
