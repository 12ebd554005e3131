// An outside camera on a sphere round its focus object, looking at it: swung round by the pan
// controls (or turning on its own in an orbit view), moved in and out or zoomed by the zoom
// controls, stepped to other objects by the cycle controls. The point on the sphere belongs to
// the view; the camera follows that point at the class's speeds, so it lags a fast object and
// swings in from the view that was left.
#pragma once
#include "views/view_base.h"

class TrackingViewClass : public ViewBaseClass {
public:
    void Reset() override;
    void ResetTargets() override;
    int Activate(int objectId, int jump, ViewBaseClass* previous) override;
    int CycleObject(int direction) override;
    int IsValid() override;
    void Update(float dt) override;
    int HandleControl(int controlId) override;

    // The target position on the sphere: p less the forward row times the orbit distance.
    void PlaceBehind(const double p[3]);

    float orbitAngles[3] = {0.0f, 0.0f, 0.0f};  // pitch, yaw, roll of the line camera -> object
    float orbitDistance = 0.0f;                 // metres
    double objectPosition[3] = {0.0, 0.0, 0.0};
    float objectAngles[3] = {0.0f, 0.0f, 0.0f};
};
