// A camera mounted on its focus object: at a point fixed in the object's axes (or at the cockpit
// eye in an inside view), looking along angles relative to the object; turned by the pan controls
// or a head tracker, zoomed by the zoom controls, pointed by the modifier controls of a snap view.
#pragma once
#include "views/view_base.h"

class FixedViewClass : public ViewBaseClass {
public:
    void Reset() override;
    void ResetTargets() override;
    int Activate(int objectId, int jump, ViewBaseClass* previous) override;
    int CycleObject(int direction) override;
    int IsValid() override;
    void Update(float dt) override;
    int HandleControl(int controlId) override;
    void NotifyCockpit(int value) override;
    int ReturnToPrevious() override;

    // The view's orientation and world angles from the object's orientation m and the relative
    // angles; shared with the other classes mounted on an object.
    void ComposeOrientation(const float m[9]);
    // The target position at the object (the cockpit eye in an inside view).
    void PlaceAtObject(const float m[9], ObjectMotionInterface* motion);

    float relativeAngles[3] = {0.0f, 0.0f, 0.0f};
    int trackerState[2] = {0, 0};
    int trackerActive = 0;
    int lastTrackerAxis[2] = {0, 0};
    float lastPanValue[2] = {0.0f, 0.0f};  // yaw, pitch
    float trackerIdleTime = 0.0f;

protected:
    // The eye orientation of the focus object's cockpit in an inside view, else the identity.
    void _EyeOrientation(float out[9], bool insideOnly);
    // The relative angles of an orientation given in world axes, against the object's m.
    void _RelativeAnglesOf(float out[3], const float world[9], const float m[9]);

private:
    void _ClearTracker();
    void _PanTargets(float dt);
};

// out = e times m: each row the sum of m's rows weighted by e's row.
void ComposeMatrices(float out[9], const float e[9], const float m[9]);
