// Two cameras that follow no object and start where the camera of the moment is: the free view,
// turned by the pan controls and flown or zoomed by the zoom controls, and the moving view,
// thrown from there with the view's initial velocity and slowed by its drag at every update.
#pragma once
#include "views/view_base.h"

class FreeViewClass : public ViewBaseClass {
public:
    int Select(int arg, ViewBaseClass* previous) override { return Activate(-1, arg, previous); }
    int Activate(int objectId, int jump, ViewBaseClass* previous) override;
    int CycleObject(int) override { return 0; }
    int IsValid() override;
    void Update(float dt) override;
    int HandleControl(int controlId) override;
};

class MovingViewClass : public ViewBaseClass {
public:
    void Reset() override;
    void ResetTargets() override;
    int Select(int arg, ViewBaseClass* previous) override { return Activate(-1, arg, previous); }
    int Activate(int objectId, int jump, ViewBaseClass* previous) override;
    int CycleObject(int) override { return 0; }
    int IsValid() override;
    void Update(float dt) override;
    // Takes every control, so no goto control reaches another view while this one is current.
    int HandleControl(int) override { return 1; }
};

// 1, or for a snap view: while its goto control is held.
int IsValidUnlessSnapReleased(ViewBaseClass* view);
