/*
 * Places the camera once from an object's eye, attitude and velocity, then lets it coast free of
 * that object. Activate takes all of this from the object, and Update only moves the position by
 * the stored velocity, so the object's later motion has no effect.
 */
#include "views/eject_view.h"

#include "interfaces/game_object.h"
#include "interfaces/obj.h"
#include "views/view_components.h"

namespace {

// Metres per second the ejection adds along the object's up axis.
constexpr float kEjectPush = 10.0f;
// Share of the velocity kept at each update.
constexpr float kEjectSlowing = 0.9f;

}  // namespace

void EjectViewClass::Reset() {
    ViewBaseClass::Reset();
    focusObject = -1;
}

void EjectViewClass::ResetTargets() {
    for (int i = 0; i < 3; ++i) targetAngles[i] = viewRecord->angleOffsets[i];
    targetFOV = classRecord->fov;
}

int EjectViewClass::Select(int arg, ViewBaseClass* previous) {
    return Activate(OBJ ? OBJ->objGetPlayerObject() : -1, arg, previous);
}

int EjectViewClass::Activate(int objectId, int, ViewBaseClass* previous) {
    if (objectId == -1) return 0;
    focusObject = objectId;
    UpdateAngleLimits();
    SetReturnView(previous);
    ObjectMotionInterface* motion = FocusMotion();
    // Activation still reports success here, but none of the camera setup below runs.
    if (!motion) return 1;
    float m[9];
    motion->GetOrientation(m);
    targetFOV = classRecord->fov;
    desiredSpeed = classRecord->minSpeed;
    float eye[9];
    _EyeOrientation(eye, false);
    ComposeMatrices(orientation, eye, m);
    AnglesFromOrientation(angles, orientation);
    // PlaceAtObject reads orientation for the distance offset, so it follows the composing above.
    PlaceAtObject(m, motion);
    motion->GetVelocity(velocity);
    for (int i = 0; i < 3; ++i) velocity[i] += kEjectPush * m[6 + i];
    for (int i = 0; i < 3; ++i) position[i] = targetPosition[i];
    fov = targetFOV;
    return 1;
}

void EjectViewClass::Update(float dt) {
    for (int i = 0; i < 3; ++i) {
        position[i] += static_cast<double>(velocity[i]) * dt;
        // The factor applies per call, whatever dt is: 10 becomes 9, then 8.1.
        velocity[i] *= kEjectSlowing;
    }
}
