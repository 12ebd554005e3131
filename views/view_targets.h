// What a view keeps in sight besides its focus object: another object or a placed mission target,
// chosen from the focus object's own AI or from the view's ObjectTo filter, and the common steps
// of the views that look at it.
#pragma once
#include "views/fixed_view.h"

class ObjectCommandInterface;

// The object's command interface, null when the object or the interface is missing.
ObjectCommandInterface* QueryCommandInterface(int objectId);
// The object's bounding radius in metres, 0 when it has no collision interface.
float QueryBoundingRadius(int objectId);
// Pitch, yaw and roll 0 of the world direction d seen in the axes m (rows right, forward, up).
void BearingInAxes(float out[3], const double d[3], const float m[9]);

// A view mounted on its focus object (as the fixed view is) that holds a target.
class TargetingViewClass : public FixedViewClass {
public:
    // Sets targetObject or targetId; 1 when the view has a target. With the view's Target key the
    // AI's choice decides every time; without it a living target object is kept, else the first
    // object of ObjectTo is taken.
    int FindTarget(ObjectCommandInterface* command);
    // The target's world position of the moment; false (out untouched) when it cannot be read.
    bool ReadTargetPoint(double out[3]);
    // The starting steps every targeting view shares: the focus, its target and its motion, or
    // null when the view refuses the object.
    ObjectMotionInterface* StartOn(int objectId, ViewBaseClass* previous);
    // The start the framing views share: the object taken (null when refused), then either the
    // camera of the moment kept (no jump: *kept is true and the view is started) or the angles,
    // lens and speed set from the view's data for the caller to place the camera.
    ObjectMotionInterface* StartFraming(int objectId, int jump, ViewBaseClass* previous, bool* kept);
    // Relative angles (pitch, yaw, 0) of the view's current forward row in the axes m.
    void ForwardAnglesIn(float out[3], const float m[9]);

    int CycleObject(int) override { return 0; }
    int ReturnToPrevious() override { return ViewBaseClass::ReturnToPrevious(); }

    int targetObject = -1;
    int targetId = -1;
};

// A targeting view that keeps a distance from what it looks at.
class FramingViewClass : public TargetingViewClass {
public:
    void Reset() override;
    void ResetTargets() override;
    int IsValid() override;

    // Holds distance between the looked-at object's size (or MinObjectDistance) and
    // MaxObjectDistance, the upper bound never below twice the lower.
    void ClampDistance(float radius);
    // The radius of the target object, or the placed target's size, 0 when neither.
    float TargetRadius();
    // The continuous zoom: the field of view with ZoomFOV, else the distance.
    void ContinuousZoom(float dt);
    // Zoom steps, the goto control (handled by the caller when toggled) and the cycle controls.
    int HandleFramingControl(int controlId, bool stepsDistance);

    float distance = 0.0f;
    double targetPoint[3] = {0.0, 0.0, 0.0};
    double focusPoint[3] = {0.0, 0.0, 0.0};
};
