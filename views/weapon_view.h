// A camera riding with a weapon in flight: it sits at the weapon (shifted by the view's offsets)
// and looks toward the weapon's target, or along its flight when it has none.
#pragma once
#include "views/view_base.h"

class WeaponViewClass : public ViewBaseClass {
public:
    void Reset() override;
    void ResetTargets() override;
    int Activate(int objectId, int jump, ViewBaseClass* previous) override;
    int CycleObject(int direction) override;
    int IsValid() override;
    void Update(float dt) override;
    int HandleControl(int controlId) override;
    void NotifyCockpit(int value) override;

    // A level orientation whose forward row is f.
    static void OrientAlong(float out[9], const float f[3]);
    // The target angles toward the weapon's target, else along its velocity, else along the
    // forward row of m; raised by the view's pitch offset.
    void AimAtTarget(const float m[9]);

private:
    // targetPosition = the weapon's position p, the offsets in the camera's axes and the
    // distance along the viewing direction.
    void _PlaceAtWeapon(const double p[3]);
};
